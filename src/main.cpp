#include "app/Startup.h"
#include "app/Windows.h"
#include "app/core/CommandLine.h"
#include "backup/core/InUse.h"
#include "backup/core/Restore.h"
#include "shared/core/Environment.h"
#include "shared/core/Settings.h"
#include "storage/StoredFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// The options of the command line run on a console application: no display is
// needed and no window is ever made.
int runCommandLine(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    settings::useArchiveServer();
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    backup::settleInterruptedRestore();
    return cli::run(QCoreApplication::arguments().mid(1), out, err);
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (cli::wantsCommandLine(arguments))
        return runCommandLine(argc, argv);

    QApplication application(argc, argv);
    settings::useArchiveServer();
    // The documents opened from the server in earlier sessions: a copy written
    // in the last day may still be open in the program that shows it (or saved
    // there a moment ago), so only older ones go.
    storage::files::removeLocalCopies(env::now().addDays(-1));
    // A restore that stopped half way is completed before anything reads the data.
    backup::settleInterruptedRestore();
    // Seen by the other copies of the program, which restore nothing meanwhile.
    const auto inUse = backup::InUse::announce();
    app::configureApplication(application);
    app::showAccessWindow();
    const int code = application.exec();
    app::backupAtClose();
    app::destroyWindows();
    return code;
}
