#pragma once
// The caret and selection of a multi-line edit box, over the box's TextStore, and what a user's
// keys do to them and to the text, with the undo history of those edits. The selection runs from
// the anchor to the caret. An edit that joins two lone surrogate halves into a pair leaves the
// caret after the pair, never inside it.
#include "platform/edit_buffer/edit_history.h"
#include "platform/edit_buffer/text_store.h"

#include <algorithm>
#include <string>
#include <string_view>

enum class CaretMove {
    CharBack, CharForward, WordBack, WordForward,
    RowUp, RowDown, PageUp, PageDown,
    RowStart, RowEnd, TextStart, TextEnd,
};

class EditCaret {
public:
    using Pos = TextStore::Pos;

    explicit EditCaret(TextStore& store) : store_(store) {}

    Pos position() const { return position_; }
    Pos anchor() const { return anchor_; }
    bool hasSelection() const { return anchor_ != position_; }
    Pos selectionStart() const { return std::min(anchor_, position_); }
    Pos selectionEnd() const { return std::max(anchor_, position_); }
    std::u16string selectedText() const { return store_.text(selectionStart(), selectionEnd()); }
    // The row the caret shows in: where a row was cut inside a line, the caret that came to the
    // cut from the row's end shows at the end of that row, not at the start of the next.
    int64_t row() const;

    // `select` keeps the anchor (Shift); a page is `pageRows` rows (0 keeps the caret's row).
    void move(CaretMove how, bool select, int64_t pageRows = 1);
    // The stop of the row nearest to x (a click, a drag).
    void placeAt(int64_t row, int64_t x, bool select);
    // The caret at p (clamped to the text, moved out of a line break or surrogate pair).
    void placeAt(Pos p, bool select);
    void selectAll();
    // The run of blanks or of other characters around p, within its line (a double click).
    void selectWordAt(Pos p);
    // Whole lines, each with its line break: from the line at `from` to the line at p, the caret
    // at p's end of them (a triple click is selectLines(p, p); its drag keeps `from`).
    void selectLines(Pos from, Pos p);

    // Edits, each recorded for undo. Each returns the first position whose text changed.
    // Replaces the selection; typing goes on in the step of the typing before it, a paste or an
    // Enter (kind Single) is a step of its own.
    Pos type(std::u16string_view text, EditKind kind = EditKind::Typing);
    Pos eraseBack(bool word);             // Backspace; the word before with `word`
    Pos eraseForward(bool word);          // Delete; to the next word with `word`
    Pos eraseSelection();
    // Takes back the last step (the caret and selection as they were before it) or makes the
    // last step taken back again; -1 when there is none.
    Pos undo();
    Pos redo();
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }

    // The stream's append, not an edit of the user: the caret goes to the end and the text goes
    // in there.
    Pos appendAtEnd(std::string_view latin1);
    // The text was replaced as a whole: the caret goes to its start and the undo history ends.
    void reset();

private:
    Pos wordStop(Pos from, bool forward) const;
    // Where the line ends, its line break included.
    Pos lineEnd(int64_t line) const;
    // The one way the user's edits change the text: [from, to) (stops) becomes the text.
    Pos replace(Pos from, Pos to, std::u16string_view text, EditKind kind);
    void set(Pos p, bool select, bool endOfRow = false);

    TextStore& store_;
    EditHistory history_;
    Pos position_ = 0;
    Pos anchor_ = 0;
    bool endOfRow_ = false;
    int64_t goalX_ = -1;   // kept while moving up and down
};
