// The row journal as the recorder writes it and as the stop and a later start read it back, held
// against a CSV writer of the target's own: fields joined by commas, a field holding a comma, a
// double quote, a CR or an LF put in double quotes with its double quotes doubled, each line
// ended by an LF (or a CR LF, which a reader takes as well). Rows of any texts (commas, quotes,
// lone CRs and LFs, NULs, long fields), then a damaged end: the last line cut anywhere (the
// program ended while writing it) or any bytes after the last whole line.
//   - the recorder's writer writes the header and every row as the model writes them;
//   - the header and every whole row of the model's journal read back field for field;
//   - a cut last line is not read, and nothing is reported wrong;
//   - after bytes of any kind the reader ends (no crash, no hang), the rows before them intact.
// Longer journals are the unit tests': lines across the reader's 64 KiB reads
// (Journal.LongJournalsAreReadAcrossManyBuffers) and a line past its 1 MiB limit
// (Journal.ReaderTakesOnlyWholeLines); here the repeated pieces of a journal stop at 8 KiB.
// Input: a row count (1 byte); per row its number (2 bytes), its line end (1 byte: odd CR LF)
// and 13 fields (time, 12 values), each a length byte L below 255 and L bytes, or 255, a piece
// (a length byte, modulo 64, and the bytes) and a 2-byte repeat count; then the end: 0 whole, 1
// the last line cut at a 2-byte position, 2 the rest of the input added as it stands.
#include "record/record_journal.h"

#include "fuzz_check.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// What all repeated pieces together may take: long fields, but a journal within one read of the
// reader, so that a script stays cheap.
constexpr std::size_t kRepeatedBytes = 8 << 10;
constexpr uint8_t kRepeated = 255;              // a field's length byte that announces a repeated piece

class Script {
public:
    Script(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
    std::string bytes(std::size_t n)
    {
        n = std::min(n, size_ - at_);
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }
    std::string rest() { return bytes(size_ - at_); }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A field's text; a repeated piece takes from `room`, what the whole journal may still take.
QString field(Script& script, std::size_t& room)
{
    const uint8_t length = script.byte();
    if (length != kRepeated)
        return QString::fromUtf8(script.bytes(length));
    const std::string piece = script.bytes(script.byte() % 64);
    const std::size_t times = script.word();
    std::string text;
    for (std::size_t i = 0; i < times && text.size() + piece.size() <= room; ++i)
        text += piece;
    room -= text.size();
    return QString::fromUtf8(text);
}

MODEL_CODE bool needsQuotes(const std::string& field)
{
    for (char c : field) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

// One line of the model's CSV, with its line end.
MODEL_CODE std::string csvLine(const std::vector<std::string>& fields, bool crlf)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const std::string& f = fields[i];
        if (!needsQuotes(f)) {
            line += f;
            continue;
        }
        line += '"';
        std::size_t from = 0;
        for (std::size_t quote = f.find('"'); quote != std::string::npos; quote = f.find('"', quote + 1)) {
            line.append(f, from, quote + 1 - from);
            line += '"';
            from = quote + 1;
        }
        line.append(f, from);
        line += '"';
    }
    return line + (crlf ? "\r\n" : "\n");
}

std::string utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

// The record sheet's header texts, columns A to N.
std::vector<std::string> headerFields()
{
    return {"数量",      "记录时间",   "roll/度",    "pitch/度",   "yaw/度",    "acc_x/mg",  "acc_y/mg",
            "acc_z/mg", "gyro_x/lsb", "gyro_y/lsb", "gyro_z/lsb", "mag_x/lsb", "mag_y/lsb", "mag_z/lsb"};
}

bool sameBytes(const QByteArray& written, const std::string& model)
{
    return std::string_view(written.constData(), std::size_t(written.size())) == model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Script script(data, size);
    std::vector<std::vector<std::string>> written{headerFields()};
    std::string journal = csvLine(written[0], false);
    require(sameBytes(journalHeader(), journal), "the recorder writes the header line as a CSV writer does");
    std::size_t lastLine = journal.size();
    std::size_t room = kRepeatedBytes;
    for (int rows = script.byte() % 16; rows > 0; --rows) {
        const int number = script.word();
        const bool crlf = script.byte() & 1;
        const QString time = field(script, room);
        ShownValues values;
        for (QString& v : values)
            v = field(script, room);
        std::vector<std::string> fields{std::to_string(number), utf8(time)};
        for (const QString& v : values)
            fields.push_back(utf8(v));
        require(sameBytes(journalRow(number, time, values), csvLine(fields, false)),
                "the recorder writes a row's line as a CSV writer does");
        const std::string line = csvLine(fields, crlf);
        journal += line;
        lastLine = line.size();
        written.push_back(std::move(fields));
    }
    const uint8_t end = script.byte() % 3;
    if (end == 1) {
        // The last line breaks off before its line end.
        journal.resize(journal.size() - lastLine + script.word() % lastLine);
        written.pop_back();
    } else if (end == 2) {
        journal += script.rest();
    }

    const int fd = memfd_create("rows.csv", MFD_CLOEXEC);
    require(fd >= 0 && write(fd, journal.data(), journal.size()) == ssize_t(journal.size()), "the journal is written");
    JournalReader reader(fd);
    std::vector<std::string_view> fields;
    std::size_t read = 0;
    while (reader.next(fields)) {
        if (read < written.size()) {
            require(std::vector<std::string>(fields.begin(), fields.end()) == written[read],
                    "every whole line reads back field for field as it was written");
        } else {
            require(end == 2, "nothing is read past the whole lines but added bytes");
        }
        ++read;
    }
    require(read >= written.size(), "every whole line is read");
    if (end != 2)
        require(reader.error() == 0, "a journal whose last line broke off reads without an error");
    close(fd);
    return 0;
}
