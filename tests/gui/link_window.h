#pragma once
// The real main window with the module link, a recording dialog service, an isolated settings
// folder and a pseudo-terminal mapped as COM3, for the link's GUI tests.
#include "app/main_window.h"
#include "link/module_link.h"
#include "platform/status_bar.h"
#include "pty_pair.h"
#include "recording_dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

inline void processEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <class Predicate>
bool waitUntil(Predicate done, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class LinkWindowTest : public testing::Test {
protected:
    static constexpr int kCom = 3;

    void SetUp() override
    {
        ASSERT_TRUE(configDir_.isValid());
        setenv("XDG_CONFIG_HOME", qPrintable(configDir_.path()), 1);
        pty = std::make_unique<PtyPair>();
        pty->mapAsCom(kCom);
        window = std::make_unique<MainWindow>(*dialogService());
        window->show();
    }

    void TearDown() override
    {
        window.reset();
        PtyPair::unmapCom(kCom);
    }

    // Tests that need another dialog service override this before SetUp runs.
    virtual DialogService* dialogService() { return &dialogs; }

    template <class T>
    T& unit(const char* name)
    {
        T* found = window->findChild<T*>(QString::fromUtf8(name));
        if (found == nullptr)
            ADD_FAILURE() << "no unit " << name;
        return *found;
    }

    void click(const char* name) { unit<QAbstractButton>(name).click(); }
    QString text(const char* name) { return unit<QLabel>(name).text(); }
    QString caption(const char* name) { return unit<QAbstractButton>(name).text(); }
    bool checked(const char* name) { return unit<QAbstractButton>(name).isChecked(); }
    void type(const char* comboName, const QString& typed) { unit<QComboBox>(comboName).setEditText(typed); }
    ModuleLink& link() { return window->link(); }
    QString statusText() { return unit<StatusBar>("状态条1").partText(0); }

    // Picks the list item as the user would: the field takes its text, then the box reports the choice.
    void pick(const char* comboName, int index)
    {
        QComboBox& box = unit<QComboBox>(comboName);
        box.setCurrentIndex(index);
        box.setEditText(box.itemText(index));
        emit box.activated(index);
    }

    void openPort(const QString& port = "COM3", const QString& baud = "115200 baud")
    {
        type("组合框2", port);
        type("组合框3", baud);
        click("按钮5");
    }

    // Sends bytes from the module's side and waits until the tool has taken them all.
    void moduleSends(const std::vector<uint8_t>& bytes)
    {
        const int64_t expected = link().receiveRoad().bytesReceived() + static_cast<int64_t>(bytes.size());
        pty->write(bytes);
        ASSERT_TRUE(waitUntil([&] { return link().receiveRoad().bytesReceived() >= expected; }))
            << "the tool did not receive the bytes";
    }

    // What the tool wrote to the line since the last call.
    std::vector<uint8_t> wire(size_t atLeast, int timeoutMs = 1000)
    {
        return pty->read(atLeast, std::chrono::milliseconds(timeoutMs));
    }

    RecordingDialogs dialogs;
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<MainWindow> window;

private:
    QTemporaryDir configDir_;
};

inline std::vector<uint8_t> bytesOf(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}
