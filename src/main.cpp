#include "app/Password.h"
#include "app/Startup.h"
#include "app/Windows.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::configureApplication(application);
    app::createWindows();
    app::frmPassword->show();
    const int code = application.exec();
    app::destroyWindows();
    return code;
}
