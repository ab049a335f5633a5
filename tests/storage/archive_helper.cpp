// Works on one trip archive from a separate process, for the tests that run
// two copies of the program at once. Waits for a line on standard input
// before it starts, so that the test can start both copies together.
//
//   archive_helper append  <path> <tag> <count>   appends stressTrip(tag, 1..count)
//   archive_helper rewrite <path> <position> <count>
//                                                 rewrites the record at position with
//                                                 stressTrip("A", 0) and stressTrip("B", 0) in turn,
//                                                 writing a line to standard output after each
//   archive_helper increment <path> <position> <count>
//                                                 adds one to Km alla partenza of the record at
//                                                 position, count times, each time reading the
//                                                 record and writing it back only if unchanged,
//                                                 reading again when another copy came first;
//                                                 prints how many writes were refused
//   archive_helper import  <path> <tag> <count>   appends stressTrip(tag, 1..count) in one
//                                                 batch, pausing a moment every few records and
//                                                 writing a line to standard output once it began
//   archive_helper update  <path> <tag> <count>   rewrites records 1 to 3 with stressTrip("U", 1..3)
//                                                 and appends stressTrip(tag, 1..count), all in
//                                                 one batch, pausing as import does
//   archive_helper scan    <path> <ms per record> <milliseconds>
//                                                 scans the archive again and again for that
//                                                 long, each scan slowed down per record, so
//                                                 that it holds its shared lock a while
//
// With ROTAMONDO_ARCHIVE_SERVER set to a connection string, the archive at
// <path> is the table of the archive of that name on the server, the
// folder of <path> being the program folder.

#include "StressRecord.h"
#include "storage/ArchiveServer.h"
#include "storage/ProgramFolder.h"
#include "storage/RecordArchive.h"

#include <QFileInfo>

#include <QCoreApplication>
#include <QStringList>

#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

int failed(const ArchiveError& error)
{
    std::fprintf(stderr, "%s: %s (kind %d)\n", qPrintable(error.fileName()), qPrintable(error.detail()),
                 static_cast<int>(error.kind()));
    return 1;
}

// One user action: open, write, close.
ArchiveError appendOnce(const QString& path, const QByteArray& record)
{
    RecordArchive archive(path, TSchedaViaggio::Length);
    if (auto error = archive.open(); error.failed())
        return error;
    int position = 0;
    return archive.append(record, position);
}

ArchiveError rewriteOnce(const QString& path, int position, const QByteArray& record)
{
    RecordArchive archive(path, TSchedaViaggio::Length);
    if (auto error = archive.open(); error.failed())
        return error;
    return archive.write(position, record);
}

// One increment as a card window saves: read, change, write back only over
// the bytes read. Returns ArchiveError::Changed when another copy came first.
ArchiveError incrementOnce(const QString& path, int position)
{
    RecordArchive archive(path, TSchedaViaggio::Length);
    if (auto error = archive.open(); error.failed())
        return error;
    QByteArray loaded;
    if (auto error = archive.read(position, loaded); error.failed())
        return error;
    TSchedaViaggio trip = TSchedaViaggio::decode(loaded);
    trip[TSchedaViaggio::KmPartenza] = QString::number(trip[TSchedaViaggio::KmPartenza].toInt() + 1);
    return archive.writeIfUnchanged(position, loaded, trip.encode());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr,
                     "usage: archive_helper append|rewrite|increment|import|update|scan <path> <tag|position|pause> "
                     "<count|milliseconds>\n");
        return 2;
    }
    const QString& mode = args[1];
    const QString& path = args[2];
    const int count = args[4].toInt();
    if (const QByteArray server = qgetenv("ROTAMONDO_ARCHIVE_SERVER"); !server.isEmpty()) {
        storage::setArchiveServer(QString::fromUtf8(server));
        storage::setProgramFolder(QFileInfo(path).absolutePath());
    }

    std::string go;
    std::getline(std::cin, go);

    if (mode == QLatin1String("append")) {
        for (int sequence = 1; sequence <= count; ++sequence)
            if (auto error = appendOnce(path, stressTrip(args[3], sequence).encode()); error.failed())
                return failed(error);
        return 0;
    }
    if (mode == QLatin1String("rewrite")) {
        const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
        const QByteArray b = stressTrip(QStringLiteral("B"), 0).encode();
        for (int i = 0; i < count; ++i) {
            if (auto error = rewriteOnce(path, args[3].toInt(), i % 2 ? b : a); error.failed())
                return failed(error);
            std::printf("%d\n", i);
            std::fflush(stdout);
        }
        return 0;
    }
    if (mode == QLatin1String("import")) {
        RecordArchive archive(path, TSchedaViaggio::Length);
        if (auto error = archive.open(); error.failed())
            return failed(error);
        int first = 0;
        const QString tag = args[3];
        const auto fill = [&](qint64 i, char* data) {
            const QByteArray record = stressTrip(tag, static_cast<int>(i + 1)).encode();
            std::memcpy(data, record.constData(), static_cast<std::size_t>(record.size()));
            if (i == 0) {
                std::printf("begun\n");
                std::fflush(stdout);
            }
            if (i % 16 == 15)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        if (auto error = archive.appendAll(count, fill, first); error.failed())
            return failed(error);
        return 0;
    }
    if (mode == QLatin1String("update")) {
        RecordArchive archive(path, TSchedaViaggio::Length);
        if (auto error = archive.open(); error.failed())
            return failed(error);
        int first = 0;
        const QString tag = args[3];
        const auto change = [](qint64 i, char* data) {
            const QByteArray record = stressTrip(QStringLiteral("U"), static_cast<int>(i + 1)).encode();
            std::memcpy(data, record.constData(), static_cast<std::size_t>(record.size()));
            if (i == 0) {
                std::printf("begun\n");
                std::fflush(stdout);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        const auto fill = [&](qint64 i, char* data) {
            const QByteArray record = stressTrip(tag, static_cast<int>(i + 1)).encode();
            std::memcpy(data, record.constData(), static_cast<std::size_t>(record.size()));
            if (i % 16 == 15)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        if (auto error = archive.writeAll({1, 2, 3}, change, count, fill, first); error.failed())
            return failed(error);
        return 0;
    }
    if (mode == QLatin1String("increment")) {
        int refused = 0;
        for (int done = 0; done < count;) {
            const ArchiveError error = incrementOnce(path, args[3].toInt());
            if (error.kind() == ArchiveError::Changed)
                ++refused;
            else if (error.failed())
                return failed(error);
            else
                ++done;
        }
        std::printf("%d\n", refused);
        return 0;
    }
    if (mode == QLatin1String("scan")) {
        const auto pause = std::chrono::milliseconds(args[3].toInt());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < count) {
            RecordArchive archive(path, TSchedaViaggio::Length);
            if (auto error = archive.open(); error.failed())
                return failed(error);
            if (auto error = archive.scan([pause](int, const char*) {
                    std::this_thread::sleep_for(pause);
                    return true;
                });
                error.failed())
                return failed(error);
        }
        return 0;
    }
    return 2;
}
