// Saves trips from a separate process, for the test that takes a backup while
// other copies of the program work. Waits for a line on standard input, then
// writes a line to standard output after each save has been reported done.
//
//   backup_helper append  <path> <tag> <count>       appends stressTrip(tag, 1..count)
//   backup_helper rewrite <path> <position> <count>  rewrites the record at position with
//                                                    stressTrip("A", 0) and stressTrip("B", 0) in turn

#include "StressRecord.h"
#include "storage/RecordArchive.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: backup_helper append|rewrite <path> <tag|position> <count>\n");
        return 2;
    }
    const bool append = args[1] == QLatin1String("append");
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    const QByteArray b = stressTrip(QStringLiteral("B"), 0).encode();
    std::string go;
    std::getline(std::cin, go);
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
