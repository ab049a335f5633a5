// A backup of a generated fleet against a plain copy of the same files, and
// what a writer on another workstation waits meanwhile.
//
//   rotamondo_bench_backup [VEHICLES TRIPS]     (default 100000 vehicles, 1000000 trips)
//
// The plain copy reads each data file and writes it into another folder, then
// puts it on the disk, as a careful copy by hand would. The backup does what
// the program does: each archive copied under its lock into the zip, SHA-256
// of every file, the zip put on the disk, read back and checked, renamed.
// While the backup runs, another open of the trip register (as another copy of
// the program would) appends a trip, waits 20 ms, and again, timing each save.
// Figures are the best of three runs; the ratio is judged against 2.

#include "ArchiveGenerator.h"
#include "backup/core/BackupFile.h"
#include "shared/core/Environment.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaViaggio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

namespace {

bool plainCopy(const QString& from, const QStringList& files, const QString& to)
{
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (const QString& name : files) {
        QFile in(from + QLatin1Char('/') + name);
        QFile out(to + QLatin1Char('/') + name);
        QDir().mkpath(QFileInfo(out.fileName()).path());
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        for (qint64 n; (n = in.read(block.data(), block.size())) > 0;)
            if (out.write(block.constData(), n) != n)
                return false;
        if (!out.flush() || ::fsync(out.handle()) != 0)
            return false;
    }
    return true;
}

// Appends trips to `path` until told to stop, as another workstation saving;
// keeps the longest and the total time a save took.
class Writer {
public:
    explicit Writer(const QString& path)
        : thread_([this, path] {
              const QByteArray trip(TSchedaViaggio::Length, 'w');
              while (!stop_) {
                  QElapsedTimer clock;
                  clock.start();
                  RecordArchive archive(path, TSchedaViaggio::Length);
                  int position = 0;
                  const bool ok = archive.open().ok() && archive.append(trip, position).ok();
                  archive.close();
                  const double ms = clock.nsecsElapsed() / 1e6;
                  if (!ok)
                      ++failed_;
                  longest_ = std::max(longest_, ms);
                  total_ += ms;
                  ++saves_;
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    { }
    ~Writer() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    double longest() const { return longest_; }
    double mean() const { return saves_ ? total_ / saves_ : 0; }
    int saves() const { return saves_; }
    int failed() const { return failed_; }

private:
    std::atomic<bool> stop_ = false;
    double longest_ = 0;
    double total_ = 0;
    int saves_ = 0;
    int failed_ = 0;
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int vehicles = args.size() > 2 ? args[1].toInt() : 100000;
    const int trips = args.size() > 2 ? args[2].toInt() : 1000000;

    QTemporaryDir folder;
    QTemporaryDir copies;
    generator::Options options;
    options.folder = folder.path();
    options.vehicles = vehicles;
    options.trips = trips;
    options.costsOfVehicle1 = std::max(1, trips / 10);
    if (!generator::generate(options)) {
        std::fprintf(stderr, "cannot fill %s\n", qPrintable(folder.path()));
        return 1;
    }
    EnvironmentOverride env(folder.path());
    QStringList folders;
    QStringList files;
    backup::listData(folder.path(), copies.path(), folders, files);
    qint64 bytes = 0;
    for (const QString& name : files)
        bytes += QFileInfo(folder.filePath(name)).size();

    double copyBest = 1e30;
    double backupBest = 1e30;
    double waitLongest = 0;
    double waitMean = 0;
    int saves = 0;
    qint64 zipBytes = 0;
    for (int run = 0; run < 3; ++run) {
        const QString target = copies.filePath(QStringLiteral("copia%1").arg(run));
        QElapsedTimer clock;
        clock.start();
        if (!plainCopy(folder.path(), files, target))
            return 1;
        copyBest = std::min(copyBest, clock.nsecsElapsed() / 1e6);
        QDir(target).removeRecursively();

        const QString zip = copies.filePath(QStringLiteral("copia%1.zip").arg(run));
        Writer writer(folder.filePath(QStringLiteral("Registro_Viaggi.pro")));
        clock.restart();
        const backup::Outcome made = backup::createBackup(zip);
        const double ms = clock.nsecsElapsed() / 1e6;
        writer.stop();
        if (!made.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(made.message));
            return 1;
        }
        if (writer.failed() > 0) {
            std::fprintf(stderr, "%d saves of the other workstation failed\n", writer.failed());
            return 1;
        }
        if (ms < backupBest) {
            backupBest = ms;
            waitLongest = writer.longest();
            waitMean = writer.mean();
            saves = writer.saves();
        }
        zipBytes = QFileInfo(zip).size();
        QFile::remove(zip);
    }
    std::printf("%d vehicles, %d trips: %d files, %.1f MB of data, backup %.1f MB\n", vehicles, trips,
                int(files.size()), bytes / 1e6, zipBytes / 1e6);
    std::printf("plain copy %.1f ms, backup %.1f ms, ratio %.2f (aim: at most 2)\n", copyBest, backupBest,
                backupBest / copyBest);
    std::printf("another workstation saved %d trips meanwhile: longest save %.1f ms, mean %.1f ms\n", saves,
                waitLongest, waitMean);
    return 0;
}
