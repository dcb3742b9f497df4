#pragma once
// The window's conversations with the user and the desktop: message boxes, the folder
// picker, web pages and folders opened in the desktop's own programs. One injectable
// service, so that tests can record what would have been shown instead of blocking.
#include <QString>
#include <optional>

class DialogService {
public:
    virtual ~DialogService() = default;
    // Modal box with one OK button.
    virtual void showMessageBox(const QString& text, const QString& title) = 0;
    // The chosen folder, or nothing when the user cancels. The tool's one folder picker is the
    // recorder's save folder, and is captioned so. It starts at the user's home folder.
    virtual std::optional<QString> browseForFolder() = 0;
    // Hands the address to the desktop's browser; returns at once, reports nothing.
    virtual void openWebPage(const QString& address) = 0;
    // Opens a folder in the desktop's file manager; reports nothing.
    virtual void shellOpen(const QString& path) = 0;
};

// The real service: QMessageBox, QFileDialog and QDesktopServices. No text ever reaches a shell.
class QtDialogService final : public DialogService {
public:
    void showMessageBox(const QString& text, const QString& title) override;
    std::optional<QString> browseForFolder() override;
    void openWebPage(const QString& address) override;
    void shellOpen(const QString& path) override;
};

// For programs that run the window without a user (benchmarks, the screenshot tool): message
// boxes go to standard error, pickers are cancelled, nothing is opened.
class ConsoleDialogService final : public DialogService {
public:
    void showMessageBox(const QString& text, const QString& title) override;
    std::optional<QString> browseForFolder() override { return std::nullopt; }
    void openWebPage(const QString&) override {}
    void shellOpen(const QString&) override {}
};
