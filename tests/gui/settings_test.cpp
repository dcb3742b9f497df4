// The settings file through the real window: what teardown writes (bytes in code page 936),
// what start-up restores into the controls, and files that are odd or broken.
#include "folder_state.h"
#include "only_com_ports.h"
#include "pty_pair.h"
#include "window_fixture.h"

#include "platform/files/small_file.h"
#include "platform/text/ini_profile.h"
#include "platform/text/text.h"
#include "platform/text/text_qt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::string gbk(const std::string& utf8)
{
    return text::utf8ToCp936(utf8);
}

const char* const kOutputBoxes[] = {"选择框1", "选择框2", "选择框3", "选择框6", "选择框7", "选择框8", "选择框9", "选择框10"};
const char* const kTimeBoxes[] = {"单选框ms", "单选框s", "单选框min", "单选框h"};

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The file as a first save writes it, with the given values (the folder given as raw bytes).
std::string usualFile(const std::string& port, const std::string& timeUnit, const std::string& folderBytes = "")
{
    return gbk("[模块配置]\r\n端口=" + port + "\r\n波特率=115200 baud\r\n[软件配置]\r\n发送=\r\n时间间隔=10\r\n时间单位="
               + timeUnit + "\r\n文件名=记录表1\r\n文件位置=")
        + folderBytes + "\r\n";
}
} // namespace

class SettingsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        module.mapAsCom(3);
        WindowFixture::SetUp();
    }

    void writeSettings(const std::string& bytes)
    {
        std::ofstream out(settingsPath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string savedBytes()
    {
        std::ifstream in(settingsPath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Closes the window, puts the file in place and starts again, as a user restarting the tool.
    void restartWith(const std::string& bytes)
    {
        closeWindow();
        writeSettings(bytes);
        openWindow();
    }

    std::set<std::string> tickedOutputBoxes()
    {
        std::set<std::string> ticked;
        for (const char* box : kOutputBoxes) {
            if (unit<QAbstractButton>(box).isChecked())
                ticked.insert(box);
        }
        return ticked;
    }

    std::string selectedTimeBox()
    {
        std::string selected;
        for (const char* box : kTimeBoxes) {
            if (unit<QAbstractButton>(box).isChecked())
                selected += box;
        }
        return selected;
    }

    std::string savedValue(const char* section, const char* key)
    {
        return IniProfile(savedBytes()).value(gbk(section), gbk(key));
    }

    OnlyTheseComPorts only{{3}};
    PtyPair module;
};

TEST_F(SettingsTest, FirstRunWritesTheSevenKeysInCodePage936)
{
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
    closeWindow();
    EXPECT_EQ(savedBytes(), usualFile("COM3", "0"));
}

TEST_F(SettingsTest, TypedPortIsSavedUpperCasedAndRestoredEvenWhenNotListed)
{
    const std::pair<QString, std::string> cases[] = {
        {"com5", "COM5"},
        {"串口com5", "串口COM5"},
    };
    for (const auto& [typed, saved] : cases) {
        SCOPED_TRACE(saved);
        typeText("组合框2", typed);
        restartWindow();
        EXPECT_EQ(savedValue("模块配置", "端口"), gbk(saved));
        EXPECT_EQ(textOf("组合框2"), QString::fromStdString(saved));
        EXPECT_EQ(unit<QComboBox>("组合框2").count(), 1);   // the list still holds only COM3
    }
}

TEST_F(SettingsTest, RecordOptionsRestoreTheBoxesAndAreSavedBack)
{
    struct Case {
        const char* stored;
        std::set<std::string> ticked;
        const char* timeBox;
        const char* savedAgain;
    };
    const Case cases[] = {
        {"520", {"选择框7"}, "单选框s", "520"},
        {"264", {"选择框7"}, "单选框ms", "264"},
        {"1024", {}, "单选框min", "1024"},
        {"1295", {"选择框7", "选择框8", "选择框9", "选择框10"}, "单选框ms", "1295"},
        {"-1", {"选择框1", "选择框2", "选择框3", "选择框6", "选择框7", "选择框8", "选择框9", "选择框10"}, "单选框ms", "-1"},
        {"70000", {"选择框2", "选择框3", "选择框6"}, "单选框ms", "4464"},
        {"96", {"选择框2", "选择框3"}, "单选框s", "96"},   // both rates ticked: no pairing on restore
        {"abc", {}, "单选框s", "0"},
        {"", {}, "单选框s", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        restartWith(usualFile("COM3", c.stored));
        EXPECT_EQ(tickedOutputBoxes(), c.ticked);
        EXPECT_EQ(selectedTimeBox(), c.timeBox);
        closeWindow();
        EXPECT_EQ(savedValue("软件配置", "时间单位"), c.savedAgain);
        openWindow();
    }
}

TEST_F(SettingsTest, RestoresTextsOnlyFromAFileOfExactlyTwoSections)
{
    struct Case {
        const char* name;
        std::string file;
        QStringList texts;   // 组合框2, 组合框3, 组合框1, 编辑框周期, 编辑框4保存文件名, 编辑框3保存位置
    };
    const Case cases[] = {
        {"usual file with Chinese characters",
         gbk("[模块配置]\r\n端口=COM9\r\n波特率=9600 baud\r\n[软件配置]\r\n发送=a5 45 ea\r\n时间间隔=500\r\n"
             "时间单位=520\r\n文件名=姿态记录\r\n文件位置=/home/用户/数据\r\n"),
         {"COM9", "9600 baud", "a5 45 ea", "500", "姿态记录", "/home/用户/数据"}},
        {"names in another case and blanks around values",
         gbk("[模块配置]\r\n端口 =  COM7 \r\n[软件配置]\r\n时间间隔=\t20\r\n"),
         {"COM7", "", "", "20", "", ""}},
        {"two sections without the keys", gbk("[甲]\r\n[乙]\r\n"), {"", "", "", "", "", ""}},
        {"a third section", usualFile("COM9", "520") + gbk("[其他]\r\nx=1\r\n"),
         {"COM3", "115200 baud", "", "10", "记录表1", ""}},
        {"one section", gbk("[模块配置]\r\n端口=COM9\r\n"), {"COM3", "115200 baud", "", "10", "记录表1", ""}},
        {"empty file", "", {"COM3", "115200 baud", "", "10", "记录表1", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartWith(c.file);
        const QStringList texts = {textOf("组合框2"), textOf("组合框3"), textOf("组合框1"),
                                   textOf("编辑框周期"), textOf("编辑框4保存文件名"), textOf("编辑框3保存位置")};
        EXPECT_EQ(texts, c.texts);
        // What teardown writes is what the controls hold, whatever was read.
        closeWindow();
        const IniProfile saved(savedBytes());
        EXPECT_EQ(saved.value(gbk("模块配置"), gbk("端口")), text::qStringToCp936(c.texts[0].toUpper()));
        EXPECT_EQ(saved.value(gbk("软件配置"), gbk("文件位置")), text::qStringToCp936(c.texts[5]));
        openWindow();
    }
}

TEST_F(SettingsTest, ThirdSectionStaysAndTheSevenKeysAreStillSaved)
{
    typeText("编辑框4保存文件名", "新记录");
    closeWindow();
    writeSettings(savedBytes() + gbk("[其他]\r\nx=1\r\n"));
    openWindow();
    EXPECT_EQ(textOf("编辑框4保存文件名"), "记录表1");
    typeText("编辑框4保存文件名", "第三次");
    closeWindow();
    EXPECT_EQ(savedBytes(), gbk("[模块配置]\r\n端口=COM3\r\n波特率=115200 baud\r\n[软件配置]\r\n发送=\r\n时间间隔=10\r\n"
                                "时间单位=0\r\n文件名=第三次\r\n文件位置=\r\n[其他]\r\nx=1\r\n"));
}

TEST_F(SettingsTest, BadFilesStartTheToolAndKeepEverythingButTheSevenKeys)
{
    std::mt19937 random(11);
    std::string binary(65536, '\0');
    for (char& c : binary)
        c = static_cast<char>(random());
    std::replace(binary.begin(), binary.end(), '[', ' ');   // no section at all: the file is not read
    const std::string longValue(10000, 'd');

    struct Case {
        const char* name;
        std::string file;
        QString portText;     // what 组合框2 shows after start-up
        QString folderText;   // what 编辑框3保存位置 shows after start-up
    };
    const Case cases[] = {
        {"binary", binary, "COM3", ""},
        // Two sections whose names are not the ones looked for: read, and every key is missing.
        {"UTF-8 instead of code page 936", "[模块配置]\r\n端口=COM9\r\n[软件配置]\r\n文件位置=/数据\r\n", "", ""},
        {"bytes that are not code page 936", usualFile("COM3", "0", "\xFF\xFF"), "COM3", QString(2, QChar(0xFFFD))},
        {"10,000-byte value", usualFile("COM3", "0", longValue), "COM3", QString::fromStdString(longValue)},
        {"lines without equals signs", gbk("[模块配置]\r\nnothing here\r\n[软件配置]\r\n; note\r\n文件位置=/data\r\n"), "",
         "/data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartWith(c.file);
        ASSERT_TRUE(window().isVisible());
        EXPECT_EQ(textOf("组合框2"), c.portText);
        EXPECT_EQ(textOf("编辑框3保存位置"), c.folderText);
        EXPECT_TRUE(dialogs.messages.empty());
        closeWindow();
        const std::string saved = savedBytes();
        // Every line that holds no key is still there; the seven keys hold the controls' texts.
        std::istringstream lines(c.file);
        for (std::string line; std::getline(lines, line);) {
            if (line.find('=') == std::string::npos) {
                EXPECT_NE(saved.find(line), std::string::npos) << line;
            }
        }
        if (&c == &cases[0]) {
            EXPECT_EQ(saved.substr(0, binary.size()), binary);
        }
        const IniProfile rewritten(saved);
        EXPECT_EQ(rewritten.value(gbk("模块配置"), gbk("端口")), text::qStringToCp936(c.portText));
        EXPECT_EQ(rewritten.value(gbk("软件配置"), gbk("文件位置")), text::qStringToCp936(c.folderText));
        openWindow();
    }
}

// What a close leaves on disk when the settings file, or what lies beside it, is odd or
// hostile: either the file (or the file its link leads to) gets the new keys with its mode
// kept, or nothing is written; nothing else changes and no temporary file stays.
TEST_F(SettingsTest, CloseWritesOnlyWhatItMayAndLeavesNothingElseChanged)
{
    namespace fs = std::filesystem;
    const fs::path folder = settingsPath().parent_path();
    const fs::path elsewhere = configHome() / "dotfiles";
    const fs::path ini = settingsPath();
    const fs::path oldTemporary = fs::path(ini.string() + ".new");
    const fs::path linked = elsewhere / "velmora.ini";
    const fs::path precious = elsewhere / "precious";

    // Two sections, so start-up reads it; a key of its own, which every save keeps.
    auto fileNamed = [](const std::string& name) {
        return gbk("[模块配置]\r\n端口=COM9\r\n波特率=9600 baud\r\n[软件配置]\r\n备注=保留\r\n发送=a5 45 ea\r\n"
                   "时间间隔=500\r\n时间单位=520\r\n文件名=" + name + "\r\n文件位置=/数据\r\n");
    };
    const std::string before = fileNamed("记录表1");
    const std::string after = fileNamed("新记录");
    std::string huge = before;
    while (huge.size() <= SmallFile::kMaxBytes)
        huge += "\r\n";

    struct Case {
        const char* name;
        std::function<void()> plant;   // into empty folders
        bool read;                     // start-up restores the file's texts
        fs::path written;              // the file that gets the new keys; empty when none
    };
    const Case cases[] = {
        {"usual file (0640)", [&] { putFile(ini, before, 0640); }, true, ini},
        {"unreadable (000)", [&] { putFile(ini, before, 0000); }, false, {}},
        {"read-only (0444)", [&] { putFile(ini, before, 0444); }, true, {}},
        {"link to a file in another folder", [&] {
             putFile(linked, before, 0600);
             fs::create_symlink(linked, ini);
         },
         true, linked},
        {"FIFO at the old temporary name", [&] {
             putFile(ini, before, 0644);
             ASSERT_EQ(::mkfifo(oldTemporary.c_str(), 0644), 0);
         },
         true, ini},
        {"link at the old temporary name", [&] {
             putFile(ini, before, 0644);
             putFile(precious, "precious", 0644);
             fs::create_symlink(precious, oldTemporary);
         },
         true, ini},
        {"over 1 MiB", [&] { putFile(ini, huge, 0644); }, false, {}},
        {"FIFO as the settings file", [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0644), 0); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeWindow();
        fs::remove_all(folder);
        fs::remove_all(elsewhere);
        fs::create_directory(folder);
        fs::create_directory(elsewhere);
        c.plant();
        FolderState expected = folderState({folder, elsewhere});
        if (!c.written.empty())
            expected[c.written].data = after;

        openWindow();
        EXPECT_EQ(textOf("组合框2"), c.read ? "COM9" : "COM3");
        typeText("编辑框4保存文件名", "新记录");
        closeWindow();
        const FolderState actual = folderState({folder, elsewhere});
        if (!c.written.empty())
            takeNewInode(expected, actual, c.written);
        EXPECT_EQ(actual, expected);
        EXPECT_TRUE(dialogs.messages.empty());
    }
    openWindow();
}

// Links met anywhere on the way to the settings file (the settings folder itself, a link a link
// leads to, a folder of a link's target) are followed only when they are the user's own: with
// another user's link on the way, the file is neither read nor written, and nothing on disk
// changes. Giving a link to another user takes the superuser.
TEST_F(SettingsTest, OtherUsersLinksAnywhereOnTheWayAreNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user (daemon)";
    const passwd* daemon = ::getpwnam("daemon");
    ASSERT_NE(daemon, nullptr);
    const uid_t them = daemon->pw_uid;
    const gid_t theirGroup = daemon->pw_gid;
    auto giveAway = [&](const fs::path& entry) { ASSERT_EQ(::lchown(entry.c_str(), them, theirGroup), 0) << entry; };

    const fs::path home = configHome();
    const fs::path folder = settingsPath().parent_path();
    const fs::path ini = settingsPath();
    const fs::path mine = home / "dotfiles";
    const fs::path theirs = home / "theirs";
    const std::string before = usualFile("COM9", "520");
    std::string after = before;
    after.replace(after.find(gbk("记录表1")), gbk("记录表1").size(), gbk("新记录"));

    struct Case {
        const char* name;
        std::function<void()> plant;   // into empty folders `mine` and `theirs`
        fs::path written;              // the file that gets the new keys; empty when none
    };
    const Case cases[] = {
        {"own link to another user's link to their file", [&] {
             fs::create_directory(folder);
             putFile(theirs / "velmora.ini", before, 0644);
             giveAway(theirs / "velmora.ini");
             fs::create_symlink(theirs / "velmora.ini", mine / "their-link");
             giveAway(mine / "their-link");
             fs::create_symlink(mine / "their-link", ini);
         },
         {}},
        {"settings folder a link of another user", [&] {
             putFile(theirs / "Velmora.ini", before, 0644);
             giveAway(theirs / "Velmora.ini");
             fs::create_directory_symlink(theirs, folder);
             giveAway(folder);
         },
         {}},
        {"own link through a folder link of another user", [&] {
             fs::create_directory(folder);
             putFile(theirs / "velmora.ini", before, 0644);
             fs::create_directory_symlink(theirs, mine / "their-folder");
             giveAway(mine / "their-folder");
             fs::create_symlink(mine / "their-folder" / "velmora.ini", ini);
         },
         {}},
        // The same ways with the user's own links are followed to the file, which gets the keys.
        {"own link to own link to own file", [&] {
             fs::create_directory(folder);
             putFile(mine / "velmora.ini", before, 0640);
             fs::create_symlink(mine / "velmora.ini", mine / "inner");
             fs::create_symlink(mine / "inner", ini);
         },
         mine / "velmora.ini"},
        {"settings folder an own link", [&] {
             putFile(mine / "Velmora.ini", before, 0600);
             fs::create_directory_symlink(mine, folder);
         },
         mine / "Velmora.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeWindow();
        for (const auto& item : fs::directory_iterator(home))
            fs::remove_all(item.path());
        fs::create_directory(mine);
        fs::create_directory(theirs);
        c.plant();
        FolderState expected = treeState(home);

        openWindow();
        EXPECT_EQ(textOf("组合框2"), c.written.empty() ? "COM3" : "COM9");
        typeText("编辑框4保存文件名", "新记录");
        closeWindow();
        const FolderState actual = treeState(home);
        if (!c.written.empty()) {
            expected[c.written].data = after;
            takeNewInode(expected, actual, c.written);
        }
        EXPECT_EQ(actual, expected);
    }
    openWindow();
}

// A file whose lines end in a lone CR reads as lines; the save keeps its line ends, adds its
// own lines with CR LF, and the next start reads the file again.
TEST_F(SettingsTest, LinesEndingInALoneCrAreReadAndStayReadable)
{
    auto crOnly = [](std::string bytes) {
        for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 1))
            bytes.erase(at + 1, 1);
        return bytes;
    };
    const std::string all = crOnly(usualFile("COM9", "520"));
    std::string withoutSend = all;
    withoutSend.erase(withoutSend.find(gbk("发送=\r")), gbk("发送=\r").size());
    struct Case {
        const char* name;
        std::string file;
        std::string saved;   // after the name box is changed to 新记录
    };
    auto renamed = [](std::string bytes) {
        return bytes.replace(bytes.find(gbk("记录表1")), gbk("记录表1").size(), gbk("新记录"));
    };
    const Case cases[] = {
        {"every key", all, renamed(all)},
        {"command key missing", withoutSend, renamed(withoutSend) + gbk("发送=\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartWith(c.file);
        EXPECT_EQ(textOf("组合框2"), "COM9");
        EXPECT_EQ(textOf("编辑框4保存文件名"), "记录表1");
        EXPECT_EQ(selectedTimeBox(), "单选框s");
        EXPECT_EQ(tickedOutputBoxes(), std::set<std::string>{"选择框7"});
        typeText("编辑框4保存文件名", "新记录");
        restartWindow();
        EXPECT_EQ(savedBytes(), c.saved);
        EXPECT_EQ(textOf("组合框2"), "COM9");
        EXPECT_EQ(textOf("编辑框4保存文件名"), "新记录");
    }
}

// A file the tool reads stays one it reads after its own save: a save that would take it past
// 1 MiB writes nothing.
TEST_F(SettingsTest, ASaveNeverTakesTheFileOverWhatIsRead)
{
    // A usual file padded with a comment line to exactly `size` bytes.
    auto padded = [](std::string bytes, std::size_t size) {
        const std::size_t room = size - bytes.size() - 3;
        return bytes + ";" + std::string(room, 'x') + "\r\n";
    };
    std::string withoutSend = usualFile("COM9", "520");
    withoutSend.erase(withoutSend.find(gbk("发送=\r\n")), gbk("发送=\r\n").size());
    const std::string full = padded(usualFile("COM9", "520"), SmallFile::kMaxBytes);
    std::string fullRenamed = full;
    fullRenamed.replace(fullRenamed.find(gbk("记录表1")), gbk("记录表1").size(), gbk("新记录1"));
    struct Case {
        const char* name;
        std::string file;
        bool written;
        std::string saved;
    };
    const Case cases[] = {
        // The missing command key would add 7 bytes.
        {"1 MiB lacking a key", padded(withoutSend, SmallFile::kMaxBytes), false, {}},
        {"1 MiB whose new value is as long as the old", full, true, fullRenamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.file.size(), SmallFile::kMaxBytes);
        restartWith(c.file);
        EXPECT_EQ(textOf("组合框2"), "COM9");
        const FolderState before = folderState({settingsPath().parent_path()});
        typeText("编辑框4保存文件名", "新记录1");
        closeWindow();
        const FolderState actual = folderState({settingsPath().parent_path()});
        FolderState expected = before;
        if (c.written) {
            expected[settingsPath()].data = c.saved;
            takeNewInode(expected, actual, settingsPath());
        }
        EXPECT_EQ(actual, expected);
        openWindow();
        EXPECT_EQ(textOf("组合框2"), "COM9");   // still read
        EXPECT_EQ(textOf("编辑框4保存文件名"), c.written ? "新记录1" : "记录表1");
    }
}

// Points HOME and XDG_CONFIG_HOME (unset when not given) elsewhere, and back when it ends.
class ConfigPlace {
public:
    ConfigPlace(const fs::path& home, const std::optional<fs::path>& configHome)
    {
        setenv("HOME", home.c_str(), 1);
        if (configHome)
            setenv("XDG_CONFIG_HOME", configHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    ~ConfigPlace()
    {
        restore("HOME", home_);
        restore("XDG_CONFIG_HOME", configHome_);
    }
    ConfigPlace(const ConfigPlace&) = delete;
    ConfigPlace& operator=(const ConfigPlace&) = delete;

private:
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    static std::optional<std::string> valueOf(const char* value)
    {
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    std::optional<std::string> home_ = valueOf(std::getenv("HOME"));
    std::optional<std::string> configHome_ = valueOf(std::getenv("XDG_CONFIG_HOME"));
};

// A new account (no ~/.config) or a $XDG_CONFIG_HOME whose folders do not exist yet: the start
// makes every folder up to the settings folder, each 0700, and the close saves the file. A
// folder that cannot be made (a file in the way) leaves nothing made or saved, silently.
TEST_F(SettingsTest, AFreshAccountGetsItsSettingsSaved)
{
    closeWindow();
    const fs::path home = configHome() / "home";
    struct Case {
        const char* name;
        std::optional<fs::path> configHome;
        std::vector<fs::path> made;   // the folders made, the settings folder last; none: nothing saved
        std::function<void()> plant = [] {};
    };
    const Case cases[] = {
        {"HOME an empty folder, XDG_CONFIG_HOME unset", std::nullopt,
         {home / ".config", home / ".config" / "Talvex Electronic"}},
        {"XDG_CONFIG_HOME under missing folders", home / "a" / "b",
         {home / "a", home / "a" / "b", home / "a" / "b" / "Talvex Electronic"}},
        {"a file where a folder of XDG_CONFIG_HOME belongs", home / "a" / "b", {},
         [&] { putFile(home / "a", "a file", 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        fs::create_directory(home);
        c.plant();
        FolderState expected = treeState(home);
        {
            const ConfigPlace place(home, c.configHome);
            openWindow();
            closeWindow();
        }
        const FolderState actual = treeState(home);
        for (const fs::path& folder : c.made) {
            const auto made = actual.find(folder);
            ASSERT_NE(made, actual.end()) << folder << " was not made";
            expected[folder] = {'d', 0700, ::geteuid(), made->second.inode, {}};
        }
        if (!c.made.empty()) {
            const fs::path file = c.made.back() / "Velmora.ini";
            const auto saved = actual.find(file);
            ASSERT_NE(saved, actual.end()) << "the settings were not saved";
            expected[file]
                = {'f', mode_t(0666 & ~currentUmask()), ::geteuid(), saved->second.inode, usualFile("COM3", "0")};
        }
        EXPECT_EQ(actual, expected);
        EXPECT_TRUE(dialogs.messages.empty());
    }
    openWindow();
}

// Start-up makes no folder through another user's link, as reading and writing follow none:
// with $XDG_CONFIG_HOME, or ~/.config, a link of another user to a folder, nothing appears in
// that folder. The same link of the user's own leads to the settings saved there.
TEST_F(SettingsTest, StartUpMakesNoFolderThroughAnotherUsersLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user (daemon)";
    const passwd* daemon = ::getpwnam("daemon");
    ASSERT_NE(daemon, nullptr);
    closeWindow();
    const fs::path home = configHome() / "home";
    const fs::path target = configHome() / "target";
    struct Case {
        const char* name;
        std::optional<fs::path> configHome;
        fs::path link;
        bool theirs;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME a link of another user", home / "config", home / "config", true},
        {"~/.config a link of another user", std::nullopt, home / ".config", true},
        {"XDG_CONFIG_HOME an own link", home / "config", home / "config", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& folder : {home, target}) {
            fs::remove_all(folder);
            fs::create_directory(folder);
        }
        fs::create_directory_symlink(target, c.link);
        if (c.theirs) {
            ASSERT_EQ(::lchown(c.link.c_str(), daemon->pw_uid, daemon->pw_gid), 0);
        }
        const FolderState before = treeState(target);
        {
            const ConfigPlace place(home, c.configHome);
            openWindow();
            closeWindow();
        }
        if (c.theirs) {
            EXPECT_EQ(treeState(target), before);
        } else {
            std::ifstream in(target / "Talvex Electronic" / "Velmora.ini", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), usualFile("COM3", "0"));
        }
    }
    openWindow();
}
