#include "record/record_journal.h"

#include <cerrno>
#include <charconv>

namespace {

// No line the recorder writes comes near this; a longer one is not a journal line.
constexpr size_t maxLineBytes = 1 << 20;
constexpr size_t readChunk = 1 << 16;

// Whether the field goes into the line as it is: ASCII, and nothing a CSV field must be quoted for.
bool plainAscii(const QString& field)
{
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == ',' || u == '"' || u == '\n' || u == '\r')
            return false;
    }
    return true;
}

void appendField(QByteArray& line, const QString& field)
{
    if (!line.isEmpty())
        line += ',';
    // Most of a row's fields are numbers: copied as they are, with nothing made on the way.
    if (plainAscii(field)) {
        for (const QChar c : field)
            line += char(c.unicode());
        return;
    }
    const QByteArray utf8 = field.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r')) {
        line += utf8;
        return;
    }
    line += '"';
    for (char c : utf8) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

}   // namespace

QByteArray journalHeader()
{
    QByteArray line;
    appendField(line, QString::fromUtf8(numberHeader));
    appendField(line, QString::fromUtf8(timeHeader));
    for (const RecordColumn& column : recordColumns)
        appendField(line, QString::fromUtf8(column.header));
    return line + '\n';
}

QByteArray journalRow(int number, const QString& time, const ShownValues& values)
{
    QByteArray line;
    line.reserve(256);
    char digits[12];
    line.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    appendField(line, time);
    for (const QString& value : values)
        appendField(line, value);
    line += '\n';
    return line;
}

JournalReader::JournalReader(const QString& path) : file_(path), error_(file_.error())
{
}

JournalReader::JournalReader(int fd) : file_(fd), error_(file_.error())
{
}

bool JournalReader::fill()
{
    if (error_ != 0)
        return false;
    buffer_.erase(0, start_);
    start_ = 0;
    const size_t had = buffer_.size();
    buffer_.resize(had + readChunk);
    const long long got = file_.read(offset_, buffer_.data() + had, readChunk, error_);
    if (got > 0)
        offset_ += got;
    buffer_.resize(had + size_t(got > 0 ? got : 0));
    return got > 0;
}

bool JournalReader::next(std::vector<std::string_view>& fields)
{
    // Find the line end that lies outside quotes, reading on until it is buffered.
    size_t end = start_;
    bool quoted = false;
    for (;;) {
        while (end < buffer_.size() && (quoted || buffer_[end] != '\n')) {
            if (buffer_[end] == '"')
                quoted = !quoted;
            ++end;
        }
        if (end < buffer_.size())
            break;
        if (end - start_ > maxLineBytes) {
            error_ = EBADMSG;
            return false;
        }
        const size_t scanned = end - start_;
        if (!fill())
            return false;
        end = start_ + scanned;
    }
    std::string_view line(buffer_.data() + start_, end - start_);
    start_ = end + 1;
    if (line.ends_with('\r'))
        line.remove_suffix(1);

    // Split into fields; quoted ones are copied without their quotes into one buffer first,
    // and the views are taken once that buffer no longer grows.
    unquoted_.clear();
    struct Span {
        bool own;
        size_t at, size;
    };
    std::vector<Span> spans;
    size_t at = 0;
    for (;;) {
        if (at < line.size() && line[at] == '"') {
            const size_t from = unquoted_.size();
            for (++at; at < line.size(); ++at) {
                if (line[at] == '"' && (at + 1 >= line.size() || line[at + 1] != '"'))
                    break;
                if (line[at] == '"')
                    ++at;
                unquoted_ += line[at];
            }
            spans.push_back({true, from, unquoted_.size() - from});
            at = line.find(',', at);
        } else {
            const size_t comma = line.find(',', at);
            const size_t stop = comma == std::string_view::npos ? line.size() : comma;
            spans.push_back({false, at, stop - at});
            at = comma;
        }
        if (at == std::string_view::npos || at >= line.size())
            break;
        ++at;
    }
    fields.clear();
    for (const Span& span : spans)
        fields.push_back(span.own ? std::string_view(unquoted_).substr(span.at, span.size) : line.substr(span.at, span.size));
    return true;
}
