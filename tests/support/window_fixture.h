#pragma once
// A test fixture that builds the real main window as the tool does, with a settings folder of
// its own (XDG_CONFIG_HOME in a temporary folder) and recorded dialogs, and acts on it the way
// a user would: clicking units by name, picking combo box items, typing.
//
//   class PortTest : public WindowFixture {
//       void SetUp() override { pty.mapAsCom(3); WindowFixture::SetUp(); }   // map ports first
//       PtyPair pty;
//   };
//   TEST_F(PortTest, Opens) { pickComboItem("组合框2", "COM3"); click("按钮5"); ... }
#include "recording_dialogs.h"
#include "tmpdir_scope.h"

#include "app/main_window.h"
#include "platform/widgets/units.h"

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QWidget;

class WindowFixture : public ::testing::Test {
public:
    // Each test has a temporary folder of its own (TMPDIR): a window's start looks there for the
    // recordings earlier runs left, and must not find another test's. A test may set another
    // before SetUp.
    WindowFixture() { tmpdir_.set(tmpDir_.path()); }

    // Handles events until the condition holds or the time is up; the condition's last result.
    static bool waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    // Handles events for the given time.
    static void processEventsFor(std::chrono::milliseconds time);

protected:
    // Makes the settings folder's parent and opens the window (start-up runs, ports are probed).
    void SetUp() override;
    // Closes the window as the user would (teardown runs, settings are saved).
    void TearDown() override;

    MainWindow& window() { return *window_; }
    bool windowOpen() const { return window_ != nullptr; }

    // Opens a new window (after closing one still open) on the same settings folder.
    void openWindow();
    // Closes the window through its close box: teardown runs and the window is destroyed.
    void closeWindow();
    void restartWindow()
    {
        closeWindow();
        openWindow();
    }

    template <class T>
    T& unit(const char* name)
    {
        return findUnit<T>(*window_, name);
    }

    // Shows the page that holds the unit (if it is on a page) and clicks its middle.
    void click(const char* name);
    // Shows the unit's page and makes the unit the current page's one to be seen.
    void showPageOf(const char* name);
    // The text of a label, button, edit box or combo box field.
    QString textOf(const char* name);
    QString labelText(const char* name) { return textOf(name); }
    // Opens the combo box's list and clicks the item with that text (fails the test when absent).
    void pickComboItem(const char* name, const QString& item);
    // Replaces the text of a combo box field or a one-line edit box by typing it.
    void typeText(const char* name, const QString& text);

    // $XDG_CONFIG_HOME of this test, and the settings file in it.
    std::filesystem::path configHome() const;
    std::filesystem::path settingsPath() const;

    RecordingDialogs dialogs;

private:
    QWidget& findWidget(const char* name);

    QTemporaryDir configDir_;
    QTemporaryDir tmpDir_;
    TmpdirScope tmpdir_;
    std::unique_ptr<MainWindow> window_;
};
