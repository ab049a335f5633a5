// The record archive: creation, counting, reading, writing, appending and
// scanning; failures of the file system; locking against other opens of the
// file, in this process and in two real processes.

#include "StressRecord.h"
#include "shared/Environment.h"
#include "storage/ArchiveFile.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TVoceCosto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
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

QTEST_GUILESS_MAIN(TestStorageArchive)
#include "tst_storage_archive.moc"
