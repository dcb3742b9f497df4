// The settings file's profile on any file: parse, set the seven keys the save writes, parse
// again. Held against a plain model of the profile rules, built on the file's lines:
//   - a line ends at CR LF, LF or a lone CR; "[name]" lines open sections, "key=value" lines
//     belong to the section above; names compare without ASCII case, blanks around them
//     ignored; the first section and the first key of a name count;
//   - a value reads up to its first NUL, blanks around it trimmed, at most 10,239 bytes without
//     cutting a double-byte character;
//   - setting a key rewrites its line in place; a missing key goes after the last line of its
//     section that is not blank, a missing section at the end, each added line ending in CR LF.
// So: the set values read back as written, every other key reads as before, and every byte
// but those of the seven keys' lines stays as it was, in order.
// Input: the seven values (FuzzedDataProvider strings), then the file.
#include "platform/text/ini_profile.h"
#include "platform/text/text.h"

#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Key {
    std::string section, key;
};

const std::array<Key, 7>& savedKeys()
{
    static const std::array<Key, 7> keys = [] {
        const char* utf8[7][2] = {
            {"模块配置", "端口"},     {"模块配置", "波特率"},   {"软件配置", "发送"},   {"软件配置", "时间间隔"},
            {"软件配置", "时间单位"}, {"软件配置", "文件名"}, {"软件配置", "文件位置"},
        };
        std::array<Key, 7> k;
        for (int i = 0; i < 7; ++i)
            k[i] = {text::utf8ToCp936(utf8[i][0]), text::utf8ToCp936(utf8[i][1])};
        return k;
    }();
    return keys;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b)
{
    return text::sameIgnoringCase(trim(a), trim(b));
}

struct Line {
    std::string text;
    std::string end;   // "\r\n", "\n", "\r", or nothing on a last line
};

std::vector<Line> linesOf(std::string_view bytes)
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

std::optional<std::string_view> sectionName(std::string_view line)
{
    const std::string_view t = trim(line);
    const std::size_t close = t.rfind(']');
    if (t.empty() || t[0] != '[' || close == std::string_view::npos || close == 0)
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

    // Every (section, key) the file names, for reading back.
    std::vector<Key> keys() const
    {
        std::vector<Key> found;
        std::string section;
        for (const Line& l : lines_) {
            if (const auto name = sectionName(l.text))
                section = *name;
            else if (const std::size_t equals = l.text.find('='); equals != std::string::npos)
                found.push_back({section, l.text.substr(0, equals)});
        }
        return found;
    }

    std::string value(const Key& k) const
    {
        const auto line = find(k);
        if (!line.key)
            return {};
        std::string_view v = lines_[*line.key].text;
        v = v.substr(v.find('=') + 1);
        v = trim(v.substr(0, v.find('\0')));
        std::size_t end = 0;
        while (end < v.size()) {
            const std::size_t width = text::isLeadByte(static_cast<unsigned char>(v[end])) ? 2 : 1;
            if (end + width > IniProfile::kMaxValueBytes)
                break;
            end += width;
        }
        return std::string(v.substr(0, std::min(end, v.size())));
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

    Found find(const Key& k) const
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
    FuzzedDataProvider input(data, size);
    std::array<std::string, 7> values;
    for (std::string& v : values)
        v = input.ConsumeRandomLengthString(IniProfile::kMaxValueBytes + 16);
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
        profile.setValue(savedKeys()[i].section, savedKeys()[i].key, values[i]);
        model.set(savedKeys()[i], values[i]);
    }
    require(profile.bytes() == model.bytes(),
            "setting the keys changes their lines only, adds what is missing, and keeps every other byte");

    IniProfile again(profile.bytes());
    for (std::size_t i = 0; i < values.size(); ++i) {
        require(again.value(savedKeys()[i].section, savedKeys()[i].key) == model.value(savedKeys()[i]),
                "a set value reads back as written, but for its blanks, NULs and length");
    }
    for (std::size_t i = 0; i < others.size(); ++i) {
        bool saved = false;
        for (const Key& k : savedKeys())
            saved |= sameName(k.section, others[i].section) && sameName(k.key, others[i].key);
        if (!saved)
            require(again.value(others[i].section, others[i].key) == before[i], "every other key reads as before");
    }
    return 0;
}
