// Entry point of the GUI test programs: one QApplication for all tests of the program.
#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

namespace {

// The clipboard and the X11 selection are one per display, shared by every test program on it:
// only a program that holds their lock (tests/CMakeLists.txt) may take them.
void failWhenTakenWithoutTheLock()
{
    if (qEnvironmentVariableIsSet("VELMORA_X11_SELECTION_LOCK"))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::changed, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Selection && clipboard->ownsSelection())
            ADD_FAILURE() << "took the X11 selection without the lock (x11_selection_tests in tests/CMakeLists.txt)";
        if (mode == QClipboard::Clipboard && clipboard->ownsClipboard())
            ADD_FAILURE() << "took the clipboard without the lock (x11_selection_tests in tests/CMakeLists.txt)";
    });
}

}   // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    failWhenTakenWithoutTheLock();
    return RUN_ALL_TESTS();
}
