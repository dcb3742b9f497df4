// The hex box's text store under a script of the edits and moves a user and the stream make:
// appends, typing (over a selection), Backspace and Delete (by character or word), undo and redo,
// caret moves, clicks, word and whole selections, and rewraps at other widths. After each step the store is
// held against a plain std::u16string kept by the same rules (a CR, LF or CR LF goes in as one
// CR LF; Backspace and Delete take a line break or a surrogate pair whole; an edit that joins two
// lone halves leaves the caret after the pair):
//   - the text and its line count and line starts are the string's;
//   - an undo taken back at once by a redo leaves the text as it was;
//   - no caret or selection end stands inside a line break or a surrogate pair;
//   - rows start at 0, ascend, never inside a line break or a pair, and start every line.
// Input: the wrap width (1 byte), then steps: an operation byte (bit 7: with Shift) and its
// arguments, read from the front so that a script can be written by hand (fuzz/README.md).
#include "platform/edit_buffer/edit_caret.h"
#include "platform/edit_buffer/text_store.h"

#include "fuzz_check.h"
#include "test_widths.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using Pos = TextStore::Pos;

bool isHigh(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool isLow(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

bool isStop(const std::u16string& s, Pos p)
{
    if (p <= 0 || p >= static_cast<Pos>(s.size()))
        return p == 0 || p == static_cast<Pos>(s.size());
    return !(s[p - 1] == u'\r' && s[p] == u'\n') && !(isHigh(s[p - 1]) && isLow(s[p]));
}

Pos stopBefore(const std::u16string& s, Pos p)
{
    return p == 0 ? 0 : isStop(s, p - 1) ? p - 1 : p - 2;
}

Pos stopAfter(const std::u16string& s, Pos p)
{
    return p == static_cast<Pos>(s.size()) ? p : isStop(s, p + 1) ? p + 1 : p + 2;
}

// Where the caret goes after an edit that ends at p: after the pair when the edit joined two
// lone halves there.
Pos pastJoinedPair(const std::u16string& s, Pos p)
{
    return p > 0 && p < static_cast<Pos>(s.size()) && isHigh(s[p - 1]) && isLow(s[p]) ? p + 1 : p;
}

std::u16string normalised(std::u16string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') {
            out += text[i];
            continue;
        }
        out += u"\r\n";
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return out;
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

// The stream's text: Latin-1 bytes, a piece repeated to reach other blocks of the store.
std::string appendedText(Script& script)
{
    std::string piece;
    for (int length = script.byte() % 49; length > 0; --length)
        piece += static_cast<char>(script.byte());
    const int times = 1 + script.byte() * 4;
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::u16string widened(std::string_view latin1)
{
    std::u16string out;
    for (unsigned char c : latin1)
        out += static_cast<char16_t>(c);
    return out;
}

void checkStore(const TextStore& store, const EditCaret& caret, const std::u16string& model, Pos touched)
{
    const auto size = static_cast<Pos>(model.size());
    require(store.size() == size && store.text(0, size) == model, "the store holds the text the edits make");
    require(store.lineCount() == std::count(model.begin(), model.end(), u'\n') + 1, "one line more than line breaks");
    for (Pos p : {caret.selectionStart(), caret.selectionEnd()}) {
        require(p >= 0 && p <= size, "the caret and the anchor stay in the text");
        require(isStop(model, p), "no caret or anchor inside a line break or a surrogate pair");
    }
    require(store.lineOf(caret.position()) == std::count(model.begin(), model.begin() + caret.position(), u'\n'),
            "the caret's line counts the breaks before it");

    // Rows and lines: all of them in a small text, else those around the edit and at the end.
    const bool small = size <= 2048;
    const int64_t rows = store.rowCount();
    require(rows >= 1 && store.rowStart(0) == 0, "the first row starts the text");
    const Pos near = std::clamp<Pos>(touched, 0, size);
    const int64_t nearRow = store.rowOf(near);
    for (int64_t r = 1; r < rows; ++r) {
        if (!small && std::abs(r - nearRow) > 32 && r < rows - 32)
            continue;
        const Pos start = store.rowStart(r);
        require(start > store.rowStart(r - 1) && start <= size, "rows start in order within the text");
        require(isStop(model, start), "no row starts inside a line break or a surrogate pair");
        require(store.rowOf(start) == r, "a row's start lies in that row");
        require(store.rowEnd(r - 1) <= start, "a row ends before the next begins");
    }
    const int64_t lines = store.lineCount();
    const int64_t nearLine = std::count(model.begin(), model.begin() + near, u'\n');
    Pos lineStart = 0;
    for (int64_t line = 0; line < lines; ++line) {
        if (small || std::abs(line - nearLine) <= 8 || line >= lines - 8) {
            require(store.lineStart(line) == lineStart, "each line starts after a line break");
            require(store.rowStart(store.rowOf(lineStart)) == lineStart, "every line starts a row");
        }
        lineStart = static_cast<Pos>(model.find(u'\n', lineStart)) + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Script script(data, size);
    const CharWidths widths = testWidths();
    TextStore store(widths, px(script.byte() % 60 + 1));
    EditCaret caret(store);
    std::u16string model;

    for (int step = 0; step < 64 && !script.done(); ++step) {
        const Pos position = caret.position();
        const Pos from = caret.selectionStart();
        const Pos to = caret.selectionEnd();
        const bool selection = caret.hasSelection();
        const uint8_t operation = script.byte();
        const bool select = operation & 0x80;
        const auto modelSize = static_cast<Pos>(model.size());
        Pos touched = position;
        switch ((operation & 0x7F) % 15) {
        case 0: {
            const std::string text = appendedText(script);
            if (model.size() + text.size() * 2 > 100000)
                break;
            touched = caret.appendAtEnd(text);
            model += normalised(widened(text));
            require(caret.position() == static_cast<Pos>(model.size()) && !caret.hasSelection(),
                    "an append leaves the caret at the end");
            break;
        }
        case 1: {
            const std::u16string text = typedText(script);
            touched = caret.type(text);
            const std::u16string added = normalised(text);
            model = model.substr(0, from) + added + model.substr(to);
            require(caret.position() == pastJoinedPair(model, from + static_cast<Pos>(added.size()))
                        && !caret.hasSelection(),
                    "typing replaces the selection and leaves the caret after what was typed");
            break;
        }
        case 2:
        case 3: {
            const uint8_t how = script.byte();
            const bool back = how & 1;
            const bool word = how & 2;
            touched = back ? caret.eraseBack(word) : caret.eraseForward(word);
            Pos cutFrom = from, cutTo = to;
            if (!selection) {
                if (word) {
                    // Whatever the word is, one stretch next to the caret goes.
                    const Pos gone = modelSize - store.size();
                    cutFrom = back ? position - gone : position;
                    cutTo = cutFrom + gone;
                    require((gone > 0) == (back ? position > 0 : position < modelSize),
                            "a word erase takes a stretch next to the caret, when there is text on that side");
                } else {
                    cutFrom = back ? stopBefore(model, position) : position;
                    cutTo = back ? position : stopAfter(model, position);
                }
            }
            model.erase(cutFrom, cutTo - cutFrom);
            require(caret.position() == pastJoinedPair(model, cutFrom) && !caret.hasSelection(),
                    "an erase leaves the caret where the text went");
            break;
        }
        case 4: {
            const auto how = static_cast<CaretMove>(script.byte() % (static_cast<int>(CaretMove::TextEnd) + 1));
            caret.move(how, select, script.byte() % 20 + 1);
            if (how == CaretMove::TextStart || how == CaretMove::TextEnd)
                require(caret.position() == (how == CaretMove::TextStart ? 0 : modelSize),
                        "to the start or the end of the text");
            if ((how == CaretMove::CharBack || how == CaretMove::CharForward) && (select || !selection))
                require(caret.position()
                            == (how == CaretMove::CharBack ? stopBefore(model, position) : stopAfter(model, position)),
                        "one character back or forward, a line break or a pair as one");
            break;
        }
        case 5: {
            const Pos p = script.in(-2, modelSize + 2);
            caret.placeAt(p, select);
            const Pos inText = std::clamp<Pos>(p, 0, modelSize);
            require(caret.position() == (isStop(model, inText) ? inText : stopBefore(model, inText)),
                    "a caret placed in a line break or a pair goes before it");
            break;
        }
        case 6:
            caret.placeAt(script.in(-1, store.rowCount()), script.in(-64, px(80)), select);
            break;
        case 7:
            caret.selectAll();
            require(caret.selectionStart() == 0 && caret.selectionEnd() == modelSize,
                    "select all takes the whole text");
            break;
        case 8: {
            caret.selectWordAt(script.in(-2, modelSize + 2));
            const std::u16string word = caret.selectedText();
            require(word.find(u'\n') == std::u16string::npos, "a word stays within its line");
            break;
        }
        case 9:
            if (selection)
                touched = caret.eraseSelection();
            model.erase(from, to - from);
            break;
        case 10:
            store.setWrapWidth(px(script.byte() % 60 + 1));
            touched = 0;
            break;
        case 11:
            store.rewrap();
            touched = 0;
            break;
        case 12:
            store.clear();
            caret.reset();
            model.clear();
            break;
        case 13:
            caret.reset();
            require(caret.position() == 0 && !caret.canUndo(), "a reset puts the caret at the start and ends the history");
            break;
        default: {
            // The history is the caret's own; the model follows what it restores, and a redo at
            // once must make the step again exactly.
            const std::u16string before = model;
            if (caret.undo() < 0) {
                require(!caret.canUndo(), "an undo does nothing only when there is nothing to undo");
                break;
            }
            model = store.text(0, store.size());
            if (script.byte() & 1) {
                require(caret.redo() >= 0 && store.text(0, store.size()) == before,
                        "a redo right after an undo makes the step again");
                model = before;
            }
            touched = 0;
            break;
        }
        }
        checkStore(store, caret, model, touched);
    }
    return 0;
}
