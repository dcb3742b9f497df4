/*
 * Turns a JournalNote into the line-based text that noteBytes writes and parseNote reads back, and
 * builds the paths a SaveTarget names. noteBytes ends the text with a check line over all bytes
 * before it; parseNote accepts bytes only when that line matches, the first line is the format
 * line and folder, name and charts are all present, so a half-written note yields nothing.
 * folderOfPath and fileNameOfPath split paths at the last '/'.
 */
#include "record/record_target.h"

#include "record/workbook_path.h"

#include <QList>
#include <QStringDecoder>

#include <limits>

namespace {

constexpr char firstLine[] = "velmora-journal-note 1";

QByteArray encoded(const QString& text)
{
    // Percent-encoding turns spaces and line ends into %XX, so a text never splits its field or
    // its line.
    return text.toUtf8().toPercentEncoding();
}

QString decoded(const QByteArray& field)
{
    // A text may begin with U+FEFF: kept, not taken for a byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return utf8(QByteArray::fromPercentEncoding(field));
}

QByteArray checkLine(const QByteArray& before)
{
    return "check " + QByteArray::number(qChecksum(before), 16) + '\n';
}

// The number a field holds, when it holds one and nothing else.
template <class Number>
std::optional<Number> number(const QByteArray& field)
{
    bool ok = false;
    const qulonglong value = field.toULongLong(&ok);
    // Fields that do not parse, such as an empty one, or that exceed Number's largest value are
    // refused; for long long, 2^63 is refused.
    if (!ok || value > qulonglong(std::numeric_limits<Number>::max()))
        return std::nullopt;
    return Number(value);
}

}   // namespace

QString SaveTarget::path() const
{
    return workbookPath(folder, name);
}

QString SaveTarget::numberedPath(int n) const
{
    // n = 3 gives workbookPath(folder, name + " (3)").
    return n <= 1 ? path() : workbookPath(folder, name + QStringLiteral(" (%1)").arg(n));
}

QByteArray noteBytes(const JournalNote& note)
{
    QByteArray bytes = QByteArray(firstLine) + '\n';
    bytes += "folder " + encoded(note.target.folder) + '\n';
    bytes += "name " + encoded(note.target.name) + '\n';
    bytes += QByteArray("charts ") + (note.target.withCharts ? '1' : '0') + '\n';
    if (!note.temporary.isEmpty())
        bytes += "temporary " + encoded(note.temporary) + '\n';
    if (!note.scratch.isEmpty())
        bytes += "scratch " + encoded(note.scratch) + '\n';
    if (note.built) {
        bytes += "built " + QByteArray::number(note.built->device) + ' ' + QByteArray::number(note.built->inode) + ' '
            + QByteArray::number(note.built->size) + '\n';
    }
    return bytes + checkLine(bytes);
}

std::optional<JournalNote> parseNote(const QByteArray& bytes)
{
    const qsizetype check = bytes.indexOf("\ncheck ");
    if (check < 0)
        return std::nullopt;
    // The body keeps the line end before the check line, as noteBytes checksummed it; bytes after
    // the check line's own line end, such as padding, are ignored.
    const QByteArray body = bytes.left(check + 1);
    const qsizetype end = bytes.indexOf('\n', check + 1);
    if (end < 0 || bytes.mid(check + 1, end - check) != checkLine(body))
        return std::nullopt;
    const QList<QByteArray> lines = body.split('\n');
    if (lines.value(0) != firstLine)
        return std::nullopt;
    JournalNote note;
    bool folder = false, name = false, charts = false;
    // An empty line, such as the one split leaves after the body's final line end, is skipped; a
    // later duplicate of a key replaces the earlier value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        if (key == "folder") {
            note.target.folder = decoded(value);
            folder = true;
        } else if (key == "name") {
            note.target.name = decoded(value);
            name = true;
        } else if (key == "charts" && (value == "0" || value == "1")) {
            note.target.withCharts = value == "1";
            charts = true;
        } else if (key == "temporary") {
            note.temporary = decoded(value);
        } else if (key == "scratch") {
            note.scratch = decoded(value);
        } else if (key == "built") {
            const QList<QByteArray> parts = value.split(' ');
            const auto device = number<unsigned long long>(parts.value(0));
            const auto inode = number<unsigned long long>(parts.value(1));
            const auto size = number<long long>(parts.value(2));
            // An empty built value splits into one empty part, which fails as a number.
            if (parts.size() != 3 || !device || !inode || !size)
                return std::nullopt;
            note.built = FileIdentity{*device, *inode, *size};
        } else if (!line.isEmpty()) {
            return std::nullopt;
        }
    }
    if (!folder || !name || !charts)
        return std::nullopt;
    return note;
}

QString folderOfPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString fileNameOfPath(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}
