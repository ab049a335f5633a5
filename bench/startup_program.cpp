// The program's own start, as main() does it, timed to its first painted
// window (the access window).
#include "FirstPaint.h"

#include "app/Password.h"
#include "app/Startup.h"
#include "app/Windows.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::configureApplication(application);
    app::showAccessWindow();
    // Shown, not painted yet: painting happens in the event loop.
    app::frmPassword->installEventFilter(new FirstPaint(app::frmPassword));
    const int code = application.exec();
    app::destroyWindows();
    return code;
}
