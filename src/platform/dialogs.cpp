/*
 * Implements the dialog service with Qt dialogs and the desktop's URL handlers, parented to the
 * active window. A console variant prints message boxes to stderr instead.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>
#include <cstdio>

void QtDialogService::showMessageBox(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

std::optional<QString> QtDialogService::browseForFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), QStringLiteral("保存位置"));
    // A cancelled dialog returns an empty string, which is reported as nullopt.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

void QtDialogService::openWebPage(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}

void QtDialogService::shellOpen(const QString& path)
{
    // fromLocalFile turns the path into a file URL so the desktop opens it with its default
    // handler.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ConsoleDialogService::showMessageBox(const QString& text, const QString& title)
{
    std::fprintf(stderr, "message box: %s / %s\n", qPrintable(title), qPrintable(text));
}
