/*
 * Drives the main window the way a user would, for the GUI tests. SetUp points XDG_CONFIG_HOME at
 * the fixture's own temporary folder and opens the window. Each helper finds a widget by its
 * object name and first brings forward the tab page that holds it. It then clicks or types through
 * QTest and handles pending events, so that the window reacts before the test checks it. waitUntil
 * and processEventsFor keep the event loop running during a wait, so timers and repaints still
 * happen.
 */
#include "window_fixture.h"

#include "app/settings.h"
#include "platform/edit_box/stream_edit_box.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <cstdlib>

void WindowFixture::SetUp()
{
    ASSERT_TRUE(configDir_.isValid());
    // Set before the window exists, so that settings are read and written in this test's empty
    // folder rather than the user's.
    setenv("XDG_CONFIG_HOME", configDir_.path().toLocal8Bit().constData(), 1);
    openWindow();
}

void WindowFixture::TearDown()
{
    closeWindow();
}

void WindowFixture::openWindow()
{
    // A test may call openWindow again to reopen the window; the old one is closed first.
    closeWindow();
    window_ = std::make_unique<MainWindow>(dialogs);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowFixture::closeWindow()
{
    if (window_ == nullptr)
        return;
    window_->close();
    window_.reset();
    // Lets the events left by the destroyed window run before the next step.
    QCoreApplication::processEvents();
}

std::filesystem::path WindowFixture::configHome() const
{
    return std::filesystem::path(configDir_.path().toStdString());
}

std::filesystem::path WindowFixture::settingsPath() const
{
    return settingsFile();
}

QWidget& WindowFixture::findWidget(const char* name)
{
    return findUnit<QWidget>(*window_, name);
}

void WindowFixture::showPageOf(const char* name)
{
    QWidget& widget = findWidget(name);
    auto& pages = findUnit<QTabWidget>(*window_, "高级选择夹1");
    for (int page = 0; page < pages.count(); ++page) {
        // Only the page holding the widget is made current. A widget on no page of 高级选择夹1 leaves
        // the tabs as they are.
        if (pages.widget(page)->isAncestorOf(&widget)) {
            pages.setCurrentIndex(page);
            QCoreApplication::processEvents();
            return;
        }
    }
}

void WindowFixture::click(const char* name)
{
    showPageOf(name);
    QWidget& widget = findWidget(name);
    ASSERT_TRUE(widget.isVisible()) << name << " is not visible";
    // Check and radio boxes take clicks on their indicator and caption only: aim at the indicator.
    const bool indicator = qobject_cast<QAbstractButton*>(&widget) != nullptr && qobject_cast<QPushButton*>(&widget) == nullptr;
    // For example, a check box 20 pixels high is clicked at (8, 10). Push buttons are clicked at
    // their centre.
    const QPoint at = indicator ? QPoint(8, widget.height() / 2) : widget.rect().center();
    QTest::mouseClick(&widget, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

QString WindowFixture::textOf(const char* name)
{
    QWidget& widget = findWidget(name);
    if (auto* label = qobject_cast<QLabel*>(&widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(&widget))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&widget))
        return edit->toPlainText();
    if (auto* edit = qobject_cast<StreamEditBox*>(&widget))
        return edit->text();
    // Widgets of any other kind fail the test and give an empty string.
    ADD_FAILURE() << name << " holds no text";
    return {};
}

void WindowFixture::pickComboItem(const char* name, const QString& item)
{
    showPageOf(name);
    auto& combo = unit<QComboBox>(name);
    const int index = combo.findText(item, Qt::MatchExactly);
    ASSERT_GE(index, 0) << qPrintable(item) << " is not an item of " << name;
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
    // The item is clicked in the open popup, as a user would. scrollTo brings an item beyond the
    // visible part of the list into view first.
    const QModelIndex modelIndex = list->model()->index(index, combo.modelColumn(), combo.rootModelIndex());
    list->scrollTo(modelIndex);
    const QPoint at = list->visualRect(modelIndex).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([&] { return !list->isVisible(); }));
}

void WindowFixture::typeText(const char* name, const QString& text)
{
    showPageOf(name);
    QWidget& widget = findWidget(name);
    auto* combo = qobject_cast<QComboBox*>(&widget);
    QLineEdit* field = combo != nullptr ? combo->lineEdit() : qobject_cast<QLineEdit*>(&widget);
    ASSERT_NE(field, nullptr) << name << " has no one-line field";
    field->setFocus(Qt::OtherFocusReason);
    // Emptied from its end, never selected: a selection made with the keys becomes the X11
    // selection, which every test program on the display shares.
    QTest::keyClick(field, Qt::Key_End);
    for (QString left = field->text(); !left.isEmpty(); left = field->text()) {
        QTest::keyClick(field, Qt::Key_Backspace);
        // Without this check, a field that ignores Backspace would keep the loop running forever.
        ASSERT_NE(field->text(), left) << name << " takes no Backspace";
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(field, c.toLatin1());
        } else {
            // Characters beyond ASCII arrive from an input method, as committed text.
            QInputMethodEvent input;
            input.setCommitString(QString(c));
            QCoreApplication::sendEvent(field, &input);
        }
    }
    QCoreApplication::processEvents();
}

bool WindowFixture::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // On timeout the condition is checked once more, so a change made during the last wait
        // still counts.
        if (clock.elapsed() >= timeout.count())
            return condition();
        // Handles events for up to 10 ms, then sleeps briefly.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void WindowFixture::processEventsFor(std::chrono::milliseconds time)
{
    QElapsedTimer clock;
    clock.start();
    // Unlike waitUntil, this always runs for the whole time.
    while (clock.elapsed() < time.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}
