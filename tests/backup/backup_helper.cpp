// Another copy of the program, in a process of its own, for the tests that
// take a backup while other copies save and that kill a restore half way.
// Waits for a line on standard input, then works; with
// ROTAMONDO_ARCHIVE_SERVER set to a connection string, on the archives of
// that server.
//
//   backup_helper append  <path> <tag> <count>       appends stressTrip(tag, 1..count), writing a line
//                                                    to standard output after each save reported done
//   backup_helper rewrite <path> <position> <count>  rewrites the record at position with
//                                                    stressTrip("A", 0) and stressTrip("B", 0) in turn
//   backup_helper restore <folder> <backup> <pause>  restores the backup into the program folder <folder>
//                                                    (or onto the server); once its progress passes
//                                                    <pause> it writes "pausa" and waits for another line

#include "StressRecord.h"
#include "backup/core/Restore.h"
#include "storage/ArchiveServer.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordArchive.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int restore(const QString& folder, const QString& path, double pause)
{
    storage::setProgramFolder(folder);
    bool paused = false;
    const backup::Outcome outcome = backup::restoreBackup(path, nullptr, [&](double fraction) {
        if (paused || fraction < pause)
            return;
        paused = true;
        std::printf("pausa\n");
        std::fflush(stdout);
        std::string more;
        std::getline(std::cin, more);
    });
    std::printf("%s\n", qPrintable(outcome.ok() ? QStringLiteral("fatto") : outcome.message));
    return outcome.ok() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr,
                     "usage: backup_helper append|rewrite|restore <path> <tag|position|backup> "
                     "<count|pause>\n");
        return 2;
    }
    if (const QByteArray server = qgetenv("ROTAMONDO_ARCHIVE_SERVER"); !server.isEmpty()) {
        storage::setArchiveServer(QString::fromUtf8(server));
        if (args[1] != QLatin1String("restore"))
            storage::setProgramFolder(QFileInfo(args[2]).absolutePath());
    }
    const bool append = args[1] == QLatin1String("append");
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    const QByteArray b = stressTrip(QStringLiteral("B"), 0).encode();
    std::string go;
    std::getline(std::cin, go);
    if (args[1] == QLatin1String("restore"))
        return restore(args[2], args[3], args[4].toDouble());
    for (int i = 1; i <= args[4].toInt(); ++i) {
        RecordArchive archive(args[2], TSchedaViaggio::Length);
        ArchiveError error = archive.open();
        int position = 0;
        if (error.ok())
            error = append ? archive.append(stressTrip(args[3], i).encode(), position)
                           : archive.write(args[3].toInt(), i % 2 ? b : a);
        if (error.failed()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(error.fileName()), qPrintable(error.detail()));
            return 1;
        }
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
