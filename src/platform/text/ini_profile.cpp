/*
 * Reads and edits a profile kept as one byte string by walking its lines in place. lineAt cuts one
 * line at an offset, sectionNameOf picks out header lines, and findSection and findKey scan
 * forward, from the start or from a header up to the next header. value and setValue build on
 * these scans, and setValue changes the bytes with a single replace or insert, so any Line found
 * before it no longer matches the bytes.
 */
#include "platform/text/ini_profile.h"

#include "platform/text/text.h"

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b)
{
    return text::sameIgnoringCase(trimmed(a), trimmed(b));
}

// The bytes before `limit`, shortened so that no double-byte character is cut in two.
std::string_view cutAtCharacter(std::string_view s, std::size_t limit)
{
    // Text that already fits comes back whole; otherwise whole characters are taken while they
    // fit. With limit 3 and "ab" followed by one double-byte character, the pair at offset 2 would
    // end at 4, so only 2 bytes come back.
    if (s.size() <= limit)
        return s;
    std::size_t end = 0;
    while (end < limit) {
        const std::size_t width = text::isLeadByte(static_cast<unsigned char>(s[end])) ? 2 : 1;
        if (end + width > limit)
            break;
        end += width;
    }
    return s.substr(0, end);
}

// A line's own text: no line breaks may enter the file through a name or a value.
std::string oneLine(std::string_view s)
{
    std::string line(s);
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

// A key line; the key is given without line breaks.
std::string entryLine(std::string_view key, std::string_view value)
{
    return std::string(trimmed(key)) + "=" + oneLine(value);
}
} // namespace

IniProfile::Line IniProfile::lineAt(std::size_t begin) const
{
    const std::size_t end = bytes_.find_first_of("\r\n", begin);
    if (end == std::string::npos)
        return {begin, bytes_.size(), bytes_.size()};
    // A CR belongs to the break only when an LF follows it. For "a\r\nb" the line at 0 has end 1
    // and next 3, while "a\rb" gives next 2. A last line with no break has end and next both at
    // the size.
    const bool crlf = bytes_[end] == '\r' && end + 1 < bytes_.size() && bytes_[end + 1] == '\n';
    return {begin, end, end + (crlf ? 2 : 1)};
}

std::string_view IniProfile::textOf(const Line& line) const
{
    return std::string_view(bytes_).substr(line.begin, line.end - line.begin);
}

std::optional<std::string_view> IniProfile::sectionNameOf(const Line& line) const
{
    const std::string_view s = trimmed(textOf(line));
    if (s.empty() || s.front() != '[')
        return std::nullopt;
    // The last ']' on the line closes the name, so "[a]b]" names "a]b".
    const std::size_t close = s.rfind(']');
    if (close == 0 || close == std::string_view::npos)
        return std::nullopt;
    return trimmed(s.substr(1, close - 1));
}

std::size_t IniProfile::sectionCount() const
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < bytes_.size();) {
        const Line line = lineAt(at);
        if (sectionNameOf(line))
            ++count;
        at = line.next;
    }
    return count;
}

std::optional<IniProfile::Line> IniProfile::findSection(std::string_view section) const
{
    for (std::size_t at = 0; at < bytes_.size();) {
        const Line line = lineAt(at);
        if (const auto name = sectionNameOf(line); name && sameName(*name, section))
            return line;
        at = line.next;
    }
    return std::nullopt;
}

std::optional<IniProfile::Line> IniProfile::findKey(const Line& header, std::string_view key) const
{
    for (std::size_t at = header.next; at < bytes_.size();) {
        const Line line = lineAt(at);
        // The search stops at the next header, so a key of a later section never matches; lines
        // without '=' are passed over.
        if (sectionNameOf(line))
            break;
        const std::string_view s = textOf(line);
        const std::size_t equals = s.find('=');
        if (equals != std::string_view::npos && sameName(s.substr(0, equals), key))
            return line;
        at = line.next;
    }
    return std::nullopt;
}

std::size_t IniProfile::keyInsertionPoint(const Line& header) const
{
    // Blank lines at the section's end stay between it and the next section.
    std::size_t point = header.next;
    for (std::size_t at = header.next; at < bytes_.size();) {
        const Line line = lineAt(at);
        if (sectionNameOf(line))
            break;
        // Any line with text, '=' or not, moves the point past it, so a new key goes after the
        // section's trailing comment lines.
        if (!trimmed(textOf(line)).empty())
            point = line.next;
        at = line.next;
    }
    return point;
}

std::string IniProfile::value(std::string_view section, std::string_view key) const
{
    const auto header = findSection(section);
    if (!header)
        return {};
    const auto line = findKey(*header, key);
    if (!line)
        return {};
    const std::string_view entry = textOf(*line);
    // findKey only returns lines that hold '=', so this find cannot miss. The cut at NUL comes
    // before trimming, so blanks just before a NUL are dropped too.
    std::string_view value = entry.substr(entry.find('=') + 1);
    value = value.substr(0, value.find('\0'));
    return std::string(cutAtCharacter(trimmed(value), kMaxValueBytes));
}

void IniProfile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    const auto header = findSection(section);
    if (!header) {
        // The section name loses its line breaks and surrounding blanks before it becomes a header
        // line.
        const std::string header = "[" + std::string(trimmed(oneLine(section))) + "]\r\n";
        insertLines(bytes_.size(), header + entryLine(oneLine(key), value) + "\r\n");
        return;
    }
    if (const auto line = findKey(*header, key)) {
        const std::string_view existing = textOf(*line);
        // Only the line's text is replaced and its break stays. The key keeps the spelling stored
        // in the file, trimmed, and the old value is replaced whole.
        bytes_.replace(line->begin, line->end - line->begin, entryLine(existing.substr(0, existing.find('=')), value));
        return;
    }
    insertLines(keyInsertionPoint(*header), entryLine(oneLine(key), value) + "\r\n");
}

void IniProfile::insertLines(std::size_t at, std::string lines)
{
    // Only the end of a file whose last line has no break is not preceded by one.
    if (at > 0 && bytes_[at - 1] != '\n' && bytes_[at - 1] != '\r')
        lines.insert(0, "\r\n");
    bytes_.insert(at, lines);
}
