// The settings file's profile on any file: parse, set the seven keys the save writes, parse
// again. Held against a plain model of the profile rules, built on the file's lines, with name
// comparison and the code page's double-byte characters of its own:
//   - a line ends at CR LF, LF or a lone CR; "[name]" lines open sections, "key=value" lines
//     belong to the section above; names compare without ASCII case (a double-byte character
//     only as itself), blanks around them ignored; the first section and the first key of a name
//     count;
//   - a value reads up to its first NUL, blanks around it trimmed;
//   - setting a key rewrites its line in place; a missing key goes after the last line of its
//     section that is not blank, a missing section at the end, each added line ending in CR LF.
// So: the set values read back as written, every other key reads as before (the first few keys
// of the file are looked at), and every byte but those of the seven keys' lines stays as it
// was, in order.
// Values past the read limit of 10,239 bytes are the unit test's (the input is bounded to 8 KiB,
// since every key read walks the whole file).
// Input: the seven values (FuzzedDataProvider strings), then the file.
#include "platform/text/ini_profile.h"

#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMaxInput = 8192;
constexpr std::size_t kKeysLooked = 24;   // other keys of the file read back

struct Key {
    std::string section, key;
};

// The sections and keys the save writes, in code page 936.
const std::array<Key, 7> savedKeys = {{
    {"\xc4\xa3\xbf\xe9\xc5\xe4\xd6\xc3", "\xb6\xcb\xbf\xda"},                 // 模块配置 / 端口
    {"\xc4\xa3\xbf\xe9\xc5\xe4\xd6\xc3", "\xb2\xa8\xcc\xd8\xc2\xca"},         // 模块配置 / 波特率
    {"\xc8\xed\xbc\xfe\xc5\xe4\xd6\xc3", "\xb7\xa2\xcb\xcd"},                 // 软件配置 / 发送
    {"\xc8\xed\xbc\xfe\xc5\xe4\xd6\xc3", "\xca\xb1\xbc\xe4\xbc\xe4\xb8\xf4"}, // 软件配置 / 时间间隔
    {"\xc8\xed\xbc\xfe\xc5\xe4\xd6\xc3", "\xca\xb1\xbc\xe4\xb5\xa5\xce\xbb"}, // 软件配置 / 时间单位
    {"\xc8\xed\xbc\xfe\xc5\xe4\xd6\xc3", "\xce\xc4\xbc\xfe\xc3\xfb"},         // 软件配置 / 文件名
    {"\xc8\xed\xbc\xfe\xc5\xe4\xd6\xc3", "\xce\xc4\xbc\xfe\xce\xbb\xd6\xc3"}, // 软件配置 / 文件位置
}};

// A byte that opens a double-byte character of code page 936.
MODEL_CODE bool isLead(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

MODEL_CODE char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

MODEL_CODE bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

MODEL_CODE std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

MODEL_CODE bool sameName(std::string_view a, std::string_view b)
{
    a = trim(a);
    b = trim(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (isLead(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

struct Line {
    std::string text;
    std::string end;   // "\r\n", "\n", "\r", or nothing on a last line
};

MODEL_CODE std::vector<Line> linesOf(std::string_view bytes)
{
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t stop = bytes.find_first_of("\r\n", at);
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(bytes.substr(at)), ""});
            break;
        }
        const std::size_t endLength = bytes.substr(stop).starts_with("\r\n") ? 2 : 1;
        lines.push_back({std::string(bytes.substr(at, stop - at)), std::string(bytes.substr(stop, endLength))});
        at = stop + endLength;
    }
    return lines;
}

MODEL_CODE std::optional<std::string_view> sectionName(std::string_view line)
{
    const std::string_view t = trim(line);
    if (t.empty() || t[0] != '[')
        return std::nullopt;
    std::size_t close = t.size() - 1;
    while (close > 0 && t[close] != ']')
        --close;
    if (close == 0)
        return std::nullopt;
    return trim(t.substr(1, close - 1));
}

class Model {
public:
    explicit Model(std::string_view bytes) : lines_(linesOf(bytes)) {}

    std::string bytes() const
    {
        std::string out;
        for (const Line& l : lines_)
            out += l.text + l.end;
        return out;
    }

    std::size_t sectionCount() const
    {
        std::size_t n = 0;
        for (const Line& l : lines_)
            n += sectionName(l.text).has_value();
        return n;
    }

    // The first (section, key) pairs the file names, for reading back.
    std::vector<Key> keys() const
    {
        std::vector<Key> found;
        std::string section;
        for (const Line& l : lines_) {
            if (const auto name = sectionName(l.text))
                section = *name;
            else if (const std::size_t equals = l.text.find('='); equals != std::string::npos)
                found.push_back({section, l.text.substr(0, equals)});
            if (found.size() == kKeysLooked)
                break;
        }
        return found;
    }

    MODEL_CODE std::string value(const Key& k) const
    {
        const auto line = find(k);
        if (!line.key)
            return {};
        std::string_view v = lines_[*line.key].text;
        v = v.substr(v.find('=') + 1);
        return std::string(trim(v.substr(0, v.find('\0'))));
    }

    void set(const Key& k, std::string_view value)
    {
        std::string entry(value);
        for (char& c : entry) {
            if (c == '\r' || c == '\n')
                c = ' ';
        }
        const auto line = find(k);
        if (line.key) {
            Line& l = lines_[*line.key];
            l.text = std::string(trim(l.text.substr(0, l.text.find('=')))) + "=" + entry;
            return;
        }
        std::vector<Line> added;
        if (!line.section)
            added.push_back({"[" + k.section + "]", "\r\n"});
        added.push_back({k.key + "=" + entry, "\r\n"});
        std::size_t at = lines_.size();
        if (line.section) {
            at = *line.section + 1;
            for (std::size_t i = at; i < lines_.size() && !sectionName(lines_[i].text); ++i) {
                if (!trim(lines_[i].text).empty())
                    at = i + 1;
            }
        }
        if (at > 0 && lines_[at - 1].end.empty())
            lines_[at - 1].end = "\r\n";
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    }

private:
    struct Found {
        std::optional<std::size_t> section, key;
    };

    MODEL_CODE Found find(const Key& k) const
    {
        Found f;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const auto name = sectionName(lines_[i].text);
            if (!f.section) {
                if (name && sameName(*name, k.section))
                    f.section = i;
                continue;
            }
            if (name)
                break;
            const std::string& t = lines_[i].text;
            const std::size_t equals = t.find('=');
            if (equals != std::string::npos && sameName(t.substr(0, equals), k.key)) {
                f.key = i;
                break;
            }
        }
        return f;
    }

    std::vector<Line> lines_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    FuzzedDataProvider input(data, size);
    std::array<std::string, 7> values;
    for (std::string& v : values)
        v = input.ConsumeRandomLengthString(kMaxInput);
    const std::string file = input.ConsumeRemainingBytesAsString();

    IniProfile profile(file);
    Model model(file);
    require(profile.sectionCount() == model.sectionCount(), "the sections are counted as the lines show them");
    const std::vector<Key> others = model.keys();
    std::vector<std::string> before;
    for (const Key& k : others) {
        before.push_back(model.value(k));
        require(profile.value(k.section, k.key) == before.back(), "a key reads as its line holds it");
    }

    for (std::size_t i = 0; i < values.size(); ++i) {
        profile.setValue(savedKeys[i].section, savedKeys[i].key, values[i]);
        model.set(savedKeys[i], values[i]);
    }
    require(profile.bytes() == model.bytes(),
            "setting the keys changes their lines only, adds what is missing, and keeps every other byte");

    IniProfile again(profile.bytes());
    for (std::size_t i = 0; i < values.size(); ++i) {
        require(again.value(savedKeys[i].section, savedKeys[i].key) == model.value(savedKeys[i]),
                "a set value reads back as written, but for its blanks, NULs and length");
    }
    for (std::size_t i = 0; i < others.size(); ++i) {
        bool saved = false;
        for (const Key& k : savedKeys)
            saved |= sameName(k.section, others[i].section) && sameName(k.key, others[i].key);
        if (!saved)
            require(again.value(others[i].section, others[i].key) == before[i], "every other key reads as before");
    }
    return 0;
}
