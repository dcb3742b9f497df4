#pragma once
// A Windows profile (INI) file held as code page 936 bytes with CR LF lines.
//   - "[name]" lines open sections; "key=value" lines belong to the section above them.
//   - Section and key names compare without regard to ASCII case, blanks around them ignored.
//   - The first section and the first key of a name count; other lines are kept as they are.
//   - Values are read with surrounding blanks trimmed, up to the first NUL byte, at most
//     kMaxValueBytes bytes (never splitting a double-byte character).
//   - Writing a key replaces its value in place; a missing key is added after the last line of
//     its section, a missing section is added at the end of the file. Every other byte of the
//     file stays as it was; added lines end in CR LF.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniProfile {
public:
    static constexpr std::size_t kMaxValueBytes = 10239;

    IniProfile() = default;
    explicit IniProfile(std::string_view bytes);

    // The file's contents, or nothing when it cannot be read (missing, a folder, no right).
    static std::optional<IniProfile> load(const std::filesystem::path& path);
    // Writes the whole profile through a temporary file beside it; false when that fails.
    bool save(const std::filesystem::path& path) const;

    std::string bytes() const;

    // Section names in file order, one per header line.
    std::vector<std::string> sectionNames() const;
    // The key's value, or an empty text when the section, the key or a value is missing.
    std::string value(std::string_view section, std::string_view key) const;
    void setValue(std::string_view section, std::string_view key, std::string_view value);

private:
    std::optional<std::string> sectionNameOf(std::size_t line) const;
    std::optional<std::size_t> findSection(std::string_view section) const;
    std::size_t sectionEnd(std::size_t header) const;
    std::optional<std::size_t> findKey(std::size_t header, std::string_view key) const;
    void insertLine(std::size_t at, std::string text);

    struct Line {
        std::string text;
        std::string ending;   // "\r\n", "\n", or empty for a last line without a break
    };
    std::vector<Line> lines_;
};
