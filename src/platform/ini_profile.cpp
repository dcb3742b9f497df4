/*
 * Keeps the profile as a list of lines, each holding its text and the line ending it had, so
 * bytes() gives back the read bytes unchanged until something is set. Every lookup scans this
 * list: sectionNameOf recognises header lines, findSection takes the first header that matches,
 * sectionEnd runs to the next header, and findKey searches only between those two. setValue builds
 * on the same lookups and adds lines through insertLine. save writes bytes() to a sibling named
 * path + ".new" and renames it over the target.
 */
#include "platform/ini_profile.h"

#include "platform/text.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace {
bool isBlank(char c)
{
    // Bytes are tested directly rather than through a locale, so the high bytes of double-byte
    // characters never count as blanks.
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
    // Both names are trimmed and upper-cased before comparing, so " port " matches "PORT".
    return text::toUpperCase(trimmed(a)) == text::toUpperCase(trimmed(b));
}

// The bytes before `limit`, shortened so that no double-byte character is cut in two.
std::string_view cutAtCharacter(std::string_view s, std::size_t limit)
{
    if (s.size() <= limit)
        return s;
    // The walk steps over whole characters, so a trail byte is never read as a lead byte. With
    // limit 3 and two double-byte characters, end goes 0, then 2; the next needs 4 > 3, so 2 bytes
    // are kept.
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
} // namespace

IniProfile::IniProfile(std::string_view bytes)
{
    // Each '\n' closes a line, and a '\r' just before it moves into the ending. Text after the
    // last '\n' becomes a line with an empty ending. Input ending in '\n' adds no empty line, and
    // empty input gives no lines.
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            lines_.push_back({std::string(bytes), ""});
            break;
        }
        std::string_view line = bytes.substr(0, end);
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf)
            line.remove_suffix(1);
        lines_.push_back({std::string(line), crlf ? "\r\n" : "\n"});
        bytes.remove_prefix(end + 1);
    }
}

std::optional<IniProfile> IniProfile::load(const std::filesystem::path& path)
{
    std::error_code error;
    // The error_code overload reports a missing path as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading to the end sets eof, so only bad() marks a failed read.
    if (in.bad())
        return std::nullopt;
    return IniProfile(bytes);
}

bool IniProfile::save(const std::filesystem::path& path) const
{
    std::filesystem::path temporary = path;
    temporary += ".new";
    {
        // The scope closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        const std::string contents = bytes();
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // An existing target is replaced; on failure the temporary is removed, and that removal's own
    // error is ignored.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

std::string IniProfile::bytes() const
{
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

std::optional<std::string> IniProfile::sectionNameOf(std::size_t line) const
{
    // The last ']' closes the name, so "[a]b]" names "a]b" and text after it is ignored.
    std::string_view s = trimmed(lines_[line].text);
    if (s.empty() || s.front() != '[')
        return std::nullopt;
    const std::size_t close = s.rfind(']');
    if (close == 0 || close == std::string_view::npos)
        return std::nullopt;
    return std::string(trimmed(s.substr(1, close - 1)));
}

std::vector<std::string> IniProfile::sectionNames() const
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // A name that appears in several headers is listed each time.
        if (auto name = sectionNameOf(i))
            names.push_back(std::move(*name));
    }
    return names;
}

std::optional<std::size_t> IniProfile::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (auto name = sectionNameOf(i); name && sameName(*name, section))
            return i;
    }
    return std::nullopt;
}

std::size_t IniProfile::sectionEnd(std::size_t header) const
{
    std::size_t end = header + 1;
    // Lines above the first header belong to no section.
    while (end < lines_.size() && !sectionNameOf(end))
        ++end;
    return end;
}

std::optional<std::size_t> IniProfile::findKey(std::size_t header, std::string_view key) const
{
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const std::string_view line = lines_[i].text;
        // Only the part before the first '=' is the name; lines without '=' (blanks, remarks)
        // never match.
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && sameName(line.substr(0, equals), key))
            return i;
    }
    return std::nullopt;
}

std::string IniProfile::value(std::string_view section, std::string_view key) const
{
    const auto header = findSection(section);
    if (!header)
        return {};
    const auto line = findKey(*header, key);
    if (!line)
        return {};
    const std::string& entry = lines_[*line].text;
    // The cut at NUL comes before trimming, then the length limit. For " a \0b" the value is "a".
    std::string_view value = std::string_view(entry).substr(entry.find('=') + 1);
    value = value.substr(0, value.find('\0'));
    return std::string(cutAtCharacter(trimmed(value), kMaxValueBytes));
}

void IniProfile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    // The key is trimmed, the value is not; line breaks in either become spaces, so "a\r\nb" is
    // stored as "a  b".
    const std::string entry = std::string(trimmed(oneLine(key))) + "=" + oneLine(value);
    const auto header = findSection(section);
    if (!header) {
        // A new section goes at the end of the file, its header first and then the entry.
        insertLine(lines_.size(), "[" + std::string(trimmed(oneLine(section))) + "]");
        insertLine(lines_.size(), entry);
        return;
    }
    if (const auto line = findKey(*header, key)) {
        const std::string_view existing = lines_[*line].text;
        // The key keeps its spelling in the file, and the line keeps its own ending.
        lines_[*line].text = std::string(trimmed(existing.substr(0, existing.find('=')))) + "=" + oneLine(value);
        return;
    }
    // After the last non-blank line of the section, so that blank lines stay between sections.
    std::size_t at = sectionEnd(*header);
    // With a header at 3, "k=v" at 4, a blank at 5 and the next header at 6, sectionEnd gives 6;
    // at steps back to 5, so the entry lands before the blank line.
    while (at > *header + 1 && trimmed(lines_[at - 1].text).empty())
        --at;
    insertLine(at, entry);
}

void IniProfile::insertLine(std::size_t at, std::string text)
{
    // The line before gets the break it may lack (a file that ends without one).
    if (at > 0 && lines_[at - 1].ending.empty())
        lines_[at - 1].ending = "\r\n";
    // Indices after at shift by one; callers look lines up again after inserting.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), "\r\n"});
}
