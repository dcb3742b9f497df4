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
#include <string_view>

class RowScrollBar;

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
    // The caret's rectangle in the viewport; empty while its row is one the view has not
    // followed yet.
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
    int64_t xAt(int x) const;
    QString shownText(Pos from, Pos to) const;
    void fillGround(QPainter& painter, const QRect& area) const;
    void paintRow(QPainter& painter, int64_t row);

    enum class Follow { Now, Paced, KeepView };
    // Text, caret or selection changed from `from` on: shown now with the caret in view (the
    // user's own doing), paced (appends), or now with the view left where it is (select all).
    void changed(Pos from, Follow follow = Follow::Now);
    // Brings scroll bar, view and screen up to the store.
    void sync();
    bool keyMovesCaret(QKeyEvent* event);
    bool keyEdits(QKeyEvent* event);
    static bool isRedo(const QKeyEvent* event);
    // Undo or redo (EditCaret::undo, EditCaret::redo), shown.
    void takeHistoryStep(Pos (EditCaret::*step)());
    void copy() const;
    void paste();
    void selectAll();
    // A drag's end of the selection to the point, kept to the rows in view; while the pointer is
    // above or below the rows, the view scrolls on its own (dragScroll).
    void dragTo(QPoint point);
    // How far the drag's pointer is above (< 0) or below (> 0) the rows in view, in pixels.
    int dragDistance() const;
    void dragScroll();
    void restartBlink();
    void updateCaret();

    CharWidths widths_;
    TextStore store_;
    EditCaret caret_;
    QFont textFont_;
    GlyphTiles tiles_;
    QImage rowImage_;         // the row being painted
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
    QPoint dragPoint_;          // where the pointer of a drag is
    QBasicTimer dragScrollTimer_;
    int64_t topRow_ = 0;
    int64_t rowsShown_ = 1;     // the store's rows when the view last followed it
};
