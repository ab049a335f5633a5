#include "app/Startup.h"

#include "shared/ButtonKeys.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace app {

void initResources()
{
    registerResources();
}

void configureApplication(QApplication& application)
{
    initResources();
    QApplication::setApplicationName(QStringLiteral("Rotamondo"));
    QApplication::setOrganizationName(QStringLiteral("Officine Ventura Software"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/logo.svg")));
    // The program converts dates and numbers with its own rules ("dd/mm/yyyy",
    // decimal comma); the Italian locale gives the calendar and Qt's standard
    // dialogs their Italian names.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The main window is hidden after the password: the program ends only
    // through its own exit commands.
    QApplication::setQuitOnLastWindowClosed(false);
    installEnterPressesButtons(application);
    installCommandKeysBeforeBoxes(application);

    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace app
