// Which files are read and which may be replaced, and what a replacement leaves on disk.
#include "folder_state.h"

#include "platform/files/small_file.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

class SmallFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable buffer;
        // data() on a non-const std::string gives one.
        std::string pattern = (fs::temp_directory_path() / "velmora-small-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // canonical resolves any link in the temporary path, so the paths that fs::canonical(file)
        // gives later start with folder exactly as stored here.
        folder = fs::canonical(pattern);
        other = folder / "other";
        file = folder / "settings.ini";
        // With the umask at 022, a file that replace creates gets 0666 & ~022 = 0644, the mode the
        // expected state uses for a new file.
        oldUmask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(oldUmask);
        // remove_all deletes links themselves without following them, so nothing in other targets
        // outside folder is touched.
        fs::remove_all(folder);
    }

    // Empties both folders.
    void reset()
    {
        // This also removes "other", which is made again empty, so every case starts from a folder
        // holding only "other".
        for (const auto& item : fs::directory_iterator(folder))
            fs::remove_all(item.path());
        fs::create_directory(other);
    }

    FolderState state() const { return treeState(folder); }

    fs::path folder;
    fs::path other;
    fs::path file;
    // umask is process-wide, so the value from before SetUp is kept here and put back by TearDown.
    mode_t oldUmask = 0;
};

TEST_F(SmallFileTest, WhatIsReadAndWhatIsReplaced)
{
    // atBound is exactly kMaxBytes long; one byte more makes the over-the-bound case.
    const std::string atBound(SmallFile::kMaxBytes, 'x');
    const bool superuser = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::function<void()> plant;
        // nullopt means the file is not read at all, unlike the empty file, whose contents are "".
        std::optional<std::string> contents;
        bool replaceable;
        bool superuserOnly = false;   // only the superuser can give files to another user
    };
    const Case cases[] = {
        {"missing", [] {}, std::nullopt, true},
        {"usual file", [&] { putFile(file, "abc", 0640); }, "abc", true},
        {"empty file", [&] { putFile(file, "", 0600); }, "", true},
        {"exactly at the bound", [&] { putFile(file, atBound, 0644); }, atBound, true},
        {"one byte over the bound", [&] { putFile(file, atBound + "x", 0644); }, std::nullopt, false},
        {"unreadable (000)", [&] { putFile(file, "abc", 0000); }, std::nullopt, false},
        {"write-only (0200)", [&] { putFile(file, "abc", 0200); }, std::nullopt, false},
        {"read-only (0444)", [&] { putFile(file, "abc", 0444); }, "abc", false},
        {"folder", [&] { fs::create_directory(file); }, std::nullopt, false},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, std::nullopt, false},
        {"relative link into another folder",
         [&] {
             putFile(other / "target.ini", "abc", 0604);
             // A relative target is resolved against the link's own folder, giving
             // folder/other/target.ini.
             fs::create_symlink("other/target.ini", file);
         },
         "abc", true},
        {"link to a link", [&] {
             putFile(other / "target.ini", "abc", 0600);
             fs::create_symlink(other / "target.ini", other / "inner");
             fs::create_symlink(other / "inner", file);
         },
         "abc", true},
        {"link whose target is missing", [&] { fs::create_symlink(other / "none.ini", file); }, std::nullopt, false},
        {"link to a read-only file", [&] {
             putFile(other / "target.ini", "abc", 0444);
             fs::create_symlink(other / "target.ini", file);
         },
         "abc", false},
        {"file of another owner", [&] {
             putFile(file, "abc", 0644);
             // Giving a file to uid and gid 65534 needs the superuser, hence the superuserOnly
             // flag on this case.
             ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
         },
         "abc", true, true},
        {"link of another owner", [&] {
             putFile(other / "target.ini", "abc", 0644);
             fs::create_symlink(other / "target.ini", file);
             // lchown changes the owner of the link, not its target: the target stays the user's,
             // yet nothing is read or replaced.
             ASSERT_EQ(::lchown(file.c_str(), 65534, 65534), 0);
         },
         std::nullopt, false, true},
        {"own link to a link of another owner", [&] {
             putFile(other / "target.ini", "abc", 0644);
             fs::create_symlink(other / "target.ini", other / "inner");
             ASSERT_EQ(::lchown((other / "inner").c_str(), 65534, 65534), 0);
             fs::create_symlink(other / "inner", file);
         },
         std::nullopt, false, true},
        {"own link through a folder link of another owner", [&] {
             fs::create_directory(other / "real");
             putFile(other / "real" / "target.ini", "abc", 0644);
             fs::create_directory_symlink(other / "real", other / "dir");
             ASSERT_EQ(::lchown((other / "dir").c_str(), 65534, 65534), 0);
             fs::create_symlink(other / "dir" / "target.ini", file);
         },
         std::nullopt, false, true},
        {"own link through an own folder link", [&] {
             fs::create_directory(other / "real");
             putFile(other / "real" / "target.ini", "abc", 0644);
             fs::create_directory_symlink("real", other / "dir");
             // The kernel resolves dir first, so dir/.. is other, not folder; the path then goes
             // on to other/real/target.ini.
             fs::create_symlink("other/dir/../real/./target.ini", file);
         },
         "abc", true},
    };
    for (const Case& c : cases) {
        // Cases that need chown are skipped rather than failed when the test runs as an ordinary
        // user.
        if (c.superuserOnly && !superuser)
            continue;
        SCOPED_TRACE(c.name);
        reset();
        c.plant();
        // The SmallFile is built after plant, so it sees the tree as planted.
        const SmallFile small(file);
        EXPECT_EQ(small.contents(), c.contents);
        EXPECT_EQ(small.replaceable(), c.replaceable);

        // Replacing changes the bytes of the file the link leads to and nothing else: the
        // mode and owner stay, a new file gets 0666 less the umask.
        const FolderState before = state();
        FolderState expected = before;
        if (c.replaceable) {
            // When the file resolves, the change is expected on the target the links lead to; in
            // the missing case it is expected on settings.ini itself.
            const fs::path target = fs::exists(file) ? fs::canonical(file) : file;
            const auto old = before.find(target);
            // An existing target keeps its mode and owner; a new one is a plain file, 0644, owned
            // by the effective user.
            expected[target] = old != before.end() ? old->second : EntryState{'f', 0644, ::geteuid(), 0, {}};
            expected[target].data = "new";
        }
        EXPECT_EQ(small.replace("new"), c.replaceable);
        const FolderState after = state();
        // The path is resolved again here because in the missing case the file exists only after
        // replace.
        if (c.replaceable)
            takeNewInode(expected, after, fs::exists(file) ? fs::canonical(file) : file);
        // Every other entry in the tree, links and other included, must be exactly as before.
        EXPECT_EQ(after, expected);
    }
}

TEST_F(SmallFileTest, AReplacementThatFailsChangesNothing)
{
    // A write cut short (the file size limit stands in for a full disk).
    reset();
    putFile(file, "old", 0640);
    const FolderState before = state();
    {
        const SmallFile small(file);
        ASSERT_TRUE(small.replaceable());
        // Only the soft limit is lowered to 4 bytes and the hard limit is kept, so the old limit
        // can be put back without privilege.
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit small4{4, limit.rlim_max};
        // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; while it is
        // ignored, the write fails with EFBIG instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small4), 0);
        // These 22 bytes are over the 4-byte limit, so the write is cut short.
        const bool replaced = small.replace("longer than four bytes");
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldHandler);
        // This is checked only after the limit and the handler are back.
        EXPECT_FALSE(replaced);
    }
    // The file must still hold "old", with the same mode, and nothing must be left beside it.
    EXPECT_EQ(state(), before);

    // Contents the next read would refuse as too large; as many as it takes are written.
    {
        const SmallFile small(file);
        ASSERT_TRUE(small.replaceable());
        // Contents of kMaxBytes + 1 are refused without touching the disk. kMaxBytes is accepted
        // and read back, so the write bound and the read bound are the same.
        EXPECT_FALSE(small.replace(std::string(SmallFile::kMaxBytes + 1, 'x')));
        EXPECT_EQ(state(), before);
        EXPECT_TRUE(small.replace(std::string(SmallFile::kMaxBytes, 'x')));
        EXPECT_EQ(SmallFile(file).contents(), std::string(SmallFile::kMaxBytes, 'x'));
    }
    reset();
    putFile(file, "old", 0640);
    const FolderState again = state();

    // A missing folder is not made.
    const SmallFile nowhere(folder / "missing" / "settings.ini");
    // The "missing" parent is not created, so the replace fails.
    EXPECT_FALSE(nowhere.replace("new"));
    EXPECT_EQ(state(), again);

    // A folder this user may not write (the superuser may write any folder).
    if (::geteuid() != 0) {
        ::chmod(folder.c_str(), 0555);
        // replaceable judges the file alone and stays true. replace still fails, because it must
        // also write in the folder, and 0555 forbids that.
        const SmallFile locked(file);
        EXPECT_TRUE(locked.replaceable());
        EXPECT_FALSE(locked.replace("new"));
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(state(), again);
    }
}

// Making the folders a file lives in: every missing one, each 0700 (a folder already there is
// left as it is), walking the path by the same rules as the file: through the user's own links,
// never through another user's link, never into a link's missing target, never past a file.
TEST_F(SmallFileTest, MissingFoldersAreMadeByTheSameWalk)
{
    const bool superuser = ::geteuid() == 0;
    const fs::path a = folder / "a";
    const fs::path link = folder / "link";
    struct Case {
        const char* name;
        std::function<void()> plant;
        fs::path asked;
        // This lists the folders expected to be newly made; folders already there and folders that
        // are refused are left out.
        std::vector<fs::path> made;
        bool leadsToAFolder;
        bool superuserOnly = false;   // only the superuser can give a link to another user
    };
    const Case cases[] = {
        {"three levels missing", [] {}, a / "b" / "c", {a, a / "b", a / "b" / "c"}, true},
        {"only the last missing", [&] { fs::create_directory(a); }, a / "b", {a / "b"}, true},
        {"all there", [&] { fs::create_directories(a / "b"); }, a / "b", {}, true},
        {"a file in the way", [&] { putFile(a, "x", 0644); }, a / "b" / "c", {}, false},
        {"a file where the last folder goes", [&] { putFile(a, "x", 0644); }, a, {}, false},
        {"through an own folder link", [&] { fs::create_directory_symlink(other, link); },
         link / "b" / "c", {other / "b", other / "b" / "c"}, true},
        {"the last name an own link to a folder", [&] { fs::create_directory_symlink(other, link); }, link, {}, true},
        {"an own link whose target is missing", [&] { fs::create_directory_symlink(other / "none", link); },
         link / "b", {}, false},
        {"the last name an own link whose target is missing",
         [&] { fs::create_directory_symlink(other / "none", link); }, link, {}, false},
        {"through a folder link of another owner", [&] {
             fs::create_directory_symlink(other, link);
             // A link of another owner is refused as the way to a folder even though its target,
             // other, belongs to the user.
             ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
         },
         link / "b", {}, false, true},
        {"the last name a link of another owner", [&] {
             fs::create_directory_symlink(other, link);
             ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
         },
         link, {}, false, true},
    };
    for (const Case& c : cases) {
        if (c.superuserOnly && !superuser)
            continue;
        SCOPED_TRACE(c.name);
        reset();
        c.plant();
        // The expected tree starts as the tree before the call, and each folder in made is then
        // added to it.
        FolderState expected = state();
        EXPECT_EQ(makeFolders(c.asked), c.leadsToAFolder);
        const FolderState after = state();
        for (const fs::path& made : c.made) {
            const auto now = after.find(made);
            ASSERT_NE(now, after.end()) << made << " was not made";
            // A made folder must be 0700 and owned by the effective user. Its inode cannot be
            // known beforehand, so it is taken from the tree after the call.
            expected[made] = {'d', 0700, ::geteuid(), now->second.inode, {}};
        }
        // Equality also proves that nothing else changed: a file in the way stays a file, and no
        // folder appears behind a refused link.
        EXPECT_EQ(after, expected);
    }
}
