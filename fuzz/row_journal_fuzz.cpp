// The row journal as the stop and a later start read it back: rows of any texts (commas, quotes,
// line breaks, NULs, fields past the reader's 64 KiB reads and past its 1 MiB line limit)
// written by the recorder's own writer, then a damaged end: the last line cut anywhere (the
// program ended while writing it) or any bytes after the last whole line.
//   - the header and every whole row read back field for field as written;
//   - a cut last line is not read, and nothing is reported wrong;
//   - after bytes of any kind the reader ends (no crash, no hang), the rows before them intact;
//   - a line past 1 MiB and the 64 KiB read behind it ends the reading as damaged (EBADMSG),
//     the rows before it read.
// Input: a row count (1 byte); per row its number (2 bytes) and 13 fields (time, 12 values),
// each a length byte L below 255 and L bytes, or 255, a piece (a length byte, modulo 64, and
// the bytes) and a 2-byte repeat count; then the end: 0 whole, 1 the last line cut at a 2-byte
// position, 2 the rest of the input added as it stands.
#include "record/record_columns.h"
#include "record/record_journal.h"

#include "fuzz_check.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kLineLimit = std::size_t(1) << 20;
constexpr std::size_t kReadChunk = std::size_t(1) << 16;
constexpr uint8_t kRepeated = 255;   // a field's length byte that announces a repeated piece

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

QString field(Script& script)
{
    const uint8_t length = script.byte();
    if (length != kRepeated)
        return QString::fromUtf8(script.bytes(length));
    const std::string piece = script.bytes(script.byte() % 64);
    const std::size_t times = script.word();
    std::string text;
    for (std::size_t i = 0; i < times && text.size() <= kLineLimit + kReadChunk; ++i)
        text += piece;
    return QString::fromUtf8(text);
}

std::vector<std::string> fieldsOf(int number, const QString& time, const ShownValues& values)
{
    std::vector<std::string> fields{std::to_string(number), time.toUtf8().toStdString()};
    for (const QString& v : values)
        fields.push_back(v.toUtf8().toStdString());
    return fields;
}

std::vector<std::string> headerFields()
{
    std::vector<std::string> fields{numberHeader, timeHeader};
    for (const RecordColumn& c : recordColumns)
        fields.emplace_back(c.header);
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Script script(data, size);
    QByteArray journal = journalHeader();
    std::vector<std::vector<std::string>> written{headerFields()};
    std::vector<std::size_t> lineLengths{static_cast<std::size_t>(journal.size())};
    for (int rows = script.byte() % 16; rows > 0; --rows) {
        const int number = script.word();
        const QString time = field(script);
        ShownValues values;
        for (QString& v : values)
            v = field(script);
        const QByteArray line = journalRow(number, time, values);
        journal += line;
        written.push_back(fieldsOf(number, time, values));
        lineLengths.push_back(static_cast<std::size_t>(line.size()));
    }
    const uint8_t end = script.byte() % 3;
    if (end == 1) {
        // The last row's line breaks off before its line end.
        const std::size_t cut = script.word() % lineLengths.back();
        journal.chop(static_cast<qsizetype>(lineLengths.back() - cut));
        written.pop_back();
        lineLengths.pop_back();
    } else if (end == 2) {
        const std::string junk = script.rest();
        journal.append(junk.data(), static_cast<qsizetype>(junk.size()));
    }

    const int fd = memfd_create("rows.csv", MFD_CLOEXEC);
    require(fd >= 0 && write(fd, journal.constData(), journal.size()) == journal.size(), "the journal is written");
    JournalReader reader(QString::fromStdString("/proc/self/fd/" + std::to_string(fd)));
    std::vector<std::string_view> fields;
    std::size_t read = 0;
    while (reader.next(fields)) {
        if (read < written.size()) {
            require(lineLengths[read] <= kLineLimit + kReadChunk, "a line past the limit is not read");
            require(std::vector<std::string>(fields.begin(), fields.end()) == written[read],
                    "every whole line reads back field for field as it was written");
        } else {
            require(end == 2, "nothing is read past the whole lines but added bytes");
        }
        ++read;
    }
    if (read < written.size()) {
        require(lineLengths[read] > kLineLimit, "every whole line within the limit is read");
        require(reader.error() == EBADMSG, "a line past the limit is reported as damaged");
    } else if (end != 2) {
        require(reader.error() == 0, "a journal whose last line broke off reads without an error");
    }
    close(fd);
    return 0;
}
