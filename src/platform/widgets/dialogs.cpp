/*
 * Implements the dialog services. The Qt one shows modal windows over the active window and hands
 * addresses and paths to the desktop's default handlers, while the console one only prints message
 * boxes to standard error.
 */
#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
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
    // Opens at the user's home folder, with the root of the file system in the side bar: the
    // whole tree is one click away.
    QFileDialog picker(QApplication::activeWindow(), QStringLiteral("保存位置"), QDir::homePath());
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    picker.setSidebarUrls({QUrl::fromLocalFile(QDir::rootPath()), QUrl::fromLocalFile(QDir::homePath())});
    // Cancelling, or accepting with nothing chosen, gives no folder.
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return std::nullopt;
    return picker.selectedFiles().front();
}

void QtDialogService::openWebPage(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}

void QtDialogService::shellOpen(const QString& path)
{
    // The path is made a file URL, so the desktop opens it with its default program for that file.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ConsoleDialogService::showMessageBox(const QString& text, const QString& title)
{
    std::fprintf(stderr, "message box: %s / %s\n", qPrintable(title), qPrintable(text));
}
