// The hex page's edit box in the real window: clipboard, typing, undo and redo, mouse, a held
// drag, middle click, scrolling, the end kept in view while text is appended, appends while the
// page is hidden, what is painted (and what is not: the top margin, rows not yet followed), 清除.
#include "platform/edit_box/stream_edit_box.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QPainter>
#include <random>

namespace {

const std::string kFrameLine = "5A 5A 1F 22 03 E8 FF 38 00 12 FF F0 01 2C FE D4 00 00 00 01 80 00 7F FF 23 28 FF 6A 00 E1 6F FF FF FE 00 00 1B 7C \r\n";

// Collects what the box's viewport paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget& viewport) : viewport_(viewport) { viewport_.installEventFilter(this); }
    ~PaintRecorder() override { viewport_.removeEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }

private:
    QWidget& viewport_;
};

class StreamEditBoxTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        showPageOf("编辑框十六进制");
        box().setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        rowHeight = box().caretRect().height();
        ASSERT_GT(rowHeight, 0);
    }
    StreamEditBox& box() { return unit<StreamEditBox>("编辑框十六进制"); }
    QWidget& view() { return *box().viewport(); }
    bool caretInView() { return view().rect().contains(box().caretRect()); }
    int rowHeight = 0;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&box(), key, modifiers); }
    void appendLines(int count)
    {
        for (int i = 0; i < count; ++i)
            box().appendText(kFrameLine);
    }
    // A point in a row of the viewport, as the user sees it.
    QPoint rowPoint(int row, int x) { return {x, 4 + row * rowHeight + 2}; }
    // Just below the last whole row in view.
    int rowsBottom() { return 4 + (view().height() - 4) / rowHeight * rowHeight; }
    // Opens the box's context menu with the mouse and picks the item that starts with `item`;
    // false when the menu has no such item or it is disabled.
    bool pickFromContextMenu(const QString& item)
    {
        bool picked = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (QAction* action : menu->actions()) {
                if (action->text().startsWith(item) && action->isEnabled()) {
                    picked = true;
                    action->trigger();
                }
            }
            menu->close();
        });
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view().mapToGlobal(at));
        QCoreApplication::sendEvent(&view(), &event);
        return picked;
    }
    // Rows [top, bottom) of an image of the viewport hold nothing but the box's ground.
    bool onlyGround(const QImage& image, int top, int bottom)
    {
        const QRgb ground = box().palette().color(QPalette::Base).rgb();
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != ground)
                    return false;
            }
        }
        return true;
    }
};

TEST_F(StreamEditBoxTest, SelectAllAndCopyGiveExactlyTheTextWithItsLineBreaks)
{
    appendLines(300);
    box().appendText("noise without a break");
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, QString::fromLatin1(kFrameLine.c_str()).repeated(300) + "noise without a break");
    EXPECT_EQ(copied, box().text());

    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), copied);

    QApplication::clipboard()->setText("pasted\nfrom elsewhere\r\nend");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "pasted\r\nfrom elsewhere\r\nend") << "the box's own line break";
    EXPECT_EQ(box().caretPosition(), box().text().size());
}

TEST_F(StreamEditBoxTest, TypingEnterBackspaceDeleteAndMoves)
{
    QTest::keyClicks(&box(), "5A 5B");
    key(Qt::Key_Return);
    QTest::keyClicks(&box(), "xy");
    EXPECT_EQ(box().text(), "5A 5B\r\nxy");
    key(Qt::Key_Backspace);
    key(Qt::Key_Home);
    key(Qt::Key_Backspace);   // joins the lines again
    EXPECT_EQ(box().text(), "5A 5Bx");
    key(Qt::Key_Home, Qt::ShiftModifier);
    key(Qt::Key_Delete);
    EXPECT_EQ(box().text(), "x");
    key(Qt::Key_End, Qt::ControlModifier);
    QInputMethodEvent input;
    input.setCommitString(QString::fromUtf8("中文"));
    QCoreApplication::sendEvent(&box(), &input);
    EXPECT_EQ(box().text(), QString::fromUtf8("x中文"));
    key(Qt::Key_Left);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("中"));
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(box().caretPosition(), 0);
}

TEST_F(StreamEditBoxTest, TheEndStaysInViewWhileTextIsAppended)
{
    QScrollBar& bar = *box().verticalScrollBar();
    for (int i = 0; i < 60; ++i) {
        box().appendText(kFrameLine.substr(0, 40));
        box().appendText(kFrameLine.substr(40));
        ASSERT_TRUE(waitUntil([&] { return caretInView() && bar.value() == bar.maximum(); })) << i;
    }
    EXPECT_GT(bar.maximum(), 0);
    EXPECT_EQ(box().caretPosition(), box().store().size());

    // The user scrolls back with the wheel; the next append brings the end back.
    QWheelEvent wheel(QPointF(100, 100), view().mapToGlobal(QPointF(100, 100)), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view(), &wheel);
    EXPECT_LT(bar.value(), bar.maximum());
    appendLines(1);
    EXPECT_TRUE(waitUntil([&] { return caretInView() && bar.value() == bar.maximum(); }));
}

TEST_F(StreamEditBoxTest, AnAppendPaintsTheRowsThatChangedAndMovesTheRest)
{
    appendLines(100);
    ASSERT_TRUE(waitUntil([&] { return caretInView(); }));
    processEventsFor(std::chrono::milliseconds(100));
    PaintRecorder recorder(view());
    appendLines(1);
    ASSERT_TRUE(waitUntil([&] { return recorder.paints > 0 && caretInView(); }));
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_LE(recorder.painted.boundingRect().height(), 4 * rowHeight) << "rows already shown are moved, not drawn again";
    EXPECT_GE(recorder.painted.boundingRect().bottom(), view().height() - 1);
}

TEST_F(StreamEditBoxTest, AppendsWhileThePageIsHiddenPaintNothingAndShowingThePageShowsTheEnd)
{
    auto& pages = unit<QTabWidget>("高级选择夹1");
    const int hexPage = pages.currentIndex();
    pages.setCurrentIndex(0);
    ASSERT_FALSE(box().isVisible());
    PaintRecorder recorder(view());
    appendLines(500);
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.paints, 0);

    pages.setCurrentIndex(hexPage);
    QCoreApplication::processEvents();
    EXPECT_TRUE(caretInView());
    EXPECT_EQ(box().verticalScrollBar()->value(), box().verticalScrollBar()->maximum());
    EXPECT_GT(box().verticalScrollBar()->maximum(), 400);
}

TEST_F(StreamEditBoxTest, RowsFitTheViewAndTheCaretStandsWhereTheTextIsDrawn)
{
    box().appendText(std::string(3000, 'F') + " " + kFrameLine + kFrameLine);
    const TextStore& store = box().store();
    const int textWidth = view().width() - 2 * 4 - 1;
    EXPECT_EQ(store.wrapWidth(), int64_t(textWidth) * CharWidths::kUnit);
    QFont font = box().font();
    font.setKerning(false);
    const QFontMetricsF metrics(font);
    ASSERT_GT(store.rowCount(), 4);
    for (int64_t row = 0; row + 1 < store.rowCount(); ++row) {
        const QString shown = QString::fromStdU16String(store.text(store.rowStart(row), store.rowEnd(row)));
        EXPECT_LE(metrics.horizontalAdvance(shown.trimmed()), textWidth) << row;
        EXPECT_NEAR(double(store.xIn(row, store.rowEnd(row))) / CharWidths::kUnit, metrics.horizontalAdvance(shown), 1.0) << row;
    }
}

TEST_F(StreamEditBoxTest, RowsLookAsQtDrawsEachCharacterAtItsPlace)
{
    box().appendText(kFrameLine + "0123456789 ABCDEF abcdef ~!@#$%^&*()_+ \xe9\xfc\xdf" + kFrameLine);
    ASSERT_TRUE(waitUntil([&] { return caretInView(); }));
    const QImage drawn = view().grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage expected(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(box().palette().color(QPalette::Base));
    QFont font = box().font();
    font.setKerning(false);
    const QFontMetricsF metrics(font);
    const TextStore& store = box().store();
    {
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(box().palette().color(QPalette::Text));
        for (int64_t row = 0; row < store.rowCount(); ++row) {
            double x = 4;
            for (TextStore::Pos p = store.rowStart(row); p < store.rowEnd(row); ++p) {
                const QString c(QChar(store.at(p)));
                painter.drawText(QPointF(x, 4 + row * rowHeight + metrics.ascent()), c);
                x += metrics.horizontalAdvance(c);
            }
        }
    }
    int differing = 0;
    int largest = 0;
    for (int y = 0; y < 4 + int(store.rowCount()) * rowHeight; ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const int d = std::abs(qGray(drawn.pixel(x, y)) - qGray(expected.pixel(x, y)));
            differing += d > 0;
            largest = std::max(largest, d);
        }
    }
    EXPECT_LE(largest, 16) << "where two characters' fringes meet, within a shade";
    EXPECT_LT(differing, 100);
}

TEST_F(StreamEditBoxTest, RandomKeysPastesAndAppendsKeepTheBoxWhole)
{
    std::mt19937 rng(3);
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End,
                            Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return,
                            Qt::Key_A, Qt::Key_X, Qt::Key_V, Qt::Key_Z, Qt::Key_Y, Qt::Key_Space, Qt::Key_5};
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier};
    auto randomText = [&] {
        QString t;
        const int length = static_cast<int>(rng() % 300);
        for (int i = 0; i < length; ++i)
            t += QChar(static_cast<char16_t>(rng() % 4 == 0 ? rng() % 0x10000 : rng() % 0x80));
        return t;
    };
    for (int step = 0; step < 1500; ++step) {
        switch (rng() % 6) {
        case 0:
            QApplication::clipboard()->setText(randomText());
            break;
        case 1: {
            std::string bytes(rng() % 500, ' ');
            for (auto& b : bytes)
                b = static_cast<char>(rng());
            box().appendText(bytes);
            break;
        }
        default:
            key(keys[rng() % std::size(keys)], modifiers[rng() % std::size(modifiers)]);
        }
        if (step % 100 == 0) {
            QCoreApplication::processEvents();
            view().grab();
        }
        const TextStore& store = box().store();
        ASSERT_TRUE(store.isStop(box().caretPosition())) << step;
        ASSERT_LE(box().caretPosition(), store.size());
    }
    EXPECT_EQ(box().text(), QString::fromStdU16String(box().store().text(0, box().store().size())));
}

TEST_F(StreamEditBoxTest, MouseClicksDragsAndDoubleClicksPlaceAndSelect)
{
    box().setText("first line\r\nsecond line here\r\nthird");
    QTest::mouseClick(&view(), Qt::LeftButton, {}, rowPoint(1, 4));
    EXPECT_EQ(box().caretPosition(), 12);   // the start of "second"
    QTest::mousePress(&view(), Qt::LeftButton, {}, rowPoint(0, 4));
    QTest::mouseMove(&view(), rowPoint(2, 600));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, rowPoint(2, 600));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), box().text());
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, rowPoint(1, 20));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "second");

    appendLines(200);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(box().verticalScrollBar()->value(), 0);
    key(Qt::Key_PageDown);
    EXPECT_TRUE(caretInView());
    EXPECT_GT(box().verticalScrollBar()->value(), 0);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(box().caretPosition(), box().store().size());
    EXPECT_TRUE(caretInView());
}

TEST_F(StreamEditBoxTest, ClearEmptiesTheBox)
{
    appendLines(200);
    click("按钮13");
    EXPECT_EQ(textOf("编辑框十六进制"), "");
    EXPECT_EQ(box().store().rowCount(), 1);
    EXPECT_EQ(box().verticalScrollBar()->maximum(), 0);
    EXPECT_LT(box().store().memoryBytes(), 4096u) << "the text is let go";
}

TEST_F(StreamEditBoxTest, UndoAndRedoTakeBackTheUsersEditsFromTheKeysAndTheContextMenu)
{
    QTest::keyClicks(&box(), "hello world");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "") << "the typing is one step";
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box().text(), "hello world");
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "hello world");

    key(Qt::Key_Return);
    QTest::keyClicks(&box(), "5A 5B");
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Right, Qt::ControlModifier);
    key(Qt::Key_End, Qt::ShiftModifier);
    key(Qt::Key_X, Qt::ControlModifier);   // cuts "world"
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(box().text(), "hello \r\n5A world");

    const char* const undone[] = {"hello \r\n5A ", "hello world\r\n5A ", "hello world\r\n5A 5B", "hello world\r\n",
                                  "hello world", ""};
    for (std::size_t i = 0; i < std::size(undone); ++i) {
        if (i % 2 == 0)
            key(Qt::Key_Z, Qt::ControlModifier);
        else
            EXPECT_TRUE(pickFromContextMenu("撤销")) << i;
        EXPECT_EQ(box().text(), undone[i]) << i;
        EXPECT_TRUE(caretInView()) << i;
    }
    EXPECT_FALSE(pickFromContextMenu("撤销")) << "nothing left to undo";
    EXPECT_TRUE(pickFromContextMenu("重做"));
    EXPECT_EQ(box().text(), "hello world");
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "hello \r\n5A world");
    EXPECT_FALSE(pickFromContextMenu("重做")) << "nothing left to redo";
}

TEST_F(StreamEditBoxTest, AppendsAreNotUndoneAndClearEndsTheUndoHistory)
{
    const QString line = QString::fromLatin1(kFrameLine.c_str());
    box().setText("top line\r\n");
    appendLines(3);
    key(Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(&box(), "AB");   // above what was appended
    key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&box(), "xy");   // at the end, and then appends after it
    appendLines(2);
    const QString edited = "ABtop line\r\n" + line.repeated(3) + "xy" + line.repeated(2);
    ASSERT_EQ(box().text(), edited);

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "ABtop line\r\n" + line.repeated(5));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "top line\r\n" + line.repeated(5));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "top line\r\n" + line.repeated(5)) << "neither the appends nor the text set are undone";
    key(Qt::Key_Y, Qt::ControlModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box().text(), edited);

    click("按钮13");
    EXPECT_EQ(box().text(), "");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "");
    EXPECT_FALSE(pickFromContextMenu("撤销"));
}

TEST_F(StreamEditBoxTest, ADragHeldBelowOrAboveTheRowsKeepsScrollingAndSelecting)
{
    appendLines(300);
    key(Qt::Key_Home, Qt::ControlModifier);
    QScrollBar& bar = *box().verticalScrollBar();
    QTest::mousePress(&view(), Qt::LeftButton, {}, rowPoint(2, 30));
    const qint64 anchor = box().caretPosition();
    auto selected = [&] {
        key(Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    };

    QTest::mouseMove(&view(), QPoint(30, view().height() + 10));
    ASSERT_TRUE(waitUntil([&] { return bar.value() >= 10; })) << "the view scrolls on while the drag is held below";
    const int below = bar.value();
    EXPECT_TRUE(waitUntil([&] { return bar.value() >= below + 10; })) << "and keeps on";
    EXPECT_TRUE(caretInView());
    EXPECT_EQ(selected(), box().text().mid(anchor, box().caretPosition() - anchor));

    QTest::mouseMove(&view(), QPoint(30, -10));
    EXPECT_TRUE(waitUntil([&] { return bar.value() == 0; })) << "above, it scrolls back up to the start";
    EXPECT_EQ(box().store().rowOf(box().caretPosition()), 0) << "the selection's end on the first row";
    EXPECT_TRUE(caretInView());
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, QPoint(30, -10));
    EXPECT_EQ(selected(), box().text().mid(box().caretPosition(), anchor - box().caretPosition()));
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Selection), selected()) << "the X11 selection";

    QTest::mouseMove(&view(), QPoint(30, view().height() + 10));
    processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(bar.value(), 0) << "released, nothing scrolls";
}

TEST_F(StreamEditBoxTest, AHeldDragScrollsTheFasterTheFurtherOutThePointerIs)
{
    appendLines(3000);
    key(Qt::Key_Home, Qt::ControlModifier);
    QScrollBar& bar = *box().verticalScrollBar();
    std::vector<int> steps;
    int last = bar.value();
    QObject::connect(&bar, &QScrollBar::valueChanged, &box(), [&](int value) {
        steps.push_back(value - last);
        last = value;
    });
    QTest::mousePress(&view(), Qt::LeftButton, {}, rowPoint(1, 30));
    QTest::mouseMove(&view(), QPoint(30, rowsBottom()));   // a pixel below the rows
    ASSERT_TRUE(waitUntil([&] { return steps.size() >= 4; }));
    EXPECT_EQ(*std::max_element(steps.begin(), steps.end()), 1) << "a row a step just below the rows";

    steps.clear();
    QTest::mouseMove(&view(), QPoint(30, rowsBottom() + 60));
    ASSERT_TRUE(waitUntil([&] { return steps.size() >= 4; }));
    EXPECT_GE(*std::min_element(steps.begin(), steps.end()), 30) << "many rows a step further out";
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, QPoint(30, rowsBottom() + 60));
}

TEST_F(StreamEditBoxTest, SelectAllLeavesTheViewWhereItIs)
{
    appendLines(20000);   // 2.3 MB
    key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_PageDown);
    QScrollBar& bar = *box().verticalScrollBar();
    const int shown = bar.value();
    ASSERT_GT(shown, 0);
    key(Qt::Key_A, Qt::ControlModifier);
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(bar.value(), shown);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), box().text());

    QTest::mouseClick(&view(), Qt::LeftButton, {}, rowPoint(2, 30));
    ASSERT_TRUE(pickFromContextMenu("全选"));
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(bar.value(), shown);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().size(), box().text().size());
}

TEST_F(StreamEditBoxTest, NothingIsDrawnIntoTheMarginAboveTheRows)
{
    // Scrolls move the rows below the margin by a blit: whatever a repaint put into the margin
    // would stay there. So no repaint puts anything there, at any scroll position.
    appendLines(200);
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_A, Qt::ControlModifier);   // the selection fills each row to its full height
    ASSERT_GT(box().verticalScrollBar()->value(), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(onlyGround(view().grab().toImage(), 0, 4)) << i;
        QWheelEvent wheel(QPointF(100, 100), view().mapToGlobal(QPointF(100, 100)), {}, QPoint(0, 120), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view(), &wheel);
    }
}

TEST_F(StreamEditBoxTest, RowsAppendedDuringADragAreNotDrawnCutOffBelowTheLastWholeRow)
{
    appendLines(100);
    processEventsFor(std::chrono::milliseconds(100));
    ASSERT_TRUE(caretInView());
    const int bottom = rowsBottom();
    ASSERT_LT(bottom, view().height()) << "part of a row fits below the last whole one";
    ASSERT_TRUE(onlyGround(view().grab().toImage(), bottom, view().height())) << "nothing below the last row";

    // A drag's moves are the user's own doing and are shown at once, outside the window's repaint
    // pace; an append just after one waits for the view to follow at that pace. A repaint in
    // between must not show the appended row below the last whole one, cut off.
    QTest::mousePress(&view(), Qt::LeftButton, {}, rowPoint(3, 30));
    QTest::mouseMove(&view(), rowPoint(5, 40));
    box().appendText(kFrameLine + kFrameLine.substr(0, 40));   // a line and the start of a row after it
    EXPECT_TRUE(onlyGround(view().grab().toImage(), bottom, view().height())) << "before the view follows";

    // The drag goes on before the view has followed, taking the caret back from the end: the view
    // still follows the stream to its end.
    QTest::mouseMove(&view(), rowPoint(6, 40));
    const QImage followed = view().grab().toImage();
    EXPECT_TRUE(onlyGround(followed, bottom, view().height())) << "after the view followed";
    EXPECT_FALSE(onlyGround(followed, bottom - rowHeight, bottom)) << "the new row is the last whole one";
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, rowPoint(6, 40));
}

TEST_F(StreamEditBoxTest, MiddleClickPastesThePrimarySelectionWhereItIsClicked)
{
    QClipboard& clipboard = *QApplication::clipboard();
    ASSERT_TRUE(clipboard.supportsSelection());
    box().setText("first line\r\nsecond line");
    clipboard.setText("5A 5A ", QClipboard::Selection);
    QTest::mouseClick(&view(), Qt::MiddleButton, {}, rowPoint(1, 4));
    EXPECT_EQ(box().text(), "first line\r\n5A 5A second line");
    EXPECT_EQ(box().caretPosition(), 18);

    // The box's own selection, made by a drag, into another place.
    QTest::mousePress(&view(), Qt::LeftButton, {}, rowPoint(0, 4));
    QTest::mouseMove(&view(), rowPoint(0, 600));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, rowPoint(0, 600));
    QTest::mouseClick(&view(), Qt::MiddleButton, {}, rowPoint(1, 600));
    EXPECT_EQ(box().text(), "first line\r\n5A 5A second linefirst line");

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "first line\r\n5A 5A second line") << "a paste like any other";
}

} // namespace
