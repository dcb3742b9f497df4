// The hex box's text store and caret under a script of the edits and moves a user and the stream
// make: appends, typing and pastes (over a selection), Backspace and Delete (by character or
// word), undo and redo, caret moves, clicks, word and whole selections, and rewraps at other
// widths. The store is held against a model of its own, built from the rules and sharing no code
// with it:
//   - the text, a std::u16string: a CR, LF or CR LF goes in as one CR LF; Backspace and Delete
//     take a line break or a surrogate pair whole; a word erase takes the blanks and the word
//     before the caret, or the rest of the word and the blanks after it, a line break alone; an
//     edit that joins two lone halves leaves the caret after the pair;
//   - the undo history, keeping the texts itself: typing that goes on where the last typing
//     ended is one step, and so are Backspaces (or Deletes) one after the other; a word erase, a
//     paste and an erased selection are steps of their own; a step undone or redone ends the joining;
//     the stream's appends are not steps; an undo puts back the text and the selection before
//     the step, a redo the text and the caret after it;
//   - the rows, a wrap of the text read afresh: a row takes the characters that fit (its first
//     always); when one does not, a blank ends the row after itself and any other character
//     starts the next row with its word (after the row's last blank) or alone; a line break
//     always starts a row. Widths are those of the font below, at least a pixel each, controls
//     and line separators shown as blanks and lone halves as the replacement character.
// After each step the text, its line count and the rows are compared around the edit or the
// caret, and the caret and anchor stand at stops; the whole store, line index included, is
// compared after every step while the text is short, before a clear and at the end of the script.
// Input: the wrap width (1 byte), then steps: an operation byte (bit 7: with Shift, or a paste)
// and its arguments, read from the front so that a script can be written by hand
// (fuzz/README.md). A script stops after 32 steps or once the text it made is large enough.
#include "platform/edit_buffer/edit_caret.h"
#include "platform/edit_buffer/text_store.h"

#include "fuzz_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Pos = TextStore::Pos;

constexpr int64_t kPixel = 64;           // widths are in 1/64 px
constexpr Pos kMaxText = 40000;          // code units the script may make: more than a block
constexpr Pos kWholeCheck = 128;         // a text this short is compared whole after every step
constexpr Pos kLongLine = 1024;          // a longer line is compared near the edit only
constexpr Pos kStretch = 512;            // how far past the edit
constexpr int64_t kLinesLooked = 4;      // lines of a longer text looked up in the line index
constexpr std::size_t kLooked = 16;      // rows of a longer text whose ends are looked up
constexpr std::size_t kRowsCompared = 2048;   // rows of a large text compared at the end
constexpr int kMaxSteps = 32;
constexpr int64_t kWorkBudget = 320;     // a step costs 1 + the text's size in 256 units

// The font: advance of a shown character in 1/64 px, some below a pixel, some fractional.
MODEL_CODE int32_t advance(char32_t shown)
{
    switch (shown) {
    case U'a': return 80;
    case U'b': return 40;
    case U'W': return 160;
    case U'\u00E9': return 96;
    case 0xFFFD: return 112;
    default: return shown < 0x100 ? 64 : shown < 0x10000 ? 128 : 200;
    }
}

MODEL_CODE bool isHigh(char32_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

MODEL_CODE bool isLow(char32_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

MODEL_CODE bool isBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// Shown as a blank: the blank itself, controls (line breaks and tab included), the line and
// paragraph separators.
MODEL_CODE bool isBlank(char32_t c)
{
    return c <= 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

MODEL_CODE bool isBlankInLine(char16_t c)
{
    return isBlank(c) && !isBreak(c);
}

MODEL_CODE int64_t widthOf(char32_t c)
{
    const char32_t shown = isBlank(c) ? U' ' : isHigh(c) || isLow(c) ? 0xFFFD : c;
    return std::max<int64_t>(kPixel, advance(shown));
}

Pos sizeOf(const std::u16string& s)
{
    return static_cast<Pos>(s.size());
}

MODEL_CODE bool isStop(const std::u16string& s, Pos p)
{
    if (p <= 0 || p >= sizeOf(s))
        return p == 0 || p == sizeOf(s);
    return !(s[p - 1] == u'\r' && s[p] == u'\n') && !(isHigh(s[p - 1]) && isLow(s[p]));
}

Pos stopBefore(const std::u16string& s, Pos p)
{
    return p == 0 ? 0 : isStop(s, p - 1) ? p - 1 : p - 2;
}

Pos stopAfter(const std::u16string& s, Pos p)
{
    return p == sizeOf(s) ? p : isStop(s, p + 1) ? p + 1 : p + 2;
}

// Where the caret goes after an edit that ends at p: after the pair when the edit joined two
// lone halves there.
Pos pastJoinedPair(const std::u16string& s, Pos p)
{
    return p > 0 && p < sizeOf(s) && isHigh(s[p - 1]) && isLow(s[p]) ? p + 1 : p;
}

// Ctrl+Backspace: the blanks before the caret and the word before them, or a line break alone.
MODEL_CODE Pos wordStartBefore(const std::u16string& s, Pos p)
{
    if (p > 0 && isBreak(s[p - 1]))
        return stopBefore(s, p);
    while (p > 0 && isBlankInLine(s[p - 1]))
        --p;
    while (p > 0 && !isBlank(s[p - 1]))
        --p;
    return p;
}

// Ctrl+Delete: the rest of the word and the blanks after it, or a line break alone.
MODEL_CODE Pos wordEndAfter(const std::u16string& s, Pos p)
{
    if (p < sizeOf(s) && isBreak(s[p]))
        return stopAfter(s, p);
    while (p < sizeOf(s) && !isBlank(s[p]))
        ++p;
    while (p < sizeOf(s) && isBlankInLine(s[p]))
        ++p;
    return p;
}

MODEL_CODE std::u16string normalised(std::u16string_view text)
{
    std::u16string out(text.size() * 2, u'\0');
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isBreak(text[i])) {
            out[n++] = text[i];
            continue;
        }
        out[n++] = u'\r';
        out[n++] = u'\n';
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    out.resize(n);
    return out;
}

MODEL_CODE Pos lineStartOf(const std::u16string& s, Pos p)
{
    while (p > 0 && s[p - 1] != u'\n')
        --p;
    return p;
}

// Where the line holding p ends, before its line break.
MODEL_CODE Pos lineEndOf(const std::u16string& s, Pos p)
{
    while (p < sizeOf(s) && s[p] != u'\r')
        ++p;
    return p;
}

// The row starts of the line [start, end) of the text, from a row start on: every one up to
// `limit` and the first beyond it.
MODEL_CODE std::vector<Pos> wrap(const std::u16string& s, Pos start, Pos end, int64_t width, Pos limit)
{
    std::vector<Pos> rows;
    for (Pos row = start;;) {
        rows.push_back(row);
        if (row > limit)
            return rows;
        int64_t x = 0;
        Pos afterBlank = -1;
        Pos next = end;
        for (Pos p = row; p < end;) {
            char32_t c = s[p];
            int length = 1;
            if (isHigh(c) && p + 1 < end && isLow(s[p + 1])) {
                c = 0x10000 + ((c - 0xD800) << 10) + (s[p + 1] - 0xDC00);
                length = 2;
            }
            const int64_t w = widthOf(c);
            if (p == row || x + w <= width) {
                x += w;
                p += length;
                if (isBlank(c))
                    afterBlank = p;
                continue;
            }
            next = isBlank(c) ? p + length : afterBlank >= 0 ? afterBlank : p;
            break;
        }
        if (next >= end)
            return rows;
        row = next;
    }
}

// Reads the script from the front; past its end every read gives 0.
class Script {
public:
    Script(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
    // A number in [low, high], from two bytes.
    int64_t in(int64_t low, int64_t high) { return low + static_cast<int64_t>(word()) % (high - low + 1); }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

int64_t wrapWidth(uint8_t b)
{
    return 16 * (int64_t(b) + 4);   // 1 px to 64.75 px, in quarter pixels
}

// Code units, mostly from a small alphabet of what matters to the store, now and then any.
std::u16string typedText(Script& script)
{
    static constexpr char16_t alphabet[] = {u'a', u'b', u' ', u'\r', u'\n', u'W', u'\t', u'\u4E2D', 0xD83D, 0xDE00,
                                            u'\u00E9', u'\u2028', 0xDBFF, 0xDC00, u'x', u'-'};
    std::u16string text;
    for (int length = script.byte() % 25; length > 0; --length) {
        const uint8_t pick = script.byte();
        text += pick < 0xF0 ? alphabet[pick % std::size(alphabet)] : static_cast<char16_t>(script.word());
    }
    return text;
}

// The stream's text: Latin-1 bytes, a piece repeated a few times, or now and then enough times
// to reach other blocks of the store.
std::string appendedText(Script& script)
{
    std::string piece;
    for (int length = script.byte() % 49; length > 0; --length)
        piece += static_cast<char>(script.byte());
    const uint8_t t = script.byte();
    const int times = t < 0xF0 || t == 0xFF ? 1 + t % 8 : 128 * (t - 0xEF);
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

MODEL_CODE std::u16string widened(std::string_view latin1)
{
    std::u16string out(latin1.size(), u'\0');
    for (std::size_t i = 0; i < latin1.size(); ++i)
        out[i] = static_cast<unsigned char>(latin1[i]);
    return out;
}

// How an edit may join the step before it.
enum class Join { Typing, Back, Forward, Never };

struct Step {
    Pos at;
    std::u16string removed, inserted;
    Pos anchorBefore, caretBefore, caretAfter;
};

class History {
public:
    MODEL_CODE void record(Step step, Join join)
    {
        undone_.clear();
        if (!done_.empty() && joinable_ == join && joined(step, join))
            return;
        done_.push_back(std::move(step));
        joinable_ = join;
    }
    const Step* undo() { return move(done_, undone_); }
    const Step* redo() { return move(undone_, done_); }
    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    void clear()
    {
        done_.clear();
        undone_.clear();
        joinable_ = Join::Never;
    }

private:
    MODEL_CODE bool joined(const Step& step, Join join)
    {
        Step& last = done_.back();
        switch (join) {
        case Join::Typing:
            if (!step.removed.empty() || step.at != last.at + sizeOf(last.inserted))
                return false;
            last.inserted += step.inserted;
            break;
        case Join::Back:
            if (step.at + sizeOf(step.removed) != last.at)
                return false;
            last.removed = step.removed + last.removed;
            last.at = step.at;
            break;
        case Join::Forward:
            if (step.at != last.at)
                return false;
            last.removed += step.removed;
            break;
        case Join::Never:
            return false;
        }
        last.caretAfter = step.caretAfter;
        return true;
    }
    MODEL_CODE const Step* move(std::vector<Step>& from, std::vector<Step>& to)
    {
        if (from.empty())
            return nullptr;
        joinable_ = Join::Never;
        to.push_back(std::move(from.back()));
        from.pop_back();
        return &to.back();
    }

    std::vector<Step> done_, undone_;
    Join joinable_ = Join::Never;
};

// The model's text with its line count and wrap width.
struct Model {
    std::u16string text;
    int64_t breaks = 0;
    int64_t width = 0;

    Pos size() const { return sizeOf(text); }
    MODEL_CODE void replace(Pos from, Pos to, const std::u16string& added)
    {
        breaks -= std::count(text.begin() + from, text.begin() + to, u'\n');
        breaks += std::count(added.begin(), added.end(), u'\n');
        text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), added);
    }
};

MODEL_CODE void checkCaret(const EditCaret& caret, const Model& model)
{
    for (Pos p : {caret.selectionStart(), caret.selectionEnd()}) {
        require(p >= 0 && p <= model.size(), "the caret and the anchor stay in the text");
        require(isStop(model.text, p), "no caret or anchor inside a line break or a surrogate pair");
    }
}

// The rows of one line [start, end) against the model's wrap: all of them, or in a long line
// those from a few rows before the edit [from, to) to some way past it.
MODEL_CODE void checkRowsOfLine(const TextStore& store, const Model& model, Pos start, Pos end, Pos from, Pos to)
{
    Pos first = start, limit = end;
    if (end - start > kLongLine && (from > start || to < end)) {
        const int64_t r = store.rowOf(std::clamp(from, start, end));
        first = std::max(start, store.rowStart(std::max<int64_t>(r - 3, 0)));
        limit = std::min(end, std::max(to, start) + kStretch);
    }
    const std::vector<Pos> rows = wrap(model.text, first, end, model.width, limit);
    const int64_t r0 = store.rowOf(first);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        require(r0 + int64_t(k) < store.rowCount() && store.rowStart(r0 + int64_t(k)) == rows[k],
                "the rows are those of a fresh wrap of the text");
    }
    if (limit == end) {
        const int64_t next = r0 + int64_t(rows.size());
        require(end == model.size() ? next == store.rowCount()
                                    : next < store.rowCount() && store.rowStart(next) == end + 2,
                "a line's rows end where the next line starts");
        require(store.rowEnd(next - 1) == end, "a line's last row ends before its line break");
    }
}

// Text, line count and rows around the edited stretch [from, to] of the model.
MODEL_CODE void checkNear(const TextStore& store, const Model& model, Pos from, Pos to)
{
    require(store.size() == model.size(), "the store holds as much text as the edits make");
    require(store.lineCount() == model.breaks + 1, "one line more than line breaks");
    const Pos start = lineStartOf(model.text, from);
    const Pos end = lineEndOf(model.text, to);
    const Pos textFrom = std::max(start, from - kStretch), textTo = std::min(end, to + kStretch);
    require(store.text(textFrom, textTo) == model.text.substr(textFrom, textTo - textFrom),
            "the store holds the text the edits make");
    // The rows of the lines near the stretch's two ends (a large append or undo makes many). The
    // line index counts within a block: it is looked up by the whole check only.
    for (Pos lineStart = start; lineStart <= end;) {
        const Pos lineEnd = lineEndOf(model.text, lineStart);
        if (lineStart <= from + kStretch || lineEnd >= to - kStretch)
            checkRowsOfLine(store, model, lineStart, lineEnd, from, to);
        lineStart = lineEnd + 2;
    }
}

MODEL_CODE void checkWhole(const TextStore& store, const EditCaret& caret, const Model& model)
{
    require(store.lineStart(store.lineOf(caret.position())) == lineStartOf(model.text, caret.position()),
            "the caret's line starts after a line break");
    require(store.size() == model.size() && store.text(0, store.size()) == model.text,
            "the store holds the text the edits make");
    require(store.lineCount() == model.breaks + 1, "one line more than line breaks");
    std::vector<Pos> rows;
    int64_t line = 0;
    // The line index counts within a block: every line of a short text is looked up, a few of a
    // longer one (the last among them, which counts the breaks of every block).
    const int64_t every = model.size() <= kWholeCheck ? 1 : std::max<int64_t>(1, model.breaks / kLinesLooked);
    for (Pos start = 0; start <= model.size(); ++line) {
        const Pos end = lineEndOf(model.text, start);
        if (line % every == 0 || line == model.breaks)
            require(store.lineStart(line) == start && store.lineOf(end) == line, "each line starts after a line break");
        const std::vector<Pos> lineRows = wrap(model.text, start, end, model.width, end);
        rows.insert(rows.end(), lineRows.begin(), lineRows.end());
        start = end + 2;
    }
    require(store.rowCount() == int64_t(rows.size()), "as many rows as a fresh wrap of the text");
    // Of many rows, some spread evenly: a row missing or added moves every one after it.
    const std::size_t step = std::max<std::size_t>(1, rows.size() / kRowsCompared);
    const std::size_t everyRow = std::max<std::size_t>(1, rows.size() / kLooked);
    for (std::size_t r = 0; r < rows.size(); r += step) {
        const Pos next = r + 1 < rows.size() ? rows[r + 1] : model.size();
        const Pos shownEnd = next > rows[r] && model.text[next - 1] == u'\n' ? next - 2 : next;
        require(store.rowStart(int64_t(r)) == rows[r], "the rows are those of a fresh wrap of the text");
        require(r % everyRow >= step || (store.rowOf(rows[r]) == int64_t(r) && store.rowEnd(int64_t(r)) == shownEnd),
                "a row holds its start, and its shown text ends before its line break");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Script script(data, size);
    static const CharWidths widths(advance);
    Model model;
    model.width = wrapWidth(script.byte());
    TextStore store(widths, model.width);
    EditCaret caret(store);
    History history;

    // Records a user's edit of [from, to) to `added` in the model, as the caret made it.
    const auto edit = [&](Pos from, Pos to, const std::u16string& added, Join join, Pos anchor, Pos caretBefore) {
        if (from == to && added.empty())
            return;
        Step step{from, model.text.substr(from, to - from), added, anchor, caretBefore, 0};
        model.replace(from, to, added);
        step.caretAfter = pastJoinedPair(model.text, from + sizeOf(added));
        require(caret.position() == step.caretAfter && !caret.hasSelection(),
                "an edit leaves the caret after what it put in, or where the text went");
        history.record(std::move(step), join);
    };

    int64_t work = 0;
    for (int step = 0; step < kMaxSteps && work < kWorkBudget && !script.done(); ++step) {
        work += 1 + model.size() / 256;
        const Pos position = caret.position();
        const Pos from = caret.selectionStart();
        const Pos to = caret.selectionEnd();
        const Pos anchor = position == from ? to : from;
        const bool selection = caret.hasSelection();
        const uint8_t operation = script.byte();
        const bool shift = operation & 0x80;
        const Pos size = model.size();
        std::optional<std::pair<Pos, Pos>> changed;
        switch ((operation & 0x7F) % 16) {
        case 0: {
            const std::string text = appendedText(script);
            if (size + sizeOf(widened(text)) * 2 > kMaxText)
                break;
            caret.appendAtEnd(text);
            model.replace(size, size, normalised(widened(text)));
            require(caret.position() == model.size() && !caret.hasSelection(), "an append leaves the caret at the end");
            changed = {size, model.size()};
            break;
        }
        case 1: {
            // With Shift: a paste, a step of its own.
            const std::u16string text = typedText(script);
            caret.type(text, shift ? EditKind::Single : EditKind::Typing);
            const std::u16string added = normalised(text);
            edit(from, to, added, shift ? Join::Never : Join::Typing, anchor, position);
            changed = {from, from + sizeOf(added)};
            break;
        }
        case 2:
        case 3: {
            // The key held down: up to four presses, each an edit of its own.
            const uint8_t how = script.byte();
            const bool back = how & 1;
            const bool word = how & 2;
            for (int press = (how >> 2) % 4; press >= 0; --press) {
                const Pos at = caret.position();
                const Pos start = caret.selectionStart(), end = caret.selectionEnd();
                const Pos other = at == start ? end : start;
                const bool selected = caret.hasSelection();
                if (back)
                    caret.eraseBack(word);
                else
                    caret.eraseForward(word);
                Pos cutFrom = start, cutTo = end;
                Join join = Join::Never;
                if (!selected) {
                    if (back)
                        cutFrom = word ? wordStartBefore(model.text, at) : stopBefore(model.text, at);
                    else
                        cutTo = word ? wordEndAfter(model.text, at) : stopAfter(model.text, at);
                    if (!word)
                        join = back ? Join::Back : Join::Forward;
                }
                edit(cutFrom, cutTo, {}, join, other, at);
                work += model.size() / 256;
                changed = {cutFrom, cutFrom};   // where every press so far took its text
            }
            break;
        }
        case 4: {
            const auto how = static_cast<CaretMove>(script.byte() % (static_cast<int>(CaretMove::TextEnd) + 1));
            caret.move(how, shift, script.byte() % 20 + 1);
            if (how == CaretMove::TextStart || how == CaretMove::TextEnd)
                require(caret.position() == (how == CaretMove::TextStart ? 0 : size),
                        "to the start or the end of the text");
            if ((how == CaretMove::CharBack || how == CaretMove::CharForward) && (shift || !selection))
                require(caret.position()
                            == (how == CaretMove::CharBack ? stopBefore(model.text, position)
                                                           : stopAfter(model.text, position)),
                        "one character back or forward, a line break or a pair as one");
            break;
        }
        case 5: {
            const Pos p = script.in(-2, size + 2);
            caret.placeAt(p, shift);
            const Pos inText = std::clamp<Pos>(p, 0, size);
            require(caret.position() == (isStop(model.text, inText) ? inText : stopBefore(model.text, inText)),
                    "a caret placed in a line break or a pair goes before it");
            break;
        }
        case 6: {
            const int64_t row = script.in(-1, store.rowCount());
            caret.placeAt(row, script.in(-kPixel, 80 * kPixel), shift);
            const int64_t r = std::clamp<int64_t>(row, 0, store.rowCount() - 1);
            require(caret.position() >= store.rowStart(r) && caret.position() <= store.rowEnd(r),
                    "a click places the caret in the row clicked");
            break;
        }
        case 7:
            caret.selectAll();
            require(caret.selectionStart() == 0 && caret.selectionEnd() == size, "select all takes the whole text");
            break;
        case 8:
            caret.selectWordAt(script.in(-2, size + 2));
            require(caret.selectedText().find(u'\n') == std::u16string::npos, "a word stays within its line");
            break;
        case 9:
            caret.eraseSelection();
            edit(from, to, {}, Join::Never, anchor, position);
            changed = {from, from};
            break;
        case 10:
        case 11:
            if ((operation & 0x7F) % 16 == 10) {
                model.width = std::max(kPixel, wrapWidth(script.byte()));
                store.setWrapWidth(model.width);
            } else {
                store.rewrap();
            }
            changed = {position, position};
            break;
        case 12:
            if (size <= kLongLine * 4)
                checkWhole(store, caret, model);
            store.clear();
            caret.reset();
            model.replace(0, size, {});
            history.clear();
            changed = {0, 0};
            break;
        case 13:
            caret.reset();
            history.clear();
            require(caret.position() == 0 && !caret.hasSelection(), "a reset puts the caret at the start");
            break;
        case 14: {
            const Step* undone = history.undo();
            const Pos result = caret.undo();
            require((result >= 0) == (undone != nullptr), "an undo takes back a step when there is one");
            if (undone == nullptr)
                break;
            model.replace(undone->at, undone->at + sizeOf(undone->inserted), undone->removed);
            require(caret.position() == undone->caretBefore
                        && caret.selectionStart() == std::min(undone->anchorBefore, undone->caretBefore)
                        && caret.selectionEnd() == std::max(undone->anchorBefore, undone->caretBefore),
                    "an undo puts back the caret and the selection before the step");
            changed = {undone->at, undone->at + sizeOf(undone->removed)};
            break;
        }
        default: {
            const Step* redone = history.redo();
            const Pos result = caret.redo();
            require((result >= 0) == (redone != nullptr), "a redo makes a step again when one was taken back");
            if (redone == nullptr)
                break;
            model.replace(redone->at, redone->at + sizeOf(redone->removed), redone->inserted);
            require(caret.position() == redone->caretAfter && !caret.hasSelection(),
                    "a redo puts the caret after the step");
            changed = {redone->at, redone->at + sizeOf(redone->inserted)};
            break;
        }
        }
        require(caret.canUndo() == history.canUndo() && caret.canRedo() == history.canRedo(),
                "steps to undo and to redo as the edits made them");
        checkCaret(caret, model);
        if (model.size() <= kWholeCheck)
            checkWhole(store, caret, model);
        else if (changed)
            checkNear(store, model, changed->first, changed->second);
    }
    checkWhole(store, caret, model);
    return 0;
}
