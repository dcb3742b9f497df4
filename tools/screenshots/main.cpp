// Saves one picture of the main window per page: velmora-screenshots <folder>.
// Dialogs are never shown; the window is built, started and closed as the tool itself does.
#include "app/layout_table.h"
#include "app/main_window.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/units.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

namespace {
// Five rounds of event processing, each followed by a 40 ms wait, let the new page lay out and
// paint before it is grabbed.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTimer wait;
        wait.setSingleShot(true);
        QEventLoop loop;
        QObject::connect(&wait, &QTimer::timeout, &loop, &QEventLoop::quit);
        wait.start(40);
        loop.exec();
    }
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-screenshots <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // A missing folder is created along with any missing parents.
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    ConsoleDialogService dialogs;
    MainWindow window(dialogs);
    window.show();
    auto& pages = findUnit<QTabWidget>(window, "高级选择夹1");
    for (int page = 0; page < pages.count(); ++page) {
        // Each tab is shown in turn, and only after settling is the whole window grabbed.
        pages.setCurrentIndex(page);
        settle();
        // Numbering starts at page-1.png.
        const QString file = folder.filePath(QStringLiteral("page-%1.png").arg(page + 1));
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    window.close();
    return 0;
}
