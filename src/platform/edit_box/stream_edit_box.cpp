/*
 * A scroll area that shows a store of wrapped rows with a caret and selection, for a stream that
 * keeps appending text. Every edit, move or append names the first position it touched through
 * changed, edited or selected. These gather the earliest such position and whether the view should
 * follow the caret or the end, then call sync, at once or paced for appends. sync sets the scroll
 * bar's range and value, which scrolls the view, and repaints from the first row that reaches the
 * changed position. Painting draws unselected Latin-1 pieces from glyph tiles into a row image and
 * everything else with QPainter. An input method's composed text stands at the caret and pushes
 * the rest of its row right.
 */
#include "platform/edit_box/stream_edit_box.h"

#include "platform/edit_box/row_scroll_bar.h"
#include "platform/edit_box/selection_offer.h"
#include "platform/widgets/repaint_pacer.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <climits>
#include <cmath>

namespace {
constexpr int kMargin = 4;      // between the frame and the text, as a document margin
constexpr int kCaretWidth = 1;
// Scan lines per fill in fillGround.
constexpr int kFillStrip = 32;
// A drag held above or below the rows scrolls a step each interval, more rows a step the further
// out the pointer is: at d pixels about d * d / 5 rows a second, as text boxes on this desktop do.
constexpr int kDragScrollInterval = 50;   // ms
// At kDragScrollInterval 50 ms there are 20 steps a second, so d * d / 98 rows a step gives about
// d * d / 4.9 rows a second. At d = 20 that is 400 / 98 = 4 rows a step; at d = 5 the division
// gives 0, and dragScroll raises it to 1.
constexpr int64_t kDragScrollDivisor = 98;

// A standard key, the caret move it makes, and whether that move extends the selection.
struct KeyMove {
    QKeySequence::StandardKey key;
    CaretMove move;
    bool select;
};

// keyMovesCaret takes the first entry whose key the event matches. It checks SelectAll before this
// table, and it hands the page moves to movePage.
const KeyMove kKeyMoves[] = {
    {QKeySequence::MoveToPreviousChar, CaretMove::CharBack, false},
    {QKeySequence::SelectPreviousChar, CaretMove::CharBack, true},
    {QKeySequence::MoveToNextChar, CaretMove::CharForward, false},
    {QKeySequence::SelectNextChar, CaretMove::CharForward, true},
    {QKeySequence::MoveToPreviousWord, CaretMove::WordBack, false},
    {QKeySequence::SelectPreviousWord, CaretMove::WordBack, true},
    {QKeySequence::MoveToNextWord, CaretMove::WordForward, false},
    {QKeySequence::SelectNextWord, CaretMove::WordForward, true},
    {QKeySequence::MoveToPreviousLine, CaretMove::RowUp, false},
    {QKeySequence::SelectPreviousLine, CaretMove::RowUp, true},
    {QKeySequence::MoveToNextLine, CaretMove::RowDown, false},
    {QKeySequence::SelectNextLine, CaretMove::RowDown, true},
    {QKeySequence::MoveToPreviousPage, CaretMove::PageUp, false},
    {QKeySequence::SelectPreviousPage, CaretMove::PageUp, true},
    {QKeySequence::MoveToNextPage, CaretMove::PageDown, false},
    {QKeySequence::SelectNextPage, CaretMove::PageDown, true},
    {QKeySequence::MoveToStartOfLine, CaretMove::RowStart, false},
    {QKeySequence::SelectStartOfLine, CaretMove::RowStart, true},
    {QKeySequence::MoveToEndOfLine, CaretMove::RowEnd, false},
    {QKeySequence::SelectEndOfLine, CaretMove::RowEnd, true},
    {QKeySequence::MoveToStartOfDocument, CaretMove::TextStart, false},
    {QKeySequence::SelectStartOfDocument, CaretMove::TextStart, true},
    {QKeySequence::MoveToEndOfDocument, CaretMove::TextEnd, false},
    {QKeySequence::SelectEndOfDocument, CaretMove::TextEnd, true},
};

std::u16string utf16(const QString& text)
{
    return text.toStdU16String();
}

// Typed text: printable characters only (a key with Ctrl gives a control character).
bool printable(const QString& text)
{
    // Empty text and text with any C0 control character or DEL are refused. For example, Ctrl+C
    // gives "\x03", which is refused.
    return !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// A context menu entry with its key beside it, as text boxes show them.
QString menuEntry(const char* text, QKeySequence::StandardKey key)
{
    QString entry = QString::fromUtf8(text);
    // The tab puts the key in the menu's shortcut column; the application attribute turns this off
    // for every context menu.
    if (!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
        entry += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    return entry;
}
} // namespace

// widths_ starts by giving every character one unit; applyFont in the body replaces it with the
// font's advances and rewraps the store.
StreamEditBox::StreamEditBox(QWidget* parent)
    : QAbstractScrollArea(parent), widths_([](char32_t) { return CharWidths::kUnit; }),
      store_(widths_, CharWidths::kUnit), caret_(store_), bar_(new RowScrollBar)
{
    // The scroll area takes ownership of bar_.
    setVerticalScrollBar(bar_);
    // The bar is always shown, so viewportWidth can subtract its width whether or not the text
    // fills the view, and the wrap width does not change as a stream grows past one page.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setBackgroundRole(QPalette::Base);
    // Every pixel of the viewport is painted here, so a scroll can move the pixels already drawn.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    // The bar's value counts rows: scrollContentsBy takes topRow_ straight from it.
    bar_->setSingleStep(1);
    applyFont();
    // Paced appends measure from here how long it has been since the last sync.
    sinceSync_.start();
}

QString StreamEditBox::text() const
{
    // Copies the whole store, from 0 to its size.
    return QString::fromStdU16String(store_.text(0, store_.size()));
}

void StreamEditBox::setText(const QString& text)
{
    store_.clear();
    store_.insert(0, utf16(text));
    caret_.reset();
    // From 0: every row is repainted. Counting an edit also withdraws any offered primary
    // selection.
    edited(0);
}

void StreamEditBox::appendText(std::string_view latin1)
{
    // The box's width may have changed without a resize event reaching applyWidth (for example
    // while it was hidden). This rewraps first, so the appended rows are wrapped at the width they
    // will be shown at.
    if (width() != widthApplied_)
        applyWidth();
    // Where the caret or selection was is painted again too: both go to the end.
    const Pos before = caret_.selectionStart();
    // Returns the first position the append wrote.
    const Pos from = caret_.appendAtEnd(latin1);
    // Paced: the repaint waits for the next window repaint interval instead of syncing at every
    // append.
    changed(std::min(before, from), Follow::Paced);
}

void StreamEditBox::setSelectionStart(qint64 position)
{
    const Pos before = caret_.selectionStart();
    // A negative position means the end of the text. false places the caret without extending a
    // selection.
    caret_.placeAt(position < 0 ? store_.size() : position, false);
    // Repaints from whichever is earlier, the old selection start or the new caret.
    changed(std::min(before, caret_.position()));
}

QRect StreamEditBox::caretRect() const
{
    const int64_t row = caret_.row();
    // Rows not yet taken in by sync are not painted, so a caret on them has no rectangle (an empty
    // QRect).
    if (row >= rowsShown_)
        return {};
    // x is in CharWidths::kUnit units per pixel, counted from the viewport's left edge.
    int64_t x = int64_t(kMargin) * CharWidths::kUnit + store_.xIn(row, caret_.position());
    // While composing, the caret stands inside the composed text, at the input method's caret
    // offset.
    if (!preedit_.text().isEmpty())
        x += std::llround(preedit_.lineAt(0).cursorToX(preeditCaret_) * CharWidths::kUnit);
    // Rounded to whole pixels; rowTop clamps a row far outside the view to just beyond it.
    return {static_cast<int>(std::lround(double(x) / CharWidths::kUnit)), rowTop(row), kCaretWidth, rowHeight_};
}

void StreamEditBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.setFont(textFont_);
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    // Runs at every paint; GlyphTiles keeps its tiles while font, colours, row metrics and ratio
    // are unchanged. The colour group follows focus, so focus changes give other tiles.
    tiles_.prepare(textFont_, palette().color(group, QPalette::Text), palette().color(group, QPalette::Base), rowHeight_,
                   ascent_, painter.device()->devicePixelRatio());
    // Nothing is drawn into the margin above the rows (a scroll moves the rows only), and no row
    // the view has not followed yet.
    const int64_t first = std::max(topRow_, rowAtY(area.top()));
    // rowsShown_ holds back rows appended since the last sync. For example, with rowHeight_ 16,
    // topRow_ 10 and area.bottom() 40: rowAtY(40) = 10 + floor(36 / 16) = 12, so last is row 12
    // unless fewer rows exist.
    const int64_t last = std::min({store_.rowCount(), rowsShown_, rowAtY(area.bottom()) + 1}) - 1;
    // Rows drawn from tiles bring their own ground: the rest of the area is filled.
    if (tiles_.usable() && first <= last) {
        // The height is zero or negative when the area starts inside the first row; fillGround's
        // loop then draws nothing.
        fillGround(painter, QRect(area.left(), area.top(), area.width(), rowTop(first) - area.top()));
        const int rowsBottom = rowTop(last) + rowHeight_;
        fillGround(painter, QRect(area.left(), rowsBottom, area.width(), area.bottom() + 1 - rowsBottom));
    } else {
        fillGround(painter, area);
    }
    // Each row's text is taken from the store once: the rows beside it use it too, for the ink
    // that reaches across.
    const int64_t shownRows = std::min(store_.rowCount(), rowsShown_);
    // Rows outside 0 to shownRows give empty text, so the row above the first and the row below
    // the last may add no ink.
    auto textOf = [&](int64_t row) {
        return row >= 0 && row < shownRows ? store_.text(store_.rowStart(row), store_.rowEnd(row)) : std::u16string();
    };
    // Neighbours' text is fetched only when some tile's ink leaves its row.
    std::u16string above = tiles_.inkLeavesRows() ? textOf(first - 1) : std::u16string();
    std::u16string here = first <= last ? textOf(first) : std::u16string();
    for (int64_t row = first; row <= last; ++row) {
        // The next row's text is always needed before the last row, as it becomes here. After the
        // last row it is needed only for ink reaching up.
        std::u16string below = row < last || tiles_.inkLeavesRows() ? textOf(row + 1) : std::u16string();
        paintRow(painter, row, {above, here, below});
        // Slides the three-row window down one row without fetching again.
        above = std::move(here);
        here = std::move(below);
    }
    // What an input method composes, after the rows: its underline may reach into the row below.
    const int64_t caretRow = caret_.row();
    // Composed text is drawn only when the caret's row is a painted row.
    if (!preedit_.text().isEmpty() && caretRow >= topRow_ && caretRow < std::min(store_.rowCount(), rowsShown_))
        paintPreedit(painter, int64_t(kMargin) * CharWidths::kUnit + store_.xIn(caretRow, caret_.position()), rowTop(caretRow));
    // preeditCaretShown_ lets an input method hide the caret while it composes.
    if (caretOn_ && preeditCaretShown_ && hasFocus() && caret_.row() >= topRow_)
        painter.fillRect(caretRect(), palette().color(QPalette::Text));
}

void StreamEditBox::fillGround(QPainter& painter, const QRect& area) const
{
    // In strips: the raster engine hands a fill of more than about a hundred scan lines to its
    // thread pool, and waking those threads costs more than the fill.
    for (int y = area.top(); y <= area.bottom(); y += kFillStrip)
        painter.fillRect(QRect(area.left(), y, area.width(), std::min(kFillStrip, area.bottom() - y + 1)), palette().brush(QPalette::Base));
}

// Cuts a row at the selection's ends and at the composing caret into four pieces, some possibly
// empty. For example, with the row [100, 140), a selection [110, 200) and no composing: the cuts
// sort to 100, 110, 140, 140, 140, giving [100, 110) unselected, [110, 140) selected and two empty
// pieces.
std::array<StreamEditBox::Piece, 4> StreamEditBox::piecesOf(int64_t row) const
{
    const Pos start = store_.rowStart(row);
    const Pos end = store_.rowEnd(row);
    const Pos selectedFrom = std::clamp(caret_.selectionStart(), start, end);
    const Pos selectedTo = std::clamp(caret_.selectionEnd(), start, end);
    // Cutting at the caret lets xOf shift every piece after it by the composed text's width.
    const Pos composedAt = composingIn(row) ? caret_.position() : end;
    Pos cuts[] = {start, selectedFrom, selectedTo, composedAt, end};
    std::sort(std::begin(cuts), std::end(cuts));
    std::array<Piece, 4> pieces;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        pieces[i] = {cuts[i], cuts[i + 1], cuts[i] >= selectedFrom && cuts[i + 1] <= selectedTo};
    return pieces;
}

bool StreamEditBox::composingIn(int64_t row) const
{
    return !preedit_.text().isEmpty() && caret_.row() == row;
}

int64_t StreamEditBox::xOf(int64_t row, Pos p) const
{
    // What an input method composes stands at the caret; the rest of the row moves right.
    const int64_t x = int64_t(kMargin) * CharWidths::kUnit + store_.xIn(row, p);
    // For example, with the caret at 120 and composed text 10 px wide, a piece starting at 120 is
    // drawn 10 px further right, and one starting at 110 is not moved.
    return composingIn(row) && p >= caret_.position() ? x + preeditWidth() : x;
}

// Draws, from tiles, each unselected piece whose characters are all at most 0xFF, and returns
// which pieces were drawn so paintRow draws the rest with Qt. For a neighbour row, rowsDown is -1
// or 1 and only its ink inside rowImage_ is drawn.
std::array<bool, 4> StreamEditBox::tileRow(int64_t textRow, const std::array<Piece, 4>& pieces, std::u16string_view text,
                                           int rowsDown)
{
    std::array<bool, 4> tiled{};
    // The sorted cuts start at the row's first position, which is where text's first character
    // stands.
    const Pos start = pieces[0].from;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].from >= pieces[i].to || pieces[i].selected)
            continue;
        const std::u16string_view piece = text.substr(static_cast<std::size_t>(pieces[i].from - start),
                                                      static_cast<std::size_t>(pieces[i].to - pieces[i].from));
        tiled[i] = std::all_of(piece.begin(), piece.end(), [](char16_t c) { return c <= 0xFF; });
        if (tiled[i])
            tiles_.draw(rowImage_, xOf(textRow, pieces[i].from), piece, widths_, rowsDown);
    }
    return tiled;
}

void StreamEditBox::paintRow(QPainter& painter, int64_t row, const RowTexts& texts)
{
    const int top = rowTop(row);
    const int baseline = top + ascent_;
    const Pos end = store_.rowEnd(row);
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    auto px = [](int64_t x) { return double(x) / CharWidths::kUnit; };
    const std::array<Piece, 4> pieces = piecesOf(row);
    // Unselected Latin-1 text from tiles, into an image of the row; the rest by Qt, on top.
    std::array<bool, 4> tiled{};
    if (tiles_.usable()) {
        // The image is sized in device pixels. For example, a viewport 300 wide with rows of 16 at
        // ratio 2 gives 600 × 32.
        const qreal ratio = painter.device()->devicePixelRatio();   // a whole number when tiles are usable
        const QSize size(static_cast<int>(viewport()->width() * ratio), static_cast<int>(rowHeight_ * ratio));
        // One image serves every row and every paint; it is made again only when its size or ratio
        // changes.
        if (rowImage_.size() != size || rowImage_.devicePixelRatio() != ratio) {
            rowImage_ = QImage(size, QImage::Format_ARGB32_Premultiplied);   // the window's own format
            rowImage_.setDevicePixelRatio(ratio);
        }
        // Filled with the ground for each row, because tiles keep only the darker (or lighter) of
        // image and tile.
        rowImage_.fill(palette().color(group, QPalette::Base));
        tiled = tileRow(row, pieces, texts.here, 0);
        if (tiles_.inkLeavesRows()) {
            if (tiles_.inkLeavesRow(texts.above))
                tileRow(row - 1, piecesOf(row - 1), texts.above, -1);
            if (tiles_.inkLeavesRow(texts.below))
                tileRow(row + 1, piecesOf(row + 1), texts.below, 1);
        }
        // The image's device pixel ratio makes it cover the row in the viewport's own pixels.
        painter.drawImage(QPoint(0, top), rowImage_);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        // Qt draws the selected pieces, on their highlight, and any piece with a character above
        // 0xFF.
        if (piece.from >= piece.to || tiled[i])
            continue;
        const double x = px(xOf(row, piece.from));
        if (piece.selected) {
            painter.fillRect(QRectF(x, top, px(xOf(row, piece.to)) - x, rowHeight_), palette().brush(group, QPalette::Highlight));
            painter.setPen(palette().color(group, QPalette::HighlightedText));
        } else {
            painter.setPen(palette().color(group, QPalette::Text));
        }
        painter.drawText(QPointF(x, baseline), shownText(piece.from, piece.to));
    }
    // A selected line break shows as a blank's width of selection after the row's text.
    if (caret_.selectionStart() <= end && caret_.selectionEnd() > end && store_.at(end) == u'\r') {
        painter.fillRect(QRectF(px(xOf(row, end)), top, px(widths_.of(U' ')), rowHeight_), palette().brush(group, QPalette::Highlight));
    }
}

void StreamEditBox::paintPreedit(QPainter& painter, int64_t x, int top)
{
    // Drawn by Qt's text layout with the input method's formats (its underline, its highlight),
    // as text boxes draw it.
    painter.setPen(palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Text));
    // draw takes the layout's top-left corner: the row's baseline minus the line's ascent puts the
    // composed text on the row's baseline.
    preedit_.draw(&painter, QPointF(double(x) / CharWidths::kUnit, top + ascent_ - preedit_.lineAt(0).ascent()));
}

int64_t StreamEditBox::preeditWidth() const
{
    if (preedit_.text().isEmpty())
        return 0;
    // In CharWidths::kUnit units, the same units as xOf; the result is 0 when nothing is composed.
    return std::llround(preedit_.lineAt(0).horizontalAdvance() * CharWidths::kUnit);
}

QString StreamEditBox::shownText(Pos from, Pos to) const
{
    const std::u16string raw = store_.text(from, to);
    // One QChar per UTF-16 unit, so the result lines up with the store's positions.
    QString shown(static_cast<qsizetype>(raw.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A complete surrogate pair is kept as it stands; every other unit, including a lone
        // surrogate, goes through shownAs.
        if (isHighSurrogate(raw[i]) && i + 1 < raw.size() && isLowSurrogate(raw[i + 1])) {
            shown[i] = QChar(raw[i]);
            ++i;
            shown[i] = QChar(raw[i]);
            continue;
        }
        shown[i] = QChar(static_cast<char16_t>(shownAs(raw[i])));
    }
    return shown;
}

void StreamEditBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Rewraps at the new width, then repaints every row through changed(0).
    applyWidth();
    changed(0);
}

void StreamEditBox::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // changed does not sync while the box is hidden, so the pending repaint, the scroll range and
    // the view's follow happen here.
    applyWidth();
    sync();
    restartBlink();
}

void StreamEditBox::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    // Syncs wait for the box to be shown; showEvent syncs once.
    syncTimer_.stop();
    blinkTimer_.stop();
    dragScrollTimer_.stop();
}

void StreamEditBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // New metrics and advances, and the store rewrapped with them.
    if (event->type() == QEvent::FontChange)
        applyFont();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        applyWidth();   // a style may give the scroll bar another width
        // Every row is repainted: the metrics, or the colours and the style, change them all.
        changed(0);
    }
}

void StreamEditBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Shows the caret at once and starts blinking now that the box has focus.
    restartBlink();
    viewport()->update();   // the selection takes the active colours
}

void StreamEditBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // paintEvent draws the caret only with focus, so stopping the blink is enough.
    blinkTimer_.stop();
    viewport()->update();
}

void StreamEditBox::keyPressEvent(QKeyEvent* event)
{
    if (keyMovesCaret(event) || keyEdits(event)) {
        event->accept();
        return;
    }
    // Keys neither table nor edits take go to the scroll area.
    QAbstractScrollArea::keyPressEvent(event);
}

bool StreamEditBox::keyMovesCaret(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    const auto* found = std::find_if(std::begin(kKeyMoves), std::end(kKeyMoves),
                                     [&](const KeyMove& k) { return event->matches(k.key); });
    if (found == std::end(kKeyMoves))
        return false;
    if (found->move == CaretMove::PageUp || found->move == CaretMove::PageDown) {
        movePage(found->move, found->select);
        return true;
    }
    // The repaint starts at the earlier of the old and new selection starts, so both the old and
    // new highlights are redrawn.
    const Pos before = caret_.selectionStart();
    caret_.move(found->move, found->select);
    selected(std::min(before, caret_.selectionStart()));
    return true;
}

void StreamEditBox::movePage(CaretMove how, bool select)
{
    sync();   // the view up to the store: a page counts the rows there are
    // A page is the whole rows the view holds.
    const int64_t page = rowsInView();
    const int64_t lastTop = std::max<int64_t>(store_.rowCount() - page, 0);
    const int64_t row = caret_.row();
    // As any move, it starts from a view that shows the caret.
    const int64_t top = std::min(std::clamp(topRow_, row - page + 1, row), lastTop);
    // pageRow_, the caret's row within the view, carries over from one page move to the next. It
    // is measured again only when the caret or anchor moved some other way since.
    if (caret_.position() != pagedCaret_ || caret_.anchor() != pagedAnchor_)
        pageRow_ = row - top;
    const bool down = how == CaretMove::PageDown;
    const int64_t newTop = std::clamp(top + (down ? page : -page), int64_t(0), lastTop);
    // When the view cannot move, the caret goes to the first or last row. For example, with 100
    // rows, a page of 10 and top already 90 (lastTop), PageDown keeps newTop at 90 and targets row
    // 99.
    int64_t target = newTop != top ? newTop + pageRow_ : (down ? store_.rowCount() - 1 : 0);
    target = down ? std::max(target, row) : std::min(target, row);   // never against the key
    const Pos before = caret_.selectionStart();
    // Scrolls the view through scrollContentsBy before the caret moves.
    bar_->setValue(static_cast<int>(newTop));
    // Moves by the number of rows between the caret's row and the target.
    caret_.move(how, select, std::abs(target - row));
    pagedCaret_ = caret_.position();
    pagedAnchor_ = caret_.anchor();
    selected(std::min(before, caret_.selectionStart()));
}

bool StreamEditBox::keyEdits(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo)) {
        // Undo, redo, copy and paste are checked before the typing branch, so their keys never
        // type a character.
        takeHistoryStep(&EditCaret::undo);
        return true;
    }
    if (isRedo(event)) {
        takeHistoryStep(&EditCaret::redo);
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    // Each edit below returns the first position it changed, which sets where the repaint starts.
    Pos from = -1;
    if (event->matches(QKeySequence::Cut)) {
        copy();
        from = caret_.eraseSelection();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        from = caret_.eraseBack(true);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        from = caret_.eraseForward(true);
    } else if (event->key() == Qt::Key_Backspace) {
        from = caret_.eraseBack(false);
    } else if (event->matches(QKeySequence::Delete)) {
        from = caret_.eraseForward(false);
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
               && !(event->modifiers() & Qt::ControlModifier)) {
        // Return or Enter types a line break as "\r\n".
        from = caret_.type(u"\r\n", EditKind::Single);
    } else if (printable(event->text()) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        from = caret_.type(utf16(event->text()));
    } else {
        return false;
    }
    edited(from);
    return true;
}

bool StreamEditBox::isRedo(const QKeyEvent* event)
{
    // Both of the desktop's redo keys, whichever the platform's key table names.
    const QKeyCombination key = event->keyCombination();
    return event->matches(QKeySequence::Redo) || key == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
        || key == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

void StreamEditBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString& composed = event->preeditString();
    // Without an edit, the repaint starts at the selection start, which covers the row the
    // composed text shows in.
    Pos from = caret_.selectionStart();
    bool edit = true;
    if (!event->commitString().isEmpty())
        from = caret_.type(utf16(event->commitString()));
    else if (!composed.isEmpty() && caret_.hasSelection())
        from = caret_.eraseSelection();   // what is composed replaces the selection, as typing does
    else
        edit = false;

    // The input method's formats and caret, kept to the composed text.
    const int length = static_cast<int>(composed.size());
    QList<QTextLayout::FormatRange> formats;
    // By default the caret stands after the composed text and is shown.
    preeditCaret_ = length;
    preeditCaretShown_ = true;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCaret_ = std::clamp(attribute.start, 0, length);
            // A Cursor attribute of length 0 hides the caret.
            preeditCaretShown_ = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const int start = std::clamp(attribute.start, 0, length);
            // Formats are kept within the composed text. For example, start 5 and length 10 on 8
            // composed characters become start 5, count 3.
            const int count = std::clamp(attribute.length, 0, length - start);
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (count > 0 && format.isValid())
                formats.append({start, count, format});
        }
    }
    preedit_.clearLayout();
    preedit_.setText(composed);
    preedit_.setFont(textFont_);
    preedit_.setFormats(formats);
    preedit_.beginLayout();
    // One line holds all of the composed text.
    preedit_.createLine();
    preedit_.endLayout();
    // A commit or an erased selection counts as an edit; a change to the composed text alone only
    // repaints.
    if (edit)
        edited(from);
    else
        changed(from);
    event->accept();
}

QVariant StreamEditBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return true;
    // caretRect is in the viewport's coordinates; the input method wants the box's.
    case Qt::ImCursorRectangle: return caretRect().translated(viewport()->pos());
    case Qt::ImFont: return textFont_;
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void StreamEditBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const Pos before = caret_.selectionStart();
    // Not above the top row; rowCount() - 1 keeps a press below the text on its last row.
    const int64_t row = std::min(rowAtPointer(point.y()), store_.rowCount() - 1);
    if (event->button() == Qt::LeftButton) {
        // A triple click selects whole lines from the line under the pointer, and the drag then
        // extends by lines.
        draggingLines_ = isTripleClick(event);
        doubleClicked_ = false;
        if (draggingLines_) {
            lineClicked_ = store_.stopAt(row, xAt(point.x()));
            caret_.selectLines(lineClicked_, lineClicked_);
        } else {
            // Shift extends the selection from its anchor.
            caret_.placeAt(row, xAt(point.x()), event->modifiers() & Qt::ShiftModifier);
        }
        dragging_ = true;
        // dragScroll reads this point at each step, also when the pointer does not move.
        dragPoint_ = point;
        // Lines end where the next one starts, which may be below the view: the view stays.
        selected(std::min(before, caret_.selectionStart()), draggingLines_ ? Follow::KeepView : Follow::Now);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Pastes only where the platform has a primary selection, as X11 does.
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        // The X11 way: the primary selection goes in where the middle button was pressed.
        const QString text = clipboard->text(QClipboard::Selection);
        if (!text.isEmpty()) {
            caret_.placeAt(row, xAt(point.x()), false);
            // The repaint starts at the earlier of the old selection and the inserted text.
            edited(std::min(before, caret_.type(utf16(text), EditKind::Single)));
            return;
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

bool StreamEditBox::isTripleClick(const QMouseEvent* event) const
{
    // Timed by the events' own times, as the double click before it was.
    const QStyleHints& hints = *QGuiApplication::styleHints();
    // The >= test runs first, so the unsigned difference cannot wrap around.
    return doubleClicked_ && event->timestamp() >= doubleClickTime_
        && event->timestamp() - doubleClickTime_ < static_cast<quint64>(hints.mouseDoubleClickInterval())
        && (event->position().toPoint() - doubleClickPoint_).manhattanLength() < hints.startDragDistance();
}

void StreamEditBox::mouseMoveEvent(QMouseEvent* event)
{
    // Only a left press starts a drag; other moves are ignored.
    if (!dragging_)
        return;
    dragPoint_ = event->position().toPoint();
    dragTo(dragPoint_);
}

void StreamEditBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Releases that end no drag go to the scroll area.
    if (event->button() != Qt::LeftButton || !dragging_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    dragging_ = false;
    draggingLines_ = false;
    dragScrollTimer_.stop();
}

void StreamEditBox::dragTo(QPoint point)
{
    // The last row both in view and in the store, never above topRow_. For example, with topRow_
    // 10, 20 rows in view and 15 rows: min(30, 15) - 1 = 14.
    const int64_t lastInView = std::max(topRow_, std::min(topRow_ + rowsInView(), store_.rowCount()) - 1);
    // The pointer's row is held to the view; rows beyond it are reached by drag scrolling, which
    // moves the view.
    const int64_t row = std::clamp(rowAtY(point.y()), topRow_, lastInView);
    const Pos before = caret_.selectionStart();
    if (draggingLines_)
        caret_.selectLines(lineClicked_, store_.stopAt(row, xAt(point.x())));
    else
        caret_.placeAt(row, xAt(point.x()), true);
    selected(std::min(before, caret_.selectionStart()), draggingLines_ ? Follow::KeepView : Follow::Now);
    // The timer runs while the pointer is above or below the rows, and stops when it comes back.
    if (dragDistance() != 0) {
        if (!dragScrollTimer_.isActive())
            dragScrollTimer_.start(kDragScrollInterval, this);
    } else {
        dragScrollTimer_.stop();
    }
}

int StreamEditBox::dragDistance() const
{
    // above is negative or zero while the pointer is inside the top margin's lower edge.
    const int above = kMargin - dragPoint_.y();
    // For example, with kMargin 4, 10 rows in view and rowHeight_ 16, the rows end at y 164: y 170
    // gives 7, y 164 gives 1, and y 2 gives -2 through above.
    const int below = dragPoint_.y() + 1 - (kMargin + rowsInView() * rowHeight_);
    return above > 0 ? -above : std::max(below, 0);
}

void StreamEditBox::dragScroll()
{
    const int distance = dragDistance();
    if (!dragging_ || distance == 0) {
        dragScrollTimer_.stop();
        return;
    }
    // Rows a step rise with the square of the distance, and are never fewer than 1.
    const int64_t rows = std::max<int64_t>(1, int64_t(distance) * distance / kDragScrollDivisor);
    // The view moves through the bar; scrollContentsBy updates topRow_.
    bar_->setValue(static_cast<int>(std::clamp<int64_t>(topRow_ + (distance < 0 ? -rows : rows), 0, bar_->maximum())));
    // The selection follows the pointer into the rows that scrolled into view.
    dragTo(dragPoint_);
}

void StreamEditBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    doubleClicked_ = true;
    // Recorded for isTripleClick.
    doubleClickTime_ = event->timestamp();
    doubleClickPoint_ = point;
    const Pos before = caret_.selectionStart();
    // As in a single press: a pointer in the margin or below the text is taken to the nearest row.
    const int64_t row = std::min(rowAtPointer(point.y()), store_.rowCount() - 1);
    caret_.selectWordAt(store_.stopAt(row, xAt(point.x())));
    selected(std::min(before, caret_.selectionStart()));
}

void StreamEditBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const bool hasSelection = caret_.hasSelection();
    menu.addAction(menuEntry("撤销(&U)", QKeySequence::Undo), this, [this] { takeHistoryStep(&EditCaret::undo); })
        ->setEnabled(caret_.canUndo());
    menu.addAction(menuEntry("重做(&R)", QKeySequence::Redo), this, [this] { takeHistoryStep(&EditCaret::redo); })
        ->setEnabled(caret_.canRedo());
    menu.addSeparator();
    menu.addAction(menuEntry("剪切(&T)", QKeySequence::Cut), this, [this] {
        copy();
        edited(caret_.eraseSelection());
    })->setEnabled(hasSelection);
    menu.addAction(menuEntry("复制(&C)", QKeySequence::Copy), this, [this] { copy(); })->setEnabled(hasSelection);
    menu.addAction(menuEntry("粘贴(&P)", QKeySequence::Paste), this, [this] { paste(); })
        ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    // No key beside it, as in text boxes: the Delete key erases a character where nothing is selected.
    menu.addAction(QStringLiteral("删除(&D)"), this, [this] { edited(caret_.eraseSelection()); })
        ->setEnabled(hasSelection);
    menu.addSeparator();
    menu.addAction(menuEntry("全选(&A)", QKeySequence::SelectAll), this, [this] { selectAll(); })->setEnabled(store_.size() > 0);
    // exec blocks until the menu closes, so the menu on the stack outlives its actions.
    menu.exec(event->globalPos());
}

void StreamEditBox::timerEvent(QTimerEvent* event)
{
    // Three timers share this method, told apart by id.
    if (event->timerId() == syncTimer_.timerId()) {
        sync();
    } else if (event->timerId() == dragScrollTimer_.timerId()) {
        dragScroll();
    } else if (event->timerId() == blinkTimer_.timerId()) {
        // Blinks by toggling, repainting only the caret's rectangle.
        caretOn_ = !caretOn_;
        updateCaret();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void StreamEditBox::scrollContentsBy(int, int dy)
{
    // dy is in rows: the bar's single step is 1 and its value is the top row.
    topRow_ = bar_->value();
    if (dy == 0)
        return;
    // The rows below the top margin move; the margin stays blank.
    const QRect rows(0, kMargin, viewport()->width(), viewport()->height() - kMargin);
    // For example, with rowHeight_ 16, dy -3 moves the rows 48 px up.
    const int64_t pixels = int64_t(dy) * rowHeight_;
    // A move shorter than the rows' area moves pixels already drawn, and Qt repaints the strip it
    // uncovers; a longer move repaints all.
    if (std::abs(pixels) < rows.height())
        viewport()->scroll(0, static_cast<int>(pixels), rows);
    else
        viewport()->update();
    // The caret moved on screen, though not in the text.
    reportCaret();
}

void StreamEditBox::applyFont()
{
    textFont_ = font();
    // Each character at its own advance, as measured for wrapping and for the caret.
    textFont_.setKerning(false);
    const QFontMetricsF metrics(textFont_);
    // Each code point at its advance in the unkerned font, rounded to kUnit units.
    widths_ = CharWidths([metrics](char32_t c) {
        return static_cast<int32_t>(std::lround(metrics.horizontalAdvance(QString::fromUcs4(&c, 1)) * CharWidths::kUnit));
    });
    ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
    // At least 1, because rowsInView, rowAtY and dragScroll divide by it.
    rowHeight_ = std::max(1, ascent_ + static_cast<int>(std::ceil(metrics.descent())));
    // Rewraps with the new advances.
    store_.rewrap();
}

void StreamEditBox::applyWidth()
{
    // For example, a viewport 300 wide gives 300 - 8 - 1 = 291 px, leaving room for a caret after
    // the last character. It is never less than 1.
    const int textWidth = std::max(1, viewportWidth() - 2 * kMargin - kCaretWidth);
    store_.setWrapWidth(int64_t(textWidth) * CharWidths::kUnit);
    // appendText compares against this to catch a width that changed without a resize.
    widthApplied_ = width();
}

int StreamEditBox::viewportWidth() const
{
    // From the box's own width: a hidden box learns its new size only when it is shown, and its
    // text must already be wrapped at the right width by then.
    return width() - 2 * frameWidth() - bar_->sizeHint().width();
}

int StreamEditBox::rowsInView() const
{
    // Whole rows below the top margin, at least 1. For example, with a height of 200 and
    // rowHeight_ 16: 196 / 16 = 12.
    return std::max(1, (viewport()->height() - kMargin) / rowHeight_);
}

int StreamEditBox::rowTop(int64_t row) const
{
    // 64-bit, because rows and topRow_ may be far apart.
    const int64_t top = kMargin + (row - topRow_) * rowHeight_;
    // Clamped to one row beyond the viewport on either side, so the int cannot overflow and a row
    // far away stays just out of view.
    return static_cast<int>(std::clamp<int64_t>(top, -rowHeight_, viewport()->height() + rowHeight_));
}

int64_t StreamEditBox::rowAtY(int y) const
{
    // floor, so a y in the top margin gives topRow_ - 1. For example, y 2 gives floor(-2 / 16) =
    // -1.
    return topRow_ + static_cast<int64_t>(std::floor(double(y - kMargin) / rowHeight_));
}

int64_t StreamEditBox::rowAtPointer(int y) const
{
    return std::max(rowAtY(y), topRow_);
}

int64_t StreamEditBox::xAt(int x) const
{
    // Pixels to kUnit units from the text's left edge; a negative value is left of the text.
    return int64_t(x - kMargin) * CharWidths::kUnit;
}

void StreamEditBox::changed(Pos from, Follow follow)
{
    // -1 means nothing is waiting to be repainted.
    dirtyFrom_ = dirtyFrom_ < 0 ? from : std::min(dirtyFrom_, from);
    if (follow != Follow::KeepView)
        caretToView_ = true;
    // appended_ stays set until sync has kept an end view at the end.
    appended_ = appended_ || follow == Follow::Paced;
    if (!isVisible())
        return;   // showing the box brings it up to date
    // Edits, moves and resizes sync at once; appends sync at most once per kWindowRepaintInterval.
    if (follow != Follow::Paced) {
        sync();
        restartBlink();
        return;
    }
    const qint64 since = sinceSync_.elapsed();
    // The interval is compared with elapsed milliseconds; within it, one precise timer covers the
    // rest of it for every append that comes meanwhile.
    if (since >= kWindowRepaintInterval.count())
        sync();
    else if (!syncTimer_.isActive())
        syncTimer_.start(static_cast<int>(kWindowRepaintInterval.count() - since), Qt::PreciseTimer, this);
}

void StreamEditBox::edited(Pos from)
{
    // edits_ withdraws an offered selection: offeredText compares it.
    ++edits_;
    changed(from);
}

void StreamEditBox::selected(Pos from, Follow follow)
{
    changed(from, follow);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only a selection is offered, and only where the platform has a primary selection.
    if (!caret_.hasSelection() || !clipboard->supportsSelection())
        return;
    // The range and edit count are kept, so the text is made only when it is asked for.
    offeredFrom_ = caret_.selectionStart();
    offeredTo_ = caret_.selectionEnd();
    offeredEdits_ = edits_;
    if (offer_ == nullptr) {   // the first selection, or another one was made elsewhere since
        // QPointer: after the box is gone the offer gives empty text.
        offer_ = new SelectionOffer([box = QPointer<const StreamEditBox>(this)] { return box ? box->offeredText() : QString(); });
        clipboard->setMimeData(offer_, QClipboard::Selection);
    }
}

QString StreamEditBox::offeredText() const
{
    // After an edit the selected text may be changed or elsewhere: nothing is offered then.
    if (offeredEdits_ != edits_)
        return {};
    return QString::fromStdU16String(store_.text(offeredFrom_, offeredTo_));
}

void StreamEditBox::sync()
{
    syncTimer_.stop();
    // Paced appends measure the next interval from here.
    sinceSync_.restart();
    // paintEvent draws rows only up to this count, so rows appended since are not drawn until the
    // view has followed them.
    rowsShown_ = store_.rowCount();
    const int page = rowsInView();
    // Clamped to int for the scroll bar.
    const int64_t lastTop = std::clamp<int64_t>(store_.rowCount() - page, 0, INT_MAX);
    // A view at the end stays at the end while text is appended, also when the user moved the
    // caret meanwhile (a drag): rows the stream adds are not left below the last whole row.
    int64_t top = appended_ && topRow_ >= bar_->maximum() ? lastTop : std::min(topRow_, lastTop);
    appended_ = false;
    if (caretToView_) {
        const int64_t row = caret_.row();
        // The view moves the least it takes to show the caret's row. For example, with a page of
        // 10, the caret on row 50 and top 30: clamp gives 41.
        top = std::min(std::clamp(top, row - page + 1, row), lastTop);
    }
    caretToView_ = false;
    bar_->setRangeAndValue(static_cast<int>(lastTop), page, static_cast<int>(top));   // scrolls the view
    if (dirtyFrom_ >= 0) {
        // Repaints from the first row reaching the earliest changed position down to the bottom,
        // because the rows after it may have moved.
        const int top = std::max(0, rowTop(store_.firstRowReaching(dirtyFrom_)));
        if (top < viewport()->height())
            viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
        dirtyFrom_ = -1;
    }
    // The scroll or the edit may have moved the caret on screen.
    reportCaret();
}

void StreamEditBox::copy() const
{
    if (caret_.hasSelection())
        QGuiApplication::clipboard()->setText(QString::fromStdU16String(caret_.selectedText()));
}

void StreamEditBox::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        edited(caret_.type(utf16(text), EditKind::Single));
}

void StreamEditBox::takeHistoryStep(Pos (EditCaret::*step)())
{
    const Pos before = caret_.selectionStart();
    const Pos from = (caret_.*step)();
    // A negative result means there was no step: nothing is repainted and no edit is counted.
    if (from >= 0)
        edited(std::min(before, from));
}

void StreamEditBox::selectAll()
{
    // As a text box: everything selected, the view left where it is.
    caret_.selectAll();
    selected(0, Follow::KeepView);
}

void StreamEditBox::restartBlink()
{
    // The caret shows at once after every change, and blinks from there.
    caretOn_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // Each toggle takes half the flash time; a flash time of 0 or less leaves the caret shown
    // steadily.
    if (hasFocus() && isVisible() && flash > 0)
        blinkTimer_.start(flash / 2, this);
    else
        blinkTimer_.stop();
    updateCaret();
}

void StreamEditBox::updateCaret()
{
    // Only the caret's rectangle; an empty rectangle repaints nothing.
    viewport()->update(caretRect());
}

void StreamEditBox::reportCaret()
{
    const QRect caret = caretRect();
    // The input method is told only when the rectangle changes; sync and scrolls call this often.
    if (caret == reportedCaret_)
        return;
    reportedCaret_ = caret;
    updateMicroFocus(Qt::ImCursorRectangle);
}
