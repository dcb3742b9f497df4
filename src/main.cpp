// programEntry: the application, the main window, the event loop; 0 whatever happened.
#include "app/main_window.h"
#include "platform/widgets/dialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QtDialogService dialogs;
    MainWindow window(dialogs);
    window.show();
    app.exec();
    return 0;
}
