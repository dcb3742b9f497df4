// The hex page's edit box in the real window: after the user's edits its rows are those of the
// same text set afresh, and the screen shows them (no row left as it was before the edit).
#include "platform/edit_box/stream_edit_box.h"
#include "window_fixture.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QScreen>
#include <QTest>
#include <functional>
#include <vector>

namespace {

using Pos = TextStore::Pos;

class StreamEditBoxRowsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The caret always shown, so that a picture of the screen and one drawn now agree on it.
        flashTime_ = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        WindowFixture::SetUp();
        showPageOf("编辑框十六进制");
        box().setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        QApplication::setCursorFlashTime(flashTime_);
    }
    StreamEditBox& box() { return unit<StreamEditBox>("编辑框十六进制"); }
    QWidget& view() { return *box().viewport(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&box(), key, modifiers); }
    // Text committed by an input method, as a Chinese input method types it.
    void commit(const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(&box(), &event);
    }
    std::vector<Pos> rows()
    {
        std::vector<Pos> starts;
        for (int64_t row = 0; row < box().store().rowCount(); ++row)
            starts.push_back(box().store().rowStart(row));
        return starts;
    }
    // What the display shows of the viewport, and what the box draws for it now.
    QImage onScreen()
    {
        const QPoint at = view().mapTo(&window(), QPoint(0, 0));
        return window().screen()->grabWindow(window().winId(), at.x(), at.y(), view().width(), view().height())
            .toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage drawnNow() { return view().grab().toImage().convertToFormat(QImage::Format_RGB32); }

private:
    int flashTime_ = 0;
};

TEST_F(StreamEditBoxRowsTest, AfterAnEditTheRowsAreThoseOfTheTextSetAfreshAndTheScreenShowsThem)
{
    // A blank, then as many 你 as fit the row after it with an "a": a word one more 你 does not
    // let fit behind the blank, nor on a row of its own, so it moves to a row of its own and is
    // cut there (72 of them in the window's box).
    QFont font = box().font();
    font.setKerning(false);
    const QFontMetricsF metrics(font);
    auto width = [&](const QString& c) { return std::lround(metrics.horizontalAdvance(c) * CharWidths::kUnit); };
    const QString wide = QString::fromUtf8("你");
    const int64_t rowWidth = box().store().wrapWidth();
    const int64_t fits = (rowWidth - width(" ") - width("a")) / width(wide);
    ASSERT_GT(fits, 10);
    ASSERT_GT((fits + 1) * width(wide) + width("a"), rowWidth) << "the word with one more 你 is cut";
    const QString line = " " + wide.repeated(fits) + "a";

    struct Case {
        const char* what;
        QString text;
        std::function<void()> keys;
        std::size_t rowsAfter;
    };
    const Case cases[] = {
        {"Backspace five times at the end: the cut goes, the line fits one row", line + wide.repeated(5),
         [&] {
             key(Qt::Key_End, Qt::ControlModifier);
             for (int i = 0; i < 5; ++i)
                 key(Qt::Key_Backspace);
         },
         1},
        {"one more 你 typed at the end: the word goes to a row of its own, cut there", line, [&] { commit(wide); }, 3},
    };
    for (const Case& c : cases) {
        box().setText("");
        commit(c.text);
        ASSERT_TRUE(waitUntil([&] { return onScreen() == drawnNow(); })) << c.what << ": shown before the keys";
        c.keys();
        ASSERT_TRUE(waitUntil([&] { return onScreen() == drawnNow(); })) << c.what << ": the screen shows rows as they were";
        const std::vector<Pos> edited = rows();
        box().setText(box().text());
        EXPECT_EQ(edited, rows()) << c.what;
        EXPECT_EQ(edited.size(), c.rowsAfter) << c.what;
    }
}

} // namespace
