/*
 * IniProfile holds the bytes of a profile in code page 936 and reads values from them by section
 * and key, comparing names without ASCII case. It counts section header lines and rewrites a value
 * with setValue. bytes() returns the text, unchanged by parsing and changed by edits only where
 * the edited key's line or an appended line falls.
 */
#include "platform/text/ini_profile.h"
#include "platform/text/text.h"

#include <gtest/gtest.h>
#include <random>

namespace {
// The literals here are UTF-8, but the profile works on code page 936 bytes, so every text that
// goes in or is compared is converted first.
std::string gbk(const char* utf8)
{
    return text::utf8ToCp936(utf8);
}
} // namespace

// As the cases show, names and values lose surrounding spaces and tabs. The first of two keys with
// the same name wins, and a key above every header is never found, not even under an empty section
// name.
TEST(IniProfile, ReadsValuesAsTheProfileFunctionsDo)
{
    const IniProfile profile(gbk("; first line\r\n"
                                 "orphan=before any section\r\n"
                                 "[ Module ]\r\n"
                                 "Port = COM3  \r\n"
                                 "line without equals\r\n"
                                 "port=second of the name\r\n"
                                 "Empty=\r\n"
                                 "\tspaced\t=\t a b \t\r\n")
                             + std::string("nul=ab\0cd\r\n", 11)
                             + gbk("[软件配置]\n"
                                 "发送=A5 45 EA\n"
                                 "[module]\r\n"
                                 "Extra=in a later section of the same name\r\n"));
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Module", "Port", "COM3"},
        {"MODULE", "pORT", "COM3"},   // names compare without case
        {"Module", "Empty", ""},
        {"Module", "spaced", "a b"},
        {"Module", "nul", "ab"},
        {"Module", "line without equals", ""},
        {"Module", "Missing", ""},
        {"Module", "Extra", ""},   // only the first section of a name counts
        {"Missing", "Port", ""},
        {"", "orphan", ""},
        {"软件配置", "发送", "A5 45 EA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile.value(gbk(c.section), gbk(c.key)), gbk(c.value)) << c.section << "/" << c.key;
    EXPECT_EQ(profile.sectionCount(), 3u);   // every header line counts, the repeated name too
}

// A header line counts once it starts, after any spaces, with '[' and has a ']' later, even if
// text follows it. A lone CR ends a line here as CR LF does.
TEST(IniProfile, CountsSectionHeaderLines)
{
    const std::pair<std::string, std::size_t> cases[] = {
        {"[a]\rk=v\r[b]\r", 2},
        {"", 0},
        {"\r\n\r\n\n", 0},
        {"[a]", 1},
        {"[a]\r\n[]\r\n [ b ] \r\n[c] trailing\r\n", 4},
        {"[x\r\nx]\r\n]x[\r\nk=[v]\r\n", 0},
        {"[a]\n[A]\n", 2},
    };
    for (const auto& [bytes, count] : cases)
        EXPECT_EQ(IniProfile(bytes).sectionCount(), count) << bytes;
}

TEST(IniProfile, CaseFoldingLeavesDoubleByteCharactersAlone)
{
    // 0x81 0x41 and 0x81 0x61 are two different characters whose second bytes are 'A' and 'a'.
    const IniProfile profile(std::string("[s]\r\n\x81\x41=upper\r\n\x81\x61=lower\r\n"));
    // The section "[s]" is found under "S" because ASCII letters fold.
    EXPECT_EQ(profile.value("S", "\x81\x41"), "upper");
    EXPECT_EQ(profile.value("S", "\x81\x61"), "lower");
}

TEST(IniProfile, LongValuesAreCutAt10239BytesOnACharacterBoundary)
{
    const std::string ascii(12000, 'x');
    const std::string chinese = gbk("中") + std::string(10236, 'y') + gbk("文字");   // 文 straddles byte 10239
    IniProfile profile;
    profile.setValue("s", "ascii", ascii);
    profile.setValue("s", "exact", std::string(10000, 'z'));
    profile.setValue("s", "chinese", chinese);
    EXPECT_EQ(profile.value("s", "ascii"), std::string(10239, 'x'));
    EXPECT_EQ(profile.value("s", "exact"), std::string(10000, 'z'));
    // "中" takes bytes 0 and 1, the y's take bytes 2 to 10237, and "文" takes bytes 10238 and 10239.
    // Cutting at 10239 would split that character, so all of it goes and 10238 bytes remain.
    EXPECT_EQ(profile.value("s", "chinese"), chinese.substr(0, 10238));
}

// A replaced line becomes key=value, keeping the spelling of the key already there and dropping
// the spaces around it. Every other byte stays as it was, and each added line ends in CR LF. A
// missing key goes after the section's last non-blank line, and a missing section goes at the end.
// A CR or LF in a value becomes a space, so "1\r\n[b]" is written as "1  [b]".
TEST(IniProfile, WritesInPlaceAndAppendsWhatIsMissing)
{
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    const Case cases[] = {
        {"empty file", "", "A", "k", "v", "[A]\r\nk=v\r\n"},
        {"blank lines only", "\r\n\n", "A", "k", "v", "\r\n\n[A]\r\nk=v\r\n"},
        {"a last header without a break", "[a]", "a", "k", "v", "[a]\r\nk=v\r\n"},
        {"a key after the header when the section is blank", "[a]\r\n\r\n[b]\r\n", "a", "k", "v",
         "[a]\r\nk=v\r\n\r\n[b]\r\n"},
        {"replaces in place, keeps the key's spelling", "[a]\r\n KEY = old \r\nz=1\r\n", "A", "key", "new",
         "[a]\r\nKEY=new\r\nz=1\r\n"},
        {"adds a key after the section's last line", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "k", "v",
         "[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n"},
        {"adds a section at the end", "[a]\r\nx=1\r\n", "b", "k", "", "[a]\r\nx=1\r\n[b]\r\nk=\r\n"},
        {"keeps other line breaks and lines", "junk\n[a]\nx\n", "a", "k", "v", "junk\n[a]\nx\nk=v\r\n"},
        {"ends a last line that has no break", "[a]\r\nx=1", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
        {"no line breaks enter through a value", "", "a", "k", "1\r\n[b]", "[a]\r\nk=1  [b]\r\n"},
        {"a lone CR ends a line", "[a]\rx=1\r[b]\ry=2\r", "a", "x", "new", "[a]\rx=new\r[b]\ry=2\r"},
        {"a key after a last line ended by a lone CR", "[a]\rx=1\r", "a", "k", "v", "[a]\rx=1\rk=v\r\n"},
        {"a CR and then CR LF are two line ends", "[a]\r\r\nx=1\r\n", "a", "x", "2", "[a]\r\r\nx=2\r\n"},
    };
    for (const Case& c : cases) {
        IniProfile profile(c.before);
        profile.setValue(c.section, c.key, c.value);
        EXPECT_EQ(profile.bytes(), c.after) << c.name;
    }
}

// Parsing random bytes must give them back exactly. Setting a value must keep the original bytes
// as the start of the result.
TEST(IniProfile, AnyBytesComeBackUnchanged)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 50; ++round) {
        std::string bytes(static_cast<size_t>(round * 37), '\0');
        for (char& c : bytes)
            c = static_cast<char>(byte(random) % 5 == 0 ? "\r\n[]="[byte(random) % 5] : byte(random));
        const IniProfile profile(bytes);
        EXPECT_EQ(profile.bytes(), bytes);
        IniProfile changed(bytes);
        changed.setValue("x", "y", "z");
        EXPECT_EQ(changed.bytes().substr(0, bytes.size()), bytes);
    }
}
