#pragma once
// A Windows profile (INI) file held as code page 936 bytes with CR LF lines.
//   - CR LF, LF and a lone CR each end a line (a file saved with old Macintosh line ends reads
//     as lines too).
//   - "[name]" lines open sections; "key=value" lines belong to the section above them.
//   - Section and key names compare without regard to ASCII case, blanks around them ignored.
//   - The first section and the first key of a name count; other lines are kept as they are.
//   - Values are read with surrounding blanks trimmed, up to the first NUL byte, at most
//     kMaxValueBytes bytes (never splitting a double-byte character).
//   - Writing a key replaces its value in place; a missing key is added after the last line of
//     its section, a missing section is added at the end of the file. Every other byte of the
//     file stays as it was; added lines end in CR LF.
// The profile is kept as the file's bytes and nothing else: reading and writing walk the lines
// in place, so a line costs nothing beyond its own bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class IniProfile {
public:
    static constexpr std::size_t kMaxValueBytes = 10239;

    IniProfile() = default;
    explicit IniProfile(std::string bytes) : bytes_(std::move(bytes)) {}

    const std::string& bytes() const { return bytes_; }

    // How many section header lines there are (two of the same name count twice).
    std::size_t sectionCount() const;
    // The key's value, or an empty text when the section, the key or a value is missing.
    std::string value(std::string_view section, std::string_view key) const;
    void setValue(std::string_view section, std::string_view key, std::string_view value);

private:
    // One line: its text is [begin, end) without the line break; the next line starts at next.
    struct Line {
        std::size_t begin;
        std::size_t end;
        std::size_t next;
    };
    Line lineAt(std::size_t begin) const;
    std::string_view textOf(const Line& line) const;
    std::optional<std::string_view> sectionNameOf(const Line& line) const;
    std::optional<Line> findSection(std::string_view section) const;
    std::optional<Line> findKey(const Line& header, std::string_view key) const;
    // Where a new key of the section goes: after its last line that is not blank.
    std::size_t keyInsertionPoint(const Line& header) const;
    // Inserts whole lines at a line start (or the end), ending the line before if it has no break.
    void insertLines(std::size_t at, std::string lines);

    std::string bytes_;
};
