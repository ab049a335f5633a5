// Puts the record archive under the load of several copies of the program and
// of crashes, and checks that no record is lost or torn:
//
//   rotamondo_stress append  PROCESSES RECORDS   each process appends RECORDS records
//   rotamondo_stress rewrite WRITERS SCANNERS SECONDS
//                                                writers rewrite random records while scanners
//                                                read the whole archive and check every record
//   rotamondo_stress crash   KILLS               a writer rewriting random records is killed
//                                                (SIGKILL) at a random moment, KILLS times; after
//                                                each kill every record must be whole and every
//                                                save the writer reported must be there
//
// Every test record carries its writer, its position, a sequence number and a
// checksum of all its bytes, so a record mixed from two writes never passes.
// The processes are copies of this program started in hidden child modes.
#include "storage/ArchiveFile.h"
#include "storage/Journal.h"
#include "storage/RecordArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// As long as a trip record: it crosses page boundaries like the real ones.
constexpr int kLength = 3378;
constexpr int kRecords = 200; // the archive rewritten by the rewrite and crash modes

struct Stamp {
    quint32 writer = 0;
    quint32 position = 0;
    quint64 sequence = 0;
};

QByteArray makeRecord(const Stamp& stamp)
{
    QByteArray r(kLength, Qt::Uninitialized);
    char* p = r.data();
    qToLittleEndian<quint32>(stamp.writer, p);
    qToLittleEndian<quint32>(stamp.position, p + 4);
    qToLittleEndian<quint64>(stamp.sequence, p + 8);
    quint64 x = stamp.sequence * 0x9E3779B97F4A7C15ULL + stamp.writer * 131 + stamp.position;
    for (int i = 16; i < kLength - 8; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        p[i] = static_cast<char>(x);
    }
    qToLittleEndian<quint64>(journal::checksum(p, kLength - 8), p + kLength - 8);
    return r;
}

// The stamp of a whole record; nothing for a torn one.
bool readStamp(const char* p, Stamp& stamp)
{
    if (qFromLittleEndian<quint64>(p + kLength - 8) != journal::checksum(p, kLength - 8))
        return false;
    stamp.writer = qFromLittleEndian<quint32>(p);
    stamp.position = qFromLittleEndian<quint32>(p + 4);
    stamp.sequence = qFromLittleEndian<quint64>(p + 8);
    return true;
}

void report(const char* format, auto... values)
{
    std::printf(format, values...);
    std::fflush(stdout);
}

// ---------------------------------------------------------------- children

int childAppend(const QString& path, quint32 writer, int count)
{
    int failures = 0;
    for (int i = 1; i <= count; ++i) {
        RecordArchive archive(path, kLength);
        int position = 0;
        if (archive.open().failed() || archive.append(makeRecord({writer, 0, quint64(i)}), position).failed())
            ++failures;
    }
    report("failures %d\n", failures);
    return 0;
}

// Rewrites random records until the time is up (or forever, for the crash
// mode), reporting every save once it is done: "saved POSITION SEQUENCE".
int childRewrite(const QString& path, quint32 writer, quint64 firstSequence, qint64 milliseconds, bool tellEach)
{
    QElapsedTimer clock;
    clock.start();
    int writes = 0;
    int lockFailures = 0;
    int otherFailures = 0;
    quint64 sequence = firstSequence;
    while (milliseconds < 0 || clock.elapsed() < milliseconds) {
        const auto position = static_cast<quint32>(QRandomGenerator::global()->bounded(1, kRecords + 1));
        RecordArchive archive(path, kLength);
        ArchiveError error = archive.open();
        if (error.ok())
            error = archive.write(static_cast<int>(position), makeRecord({writer, position, sequence}));
        if (error.failed()) {
            ++(error.kind() == ArchiveError::Locked ? lockFailures : otherFailures);
            continue;
        }
        if (tellEach)
            report("saved %u %llu\n", position, static_cast<unsigned long long>(sequence));
        ++sequence;
        ++writes;
    }
    report("writes %d lockfailures %d otherfailures %d\n", writes, lockFailures, otherFailures);
    return 0;
}

int childScan(const QString& path, qint64 milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    int scans = 0;
    int torn = 0;
    int lockFailures = 0;
    while (clock.elapsed() < milliseconds) {
        RecordArchive archive(path, kLength);
        ArchiveError error = archive.open();
        if (error.ok())
            error = archive.scan([&](int position, const char* data) {
                Stamp stamp;
                if (!readStamp(data, stamp) || (stamp.position != 0 && int(stamp.position) != position))
                    ++torn;
                return true;
            });
        if (error.kind() == ArchiveError::Locked)
            ++lockFailures;
        ++scans;
    }
    report("scans %d torn %d lockfailures %d\n", scans, torn, lockFailures);
    return 0;
}

// ---------------------------------------------------------------- parent

QStringList g_self;

std::unique_ptr<QProcess> startChild(const QStringList& arguments)
{
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(g_self.first(), arguments);
    child->waitForStarted();
    return child;
}

// The numbers after each word of a child's last line ("writes 5 torn 0").
QMap<QString, qint64> totals(QProcess& child)
{
    child.waitForFinished(-1);
    QMap<QString, qint64> out;
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    const QList<QByteArray> words = lines.last().split(' ');
    for (qsizetype i = 0; i + 1 < words.size(); i += 2)
        out[QString::fromLatin1(words[i])] = words[i + 1].toLongLong();
    return out;
}

void seedArchive(const QString& path)
{
    QFile::remove(path);
    QFile::remove(journal::pathFor(path));
    RecordArchive archive(path, kLength);
    archive.open();
    for (quint32 p = 1; p <= kRecords; ++p) {
        int position = 0;
        archive.append(makeRecord({0, p, 0}), position);
    }
}

int runAppend(const QString& path, int processes, int count)
{
    QFile::remove(path);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 1; i <= processes; ++i)
        children.push_back(
            startChild({QStringLiteral("child-append"), path, QString::number(i), QString::number(count)}));
    qint64 failures = 0;
    for (auto& child : children)
        failures += totals(*child).value(QStringLiteral("failures"));
    const double seconds = clock.elapsed() / 1000.0;

    // Every writer's records, all there, each whole, each writer's in its order.
    std::vector<quint64> last(static_cast<std::size_t>(processes) + 1, 0);
    qint64 records = 0, torn = 0, outOfOrder = 0;
    RecordArchive archive(path, kLength);
    archive.open();
    archive.scan([&](int, const char* data) {
        ++records;
        Stamp stamp;
        if (!readStamp(data, stamp) || stamp.writer < 1 || stamp.writer > quint32(processes)) {
            ++torn;
            return true;
        }
        if (stamp.sequence != last[stamp.writer] + 1)
            ++outOfOrder;
        last[stamp.writer] = stamp.sequence;
        return true;
    });
    const qint64 expected = qint64(processes) * count;
    const qint64 lost = expected - records + torn;
    report("append: %d processes x %d records in %.1f s: %lld records, %lld lost, %lld torn, %lld out of order, "
           "%lld appends failed\n",
           processes, count, seconds, static_cast<long long>(records), static_cast<long long>(lost),
           static_cast<long long>(torn), static_cast<long long>(outOfOrder), static_cast<long long>(failures));
    return lost == 0 && torn == 0 && outOfOrder == 0 && failures == 0 ? 0 : 1;
}

int runRewrite(const QString& path, int writers, int scanners, int seconds)
{
    seedArchive(path);
    const QString ms = QString::number(qint64(seconds) * 1000);
    std::vector<std::unique_ptr<QProcess>> writing, scanning;
    for (int i = 1; i <= writers; ++i)
        writing.push_back(
            startChild({QStringLiteral("child-rewrite"), path, QString::number(i), QStringLiteral("1"), ms}));
    for (int i = 0; i < scanners; ++i)
        scanning.push_back(startChild({QStringLiteral("child-scan"), path, ms}));
    qint64 writes = 0, writeLockFailures = 0, otherFailures = 0, scans = 0, torn = 0, scanLockFailures = 0;
    for (auto& child : writing) {
        const auto t = totals(*child);
        writes += t.value(QStringLiteral("writes"));
        writeLockFailures += t.value(QStringLiteral("lockfailures"));
        otherFailures += t.value(QStringLiteral("otherfailures"));
    }
    for (auto& child : scanning) {
        const auto t = totals(*child);
        scans += t.value(QStringLiteral("scans"));
        torn += t.value(QStringLiteral("torn"));
        scanLockFailures += t.value(QStringLiteral("lockfailures"));
    }
    report("rewrite: %d writers and %d scanners for %d s: %lld rewrites, %lld scans (%lld records read), "
           "%lld torn, %lld writes failed for a lock, %lld scans failed for a lock, %lld other failures\n",
           writers, scanners, seconds, static_cast<long long>(writes), static_cast<long long>(scans),
           static_cast<long long>(scans * kRecords), static_cast<long long>(torn),
           static_cast<long long>(writeLockFailures), static_cast<long long>(scanLockFailures),
           static_cast<long long>(otherFailures));
    return torn == 0 && writeLockFailures == 0 && scanLockFailures == 0 && otherFailures == 0 ? 0 : 1;
}

int runCrash(const QString& path, int kills)
{
    seedArchive(path);
    std::vector<quint64> saved(kRecords + 1, 0); // the last reported save of each position
    quint64 nextSequence = 1;
    qint64 lost = 0, torn = 0, reported = 0, recovered = 0;
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < kills; ++k) {
        auto child = startChild({QStringLiteral("child-rewrite"), path, QStringLiteral("1"),
                                 QString::number(nextSequence), QStringLiteral("-1"), QStringLiteral("tell")});
        // Once it has saved, kill it at a random moment of its work.
        child->waitForReadyRead(-1);
        QElapsedTimer wait;
        wait.start();
        const int after = QRandomGenerator::global()->bounded(0, 25);
        while (wait.elapsed() < after)
            child->waitForReadyRead(after - static_cast<int>(wait.elapsed()));
        child->kill();
        child->waitForFinished(-1);
        for (const QByteArray& line : child->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() != 3 || words[0] != "saved")
                continue;
            const quint32 position = words[1].toUInt();
            const quint64 sequence = words[2].toULongLong();
            saved[position] = sequence;
            nextSequence = std::max(nextSequence, sequence + 2); // past the one in flight
            ++reported;
        }
        if (QFileInfo(journal::pathFor(path)).size() > 0)
            ++recovered;

        // The next open finishes what the killed writer left.
        RecordArchive archive(path, kLength);
        archive.open();
        int position = 0;
        archive.scan([&](int p, const char* data) {
            position = p;
            Stamp stamp;
            if (!readStamp(data, stamp) || int(stamp.position) != p) {
                ++torn;
                return true;
            }
            if (stamp.sequence < saved[static_cast<std::size_t>(p)])
                ++lost;                                          // a save the writer reported is not there
            saved[static_cast<std::size_t>(p)] = stamp.sequence; // the one in flight may have landed
            return true;
        });
        if (position != kRecords)
            ++lost;
    }
    report("crash: %d kills during rewrites in %.1f s: %lld saves reported, %lld journals finished after a "
           "kill, %lld lost, %lld torn\n",
           kills, clock.elapsed() / 1000.0, static_cast<long long>(reported), static_cast<long long>(recovered),
           static_cast<long long>(lost), static_cast<long long>(torn));
    return lost == 0 && torn == 0 ? 0 : 1;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: rotamondo_stress append PROCESSES RECORDS\n"
                 "       rotamondo_stress rewrite WRITERS SCANNERS SECONDS\n"
                 "       rotamondo_stress crash KILLS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_self = app.arguments();
    const QStringList a = app.arguments().mid(1);
    const QString mode = a.value(0);

    if (mode == QLatin1String("child-append") && a.size() == 4)
        return childAppend(a[1], a[2].toUInt(), a[3].toInt());
    if (mode == QLatin1String("child-rewrite") && a.size() >= 5)
        return childRewrite(a[1], a[2].toUInt(), a[3].toULongLong(), a[4].toLongLong(), a.size() == 6);
    if (mode == QLatin1String("child-scan") && a.size() == 3)
        return childScan(a[1], a[2].toLongLong());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stress.pro"));
    if (mode == QLatin1String("append") && a.size() == 3)
        return runAppend(path, a[1].toInt(), a[2].toInt());
    if (mode == QLatin1String("rewrite") && a.size() == 4)
        return runRewrite(path, a[1].toInt(), a[2].toInt(), a[3].toInt());
    if (mode == QLatin1String("crash") && a.size() == 2)
        return runCrash(path, a[1].toInt());
    return usage();
}
