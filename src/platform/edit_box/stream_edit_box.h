#pragma once
// A multi-line edit box for text that streams in for hours (the hex data page): the text lives in
// a TextStore, the caret and selection in an EditCaret; this widget paints the rows in view and
// turns keys, mouse and clipboard into caret moves and edits.
//
// Appends are paced with the window: the text goes into the store at once, but the scroll bar,
// the view and the repaint follow at most once per repaint interval, and then only the rows that
// changed are painted (the rows already on screen move by a blit when the view scrolls). Until
// the view has followed, rows an append added are not painted: a repaint in between (the user's
// own doing, the caret's blink) would show them cut off below the last whole row. While the box
// is hidden an append is the store's append alone; the view follows once, when the box is shown
// again.
#include "platform/edit_box/glyph_tiles.h"
#include "platform/edit_buffer/char_widths.h"
#include "platform/edit_buffer/edit_caret.h"
#include "platform/edit_buffer/text_store.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QTextLayout>
#include <array>
#include <string_view>

class RowScrollBar;
class SelectionOffer;

class StreamEditBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit StreamEditBox(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Caret to the end of the text, the end into view, the text inserted there.
    void appendText(std::string_view latin1);
    // The caret at a position, shown; -1 is the end of the text.
    void setSelectionStart(qint64 position);
    qint64 caretPosition() const { return caret_.position(); }
    // The caret's rectangle in the viewport (within the text being composed, while an input
    // method composes); empty while its row is one the view has not followed yet.
    QRect caretRect() const;
    const TextStore& store() const { return store_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    using Pos = TextStore::Pos;

    void applyFont();
    void applyWidth();
    int viewportWidth() const;
    int rowsInView() const;
    int rowTop(int64_t row) const;
    int64_t rowAtY(int y) const;
    // The row under the pointer; the margin above the rows counts as the first row in view.
    int64_t rowAtPointer(int y) const;
    int64_t xAt(int x) const;
    QString shownText(Pos from, Pos to) const;
    void fillGround(QPainter& painter, const QRect& area) const;
    // A row cut where the selection starts and ends and where an input method composes.
    struct Piece {
        Pos from, to;
        bool selected;
    };
    std::array<Piece, 4> piecesOf(int64_t row) const;
    // An input method composes at the caret, in this row.
    bool composingIn(int64_t row) const;
    // Where the character at p of the row is drawn, 1/64 px from the viewport's left edge.
    int64_t xOf(int64_t row, Pos p) const;
    // Draws the unselected Latin-1 pieces of a row (its pieces and text given) into the row image
    // of the row `rowsDown` rows above it (0: its own); which of its pieces it drew.
    std::array<bool, 4> tileRow(int64_t textRow, const std::array<Piece, 4>& pieces, std::u16string_view text, int rowsDown);
    // The texts of a row and of the rows above and below it (empty where there is none).
    struct RowTexts {
        const std::u16string& above;
        const std::u16string& here;
        const std::u16string& below;
    };
    void paintRow(QPainter& painter, int64_t row, const RowTexts& texts);
    // What an input method is composing, drawn at the caret, x in 1/64 px.
    void paintPreedit(QPainter& painter, int64_t x, int top);
    // The width of what an input method is composing, 1/64 px; 0 when it composes nothing.
    int64_t preeditWidth() const;

    enum class Follow { Now, Paced, KeepView };
    // Text, caret or selection changed from `from` on: shown now with the caret in view (the
    // user's own doing), paced (appends), or now with the view left where it is (select all).
    void changed(Pos from, Follow follow = Follow::Now);
    // The text changed by the user's doing (or set).
    void edited(Pos from);
    // The user moved the caret or the selection (keys, mouse): shown as changed() does, and a
    // selection made is offered as the primary selection.
    void selected(Pos from, Follow follow = Follow::Now);
    QString offeredText() const;
    // Brings scroll bar, view and screen up to the store.
    void sync();
    bool keyMovesCaret(QKeyEvent* event);
    // Page Up or Down: the view moves a page and the caret keeps its row on the screen; when the
    // view cannot move, the caret goes to the first or last row.
    void movePage(CaretMove how, bool select);
    bool keyEdits(QKeyEvent* event);
    static bool isRedo(const QKeyEvent* event);
    // Undo or redo (EditCaret::undo, EditCaret::redo), shown.
    void takeHistoryStep(Pos (EditCaret::*step)());
    void copy() const;
    void paste();
    void selectAll();
    bool isTripleClick(const QMouseEvent* event) const;
    // A drag's end of the selection to the point (whole lines after a triple click), kept to the
    // rows in view; while the pointer is above or below the rows, the view scrolls on its own
    // (dragScroll).
    void dragTo(QPoint point);
    // How far the drag's pointer is above (< 0) or below (> 0) the rows in view, in pixels.
    int dragDistance() const;
    void dragScroll();
    void restartBlink();
    void updateCaret();
    // Tells the input method where the caret is (its candidate window follows it).
    void reportCaret();

    CharWidths widths_;
    TextStore store_;
    EditCaret caret_;
    QFont textFont_;
    GlyphTiles tiles_;
    QImage rowImage_;         // the row being painted, in device pixels
    int rowHeight_ = 1;
    int ascent_ = 0;
    int widthApplied_ = -1;   // the box's width when the wrap width was last worked out
    RowScrollBar* bar_;       // owned by the box

    Pos dirtyFrom_ = -1;        // first position changed since the last sync, or -1
    bool caretToView_ = false;  // the next sync scrolls the caret's row into view
    bool appended_ = false;     // the next sync brings appended text
    QBasicTimer syncTimer_;
    QElapsedTimer sinceSync_;
    QBasicTimer blinkTimer_;
    bool caretOn_ = false;
    bool dragging_ = false;
    bool draggingLines_ = false;   // the drag of a triple click
    Pos lineClicked_ = 0;          // where the triple click was
    QPoint dragPoint_;          // where the pointer of a drag is
    QBasicTimer dragScrollTimer_;
    bool doubleClicked_ = false;   // the last click was a double click, at this time and place
    quint64 doubleClickTime_ = 0;
    QPoint doubleClickPoint_;
    int64_t topRow_ = 0;
    int64_t rowsShown_ = 1;     // the store's rows when the view last followed it

    // Consecutive presses of Page Up and Down keep the caret on the screen row of the first.
    int64_t pageRow_ = 0;
    Pos pagedCaret_ = -1;       // the caret and anchor the last page move left
    Pos pagedAnchor_ = -1;

    QTextLayout preedit_;          // what an input method composes; empty text when nothing
    int preeditCaret_ = 0;         // the caret's place in it
    bool preeditCaretShown_ = true;
    QRect reportedCaret_;          // the caret rectangle the input method was last told

    // The primary selection this box offers (owned by the clipboard; null once another took it):
    // the range selected last, as long as no edit has changed the text since.
    QPointer<SelectionOffer> offer_;
    Pos offeredFrom_ = 0;
    Pos offeredTo_ = 0;
    uint64_t offeredEdits_ = 0;
    uint64_t edits_ = 0;           // edits made so far
};
