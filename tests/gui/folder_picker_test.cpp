// The real folder picker: it opens at the user's home folder with the file system's root in its
// side bar, lists folders only, and gives the chosen folder or nothing when cancelled.
#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {
struct PickerSeen {
    QString title;
    QString startFolder;
    QList<QUrl> sidebar;
    bool foldersOnly = false;
};

// Runs the picker; once it is open, notes what it shows and answers it with `answer`.
std::optional<QString> browseAndAnswer(PickerSeen& seen, const std::function<void(QFileDialog&)>& answer)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (picker == nullptr)
            return;
        poll.stop();
        seen = {picker->windowTitle(), picker->directory().absolutePath(), picker->sidebarUrls(),
                picker->fileMode() == QFileDialog::Directory && picker->testOption(QFileDialog::ShowDirsOnly)};
        answer(*picker);
    });
    poll.start(10);
    QtDialogService dialogs;
    return dialogs.browseForFolder();
}
} // namespace

TEST(FolderPickerTest, StartsAtHomeWithTheRootAtHandAndGivesTheChosenFolder)
{
    QTemporaryDir chosen;
    ASSERT_TRUE(chosen.isValid());
    struct Case {
        const char* what;
        std::function<void(QFileDialog&)> answer;
        std::optional<QString> result;
    };
    const Case cases[] = {
        {"cancelled", [](QFileDialog& picker) { picker.reject(); }, std::nullopt},
        {"folder chosen",
         [&](QFileDialog& picker) {
             // As a user does: open the folder, then press the choose button with nothing typed.
             // Selecting its name in the parent's list would depend on the parent being listed,
             // which the dialog does in the background.
             picker.setDirectory(chosen.path());
             QMetaObject::invokeMethod(&picker, "accept");
         },
         QDir(chosen.path()).absolutePath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickerSeen seen;
        EXPECT_EQ(browseAndAnswer(seen, c.answer), c.result);
        EXPECT_EQ(seen.title.toStdString(), "保存位置");
        EXPECT_EQ(seen.startFolder.toStdString(), QDir::homePath().toStdString());
        EXPECT_TRUE(seen.sidebar.contains(QUrl::fromLocalFile(QDir::rootPath())));
        EXPECT_TRUE(seen.foldersOnly);
    }
}
