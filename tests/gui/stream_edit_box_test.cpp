// The hex page's edit box in the real window: clipboard, typing, undo and redo, mouse, a held
// drag, middle click, scrolling, the end kept in view while text is appended, appends while the
// page is hidden, what is painted (and what is not: the top margin, rows not yet followed), 清除.
// Where a text box on this desktop sets the rule (page keys, the primary selection, triple
// clicks, an input method's composing, the context menu), the box is compared with a
// QPlainTextEdit of the same size and font given the same keys and clicks.
#include "edit_box_pictures.h"
#include "platform/edit_box/stream_edit_box.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QInputMethod>
#include <QMenu>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTimer>
#include <QPainter>
#include <random>

namespace {

// Every test builds its text from this line: 116 characters, 38 groups of two hex digits each
// followed by a blank, then CR LF. So N appends of it make N lines and 116·N characters; the 20000
// at 697 come to about 2.3 MB. The page-key test shows that a whole line fits on one row.
const std::string kFrameLine = "5A 5A 1F 22 03 E8 FF 38 00 12 FF F0 01 2C FE D4 00 00 00 01 80 00 7F FF 23 28 FF 6A 00 E1 6F FF FF FE 00 00 1B 7C \r\n";

// Collects what the box's viewport paints.
class PaintRecorder : public QObject {
public:
    // The filter is installed for as long as the recorder lives, so a recorder made on the stack
    // records only the paints that come after its line and before the end of its scope.
    explicit PaintRecorder(QWidget& viewport) : viewport_(viewport) { viewport_.installEventFilter(this); }
    ~PaintRecorder() override { viewport_.removeEventFilter(this); }
    // Each paint event's region is added here, so after several paints this holds their union and
    // its bounding rect spans all of them.
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only paint events are counted. Returning false lets every event go on to the viewport,
        // so the recorder watches without changing what is drawn.
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }

private:
    QWidget& viewport_;
};

// SetUp shows the hex page, gives the box the focus, then processes events so the layout and caret
// exist before rowHeight is taken from the caret's height.
class StreamEditBoxTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        showPageOf("编辑框十六进制");
        box().setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // rowPoint and rowsBottom turn rows into pixels with this height, and rowsBottom divides
        // by it. A zero height would break both, so the assert stops the test first.
        rowHeight = box().caretRect().height();
        ASSERT_GT(rowHeight, 0);
    }
    StreamEditBox& box() { return unit<StreamEditBox>("编辑框十六进制"); }
    QWidget& view() { return *box().viewport(); }
    // Only a caret rect lying wholly inside the viewport counts, so a caret cut off at the bottom
    // edge counts as out of view.
    bool caretInView() { return view().rect().contains(box().caretRect()); }
    int rowHeight = 0;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&box(), key, modifiers); }
    // Each line goes in as a separate append, so the box handles `count` appends and not one long
    // one.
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
        // The menu opens inside the sendEvent call below. The zero-delay timer does its work while
        // the menu is up, and `picked` is read only after sendEvent returns.
        bool picked = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no popup open, nothing is picked and the call reports false.
            if (menu == nullptr)
                return;
            // Every enabled entry whose text starts with `item` is triggered. A disabled match is
            // skipped, so false also means the entry was grey, as 撤销 is at 603 when nothing is
            // left to undo.
            for (QAction* action : menu->actions()) {
                if (action->text().startsWith(item) && action->isEnabled()) {
                    picked = true;
                    action->trigger();
                }
            }
            // Closing the menu ends it, and that is what lets sendEvent below return.
            menu->close();
        });
        const QPoint at(20, 20);
        // The event is of the Mouse kind, at a fixed viewport point, with its global position
        // mapped, as a right click there would make it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view().mapToGlobal(at));
        QCoreApplication::sendEvent(&view(), &event);
        return picked;
    }
    // A general-purpose text box of the box's size and font (kerning off, as the box draws), over
    // the box on its page, holding the box's text with LF line breaks.
    QPlainTextEdit& twin()
    {
        // Each call makes a new twin. It is a child of the box's parent widget, which owns it, and
        // it is laid exactly over the box so that both widgets have the same size.
        auto* plain = new QPlainTextEdit(box().parentWidget());
        plain->setGeometry(box().geometry());
        QFont font = box().font();
        font.setKerning(false);
        plain->setFont(font);
        // With the bar always shown, the twin's text width does not change once its text outgrows
        // a page, so its lines wrap at one width from the start.
        plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // QPlainTextEdit starts a new block at each LF, so CR LF is turned into LF first. Without
        // this, a CR would be left in each block.
        plain->setPlainText(box().text().replace("\r\n", "\n"));
        plain->show();
        // Layout and scroll range are made here, before any test compares the twin's bar or caret
        // with the box's.
        QCoreApplication::processEvents();
        return *plain;
    }
    // A place in the text as line and column (the box counts a line break as two, a text box one).
    struct Place {
        int64_t line, column;
        // The defaulted comparison matches line and column together, so EXPECT_EQ can compare a
        // box place with a twin place directly.
        bool operator==(const Place&) const = default;
    };
    Place boxCaret()
    {
        const TextStore& store = box().store();
        const int64_t line = store.lineOf(box().caretPosition());
        // The column counts from the start of the caret's line. For "first line\r\nsecond" with
        // the caret at 12, line is 1, its start is 12, and the column is 0. This agrees with the
        // twin's positionInBlock while the caret is not inside a line break.
        return {line, box().caretPosition() - store.lineStart(line)};
    }
    static Place plainCaret(const QPlainTextEdit& plain)
    {
        return {plain.textCursor().blockNumber(), plain.textCursor().positionInBlock()};
    }
    // Where the selection starts from: the selected text runs from there to the caret.
    Place boxAnchor()
    {
        // Only a copy makes the selection visible from outside, so the clipboard is cleared first
        // and an empty copy then reads as an empty selection. This overwrites whatever the
        // clipboard held.
        QApplication::clipboard()->clear();
        key(Qt::Key_C, Qt::ControlModifier);
        const QString selected = QApplication::clipboard()->text();
        const qint64 caret = box().caretPosition();
        // When the text that ends at the caret equals the selection, the anchor lies before the
        // caret; otherwise it lies after. Example: caret 20, eight characters selected, and text
        // [12, 20) equal to them gives anchor 12. An empty selection gives anchor = caret.
        const bool before = caret >= selected.size() && box().text().mid(caret - selected.size(), selected.size()) == selected;
        const qint64 anchor = before ? caret - selected.size() : caret + selected.size();
        const int64_t line = box().store().lineOf(anchor);
        return {line, anchor - box().store().lineStart(line)};
    }
    static Place plainAnchor(const QPlainTextEdit& plain)
    {
        // The twin's anchor is an offset in the whole document, so the block holding it supplies
        // the line number and the column is the anchor minus that block's start.
        const QTextBlock block = plain.document()->findBlock(plain.textCursor().anchor());
        return {block.blockNumber(), plain.textCursor().anchor() - block.position()};
    }
    // The selected texts, with LF line breaks.
    QString boxSelection()
    {
        QApplication::clipboard()->clear();
        key(Qt::Key_C, Qt::ControlModifier);
        // The box copies line breaks as CR LF. Turning them into LF lets the result match
        // plainSelection.
        return QApplication::clipboard()->text().replace("\r\n", "\n");
    }
    static QString plainSelection(const QPlainTextEdit& plain)
    {
        // selectedText marks each block break with U+2029, so it becomes LF here, as in the box's
        // copy.
        return plain.textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    }
    // What a widget answers an input method.
    static QVariant askedByInputMethod(QWidget& widget, Qt::InputMethodQuery query)
    {
        // The query goes straight to the widget, which fills in the value. This is what an input
        // method reads, without needing a real input method.
        QInputMethodQueryEvent event(query);
        QCoreApplication::sendEvent(&widget, &event);
        return event.value(query);
    }
    // Reads the X11 primary selection, with CR LF turned into LF so it compares with the twin's.
    static QString primarySelection() { return QApplication::clipboard()->text(QClipboard::Selection).replace("\r\n", "\n"); }
    // A mouse event timed by the events' own clock, `after` ms after the one before.
    static void sendMouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, int after)
    {
        // The clock is static: it starts at 1,000,000 and only grows, across every call in the
        // process. Each event is stamped `after` ms later, so double and triple click timing
        // depends only on the gaps chosen here, not on how long the test takes.
        static quint64 time = 1'000'000;
        time += after;
        // The changing button is always the left one. `buttons` gives what is held after the
        // event, NoButton for a release.
        QMouseEvent event(type, at, target.mapToGlobal(at), Qt::LeftButton, buttons, {});
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&target, &event);
    }
    // Press, release, double click, release and a third press, `pause` ms after the double click.
    static void tripleClick(QWidget& target, QPoint at, int pause = 60)
    {
        // A 5000 ms gap, longer than a double click's time, so this press cannot join any earlier
        // click into a double or triple click.
        sendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, 5000);
        sendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton, 40);
        // The double click event is sent in the place of a second press, as Qt delivers one. With
        // the default pause, the third press comes 40 + 60 = 100 ms after the double click.
        sendMouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton, 100);
        sendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton, 40);
        // At 955, `pause` is one ms past the double click interval, which makes the third press a
        // click of its own.
        sendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, pause);
    }
    // The texts of the context menu's entries (separators as empty texts).
    QStringList contextMenuEntries()
    {
        QStringList entries;
        // Same mechanism as pickFromContextMenu: the texts are gathered from a zero-delay timer
        // while the menu opened by the sendEvent below is up, then the menu is closed so sendEvent
        // returns.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (QAction* action : menu->actions())
                entries << action->text();
            menu->close();
        });
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view().mapToGlobal(at));
        QCoreApplication::sendEvent(&view(), &event);
        return entries;
    }
    // Rows [top, bottom) of an image of the viewport hold nothing but the box's ground.
    bool onlyGround(const QImage& image, int top, int bottom)
    {
        // Each pixel must equal the Base colour exactly, so any antialiased fringe, selection
        // colour or glyph pixel in the band makes the result false.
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
    // 300 frame lines and a tail with no line break, so the copy must hold each CR LF as it is and
    // end without one.
    appendLines(300);
    box().appendText("noise without a break");
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, QString::fromLatin1(kFrameLine.c_str()).repeated(300) + "noise without a break");
    EXPECT_EQ(copied, box().text());

    // Cut empties the box and leaves on the clipboard the same text the copy put there.
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), copied);

    // The pasted text has an LF alone and a CR LF. Only the bare LF becomes CR LF; the existing CR
    // LF is not doubled.
    QApplication::clipboard()->setText("pasted\nfrom elsewhere\r\nend");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "pasted\r\nfrom elsewhere\r\nend") << "the box's own line break";
    EXPECT_EQ(box().caretPosition(), box().text().size());
}

TEST_F(StreamEditBoxTest, TypingEnterBackspaceDeleteAndMoves)
{
    // Return inserts the box's CR LF, which is why the expected text has "\r\n" between the two
    // typed parts.
    QTest::keyClicks(&box(), "5A 5B");
    key(Qt::Key_Return);
    QTest::keyClicks(&box(), "xy");
    EXPECT_EQ(box().text(), "5A 5B\r\nxy");
    key(Qt::Key_Backspace);
    key(Qt::Key_Home);
    // Backspace at a line's start removes the whole two-character break in one press, giving "5A
    // 5Bx".
    key(Qt::Key_Backspace);   // joins the lines again
    EXPECT_EQ(box().text(), "5A 5Bx");
    // Shift+Home selects "5A 5B" back to the line start, and Delete removes the selection, leaving
    // "x".
    key(Qt::Key_Home, Qt::ShiftModifier);
    key(Qt::Key_Delete);
    EXPECT_EQ(box().text(), "x");
    key(Qt::Key_End, Qt::ControlModifier);
    // A committed input-method string goes in at the caret like typing.
    QInputMethodEvent input;
    input.setCommitString(QString::fromUtf8("中文"));
    QCoreApplication::sendEvent(&box(), &input);
    EXPECT_EQ(box().text(), QString::fromUtf8("x中文"));
    // One Left puts the caret between 中 and 文; Shift+Left then selects 中 alone, which the copy
    // shows.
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
    // Each line arrives in two appends split at character 40, so the view must keep the end in
    // view even when the last row holds only part of a line.
    for (int i = 0; i < 60; ++i) {
        box().appendText(kFrameLine.substr(0, 40));
        box().appendText(kFrameLine.substr(40));
        ASSERT_TRUE(waitUntil([&] { return caretInView() && bar.value() == bar.maximum(); })) << i;
    }
    EXPECT_GT(bar.maximum(), 0);
    // Appends carry the caret along when it stands at the end.
    EXPECT_EQ(box().caretPosition(), box().store().size());

    // The user scrolls back with the wheel; the next append brings the end back.
    QWheelEvent wheel(QPointF(100, 100), view().mapToGlobal(QPointF(100, 100)), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    // A delta of 120 is one wheel notch up, which takes the view off the end. The next append must
    // bring it back.
    QCoreApplication::sendEvent(&view(), &wheel);
    EXPECT_LT(bar.value(), bar.maximum());
    appendLines(1);
    EXPECT_TRUE(waitUntil([&] { return caretInView() && bar.value() == bar.maximum(); }));
}

TEST_F(StreamEditBoxTest, AnAppendPaintsTheRowsThatChangedAndMovesTheRest)
{
    // The 100 ms wait lets paints still pending from the first appends finish before the recorder
    // starts, so only the last append's paints are measured.
    appendLines(100);
    ASSERT_TRUE(waitUntil([&] { return caretInView(); }));
    processEventsFor(std::chrono::milliseconds(100));
    PaintRecorder recorder(view());
    appendLines(1);
    ASSERT_TRUE(waitUntil([&] { return recorder.paints > 0 && caretInView(); }));
    processEventsFor(std::chrono::milliseconds(100));
    // 100 lines fill more than the viewport, so an append scrolls. Rows already on screen are
    // moved, and only the few rows at the bottom are painted.
    EXPECT_LE(recorder.painted.boundingRect().height(), 4 * rowHeight) << "rows already shown are moved, not drawn again";
    // The painted part must reach the viewport's last pixel row, where the new row appears.
    EXPECT_GE(recorder.painted.boundingRect().bottom(), view().height() - 1);
}

TEST_F(StreamEditBoxTest, AppendsWhileThePageIsHiddenPaintNothingAndShowingThePageShowsTheEnd)
{
    // The test keeps the hex page's index so it can come back to it; page 0 is a different page,
    // as the hidden box checked next shows.
    auto& pages = unit<QTabWidget>("高级选择夹1");
    const int hexPage = pages.currentIndex();
    pages.setCurrentIndex(0);
    ASSERT_FALSE(box().isVisible());
    PaintRecorder recorder(view());
    appendLines(500);
    processEventsFor(std::chrono::milliseconds(100));
    // 500 appends to a hidden box cause no paint of its viewport.
    EXPECT_EQ(recorder.paints, 0);

    pages.setCurrentIndex(hexPage);
    QCoreApplication::processEvents();
    EXPECT_TRUE(caretInView());
    EXPECT_EQ(box().verticalScrollBar()->value(), box().verticalScrollBar()->maximum());
    // 500 frame lines make 500 rows, so a maximum above 400 shows the rows were laid out while the
    // page was hidden, not only once it was shown.
    EXPECT_GT(box().verticalScrollBar()->maximum(), 400);
}

TEST_F(StreamEditBoxTest, RowsFitTheViewAndTheCaretStandsWhereTheTextIsDrawn)
{
    // 3000 F's with no blank make one word too long for any row, so it is cut across rows; the
    // frame lines after it wrap at blanks.
    box().appendText(std::string(3000, 'F') + " " + kFrameLine + kFrameLine);
    const TextStore& store = box().store();
    // The viewport width less a 4 px margin on each side and one more pixel. At a 400 px viewport
    // that is 391 px, which the store holds as 391·kUnit.
    const int textWidth = view().width() - 2 * 4 - 1;
    EXPECT_EQ(store.wrapWidth(), int64_t(textWidth) * CharWidths::kUnit);
    QFont font = box().font();
    font.setKerning(false);
    const QFontMetricsF metrics(font);
    ASSERT_GT(store.rowCount(), 4);
    // The last row is skipped. Trailing blanks are trimmed before the width check, as a blank at a
    // row's end may stand past the wrap width.
    for (int64_t row = 0; row + 1 < store.rowCount(); ++row) {
        const QString shown = QString::fromStdU16String(store.text(store.rowStart(row), store.rowEnd(row)));
        EXPECT_LE(metrics.horizontalAdvance(shown.trimmed()), textWidth) << row;
        // The store's x at a row's end, in kUnit steps, must match Qt's advance of that row's text
        // to within one pixel, or the caret would stand away from the glyphs.
        EXPECT_NEAR(double(store.xIn(row, store.rowEnd(row))) / CharWidths::kUnit, metrics.horizontalAdvance(shown), 1.0) << row;
    }
}

TEST_F(StreamEditBoxTest, RowsLookAsQtDrawsEachCharacterAtItsPlace)
{
    // Digits, letters, punctuation and five bytes above 0x7F, between two frame lines, so several
    // rows hold many kinds of glyphs.
    box().appendText(kFrameLine + "0123456789 ABCDEF abcdef ~!@#$%^&*()_+ \xe9\xfc\xdf\xe7\xc7" + kFrameLine);
    ASSERT_TRUE(waitUntil([&] { return caretInView(); }));
    // The largest difference of any pixel must stay at most 16, and fewer than 100 pixels may
    // differ at all.
    const PictureDifference difference = rowsAgainstQt(box(), rowHeight);
    EXPECT_LE(difference.largest, 16) << "where two characters' fringes meet, within a shade";
    EXPECT_LT(difference.pixels, 100);
}

TEST_F(StreamEditBoxTest, RandomKeysPastesAndAppendsKeepTheBoxWhole)
{
    // A fixed seed makes the 1500 steps the same on every run, so a failing step number can be
    // replayed.
    std::mt19937 rng(3);
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End,
                            Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return,
                            Qt::Key_A, Qt::Key_X, Qt::Key_V, Qt::Key_Z, Qt::Key_Y, Qt::Key_Space, Qt::Key_5};
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier};
    // Texts of 0 to 299 code units. About one in four is any 16-bit value, lone surrogates
    // included; the rest are ASCII.
    auto randomText = [&] {
        QString t;
        const int length = static_cast<int>(rng() % 300);
        for (int i = 0; i < length; ++i)
            t += QChar(static_cast<char16_t>(rng() % 4 == 0 ? rng() % 0x10000 : rng() % 0x80));
        return t;
    };
    for (int step = 0; step < 1500; ++step) {
        // Of six outcomes, one puts a random text on the clipboard, one appends up to 499 random
        // bytes, and four press a random key with a random modifier. So Ctrl+A, X, V, Z and Y also
        // select, cut, paste, undo and redo.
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
        // Every 100 steps, pending events are handled and the viewport is grabbed, so layout and
        // painting run on the text as it stands.
        if (step % 100 == 0) {
            QCoreApplication::processEvents();
            view().grab();
        }
        const TextStore& store = box().store();
        // After every step, the caret must be at a position the store reports as a stop, and never
        // past the end.
        ASSERT_TRUE(store.isStop(box().caretPosition())) << step;
        ASSERT_LE(box().caretPosition(), store.size());
    }
    // At the end, text() must give the same text the store holds from 0 to its size.
    EXPECT_EQ(box().text(), QString::fromStdU16String(box().store().text(0, box().store().size())));
}

TEST_F(StreamEditBoxTest, MouseClicksDragsAndDoubleClicksPlaceAndSelect)
{
    box().setText("first line\r\nsecond line here\r\nthird");
    // x = 4 is the left text margin on row 1, so the caret goes to 12: "first line" is 10
    // characters, plus the 2 of CR LF.
    QTest::mouseClick(&view(), Qt::LeftButton, {}, rowPoint(1, 4));
    EXPECT_EQ(box().caretPosition(), 12);   // the start of "second"
    // A drag from the start of row 0 to x = 600 on row 2, beyond "third", selects the whole text.
    QTest::mousePress(&view(), Qt::LeftButton, {}, rowPoint(0, 4));
    QTest::mouseMove(&view(), rowPoint(2, 600));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, rowPoint(2, 600));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), box().text());
    // A double click inside "second" selects that word only.
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, rowPoint(1, 20));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "second");

    appendLines(200);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(box().verticalScrollBar()->value(), 0);
    // From the top, PageDown must scroll and keep the caret visible.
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
    // The 清除 button of the header; after it the box must hold no text, one empty row, no scroll
    // range and less than 4096 bytes.
    click("按钮13");
    EXPECT_EQ(textOf("编辑框十六进制"), "");
    EXPECT_EQ(box().store().rowCount(), 1);
    EXPECT_EQ(box().verticalScrollBar()->maximum(), 0);
    EXPECT_LT(box().store().memoryBytes(), 4096u) << "the text is let go";
}

TEST_F(StreamEditBoxTest, UndoAndRedoTakeBackTheUsersEditsFromTheKeysAndTheContextMenu)
{
    QTest::keyClicks(&box(), "hello world");
    // The eleven typed keys make one undo step, and Ctrl+Shift+Z redoes it as Ctrl+Y does.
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
    // Ctrl+Right from the start goes past "hello " and Shift+End selects "world". Cut, then
    // pasting at the end, gives "hello \r\n5A world".
    key(Qt::Key_Right, Qt::ControlModifier);
    key(Qt::Key_End, Qt::ShiftModifier);
    key(Qt::Key_X, Qt::ControlModifier);   // cuts "world"
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(box().text(), "hello \r\n5A world");

    // The undo steps from last to first: the paste, the cut, both Backspaces as one step, the
    // typed "5A 5B", the Return, the first typing.
    const char* const undone[] = {"hello \r\n5A ", "hello world\r\n5A ", "hello world\r\n5A 5B", "hello world\r\n",
                                  "hello world", ""};
    for (std::size_t i = 0; i < std::size(undone); ++i) {
        // Even steps undo with Ctrl+Z and odd ones with the menu's 撤销, so both ways take back the
        // same history.
        if (i % 2 == 0)
            key(Qt::Key_Z, Qt::ControlModifier);
        else
            EXPECT_TRUE(pickFromContextMenu("撤销")) << i;
        EXPECT_EQ(box().text(), undone[i]) << i;
        EXPECT_TRUE(caretInView()) << i;
    }
    EXPECT_FALSE(pickFromContextMenu("撤销")) << "nothing left to undo";
    // Redo starts again from the first step, which gives "hello world"; five more redos bring back
    // every later step.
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
    // The Ctrl+Home at 617 puts "AB" at the very top, above what was appended. "xy" goes at the
    // end, and the two appends come after it.
    QTest::keyClicks(&box(), "AB");   // above what was appended
    key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&box(), "xy");   // at the end, and then appends after it
    appendLines(2);
    const QString edited = "ABtop line\r\n" + line.repeated(3) + "xy" + line.repeated(2);
    ASSERT_EQ(box().text(), edited);

    key(Qt::Key_Z, Qt::ControlModifier);
    // Undo takes out only "xy" from the middle. The lines appended after it stay, so five frame
    // lines now follow the top line.
    EXPECT_EQ(box().text(), "ABtop line\r\n" + line.repeated(5));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "top line\r\n" + line.repeated(5));
    key(Qt::Key_Z, Qt::ControlModifier);
    // A third undo changes nothing: appends and setText are not undo steps.
    EXPECT_EQ(box().text(), "top line\r\n" + line.repeated(5)) << "neither the appends nor the text set are undone";
    key(Qt::Key_Y, Qt::ControlModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box().text(), edited);

    // After 清除, undo has nothing to take back, and the menu's 撤销 is disabled.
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
    // The anchor is where the press put the caret, on row 2 of the top page.
    const qint64 anchor = box().caretPosition();
    auto selected = [&] {
        key(Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    };

    // One move, 10 px under the viewport. No further event follows, so the scrolling waited for
    // next must come from the box itself while the button is held.
    QTest::mouseMove(&view(), QPoint(30, view().height() + 10));
    ASSERT_TRUE(waitUntil([&] { return bar.value() >= 10; })) << "the view scrolls on while the drag is held below";
    const int below = bar.value();
    EXPECT_TRUE(waitUntil([&] { return bar.value() >= below + 10; })) << "and keeps on";
    EXPECT_TRUE(caretInView());
    // Dragging down makes a forward selection from the anchor to the caret.
    EXPECT_EQ(selected(), box().text().mid(anchor, box().caretPosition() - anchor));

    QTest::mouseMove(&view(), QPoint(30, -10));
    EXPECT_TRUE(waitUntil([&] { return bar.value() == 0; })) << "above, it scrolls back up to the start";
    // Above the viewport the view scrolls back to 0 and the caret goes to row 0, so the selection
    // runs backward from the anchor.
    EXPECT_EQ(box().store().rowOf(box().caretPosition()), 0) << "the selection's end on the first row";
    EXPECT_TRUE(caretInView());
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, QPoint(30, -10));
    EXPECT_EQ(selected(), box().text().mid(box().caretPosition(), anchor - box().caretPosition()));
    // The X11 primary selection holds the same text as the copy.
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Selection), selected()) << "the X11 selection";

    // The button is up, so a move below the rows must not start any scrolling.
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
    // The box is the connection's context. Each step records how far the bar moved; the bar counts
    // rows, as the page test's `page` shows.
    QObject::connect(&bar, &QScrollBar::valueChanged, &box(), [&](int value) {
        steps.push_back(value - last);
        last = value;
    });
    QTest::mousePress(&view(), Qt::LeftButton, {}, rowPoint(1, 30));
    // rowsBottom is the first pixel under the last whole row, so the pointer is one pixel past the
    // rows. There, no step may exceed one row.
    QTest::mouseMove(&view(), QPoint(30, rowsBottom()));   // a pixel below the rows
    ASSERT_TRUE(waitUntil([&] { return steps.size() >= 4; }));
    EXPECT_EQ(*std::max_element(steps.begin(), steps.end()), 1) << "a row a step just below the rows";

    steps.clear();
    QTest::mouseMove(&view(), QPoint(30, rowsBottom() + 60));
    ASSERT_TRUE(waitUntil([&] { return steps.size() >= 4; }));
    // 60 px further out, every step must be at least 30 rows.
    EXPECT_GE(*std::min_element(steps.begin(), steps.end()), 30) << "many rows a step further out";
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, QPoint(30, rowsBottom() + 60));
}

TEST_F(StreamEditBoxTest, SelectAllLeavesTheViewWhereItIs)
{
    // 116 characters times 20000 lines is 2,320,000 characters.
    appendLines(20000);   // 2.3 MB
    key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_PageDown);
    QScrollBar& bar = *box().verticalScrollBar();
    const int shown = bar.value();
    ASSERT_GT(shown, 0);
    // Selecting all must not move the view; the copy then checks that everything was selected.
    key(Qt::Key_A, Qt::ControlModifier);
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(bar.value(), shown);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), box().text());

    // The click drops the select-all, so the menu's 全选 below selects afresh; only the sizes are
    // compared, to keep the check short on this much text.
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
    // With everything selected, a highlight that spilled into the 4 px margin would differ from
    // the Base colour there.
    key(Qt::Key_A, Qt::ControlModifier);   // the selection fills each row to its full height
    ASSERT_GT(box().verticalScrollBar()->value(), 0);
    // Each pass checks the top four pixel rows, then scrolls up one notch, so five scroll
    // positions are checked.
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
    // The viewport has room under the last whole row for part of another; the test needs that
    // strip to check nothing is drawn in it.
    ASSERT_LT(bottom, view().height()) << "part of a row fits below the last whole one";
    ASSERT_TRUE(onlyGround(view().grab().toImage(), bottom, view().height())) << "nothing below the last row";

    // A drag's moves are the user's own doing and are shown at once, outside the window's repaint
    // pace; an append just after one waits for the view to follow at that pace. A repaint in
    // between must not show the appended row below the last whole one, cut off.
    QTest::mousePress(&view(), Qt::LeftButton, {}, rowPoint(3, 30));
    // Press on row 3, then move to row 5: a drag is under way when the append comes.
    QTest::mouseMove(&view(), rowPoint(5, 40));
    // A whole line and the first 40 characters of the next, so a new partial row would land below
    // the last whole one.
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
    // The test needs the X11 primary selection, so it stops where the clipboard has none.
    ASSERT_TRUE(clipboard.supportsSelection());
    box().setText("first line\r\nsecond line");
    clipboard.setText("5A 5A ", QClipboard::Selection);
    // The middle click at row 1, x = 4, pastes at position 12; the caret ends after the six pasted
    // characters, at 18.
    QTest::mouseClick(&view(), Qt::MiddleButton, {}, rowPoint(1, 4));
    EXPECT_EQ(box().text(), "first line\r\n5A 5A second line");
    EXPECT_EQ(box().caretPosition(), 18);

    // The box's own selection, made by a drag, into another place.
    QTest::mousePress(&view(), Qt::LeftButton, {}, rowPoint(0, 4));
    QTest::mouseMove(&view(), rowPoint(0, 600));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, rowPoint(0, 600));
    QTest::mouseClick(&view(), Qt::MiddleButton, {}, rowPoint(1, 600));
    EXPECT_EQ(box().text(), "first line\r\n5A 5A second linefirst line");

    // A single undo takes the middle-click paste back.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box().text(), "first line\r\n5A 5A second line") << "a paste like any other";
}

TEST_F(StreamEditBoxTest, PageKeysMoveAPageAtEveryPressAndKeepTheCaretsScreenRowAsATextBoxDoes)
{
    appendLines(100);
    key(Qt::Key_Home, Qt::ControlModifier);
    QPlainTextEdit& plain = twin();
    // A frame line wraps to one row in both widgets, so row counts and scroll values can be
    // compared one to one.
    ASSERT_EQ(plain.document()->lineCount(), box().store().rowCount()) << "a frame's line is a row in both";
    QScrollBar& bar = *box().verticalScrollBar();
    // The number of whole rows that fit below the 4 px margin, which is how far a page key moves.
    const int page = (view().height() - 4) / rowHeight;
    auto both = [&](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        key(k, modifiers);
        QTest::keyClick(&plain, k, modifiers);
    };
    both(Qt::Key_Down, {});
    both(Qt::Key_Down, {});
    both(Qt::Key_Right, {});
    both(Qt::Key_Right, {});

    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Seven PageDowns run past the end of the 100 rows; seven PageUps run past the start.
    std::vector<Press> presses(7, {Qt::Key_PageDown, {}});   // to the end and past it
    presses.insert(presses.end(), 7, {Qt::Key_PageUp, {}});   // back to the start and past it
    presses.insert(presses.end(), 2, {Qt::Key_PageDown, Qt::ShiftModifier});
    presses.push_back({Qt::Key_PageUp, Qt::ShiftModifier});
    presses.push_back({Qt::Key_End, Qt::ControlModifier});
    presses.insert(presses.end(), 2, {Qt::Key_PageUp, {}});   // from the end
    // Reset by any key that is not a page key; a run of page presses, with Shift or without,
    // shares one value.
    int runTop = -1;   // the caret's place on the screen at the first of the page presses in a row
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const Press& press = presses[i];
        const bool paging = press.key == Qt::Key_PageUp || press.key == Qt::Key_PageDown;
        if (!paging)
            runTop = -1;
        else if (runTop < 0)
            runTop = box().caretRect().top();
        const int top = bar.value();
        both(press.key, press.modifiers);
        // Scroll value, caret column and screen position must match the twin's after each press.
        EXPECT_EQ(bar.value(), plain.verticalScrollBar()->value()) << i;
        EXPECT_EQ(boxCaret().column, plainCaret(plain).column) << i;
        // The text box's top margin scrolls away with its first line: its caret may sit up to a
        // margin lower on the screen.
        EXPECT_LT(std::abs(box().caretRect().top() - plain.cursorRect().top()), rowHeight) << i;
        if (press.modifiers & Qt::ShiftModifier) {
            // With Shift, both anchors must stay where the selection started.
            EXPECT_EQ(boxAnchor(), plainAnchor(plain)) << i;
        }
        if (!paging)
            continue;
        if (bar.value() != top) {
            // When the view moves, it moves one page exactly, unless it stops at 0 or at the
            // maximum.
            EXPECT_TRUE(std::abs(bar.value() - top) == page || bar.value() == 0 || bar.value() == bar.maximum()) << i;
            EXPECT_EQ(box().caretRect().top(), runTop) << i << ": the caret keeps its row on the screen";
        } else {
            // When the view cannot move, the caret goes to the first line on PageUp and to the
            // last on PageDown.
            EXPECT_EQ(boxCaret().line, press.key == Qt::Key_PageUp ? 0 : box().store().lineCount() - 1)
                << i << ": the view cannot move, the caret goes to the first or last row";
        }
    }
}

TEST_F(StreamEditBoxTest, AClickInTheMarginAboveTheRowsGoesToTheFirstRowInViewAsInATextBox)
{
    appendLines(100);
    ASSERT_TRUE(waitUntil([&] { return caretInView(); }));
    QPlainTextEdit& plain = twin();
    // Both views start at row 40, so the first row in view is not the text's first.
    box().verticalScrollBar()->setValue(40);
    plain.verticalScrollBar()->setValue(40);
    // y = 0, 2 and 3 are all within the 4 px margin above the rows; such a click must not scroll
    // and must land on the first row in view.
    for (const int y : {0, 2, 3}) {
        QTest::mouseClick(&view(), Qt::LeftButton, {}, QPoint(30, y));
        QTest::mouseClick(plain.viewport(), Qt::LeftButton, {}, QPoint(30, y));
        EXPECT_EQ(box().verticalScrollBar()->value(), 40) << y;
        EXPECT_EQ(boxCaret(), plainCaret(plain)) << y;
    }
    // A double click in the margin must select the same word of the first row in view as the twin
    // does.
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, QPoint(30, 1));
    QTest::mouseDClick(plain.viewport(), Qt::LeftButton, {}, QPoint(30, 1));
    EXPECT_EQ(box().verticalScrollBar()->value(), 40);
    EXPECT_EQ(boxSelection(), plainSelection(plain));
}

TEST_F(StreamEditBoxTest, ThePrimarySelectionFollowsEverySelectionMadeByKeysOrMouseAsInATextBox)
{
    QClipboard& clipboard = *QApplication::clipboard();
    ASSERT_TRUE(clipboard.supportsSelection());
    box().setText("first line here\r\nsecond line\r\nthird");
    QPlainTextEdit& plain = twin();
    struct Selecting {
        const char* how;
        std::function<void(QWidget& keys, QWidget& mouse)> act;
    };
    // Each case receives the widget for keys and the one for the mouse: the twin and its viewport,
    // then the box and its viewport.
    const Selecting cases[] = {
        {"double click", [&](QWidget&, QWidget& mouse) { QTest::mouseDClick(&mouse, Qt::LeftButton, {}, rowPoint(1, 20)); }},
        {"Shift+Right", [&](QWidget& keys, QWidget& mouse) {
             QTest::mouseClick(&mouse, Qt::LeftButton, {}, rowPoint(0, 4));
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(&keys, Qt::Key_Right, Qt::ShiftModifier);
         }},
        {"Shift+End", [&](QWidget& keys, QWidget&) {
             QTest::keyClick(&keys, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(&keys, Qt::Key_End, Qt::ShiftModifier);
         }},
        {"Shift+Down", [&](QWidget& keys, QWidget&) {
             QTest::keyClick(&keys, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(&keys, Qt::Key_Down, Qt::ShiftModifier);
         }},
        {"Ctrl+A", [&](QWidget& keys, QWidget&) { QTest::keyClick(&keys, Qt::Key_A, Qt::ControlModifier); }},
        {"drag", [&](QWidget&, QWidget& mouse) {
             QTest::mouseClick(&mouse, Qt::LeftButton, {}, rowPoint(2, 4));   // not within a selection (the text box would drag it)
             QTest::mousePress(&mouse, Qt::LeftButton, {}, rowPoint(0, 30));
             QTest::mouseMove(&mouse, rowPoint(1, 40));
             QTest::mouseRelease(&mouse, Qt::LeftButton, {}, rowPoint(1, 40));
         }},
        {"Shift+click", [&](QWidget&, QWidget& mouse) {
             QTest::mouseClick(&mouse, Qt::LeftButton, {}, rowPoint(0, 4));
             QTest::mouseClick(&mouse, Qt::LeftButton, Qt::ShiftModifier, rowPoint(2, 20));
         }},
        {"triple click", [&](QWidget&, QWidget& mouse) {
             // Three clicks on row 1, then the release that tripleClick leaves out.
             tripleClick(mouse, rowPoint(1, 20));
             sendMouse(mouse, QEvent::MouseButtonRelease, rowPoint(1, 20), Qt::NoButton, 40);
         }},
    };
    for (const Selecting& selecting : cases) {
        // "older" is set before each case, so the twin changing it shows the case does select. The
        // box is then given the same fresh start.
        clipboard.setText("older", QClipboard::Selection);
        selecting.act(plain, *plain.viewport());
        const QString selected = primarySelection();
        EXPECT_NE(selected, "older") << selecting.how << ": the text box sets it";
        clipboard.setText("older", QClipboard::Selection);
        selecting.act(box(), view());
        EXPECT_EQ(primarySelection(), selected) << selecting.how;
    }

    // What is offered is the text that was selected: appends after it leave it, and an edit of
    // it never offers what the edit put there.
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_End, Qt::ShiftModifier);
    // An append after the selection must not change the text offered as the primary selection.
    box().appendText(kFrameLine);
    EXPECT_EQ(primarySelection(), "first line here");
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_End, Qt::ShiftModifier);
    // Typing replaces the selection. What is offered afterwards is empty or the old text, never
    // the typed text.
    QTest::keyClicks(&box(), "typed");
    const QString afterEdit = primarySelection();
    EXPECT_TRUE(afterEdit.isEmpty() || afterEdit == "first line here") << afterEdit.toStdString();
}

TEST_F(StreamEditBoxTest, ATripleClickSelectsTheLineAndItsDragWholeLinesAsInATextBox)
{
    box().setText("first line here\r\nsecond line\r\nthird");
    QPlainTextEdit& plain = twin();
    auto same = [&](const char* step) {
        EXPECT_EQ(boxSelection(), plainSelection(plain)) << step;
        EXPECT_EQ(boxCaret(), plainCaret(plain)) << step;
    };
    // A triple click on row 1 selects the whole line together with its line break.
    tripleClick(view(), rowPoint(1, 20));
    tripleClick(*plain.viewport(), rowPoint(1, 20));
    EXPECT_EQ(boxSelection(), "second line\n");
    same("triple click");
    // A drag after the triple click moves by whole lines, across rows, back and forth; after each
    // move, both selections and carets must match the twin's.
    const std::pair<int, int> drag[] = {{2, 10}, {1, 40}, {0, 10}, {2, 30}, {1, 4}};
    for (const auto& [row, x] : drag) {
        sendMouse(view(), QEvent::MouseMove, rowPoint(row, x), Qt::LeftButton, 20);
        sendMouse(*plain.viewport(), QEvent::MouseMove, rowPoint(row, x), Qt::LeftButton, 20);
        same("drag");
    }
    sendMouse(view(), QEvent::MouseButtonRelease, rowPoint(1, 4), Qt::NoButton, 20);
    sendMouse(*plain.viewport(), QEvent::MouseButtonRelease, rowPoint(1, 4), Qt::NoButton, 20);
    same("released");

    // The last line has no break, so its triple click selects "third" alone.
    tripleClick(view(), rowPoint(2, 10));
    tripleClick(*plain.viewport(), rowPoint(2, 10));
    EXPECT_EQ(boxSelection(), "third") << "the last line, to the end";
    same("the last line");
    sendMouse(view(), QEvent::MouseMove, rowPoint(0, 30), Qt::LeftButton, 20);
    sendMouse(*plain.viewport(), QEvent::MouseMove, rowPoint(0, 30), Qt::LeftButton, 20);
    same("dragged up");
    sendMouse(view(), QEvent::MouseButtonRelease, rowPoint(0, 30), Qt::NoButton, 20);

    // A third press later than a double click's time after the second is a click of its own.
    tripleClick(view(), rowPoint(1, 20), QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    sendMouse(view(), QEvent::MouseButtonRelease, rowPoint(1, 20), Qt::NoButton, 20);
    EXPECT_EQ(boxSelection(), "");
}

TEST_F(StreamEditBoxTest, WhatAnInputMethodComposesIsDrawnUnderlinedAtTheCaretAndItsWindowFollowsTheCaret)
{
    window().activateWindow();
    // The window must be active before the input method asks the focus object for its caret.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    box().setFocus(Qt::OtherFocusReason);
    box().setText("first line\r\nsecond line\r\nthird");
    QPlainTextEdit& plain = twin();
    // The input method is told where the caret is, to put its window there.
    QRectF told;   // in the window
    // This object is the connection's context, so the connection ends when the test returns.
    const QObject listening;
    QObject::connect(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged, &listening,
                     [&] { told = QGuiApplication::inputMethod()->cursorRectangle(); });
    // True when the box has the focus and the last rectangle the input method was told equals the
    // box's answer to ImCursorRectangle, mapped into window coordinates.
    auto toldCaret = [&] {
        const QRect caret = askedByInputMethod(box(), Qt::ImCursorRectangle).toRect();
        return QGuiApplication::focusObject() == &box() && told.toRect() == QRect(box().mapTo(&window(), caret.topLeft()), caret.size());
    };
    key(Qt::Key_End);
    EXPECT_TRUE(toldCaret());
    QTest::mouseClick(&view(), Qt::LeftButton, {}, rowPoint(2, 20));
    EXPECT_TRUE(toldCaret());

    QTest::mouseDClick(plain.viewport(), Qt::LeftButton, {}, rowPoint(1, 20));   // "second"
    // The twin's double click took the focus; this one on the box selects "second" and takes the
    // focus back.
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, rowPoint(1, 20));   // and the box has the focus again
    QTextCharFormat underlined;
    underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    // Underline over the five composed characters; Cursor at 2 with length 1 puts a shown caret
    // after "ni".
    const QList<QInputMethodEvent::Attribute> attributes = {{QInputMethodEvent::TextFormat, 0, 5, underlined},
                                                            {QInputMethodEvent::Cursor, 2, 1, QVariant()}};
    for (QWidget* target : {static_cast<QWidget*>(&box()), static_cast<QWidget*>(&plain)}) {
        QInputMethodEvent composing("nihao", attributes);
        QCoreApplication::sendEvent(target, &composing);
    }
    // The selected "second" is replaced in both widgets, so their texts must match once the line
    // breaks agree.
    EXPECT_EQ(box().text().replace("\r\n", "\n"), plain.toPlainText()) << "what is composed replaces the selection";
    const QRect caret = askedByInputMethod(box(), Qt::ImCursorRectangle).toRect();
    const QRect twinCaret = askedByInputMethod(plain, Qt::ImCursorRectangle).toRect();
    // The box's caret must be within one pixel of the twin's, inside what is composed.
    EXPECT_NEAR(caret.x(), twinCaret.x(), 1) << "the caret within what is composed";
    EXPECT_NEAR(caret.y(), twinCaret.y(), 1);
    EXPECT_TRUE(toldCaret());

    // Drawn: the composed text underlined at the caret, the rest of its row after it; compared
    // with Qt drawing each character at its place (the caret left out).
    auto drawnComposing = [&](const QString& composed) {
        // The expected picture has the same ground, row 0 "first line", row 1 the underlined
        // composed text followed by " line", and row 2 "third". Each baseline is 4 + row·rowHeight
        // + ascent.
        const QImage drawn = pictureOf(box());
        QImage expected = groundLike(box(), drawn);
        {
            QPainter painter(&expected);
            painter.setPen(box().palette().color(QPalette::Text));
            QFont underlined = boxFont(box());
            underlined.setUnderline(true);
            painter.setFont(underlined);
            const QFontMetricsF metrics(underlined);
            painter.drawText(QPointF(4, 4 + rowHeight + metrics.ascent()), composed);
            painter.setFont(boxFont(box()));
            drawEachCharacter(painter, QPointF(4, 4 + metrics.ascent()), "first line");
            drawEachCharacter(painter, QPointF(4 + metrics.horizontalAdvance(composed), 4 + rowHeight + metrics.ascent()), " line");
            drawEachCharacter(painter, QPointF(4, 4 + 2 * rowHeight + metrics.ascent()), "third");
        }
        // The caret rect is given in the box's coordinates; moving it by the viewport's position
        // puts it in the picture's, where it is left out of the comparison.
        const QRect caret = askedByInputMethod(box(), Qt::ImCursorRectangle).toRect().translated(-view().pos());
        // Only the band down to the end of the third row is compared, with at most 16 in the
        // largest difference and fewer than 40 pixels off.
        const PictureDifference difference = differenceOf(drawn, expected, 4 + 3 * rowHeight, caret);
        return difference.largest <= 16 && difference.pixels < 40;
    };
    EXPECT_TRUE(drawnComposing("nihao"));
    QInputMethodEvent cancelled;
    // An event with neither composing text nor commit ends the composing. The row is then drawn as
    // " line" from the left margin.
    QCoreApplication::sendEvent(&box(), &cancelled);
    EXPECT_TRUE(drawnComposing("")) << "nothing is left of it when the input method stops composing";

    for (QWidget* target : {static_cast<QWidget*>(&box()), static_cast<QWidget*>(&plain)}) {
        QInputMethodEvent commit;
        // The commit goes in where the selection was in both widgets; texts, carets and what the
        // input method was told must agree after it.
        commit.setCommitString(QString::fromUtf8("你好"));
        QCoreApplication::sendEvent(target, &commit);
    }
    EXPECT_EQ(box().text().replace("\r\n", "\n"), plain.toPlainText());
    EXPECT_EQ(boxCaret(), plainCaret(plain));
    EXPECT_TRUE(toldCaret());
}

TEST_F(StreamEditBoxTest, TheContextMenuShowsTheKeysOfItsEntriesAsATextBoxDoes)
{
    QPlainTextEdit& plain = twin();
    // The caller owns a menu from createStandardContextMenu; the unique_ptr deletes it.
    const std::unique_ptr<QMenu> standard(plain.createStandardContextMenu());
    const QStringList entries = contextMenuEntries();
    // Both menus must have the same number of entries, separators included.
    ASSERT_EQ(entries.size(), standard->actions().size());
    for (int i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].section(u'\t', 1), standard->actions()[i]->text().section(u'\t', 1)) << i;
}

} // namespace
