// The record archive: creation, counting, reading, writing, appending and
// scanning; failures of the file system; locking against other opens of the
// file, in this process and in two real processes.

#include "StressRecord.h"
#include "shared/Environment.h"
#include "storage/ArchiveFile.h"
#include "storage/Journal.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TVoceCosto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;
using platform::ArchiveFile;
using platform::FaultInjector;

namespace {

QByteArray cost(int i)
{
    TVoceCosto c;
    c[TVoceCosto::Data] = QStringLiteral("10/03/2025");
    c[TVoceCosto::Causale] = QStringLiteral("Voce %1").arg(i);
    c[TVoceCosto::Importo] = QStringLiteral("%1,00").arg(i);
    return c.encode();
}

QByteArray costs(int first, int last)
{
    QByteArray out;
    for (int i = first; i <= last; ++i)
        out += cost(i);
    return out;
}

// Raw record i of length L: its number in the first bytes, then a pattern of it.
QByteArray rawRecord(int length, int i)
{
    QByteArray r(length, '\0');
    for (int j = 0; j < length; ++j)
        r[j] = static_cast<char>((i * 31 + j) & 0xFF);
    const QByteArray number = QByteArray::number(i);
    r.replace(0, number.size(), number);
    return r;
}

// Shortens the wait for a lock while it lives.
struct ShortLockTimeout {
    std::chrono::milliseconds previous = ArchiveFile::setLockTimeout(100ms);
    ~ShortLockTimeout() { ArchiveFile::setLockTimeout(previous); }
};

enum class Op { Open, Count, Read, Write, Append, Scan };

// Runs one operation on an open archive holding at least two records.
ArchiveError run(RecordArchive& archive, Op op)
{
    int n = 0;
    QByteArray record;
    switch (op) {
    case Op::Open:
        return archive.open();
    case Op::Count:
        return archive.count(n);
    case Op::Read:
        return archive.read(2, record);
    case Op::Write:
        return archive.write(2, cost(99));
    case Op::Append:
        return archive.append(cost(99), n);
    case Op::Scan:
        return archive.scan([](int, const char*) { return true; });
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(FaultInjector::Fault)
Q_DECLARE_METATYPE(ArchiveError::Kind)
Q_DECLARE_METATYPE(ArchiveFile::LockMode)

class TestStorageArchive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void openCreatesAnEmptyFileInTheProgramFolder();
    void absolutePathIsUsedAsGiven();
    void openNeverTruncates();
    void appendGivesConsecutivePositions();
    void appendOverwritesAnIncompleteTail();
    void writeReplacesOnlyItsRecord();
    void positionOutsideTheFileIsNotFound_data();
    void positionOutsideTheFileIsNotFound();
    void scanVisitsInOrderAndStopsWhenAsked();
    void scanCrossesBlockBoundaries_data();
    void scanCrossesBlockBoundaries();
    void unwritablePlaceFailsWithoutCreatingAnything_data();
    void unwritablePlaceFailsWithoutCreatingAnything();
    void injectedFaultGivesItsKind_data();
    void injectedFaultGivesItsKind();
    void failedAppendLeavesTheNextAppendInPlace();
    void shortAndInterruptedTransfersMoveWholeRecords_data();
    void shortAndInterruptedTransfersMoveWholeRecords();
    void closedArchiveFails();
    void recordOfTheWrongSizeIsRefused();
    void lockHeldByAnotherOpen_data();
    void lockHeldByAnotherOpen();
    void lockNeverCoversRecordBytes();
    void twoProcessesAppendWithoutLoss();
    void readerNeverSeesAHalfWrittenRecord();
    void journalLeftBehindIsSettled_data();
    void journalLeftBehindIsSettled();
    void rewriteLeavesAnEmptyJournal();
    void rewriteThatFailsBeforeTouchingTheRecordIsNotAppliedLater();
    void writerIsNotStarvedByScanners();
    void rewriterKilledAtRandomNeverTearsARecord();
    void recordCountReachesTheLargestPosition();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<EnvironmentOverride> env_;
};

void TestStorageArchive::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    env_ = std::make_unique<EnvironmentOverride>(dir_->path());
}

void TestStorageArchive::cleanup()
{
    env_.reset();
    dir_.reset();
}

void TestStorageArchive::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray TestStorageArchive::readFile(const QString& name) const
{
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestStorageArchive::openCreatesAnEmptyFileInTheProgramFolder()
{
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    QCOMPARE(archive.path(), path(QStringLiteral("Parco_Automezzi.pro")));
    QVERIFY(!QFile::exists(archive.path()));
    QVERIFY(archive.open().ok());
    QVERIFY(QFile::exists(archive.path()));
    QCOMPARE(QFileInfo(archive.path()).size(), 0);
    int n = -1;
    QVERIFY(archive.count(n).ok());
    QCOMPARE(n, 0);
    int visits = 0;
    QVERIFY(archive.scan([&](int, const char*) { return ++visits, true; }).ok());
    QCOMPARE(visits, 0);
}

void TestStorageArchive::absolutePathIsUsedAsGiven()
{
    QTemporaryDir elsewhere;
    const QString file = elsewhere.filePath(QStringLiteral("Costi_Veicolo_3.pro"));
    RecordArchive archive(file, TVoceCosto::Length);
    QCOMPARE(archive.path(), file);
    QVERIFY(archive.open().ok());
    QVERIFY(QFile::exists(file));
    QVERIFY(!QFile::exists(path(QStringLiteral("Costi_Veicolo_3.pro"))));
}

void TestStorageArchive::openNeverTruncates()
{
    const QByteArray bytes = costs(1, 2) + QByteArray(50, 'Z');
    writeFile(QStringLiteral("c.pro"), bytes);
    {
        RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
        QVERIFY(archive.open().ok());
        int n = 0;
        QVERIFY(archive.count(n).ok());
        QCOMPARE(n, 2); // the incomplete tail does not count
    }
    QCOMPARE(readFile(QStringLiteral("c.pro")), bytes);
}

void TestStorageArchive::appendGivesConsecutivePositions()
{
    for (int i = 1; i <= 3; ++i) {
        RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
        QVERIFY(archive.open().ok());
        int position = 0;
        QVERIFY(archive.append(cost(i), position).ok());
        QCOMPARE(position, i);
    }
    QCOMPARE(readFile(QStringLiteral("c.pro")), costs(1, 3));
}

void TestStorageArchive::appendOverwritesAnIncompleteTail()
{
    writeFile(QStringLiteral("c.pro"), costs(1, 2) + QByteArray(50, 'Z'));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    int position = 0;
    QVERIFY(archive.append(cost(3), position).ok());
    QCOMPARE(position, 3);
    archive.close();
    QCOMPARE(readFile(QStringLiteral("c.pro")), costs(1, 3));
}

void TestStorageArchive::writeReplacesOnlyItsRecord()
{
    writeFile(QStringLiteral("c.pro"), costs(1, 3));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    QVERIFY(archive.write(2, cost(9)).ok());
    QByteArray record;
    QVERIFY(archive.read(2, record).ok());
    QCOMPARE(record, cost(9));
    archive.close();
    QCOMPARE(readFile(QStringLiteral("c.pro")), cost(1) + cost(9) + cost(3));
}

void TestStorageArchive::positionOutsideTheFileIsNotFound_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("p");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray three = costs(1, 3);
    const QByteArray threeAndTail = three + QByteArray(100, 'Z');
    QTest::newRow("read 0") << Op::Read << 0 << three;
    QTest::newRow("read -1") << Op::Read << -1 << three;
    QTest::newRow("read after the last") << Op::Read << 4 << three;
    QTest::newRow("read the incomplete tail") << Op::Read << 4 << threeAndTail;
    QTest::newRow("read in an empty file") << Op::Read << 1 << QByteArray();
    QTest::newRow("write 0") << Op::Write << 0 << three;
    QTest::newRow("write after the last") << Op::Write << 4 << three;
    QTest::newRow("write far after the last") << Op::Write << 10 << three;
}

void TestStorageArchive::positionOutsideTheFileIsNotFound()
{
    QFETCH(Op, op);
    QFETCH(int, p);
    QFETCH(QByteArray, bytes);
    writeFile(QStringLiteral("c.pro"), bytes);
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    QByteArray record = "untouched";
    const ArchiveError error = op == Op::Read ? archive.read(p, record) : archive.write(p, cost(9));
    QCOMPARE(error.kind(), ArchiveError::NotFound);
    QCOMPARE(error.fileName(), archive.path());
    QCOMPARE(record, QByteArray("untouched"));
    archive.close();
    QCOMPARE(readFile(QStringLiteral("c.pro")), bytes);
}

void TestStorageArchive::scanVisitsInOrderAndStopsWhenAsked()
{
    writeFile(QStringLiteral("c.pro"), costs(1, 5) + QByteArray(10, 'Z'));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());

    QStringList seen;
    QVERIFY(archive.scan([&](int position, const char* data) {
        seen << QStringLiteral("%1:%2").arg(position).arg(TVoceCosto::read(data, TVoceCosto::Causale));
        return true;
    }).ok());
    QCOMPARE(seen, QStringList({QStringLiteral("1:Voce 1"), QStringLiteral("2:Voce 2"), QStringLiteral("3:Voce 3"),
                                QStringLiteral("4:Voce 4"), QStringLiteral("5:Voce 5")}));

    QList<int> visited;
    QVERIFY(archive.scan([&](int position, const char*) {
        visited << position;
        return position < 3;
    }).ok());
    QCOMPARE(visited, QList<int>({1, 2, 3}));
}

void TestStorageArchive::scanCrossesBlockBoundaries_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("records");
    // Large enough for several blocks of about a mebibyte, with a partial last block.
    QTest::newRow("cost records") << TVoceCosto::Length << 20003;
    QTest::newRow("trip records") << TSchedaViaggio::Length << 701;
}

void TestStorageArchive::scanCrossesBlockBoundaries()
{
    QFETCH(int, length);
    QFETCH(int, records);
    QByteArray bytes;
    bytes.reserve(qsizetype(length) * (records + 1));
    for (int i = 1; i <= records; ++i)
        bytes += rawRecord(length, i);
    writeFile(QStringLiteral("big.pro"), bytes + QByteArray(length / 2, 'Z'));

    RecordArchive archive(QStringLiteral("big.pro"), length);
    QVERIFY(archive.open().ok());
    int expected = 1;
    bool intact = true;
    QVERIFY(archive.scan([&](int position, const char* data) {
        intact = intact && position == expected
                 && std::memcmp(data, bytes.constData() + qsizetype(position - 1) * length, length) == 0;
        ++expected;
        return true;
    }).ok());
    QVERIFY(intact);
    QCOMPARE(expected - 1, records);
}

void TestStorageArchive::unwritablePlaceFailsWithoutCreatingAnything_data()
{
    QTest::addColumn<QString>("folder"); // relative to the temporary folder
    QTest::addColumn<QString>("fileInItsPlace");
    QTest::addColumn<QString>("folderInItsPlace");
    QTest::newRow("program folder is a file") << QStringLiteral("program") << QStringLiteral("program")
                                              << QString();
    QTest::newRow("program folder is missing") << QStringLiteral("gone/program") << QString() << QString();
    QTest::newRow("archive name is a folder") << QStringLiteral(".") << QString()
                                              << QStringLiteral("Parco_Automezzi.pro");
}

void TestStorageArchive::unwritablePlaceFailsWithoutCreatingAnything()
{
    QFETCH(QString, folder);
    QFETCH(QString, fileInItsPlace);
    QFETCH(QString, folderInItsPlace);
    if (!fileInItsPlace.isEmpty())
        writeFile(fileInItsPlace, "not a folder");
    if (!folderInItsPlace.isEmpty())
        QVERIFY(QDir(dir_->path()).mkdir(folderInItsPlace));
    const QStringList before = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    EnvironmentOverride program(path(folder));
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    const ArchiveError error = archive.open();
    QCOMPARE(error.kind(), ArchiveError::IO);
    QCOMPARE(error.fileName(), archive.path());
    int n = 0;
    QCOMPARE(archive.count(n).kind(), ArchiveError::IO);

    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (!fileInItsPlace.isEmpty())
        QCOMPARE(readFile(fileInItsPlace), QByteArray("not a folder"));
    if (!folderInItsPlace.isEmpty())
        QVERIFY(QFileInfo(path(folderInItsPlace)).isDir());
}

void TestStorageArchive::injectedFaultGivesItsKind_data()
{
    QTest::addColumn<FaultInjector::Fault>("fault");
    QTest::addColumn<Op>("op");
    QTest::addColumn<ArchiveError::Kind>("kind");
    QTest::newRow("open refused") << FaultInjector::OpenFails << Op::Open << ArchiveError::IO;
    QTest::newRow("read fails") << FaultInjector::ReadFails << Op::Read << ArchiveError::IO;
    QTest::newRow("scan read fails") << FaultInjector::ReadFails << Op::Scan << ArchiveError::IO;
    QTest::newRow("append write fails") << FaultInjector::WriteFails << Op::Append << ArchiveError::IO;
    QTest::newRow("rewrite fails") << FaultInjector::WriteFails << Op::Write << ArchiveError::IO;
    QTest::newRow("append sync fails") << FaultInjector::SyncFails << Op::Append << ArchiveError::IO;
    QTest::newRow("rewrite sync fails") << FaultInjector::SyncFails << Op::Write << ArchiveError::IO;
    QTest::newRow("count waits for a lock") << FaultInjector::LockBusy << Op::Count << ArchiveError::Locked;
    QTest::newRow("read waits for a lock") << FaultInjector::LockBusy << Op::Read << ArchiveError::Locked;
    QTest::newRow("append waits for a lock") << FaultInjector::LockBusy << Op::Append << ArchiveError::Locked;
}

void TestStorageArchive::injectedFaultGivesItsKind()
{
    QFETCH(FaultInjector::Fault, fault);
    QFETCH(Op, op);
    QFETCH(ArchiveError::Kind, kind);
    ShortLockTimeout shortWait;
    if (op != Op::Open)
        writeFile(QStringLiteral("c.pro"), costs(1, 2));

    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    if (op != Op::Open)
        QVERIFY(archive.open().ok());
    FaultInjector injector(fault);
    const ArchiveError error = run(archive, op);
    QCOMPARE(error.kind(), kind);
    QCOMPARE(error.fileName(), archive.path());
    QVERIFY(!error.detail().isEmpty());
    QVERIFY(injector.hits() > 0);
    if (op == Op::Open)
        QVERIFY(!QFile::exists(archive.path()));
}

void TestStorageArchive::failedAppendLeavesTheNextAppendInPlace()
{
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    int position = 0;
    QVERIFY(archive.append(cost(1), position).ok());
    {
        FaultInjector injector(FaultInjector::WriteFails, FaultInjector::Once);
        QCOMPARE(archive.append(cost(2), position).kind(), ArchiveError::IO);
        QCOMPARE(position, 1);
        QVERIFY(archive.append(cost(2), position).ok());
        QCOMPARE(position, 2);
        QCOMPARE(injector.hits(), 1);
    }
    archive.close();
    QCOMPARE(readFile(QStringLiteral("c.pro")), costs(1, 2));
}

void TestStorageArchive::shortAndInterruptedTransfersMoveWholeRecords_data()
{
    QTest::addColumn<FaultInjector::Fault>("fault");
    QTest::newRow("short transfers") << FaultInjector::ShortTransfer;
    QTest::newRow("interrupted calls") << FaultInjector::Interrupted;
}

void TestStorageArchive::shortAndInterruptedTransfersMoveWholeRecords()
{
    QFETCH(FaultInjector::Fault, fault);
    const QByteArray a = stressTrip(QStringLiteral("a"), 1).encode();
    const QByteArray b = stressTrip(QStringLiteral("b"), 2).encode();
    const QByteArray c = stressTrip(QStringLiteral("c"), 3).encode();

    FaultInjector injector(fault);
    RecordArchive archive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
    QVERIFY(archive.open().ok());
    int position = 0;
    QVERIFY(archive.append(a, position).ok());
    QVERIFY(archive.append(a, position).ok());
    QVERIFY(archive.write(2, b).ok());
    QVERIFY(archive.append(c, position).ok());
    QCOMPARE(position, 3);
    QByteArray record;
    QVERIFY(archive.read(2, record).ok());
    QCOMPARE(record, b);
    QList<QByteArray> scanned;
    QVERIFY(archive.scan([&](int, const char* data) {
        scanned << QByteArray(data, TSchedaViaggio::Length);
        return true;
    }).ok());
    QCOMPARE(scanned, QList<QByteArray>({a, b, c}));
    QVERIFY(injector.hits() >= 6); // at least once for each of the six transfers
    archive.close();
    QCOMPARE(readFile(QStringLiteral("t.pro")), a + b + c);
}

void TestStorageArchive::closedArchiveFails()
{
    writeFile(QStringLiteral("c.pro"), costs(1, 2));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    for (Op op : {Op::Count, Op::Read, Op::Write, Op::Append, Op::Scan})
        QCOMPARE(run(archive, op).kind(), ArchiveError::IO);
    QVERIFY(archive.open().ok());
    archive.close();
    for (Op op : {Op::Count, Op::Read, Op::Write, Op::Append, Op::Scan})
        QCOMPARE(run(archive, op).kind(), ArchiveError::IO);
    QCOMPARE(readFile(QStringLiteral("c.pro")), costs(1, 2));
}

void TestStorageArchive::recordOfTheWrongSizeIsRefused()
{
    writeFile(QStringLiteral("c.pro"), costs(1, 2));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    int position = 0;
    QCOMPARE(archive.append(cost(3).left(121), position).kind(), ArchiveError::IO);
    QCOMPARE(archive.write(1, cost(3) + 'x').kind(), ArchiveError::IO);
    archive.close();
    QCOMPARE(readFile(QStringLiteral("c.pro")), costs(1, 2));
}

void TestStorageArchive::lockHeldByAnotherOpen_data()
{
    QTest::addColumn<ArchiveFile::LockMode>("held");
    QTest::addColumn<Op>("op");
    QTest::addColumn<ArchiveError::Kind>("kind");
    const auto exclusive = ArchiveFile::LockMode::Exclusive;
    const auto shared = ArchiveFile::LockMode::Shared;
    QTest::newRow("writer holds, count waits") << exclusive << Op::Count << ArchiveError::Locked;
    QTest::newRow("writer holds, read waits") << exclusive << Op::Read << ArchiveError::Locked;
    QTest::newRow("writer holds, scan waits") << exclusive << Op::Scan << ArchiveError::Locked;
    QTest::newRow("writer holds, append waits") << exclusive << Op::Append << ArchiveError::Locked;
    QTest::newRow("reader holds, read goes on") << shared << Op::Read << ArchiveError::None;
    QTest::newRow("reader holds, scan goes on") << shared << Op::Scan << ArchiveError::None;
    QTest::newRow("reader holds, append waits") << shared << Op::Append << ArchiveError::Locked;
    QTest::newRow("reader holds, write waits") << shared << Op::Write << ArchiveError::Locked;
}

void TestStorageArchive::lockHeldByAnotherOpen()
{
    QFETCH(ArchiveFile::LockMode, held);
    QFETCH(Op, op);
    QFETCH(ArchiveError::Kind, kind);
    ShortLockTimeout shortWait;
    writeFile(QStringLiteral("c.pro"), costs(1, 2));

    // Another open of the same file, in this very process: its lock must still
    // exclude us (a per-process lock would not).
    ArchiveFile holder(path(QStringLiteral("c.pro")));
    QVERIFY(holder.open().ok());
    QVERIFY(holder.lock(held).ok());

    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    QCOMPARE(run(archive, op).kind(), kind);
    if (kind == ArchiveError::Locked)
        QCOMPARE(readFile(QStringLiteral("c.pro")), costs(1, 2));

    // Once the holder lets go, the same operation goes through.
    holder.unlock();
    QVERIFY(run(archive, op).ok());
}

void TestStorageArchive::lockNeverCoversRecordBytes()
{
#ifdef _WIN32
    QSKIP("checked with POSIX lock queries");
#else
    writeFile(QStringLiteral("c.pro"), costs(1, 2));
    ArchiveFile holder(path(QStringLiteral("c.pro")));
    QVERIFY(holder.open().ok());
    QVERIFY(holder.lock(ArchiveFile::LockMode::Exclusive).ok());

    const int fd = ::open(QFile::encodeName(path(QStringLiteral("c.pro"))).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(fd >= 0);
    auto probe = [fd](off_t start, off_t length) {
        struct flock fl{};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = start;
        fl.l_len = length;
        return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 ? fl.l_type : -1;
    };
    const short dataRange = probe(0, off_t(1) << 40); // a terabyte of records
    const short wholeFile = probe(0, 0);
    ::close(fd);
    QCOMPARE(dataRange, short(F_UNLCK));
    QCOMPARE(wholeFile, short(F_WRLCK)); // the lock is there, beyond the data
#endif
}

void TestStorageArchive::twoProcessesAppendWithoutLoss()
{
    const int perProcess = 2000;
    const QString file = path(QString::fromLatin1(kArchivioViaggi));
    QProcess first, second;
    for (auto [process, tag] : {std::pair{&first, "p1"}, std::pair{&second, "p2"}}) {
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(ARCHIVE_HELPER),
                       {QStringLiteral("append"), file, QLatin1String(tag), QString::number(perProcess)});
    }
    QVERIFY(first.waitForStarted());
    QVERIFY(second.waitForStarted());
    // Both start together: QProcess only sends buffered input when asked to.
    for (QProcess* process : {&first, &second}) {
        process->write("go\n");
        QVERIFY(process->waitForBytesWritten());
    }
    for (QProcess* process : {&first, &second}) {
        QVERIFY(process->waitForFinished(300000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }

    QCOMPARE(QFileInfo(file).size(), qint64(2 * perProcess) * TSchedaViaggio::Length);
    RecordArchive archive(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length);
    QVERIFY(archive.open().ok());
    QSet<QString> seen;
    QHash<QString, int> lastSequence;
    QString broken;
    QVERIFY(archive.scan([&](int position, const char* data) {
        const TSchedaViaggio trip = TSchedaViaggio::decode(data);
        const QStringList key = trip[TSchedaViaggio::Luogo].split(QLatin1Char(' '));
        const int sequence = key.value(1).toInt();
        if (key.size() != 2 || stressTrip(key[0], sequence).encode() != QByteArray(data, TSchedaViaggio::Length)
            || sequence <= lastSequence.value(key[0])) {
            broken = QStringLiteral("record %1 (%2)").arg(position).arg(trip[TSchedaViaggio::Luogo]);
            return false;
        }
        lastSequence[key[0]] = sequence; // each process's records in its own order
        seen.insert(trip[TSchedaViaggio::Luogo]);
        return true;
    }).ok());
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
    QCOMPARE(seen.size(), 2 * perProcess);
}

void TestStorageArchive::readerNeverSeesAHalfWrittenRecord()
{
    // Record 2 of a trip archive spans bytes 3378..6755, across the 4096 page boundary.
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    const QByteArray b = stressTrip(QStringLiteral("B"), 0).encode();
    writeFile(QStringLiteral("t.pro"), a + a + a);

    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(ARCHIVE_HELPER),
                 {QStringLiteral("rewrite"), path(QStringLiteral("t.pro")), QStringLiteral("2"),
                  QStringLiteral("2000")});
    QVERIFY(writer.waitForStarted());
    writer.write("go\n");
    QVERIFY(writer.waitForBytesWritten());

    int reads = 0;
    int mixed = 0;
    while (!writer.waitForFinished(0) && writer.state() != QProcess::NotRunning) {
        RecordArchive archive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
        QByteArray record;
        QVERIFY(archive.open().ok());
        QVERIFY(archive.read(2, record).ok());
        ++reads;
        if (record != a && record != b)
            ++mixed;
    }
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);
    QVERIFY(reads > 0);
    QCOMPARE(mixed, 0);
    const QByteArray after = readFile(QStringLiteral("t.pro"));
    QCOMPARE(after.size(), 3 * TSchedaViaggio::Length);
    QCOMPARE(after.left(TSchedaViaggio::Length), a);
    QCOMPARE(after.mid(2 * TSchedaViaggio::Length), a);
}

void TestStorageArchive::journalLeftBehindIsSettled_data()
{
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    const QByteArray b = stressTrip(QStringLiteral("B"), 0).encode();
    const QByteArray whole = journal::encodeEntry(2, b);
    QByteArray damaged = whole;
    damaged[1000] = static_cast<char>(damaged[1000] ^ 0x01);

    QTest::addColumn<QByteArray>("inPlace"); // record 2 as the crash left it
    QTest::addColumn<QByteArray>("journalBytes");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("whole entry is applied again (reader)") << a << whole << Op::Read << b;
    QTest::newRow("whole entry is applied again (writer)") << a << whole << Op::Append << b;
    QTest::newRow("record torn in place is restored from a whole entry")
        << b.left(2566) + a.mid(2566) << whole << Op::Read << b;
    QTest::newRow("torn entry is dropped") << a << whole.left(whole.size() - 900) << Op::Read << a;
    QTest::newRow("entry with its checksum only missing is dropped") << a << whole.chopped(1) << Op::Scan << a;
    QTest::newRow("damaged entry is dropped") << a << damaged << Op::Count << a;
    QTest::newRow("entry past the last record is dropped") << a << journal::encodeEntry(4, b) << Op::Read << a;
    QTest::newRow("entry of another archive is dropped") << a << journal::encodeEntry(2, cost(5)) << Op::Read
                                                         << a;
    QTest::newRow("garbage is dropped") << a << QByteArray(5000, 'x') << Op::Read << a;
}

void TestStorageArchive::journalLeftBehindIsSettled()
{
    QFETCH(QByteArray, inPlace);
    QFETCH(QByteArray, journalBytes);
    QFETCH(Op, op);
    QFETCH(QByteArray, expected);
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    writeFile(QStringLiteral("t.pro"), a + inPlace + a);
    writeFile(QStringLiteral("t.pro-journal"), journalBytes);

    RecordArchive archive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
    QVERIFY(archive.open().ok());
    if (op == Op::Append) {
        int position = 0;
        QVERIFY(archive.append(a, position).ok());
        QCOMPARE(position, 4);
    } else {
        QVERIFY(run(archive, op).ok());
    }
    const QByteArray after = readFile(QStringLiteral("t.pro"));
    QCOMPARE(after.mid(TSchedaViaggio::Length, TSchedaViaggio::Length), expected);
    QCOMPARE(after.left(TSchedaViaggio::Length), a);
    QCOMPARE(after.mid(2 * TSchedaViaggio::Length, TSchedaViaggio::Length), a);
    QCOMPARE(readFile(QStringLiteral("t.pro-journal")), QByteArray());
}

void TestStorageArchive::rewriteLeavesAnEmptyJournal()
{
    writeFile(QStringLiteral("c.pro"), costs(1, 3));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    QVERIFY(archive.write(2, cost(42)).ok());
    QCOMPARE(readFile(QStringLiteral("c.pro")), cost(1) + cost(42) + cost(3));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("c.pro-journal"))));
    QCOMPARE(QFileInfo(path(QStringLiteral("c.pro-journal"))).size(), 0);
}

void TestStorageArchive::rewriteThatFailsBeforeTouchingTheRecordIsNotAppliedLater()
{
    // The journal's own sync fails: the save is reported failed, so it must not
    // turn up later when the journal is settled.
    writeFile(QStringLiteral("c.pro"), costs(1, 3));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    {
        FaultInjector fault(FaultInjector::SyncFails, FaultInjector::Once);
        QCOMPARE(archive.write(2, cost(42)).kind(), ArchiveError::IO);
    }
    QByteArray record;
    QVERIFY(archive.read(2, record).ok());
    QCOMPARE(record, cost(2));
    QCOMPARE(readFile(QStringLiteral("c.pro")), costs(1, 3));
}

void TestStorageArchive::writerIsNotStarvedByScanners()
{
    // Two copies scan back to back, each scan holding its shared lock ~150 ms,
    // so at every moment at least one of them holds it. A writer that merely
    // waited for a free moment would wait forever; announcing itself, it gets
    // in as soon as the scans already running end.
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    const QByteArray b = stressTrip(QStringLiteral("B"), 0).encode();
    QByteArray file;
    for (int i = 0; i < 150; ++i)
        file += a;
    writeFile(QStringLiteral("t.pro"), file);
    const auto previous = ArchiveFile::setLockTimeout(1500ms);

    QProcess scanners[2];
    for (QProcess& scanner : scanners) {
        scanner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        scanner.start(QStringLiteral(ARCHIVE_HELPER),
                      {QStringLiteral("scan"), path(QStringLiteral("t.pro")), QStringLiteral("1"),
                       QStringLiteral("4000")});
        QVERIFY(scanner.waitForStarted());
        scanner.write("go\n");
        QVERIFY(scanner.waitForBytesWritten());
        QTest::qWait(70); // staggered: their scans overlap
    }

    int written = 0;
    ArchiveError failure;
    for (int i = 0; i < 8 && failure.ok(); ++i) {
        RecordArchive archive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
        QVERIFY(archive.open().ok());
        failure = archive.write(1 + i, b);
        if (failure.ok())
            ++written;
    }
    ArchiveFile::setLockTimeout(previous);
    for (QProcess& scanner : scanners) {
        QVERIFY(scanner.waitForFinished(30000));
        QCOMPARE(scanner.exitCode(), 0); // the scanners never failed for the lock either
    }
    QVERIFY2(failure.ok(), qPrintable(failure.detail()));
    QCOMPARE(written, 8);
}

void TestStorageArchive::rewriterKilledAtRandomNeverTearsARecord()
{
#ifdef _WIN32
    QSKIP("kills a child process with SIGKILL");
#else
    // Record 2 spans bytes 3378..6755, across the 4096 page boundary where a
    // rewrite cut short leaves the first page new and the rest old.
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    const QByteArray b = stressTrip(QStringLiteral("B"), 0).encode();
    writeFile(QStringLiteral("t.pro"), a + a + a);
    auto* random = QRandomGenerator::global();
    int kills = 0;
    for (int round = 0; round < 30; ++round) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(ARCHIVE_HELPER), {QStringLiteral("rewrite"), path(QStringLiteral("t.pro")),
                                                      QStringLiteral("2"), QStringLiteral("100000")});
        QVERIFY(writer.waitForStarted());
        writer.write("go\n");
        QVERIFY(writer.waitForBytesWritten());
        QVERIFY(writer.waitForReadyRead(10000)); // at least one rewrite done
        QTest::qSleep(static_cast<int>(random->bounded(1, 25)));
        if (writer.state() == QProcess::Running) {
            writer.kill();
            ++kills;
        }
        QVERIFY(writer.waitForFinished(10000));

        RecordArchive archive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
        QVERIFY(archive.open().ok());
        QByteArray record;
        QVERIFY(archive.read(2, record).ok());
        QVERIFY2(record == a || record == b, qPrintable(QStringLiteral("round %1: record 2 torn").arg(round)));
        QCOMPARE(QFileInfo(path(QStringLiteral("t.pro-journal"))).size(), 0);
        const QByteArray after = readFile(QStringLiteral("t.pro"));
        QCOMPARE(after.size(), 3 * TSchedaViaggio::Length);
        QCOMPARE(after.left(TSchedaViaggio::Length), a);
        QCOMPARE(after.mid(2 * TSchedaViaggio::Length), a);
    }
    QVERIFY(kills > 0);
#endif
}

void TestStorageArchive::recordCountReachesTheLargestPosition()
{
    // Records of one byte in a sparse file: the count is the byte count.
    const auto sized = [this](qint64 bytes) {
        QFile f(path(QStringLiteral("big.pro")));
        return f.open(QIODevice::ReadWrite) && f.resize(bytes);
    };
    RecordArchive archive(QStringLiteral("big.pro"), 1);
    QVERIFY(archive.open().ok());
    QVERIFY(sized(qint64(INT_MAX) - 1));
    int position = 0;
    QVERIFY(archive.append(QByteArray("x"), position).ok());
    QCOMPARE(position, INT_MAX);
    int n = 0;
    QVERIFY(archive.count(n).ok()); // the archive just appended to can still be used
    QCOMPARE(n, INT_MAX);
    QByteArray record;
    QVERIFY(archive.read(INT_MAX, record).ok());
    QCOMPARE(record, QByteArray("x"));
    // One more would have no position: refused, and nothing is written.
    QCOMPARE(archive.append(QByteArray("y"), position).kind(), ArchiveError::IO);
    QCOMPARE(QFileInfo(path(QStringLiteral("big.pro"))).size(), qint64(INT_MAX));
}

QTEST_GUILESS_MAIN(TestStorageArchive)
#include "tst_storage_archive.moc"
