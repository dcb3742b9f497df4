// The note a journal keeps of where its recording is to be saved, as the next start reads it back
// after a crash: any bytes on disk, a note written whole, or one damaged in place.
//   - bytes of any kind parse without harm, and a note they give writes back to bytes that
//     parse to the same note;
//   - a note of any texts (folder and name with line breaks, spaces, percent signs, NULs, bad
//     UTF-16) written and padded with line ends, as a rewrite in place leaves it, reads back
//     exactly;
//   - any one byte of it changed before its checksum line is refused, never read as a note.
// Input: a mode byte (0: the rest as raw bytes); else two texts (a length byte and UTF-16 code
// units of two bytes each), the chart flag, a byte telling which of a save's fields follow (1 its
// temporary name, 4 its library folder's name, 2 the built file's identity) and those fields, the
// padding length, and the place and value of the byte to change.
#include "record/record_target.h"

#include "fuzz_check.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace {

class Script {
public:
    Script(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
    uint64_t quad() { return uint64_t(word()) | uint64_t(word()) << 16 | uint64_t(word()) << 32 | uint64_t(word()) << 48; }
    QString text()
    {
        QString s;
        for (uint8_t n = byte(); n > 0; --n)
            s.append(QChar(word()));
        return s;
    }
    QByteArray rest() { return QByteArray(reinterpret_cast<const char*>(data_ + at_), qsizetype(size_ - at_)); }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

bool same(const JournalNote& a, const JournalNote& b)
{
    return a.target.folder == b.target.folder && a.target.name == b.target.name
        && a.target.withCharts == b.target.withCharts && a.temporary == b.temporary && a.scratch == b.scratch
        && a.built == b.built;
}

// A text as the note keeps it in UTF-8: a surrogate half without its other half becomes U+FFFD.
QString throughUtf8(const QString& text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
        } else {
            kept += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return kept;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Script script(data, size);
    if (script.byte() == 0) {
        const QByteArray bytes = script.rest();
        if (const std::optional<JournalNote> note = parseNote(bytes)) {
            const std::optional<JournalNote> again = parseNote(noteBytes(*note));
            require(again && same(*again, *note), "a note read from any bytes writes back to the same note");
        }
        return 0;
    }
    JournalNote note;
    note.target.folder = throughUtf8(script.text());
    note.target.name = throughUtf8(script.text());
    note.target.withCharts = (script.byte() & 1) != 0;
    const uint8_t save = script.byte();
    if (save & 1)
        note.temporary = throughUtf8(script.text());
    if (save & 4)
        note.scratch = throughUtf8(script.text());
    if (save & 2)
        note.built = FileIdentity{script.quad(), script.quad(), static_cast<long long>(script.quad() >> 1)};
    const QByteArray whole = noteBytes(note);
    const QByteArray padded = whole + QByteArray(script.word() % 5000, '\n');
    const std::optional<JournalNote> read = parseNote(padded);
    require(read && same(*read, note), "a note written and padded reads back exactly");

    const qsizetype checkLine = whole.lastIndexOf("check ");
    const qsizetype at = qsizetype(script.word()) % checkLine;
    const char changed = char(script.byte());
    if (changed != whole[at]) {
        QByteArray damaged = padded;
        damaged[at] = changed;
        require(!parseNote(damaged), "a note with a byte changed before its checksum is refused");
    }
    return 0;
}
