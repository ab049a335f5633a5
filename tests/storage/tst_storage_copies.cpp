// The record archive used by several copies of the program at once and left
// half done by a crash: the locks (in this process and in real processes),
// writers never starved by readers, and the rewrite journal.

#include "ArchiveTestSupport.h"
#include "StressRecord.h"
#include "TestMain.h"
#include "storage/Journal.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;
using platform::ArchiveFile;
using platform::FaultInjector;

// Tests that start several helper processes on one archive, or kill one partway through, then
// reopen the archive to check what it holds. setUp() is called here with no engine argument, and
// the import test branches on onServer().
class TestStorageCopies : public QObject, private ArchiveFolder {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before each test function and cleanup after it, so setUp and tearDown
    // bracket every test in this class.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void twoProcessesAppendWithoutLoss();
    void twoProcessesRewritingOneRecordLoseNoUpdate();
    void readerNeverSeesAHalfWrittenRecord();
    void rewriterKilledAtRandomNeverTearsARecord();
    void importKilledAtRandomLeavesAllOrNothing_data();
    void importKilledAtRandomLeavesAllOrNothing();
};

// What only the files have: their locks and the rewrite journal.
class TestStorageCopiesFile : public QObject, private ArchiveFolder {
    Q_OBJECT

private Q_SLOTS:
    // Same bracketing as the class above, but the folder is set up with Engines::FilesOnly,
    // because these tests look at lock ranges and the journal file on disk.
    void init() { setUp(Engines::FilesOnly); }
    void cleanup() { tearDown(); }

    void lockHeldByAnotherOpen_data();
    void lockHeldByAnotherOpen();
    void lockNeverCoversRecordBytes();
    void journalLeftBehindIsSettled_data();
    void journalLeftBehindIsSettled();
    void rewriteLeavesAnEmptyJournal();
    void rewriteThatFailsBeforeTouchingTheRecordIsNotAppliedLater();
    void writerIsNotStarvedByScanners();
};

// Each row pairs a lock that another open already holds with an operation and the error kind that
// operation must report while that lock is held.
void TestStorageCopiesFile::lockHeldByAnotherOpen_data()
{
    // clang-format off
    QTest::addColumn<ArchiveFile::LockMode>("held");
    QTest::addColumn<Op>("op");
    QTest::addColumn<ArchiveError::Kind>("kind");
    const auto exclusive = ArchiveFile::LockMode::Exclusive;
    const auto shared = ArchiveFile::LockMode::Shared;
    // An exclusive holder blocks every operation, even a plain count.
    QTest::newRow("writer holds, count waits") << exclusive << Op::Count << ArchiveError::Locked;
    QTest::newRow("writer holds, read waits") << exclusive << Op::Read << ArchiveError::Locked;
    QTest::newRow("writer holds, scan waits") << exclusive << Op::Scan << ArchiveError::Locked;
    QTest::newRow("writer holds, append waits") << exclusive << Op::Append << ArchiveError::Locked;
    // A shared holder lets other readers and scanners through but holds back anything that changes
    // the file.
    QTest::newRow("reader holds, read goes on") << shared << Op::Read << ArchiveError::None;
    QTest::newRow("reader holds, scan goes on") << shared << Op::Scan << ArchiveError::None;
    QTest::newRow("reader holds, append waits") << shared << Op::Append << ArchiveError::Locked;
    QTest::newRow("reader holds, write waits") << shared << Op::Write << ArchiveError::Locked;
    // clang-format on
}

// The table's operation is run twice: once while the other open holds the lock, and once after it
// lets go.
void TestStorageCopiesFile::lockHeldByAnotherOpen()
{
    QFETCH(ArchiveFile::LockMode, held);
    QFETCH(Op, op);
    QFETCH(ArchiveError::Kind, kind);
    // The short lock timeout stays in scope for the whole test, so a blocked operation reports
    // Locked instead of waiting out the normal timeout.
    ShortLockTimeout shortWait;
    writeFile(QStringLiteral("c.pro"), costs(1, 2));

    // Another open of the same file, in this very process: its lock must still
    // exclude us (a per-process lock would not).
    ArchiveFile holder(path(QStringLiteral("c.pro")));
    // The holder is a separate ArchiveFile on the same path, opened and locked before the archive
    // under test exists.
    QVERIFY(holder.open().ok());
    QVERIFY(holder.lock(held).ok());

    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    // Only the error kind is compared, so a refused operation may carry any detail text.
    QCOMPARE(run(archive, op).kind(), kind);
    // A refused operation must leave the file byte for byte as it was written.
    if (kind == ArchiveError::Locked)
        QCOMPARE(readFile(QStringLiteral("c.pro")), costs(1, 2));

    // Once the holder lets go, the same operation goes through.
    holder.unlock();
    // Once unlocked, every row must succeed, including the rows where the lock first refused the
    // operation.
    QVERIFY(run(archive, op).ok());
}

// Checks where the exclusive lock sits by asking the kernel through a second, independent
// descriptor.
void TestStorageCopiesFile::lockNeverCoversRecordBytes()
{
#ifdef _WIN32
    QSKIP("checked with POSIX lock queries");
#else
    writeFile(QStringLiteral("c.pro"), costs(1, 2));
    ArchiveFile holder(path(QStringLiteral("c.pro")));
    QVERIFY(holder.open().ok());
    QVERIFY(holder.lock(ArchiveFile::LockMode::Exclusive).ok());

    // A fresh descriptor on the same file makes its own open file description, so F_OFD_GETLK
    // reports a lock that the holder's description keeps.
    const int fd = ::open(QFile::encodeName(path(QStringLiteral("c.pro"))).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // Asks whether a write lock over [start, start+length) would conflict. It returns F_UNLCK if
    // nothing conflicts, the type of the conflicting lock if one does, and -1 if fcntl itself
    // fails.
    auto probe = [fd](off_t start, off_t length) {
        struct flock fl { };
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = start;
        fl.l_len = length;
        // F_OFD_GETLK overwrites fl with the first conflicting lock, or sets l_type to F_UNLCK
        // when there is none.
        return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 ? fl.l_type : -1;
    };
    // 1 << 40 is 1,099,511,627,776 bytes. Finding no conflict across that whole range means record
    // reads and writes by byte range never meet the lock.
    const short dataRange = probe(0, off_t(1) << 40); // a terabyte of records
    // A length of 0 means from the start to the end of the file and on past it, so this probe
    // reaches any lock placed at 2^40 or beyond.
    const short wholeFile = probe(0, 0);
    ::close(fd);
    QCOMPARE(dataRange, short(F_UNLCK));
    QCOMPARE(wholeFile, short(F_WRLCK)); // the lock is there, beyond the data
#endif
}

// Two helper processes each append 2000 trips. The archive must end up with all 4000, each intact,
// and each process's trips in the order it wrote them.
void TestStorageCopies::twoProcessesAppendWithoutLoss()
{
    const int perProcess = 2000;
    const QString file = path(QString::fromLatin1(kArchivioViaggi));
    QProcess first, second;
    // Each process gets a tag ("p1" or "p2") that it puts into its records' Luogo field, so every
    // record can be traced back to its writer.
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
    // Up to 300 s per process. A crash or a nonzero exit fails the test before the archive is
    // read.
    for (QProcess* process : {&first, &second}) {
        QVERIFY(process->waitForFinished(300000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }

    // The archive is opened only after both writers have exited, so the count and scan see the
    // final state.
    RecordArchive archive(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length);
    QVERIFY(archive.open().ok());
    int stored = 0;
    QVERIFY(archive.count(stored).ok());
    QCOMPARE(stored, 2 * perProcess);
    QSet<QString> seen;
    QHash<QString, int> lastSequence;
    QString broken;
    // The scan stops at the first bad record. broken holds its position and Luogo so the failure
    // message names it.
    QVERIFY(archive
                .scan([&](int position, const char* data) {
                    const TSchedaViaggio trip = TSchedaViaggio::decode(data);
                    const QStringList key = trip[TSchedaViaggio::Luogo].split(QLatin1Char(' '));
                    // Luogo must read "<tag> <sequence>". A missing second part turns into
                    // sequence 0 and fails the order check below.
                    const int sequence = key.value(1).toInt();
                    // Three checks: the key has exactly two parts; the whole record matches what
                    // stressTrip builds for that key, so no bytes were torn or mixed; and the
                    // sequence is higher than the last one seen for that tag. lastSequence.value
                    // gives 0 for an unseen tag, so a process's first sequence must be above 0.
                    if (key.size() != 2
                        || stressTrip(key[0], sequence).encode() != QByteArray(data, TSchedaViaggio::Length)
                        || sequence <= lastSequence.value(key[0])) {
                        broken = QStringLiteral("record %1 (%2)").arg(position).arg(trip[TSchedaViaggio::Luogo]);
                        return false;
                    }
                    // A record with a repeated or smaller sequence for the same tag fails the
                    // previous check, so a lost or reordered append is caught here.
                    lastSequence[key[0]] = sequence; // each process's records in its own order
                    seen.insert(trip[TSchedaViaggio::Luogo]);
                    return true;
                })
                .ok());
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
    // Together with the count of 4000, 4000 distinct keys means no record was stored twice and
    // none was lost.
    QCOMPARE(seen.size(), 2 * perProcess);
}

void TestStorageCopies::twoProcessesRewritingOneRecordLoseNoUpdate()
{
    // Two copies of the program each add one to the same field of the same
    // record, again and again, as two workstations saving the same card would.
    // A blind write would lose some of the other copy's updates; a write that
    // carries the bytes it read is refused instead, and read again.
    const int perProcess = 150;
    const QString file = path(QString::fromLatin1(kArchivioViaggi));
    // Record 1 ("F") sits in front of record 2 ("S"), and KmPartenza starts at "0". After 150
    // increments from each of two processes it must read 300.
    TSchedaViaggio start = stressTrip(QStringLiteral("S"), 0);
    start[TSchedaViaggio::KmPartenza] = QStringLiteral("0");
    writeArchive(QString::fromLatin1(kArchivioViaggi), stressTrip(QStringLiteral("F"), 0).encode() + start.encode(),
                 TSchedaViaggio::Length);
    QProcess first, second;
    for (QProcess* process : {&first, &second}) {
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The "2" argument names the record position that the increment helper works on, which is
        // the position read back below.
        process->start(QStringLiteral(ARCHIVE_HELPER),
                       {QStringLiteral("increment"), file, QStringLiteral("2"), QString::number(perProcess)});
        QVERIFY(process->waitForStarted());
    }
    for (QProcess* process : {&first, &second}) {
        process->write("go\n");
        QVERIFY(process->waitForBytesWritten());
    }
    // Each helper prints the number of its writes that were refused. The sum is only logged, since
    // how many clash depends on timing.
    int refused = 0;
    for (QProcess* process : {&first, &second}) {
        QVERIFY(process->waitForFinished(300000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        refused += process->readAllStandardOutput().trimmed().toInt();
    }
    qInfo("writes refused because the other copy came first: %d", refused);

    RecordArchive archive(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length);
    QVERIFY(archive.open().ok());
    QByteArray record;
    // Record 2 is the one both processes incremented.
    QVERIFY(archive.read(2, record).ok());
    const TSchedaViaggio trip = TSchedaViaggio::decode(record);
    QCOMPARE(trip[TSchedaViaggio::KmPartenza], QString::number(2 * perProcess));
    TSchedaViaggio expected = start;
    expected[TSchedaViaggio::KmPartenza] = trip[TSchedaViaggio::KmPartenza];
    // Rebuilds the starting record with only KmPartenza replaced, so any other field that changed
    // makes the comparison fail.
    QCOMPARE(record, expected.encode()); // nothing else of the record moved
    // Record 1 must not have been touched by either process's writes to record 2.
    QVERIFY(archive.read(1, record).ok());
    QCOMPARE(record, stressTrip(QStringLiteral("F"), 0).encode());
}

// A helper rewrites record 2 over and over, 2000 times, while this process keeps opening the
// archive and reading record 2. Every read must be the whole of A or the whole of B.
void TestStorageCopies::readerNeverSeesAHalfWrittenRecord()
{
    // Record 2 of a trip archive spans bytes 3378..6755, across the 4096 page boundary.
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    const QByteArray b = stressTrip(QStringLiteral("B"), 0).encode();
    // Three identical A records, so only record 2 can change and records 1 and 3 show whether
    // anything spilled over.
    writeArchive(QStringLiteral("t.pro"), a + a + a, TSchedaViaggio::Length);

    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(
        QStringLiteral(ARCHIVE_HELPER),
        {QStringLiteral("rewrite"), path(QStringLiteral("t.pro")), QStringLiteral("2"), QStringLiteral("2000")});
    QVERIFY(writer.waitForStarted());
    writer.write("go\n");
    QVERIFY(writer.waitForBytesWritten());

    int reads = 0;
    int mixed = 0;
    // waitForFinished(0) only polls. The state check also ends the loop once the child has exited,
    // even if the finished signal was not picked up by that poll.
    while (!writer.waitForFinished(0) && writer.state() != QProcess::NotRunning) {
        RecordArchive archive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
        QByteArray record;
        QVERIFY(archive.open().ok());
        QVERIFY(archive.read(2, record).ok());
        ++reads;
        // Counted instead of failed at once, so the loop keeps going until the writer ends and the
        // exit checks below still run.
        if (record != a && record != b)
            ++mixed;
    }
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);
    QVERIFY(reads > 0);
    QCOMPARE(mixed, 0);
    // After the writer ends, the file must still hold exactly three records, with the first and
    // third unchanged.
    const QByteArray after = readArchive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
    QCOMPARE(after.size(), 3 * TSchedaViaggio::Length);
    QCOMPARE(after.left(TSchedaViaggio::Length), a);
    QCOMPARE(after.mid(2 * TSchedaViaggio::Length), a);
}

// Each row is the state a crash could leave: record 2's bytes in the archive, and the bytes of the
// journal beside it. After the table's operation opens and settles the archive, record 2 must
// equal "expected".
void TestStorageCopiesFile::journalLeftBehindIsSettled_data()
{
    // clang-format off
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    const QByteArray b = stressTrip(QStringLiteral("B"), 0).encode();
    // A complete journal entry that rewrites record 2 with B.
    const QByteArray whole = journal::encodeEntry(2, b);
    QByteArray damaged = whole;
    // Flips the lowest bit of byte 1000, so the entry has its full length but no longer matches.
    damaged[1000] = static_cast<char>(damaged[1000] ^ 0x01);

    // The archive file is always A, then this column, then A.
    QTest::addColumn<QByteArray>("inPlace"); // record 2 as the crash left it
    QTest::addColumn<QByteArray>("journalBytes");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("whole entry is applied again (reader)") << a << whole << Op::Read << b;
    QTest::newRow("whole entry is applied again (writer)") << a << whole << Op::Append << b;
    // The first 2566 bytes are already B and the rest is still A, like a rewrite cut off partway.
    // A whole entry must bring it to B.
    QTest::newRow("record torn in place is restored from a whole entry")
        << b.left(2566) + a.mid(2566) << whole << Op::Read << b;
    // Cutting 900 bytes off the end leaves an entry that is incomplete, so record 2 keeps A.
    QTest::newRow("torn entry is dropped") << a << whole.left(whole.size() - 900) << Op::Read << a;
    // Only the last byte is missing, and even that is enough for the entry to be refused.
    QTest::newRow("entry with its checksum only missing is dropped") << a << whole.chopped(1) << Op::Scan << a;
    QTest::newRow("damaged entry is dropped") << a << damaged << Op::Count << a;
    // Position 4 is past the three records in the file, so the entry is not applied.
    QTest::newRow("entry past the last record is dropped") << a << journal::encodeEntry(4, b) << Op::Read << a;
    // The entry holds a cost record, whose length differs from a trip record's, so the trip
    // archive must ignore it.
    QTest::newRow("entry of another archive is dropped") << a << journal::encodeEntry(2, cost(5)) << Op::Read
                                                         << a;
    QTest::newRow("garbage is dropped") << a << QByteArray(5000, 'x') << Op::Read << a;
    // An undo entry built with the trip record length that restores A at position 2, while the
    // file holds B there.
    const QByteArray undo = journal::encodeUndo({3, {{2, a}}}, TSchedaViaggio::Length);
    QTest::newRow("undo entry puts the old record back (reader)") << b << undo << Op::Read << a;
    QTest::newRow("undo entry puts the old record back (writer)") << b << undo << Op::Append << a;
    // Cutting 100 bytes off the undo entry makes it incomplete, so B stays.
    QTest::newRow("torn undo entry is dropped") << b << undo.left(undo.size() - 100) << Op::Read << b;
    QTest::newRow("undo entry of another archive is dropped")
        << b << journal::encodeUndo({3, {{2, cost(5)}}}, TVoceCosto::Length) << Op::Read << b;
    // clang-format on
}

// Builds the crash state from the row, runs one operation, and checks both the archive and the
// journal afterwards.
void TestStorageCopiesFile::journalLeftBehindIsSettled()
{
    QFETCH(QByteArray, inPlace);
    QFETCH(QByteArray, journalBytes);
    QFETCH(Op, op);
    QFETCH(QByteArray, expected);
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    // Written straight to disk, so the crash state is exactly the row's bytes.
    writeFile(QStringLiteral("t.pro"), a + inPlace + a);
    writeFile(QStringLiteral("t.pro-journal"), journalBytes);

    RecordArchive archive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
    QVERIFY(archive.open().ok());
    // Append has its own branch because it needs a record and returns a position. With three
    // records in the file, the new one must land at 4.
    if (op == Op::Append) {
        int position = 0;
        QVERIFY(archive.append(a, position).ok());
        // Append settles the journal before it decides where the new record goes, so the three
        // records must be intact at that point.
        QCOMPARE(position, 4);
    } else {
        QVERIFY(run(archive, op).ok());
    }
    const QByteArray after = readFile(QStringLiteral("t.pro"));
    // Only record 2 is checked against the row. Records 1 and 3 must still be A whichever way the
    // journal was settled.
    QCOMPARE(after.mid(TSchedaViaggio::Length, TSchedaViaggio::Length), expected);
    QCOMPARE(after.left(TSchedaViaggio::Length), a);
    QCOMPARE(after.mid(2 * TSchedaViaggio::Length, TSchedaViaggio::Length), a);
    // Whether the entry was applied or dropped, the journal must hold no bytes once settled.
    QCOMPARE(readFile(QStringLiteral("t.pro-journal")), QByteArray());
}

// A successful rewrite of record 2 must leave the journal file in place but empty.
void TestStorageCopiesFile::rewriteLeavesAnEmptyJournal()
{
    writeFile(QStringLiteral("c.pro"), costs(1, 3));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    QVERIFY(archive.write(2, cost(42)).ok());
    QCOMPARE(readFile(QStringLiteral("c.pro")), cost(1) + cost(42) + cost(3));
    // The file is kept, not deleted, and must still exist with size 0 after the write.
    QVERIFY(QFileInfo::exists(path(QStringLiteral("c.pro-journal"))));
    QCOMPARE(QFileInfo(path(QStringLiteral("c.pro-journal"))).size(), 0);
}

// A failed save must leave no entry behind that a later settle would apply.
void TestStorageCopiesFile::rewriteThatFailsBeforeTouchingTheRecordIsNotAppliedLater()
{
    // The journal's own sync fails: the save is reported failed, so it must not
    // turn up later when the journal is settled.
    writeFile(QStringLiteral("c.pro"), costs(1, 3));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    {
        // The injector stays active only inside this block, and Once makes exactly one sync fail.
        FaultInjector fault(FaultInjector::SyncFails, FaultInjector::Once);
        QCOMPARE(archive.write(2, cost(42)).kind(), ArchiveError::IO);
    }
    QByteArray record;
    // Reading settles any journal the failed write left, so a wrong entry would show up here as
    // cost(42).
    QVERIFY(archive.read(2, record).ok());
    QCOMPARE(record, cost(2));
    QCOMPARE(readFile(QStringLiteral("c.pro")), costs(1, 3));
}

// Eight single-record writes, each allowed 1500 ms to get the lock, must all get through while two
// overlapping scanners keep a shared lock held.
void TestStorageCopiesFile::writerIsNotStarvedByScanners()
{
    // Two copies scan back to back, each scan holding its shared lock ~150 ms,
    // so at every moment at least one of them holds it. A writer that merely
    // waited for a free moment would wait forever; announcing itself, it gets
    // in as soon as the scans already running end.
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    const QByteArray b = stressTrip(QStringLiteral("B"), 0).encode();
    // 150 trip records give each scan enough data to hold its shared lock for some time.
    QByteArray file;
    for (int i = 0; i < 150; ++i)
        file += a;
    writeFile(QStringLiteral("t.pro"), file);
    // setLockTimeout returns the old timeout, which is put back after the writes and before
    // waiting on the scanners.
    const auto previous = ArchiveFile::setLockTimeout(1500ms);

    QProcess scanners[2];
    for (QProcess& scanner : scanners) {
        scanner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        scanner.start(
            QStringLiteral(ARCHIVE_HELPER),
            {QStringLiteral("scan"), path(QStringLiteral("t.pro")), QStringLiteral("1"), QStringLiteral("4000")});
        QVERIFY(scanner.waitForStarted());
        scanner.write("go\n");
        QVERIFY(scanner.waitForBytesWritten());
        // 70 ms between starts, about half of one scan, so one scanner's scan is still running
        // when the other's begins.
        QTest::qWait(70); // staggered: their scans overlap
    }

    int written = 0;
    ArchiveError failure;
    // Stops at the first failed write. Each round opens a fresh archive and writes record 1+i, so
    // records 1 through 8 become B.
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
        // The scanners must exit 0 as well, so the writer's turn must not have cost them a lock
        // failure.
        QCOMPARE(scanner.exitCode(), 0); // the scanners never failed for the lock either
    }
    QVERIFY2(failure.ok(), qPrintable(failure.detail()));
    QCOMPARE(written, 8);
}

// Thirty rounds: a helper rewrites record 2 and is killed with SIGKILL after a short random wait.
// After each round, reopening the archive must give record 2 whole, either A or B, and an empty
// journal.
void TestStorageCopies::rewriterKilledAtRandomNeverTearsARecord()
{
#ifdef _WIN32
    QSKIP("kills a child process with SIGKILL");
#else
    // Record 2 spans bytes 3378..6755, across the 4096 page boundary where a
    // rewrite cut short leaves the first page new and the rest old.
    const QByteArray a = stressTrip(QStringLiteral("A"), 0).encode();
    const QByteArray b = stressTrip(QStringLiteral("B"), 0).encode();
    writeArchive(QStringLiteral("t.pro"), a + a + a, TSchedaViaggio::Length);
    // The waits are random, so the kill lands at different points in the rewrite cycle from round
    // to round.
    auto* random = QRandomGenerator::global();
    int kills = 0;
    // The file is not reset between rounds, so each round starts from whatever the previous kill
    // left behind, once it has been settled.
    for (int round = 0; round < 30; ++round) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(
            QStringLiteral(ARCHIVE_HELPER),
            {QStringLiteral("rewrite"), path(QStringLiteral("t.pro")), QStringLiteral("2"), QStringLiteral("100000")});
        QVERIFY(writer.waitForStarted());
        writer.write("go\n");
        QVERIFY(writer.waitForBytesWritten());
        // The helper writes to stdout, so this waits until it has reached that point before any
        // kill.
        QVERIFY(writer.waitForReadyRead(10000)); // at least one rewrite done
        // bounded(1, 25) excludes its upper limit, so the wait is 1 to 24 ms.
        QTest::qSleep(static_cast<int>(random->bounded(1, 25)));
        // The helper may already have finished all 100000 rewrites. Only a kill of a running
        // helper is counted.
        if (writer.state() == QProcess::Running) {
            writer.kill();
            ++kills;
        }
        QVERIFY(writer.waitForFinished(10000));

        RecordArchive archive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
        QVERIFY(archive.open().ok());
        QByteArray record;
        QVERIFY(archive.read(2, record).ok());
        // Opening and reading must settle whatever the kill left, so record 2 is one whole version
        // or the other.
        QVERIFY2(record == a || record == b, qPrintable(QStringLiteral("round %1: record 2 torn").arg(round)));
        // Opening and reading must also leave the journal file at zero bytes.
        QCOMPARE(QFileInfo(path(QStringLiteral("t.pro-journal"))).size(), 0);
        const QByteArray after = readArchive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
        QCOMPARE(after.size(), 3 * TSchedaViaggio::Length);
        QCOMPARE(after.left(TSchedaViaggio::Length), a);
        QCOMPARE(after.mid(2 * TSchedaViaggio::Length), a);
    }
    QVERIFY(kills > 0);
#endif
}

// Rows give the helper mode and the tag that records 1 to 3 carry once a batch has finished.
void TestStorageCopies::importKilledAtRandomLeavesAllOrNothing_data()
{
    // clang-format off
    QTest::addColumn<QString>("mode");       // of the archive helper
    QTest::addColumn<QString>("rewrittenAs"); // the tag of the three trips once the batch is through
    QTest::newRow("appending") << "import" << "A";
    QTest::newRow("rewriting and appending") << "update" << "U";
    // clang-format on
}

// Eight rounds: a helper importing 1500 trips is killed at a random moment, and the archive must
// show either none of the batch or all of it.
void TestStorageCopies::importKilledAtRandomLeavesAllOrNothing()
{
#ifdef _WIN32
    QSKIP("kills a child process with SIGKILL");
#else
    // A copy of the program importing 1,500 trips in one batch (appending
    // them, or rewriting the three trips it has as well) is killed at a random
    // moment. Whoever opens the archive next finds the three trips it had, or
    // the batch whole: never part of it.
    QFETCH(QString, mode);
    QFETCH(QString, rewrittenAs);
    // Concatenates stressTrip(tag, i) for i from first to last inclusive.
    const auto trips = [](const QString& tag, int first, int last) {
        QByteArray out;
        for (int i = first; i <= last; ++i)
            out += stressTrip(tag, i).encode();
        return out;
    };
    const int imported = 1500;
    // The state before any batch: three A trips.
    const QByteArray before = trips(QStringLiteral("A"), 1, 3);
    const QByteArray after = trips(rewrittenAs, 1, 3) + trips(QStringLiteral("I"), 1, imported);
    auto* random = QRandomGenerator::global();
    int cutShort = 0;
    // Each round resets the archive and removes the journal, so rounds do not depend on each
    // other.
    for (int round = 0; round < 8; ++round) {
        writeArchive(QStringLiteral("t.pro"), before, TSchedaViaggio::Length);
        QFile::remove(path(QStringLiteral("t.pro-journal")));
        QProcess importer;
        importer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        importer.start(QStringLiteral(ARCHIVE_HELPER),
                       {mode, path(QStringLiteral("t.pro")), QStringLiteral("I"), QString::number(imported)});
        QVERIFY(importer.waitForStarted());
        importer.write("go\n");
        QVERIFY(importer.waitForBytesWritten());
        // Output from the helper marks that the batch has begun, so a kill after this point lands
        // during the batch or after it.
        QVERIFY(importer.waitForReadyRead(10000)); // the batch has begun
        // bounded(0, 120) gives 0 to 119 ms, which can land in the middle of the batch or after it
        // has finished.
        QTest::qSleep(static_cast<int>(random->bounded(0, 120)));
        if (importer.state() == QProcess::Running) {
            importer.kill();
            ++cutShort;
        }
        QVERIFY(importer.waitForFinished(10000));

        RecordArchive archive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
        QVERIFY(archive.open().ok());
        int n = 0;
        QVERIFY(archive.count(n).ok());
        // Any count other than 3 or 1503 means part of the batch survived.
        QVERIFY2(n == 3 || n == 3 + imported, qPrintable(QString::number(n)));
        QByteArray records;
        QVERIFY(archive.readRecords(1, n, records).ok());
        // The count decides which whole state the records must match exactly.
        QCOMPARE(records, n == 3 ? before : after);
        QCOMPARE(QFileInfo(path(QStringLiteral("t.pro-journal"))).size(), 0);
        // The on-disk size check runs only when onServer() is false. There the file must hold
        // exactly n records with no extra bytes.
        if (!onServer())
            QCOMPARE(QFileInfo(path(QStringLiteral("t.pro"))).size(), qint64(n) * TSchedaViaggio::Length);
    }
    // The number cut short depends on timing. It only has to be above zero, so that at least one
    // kill landed while the batch was running.
    qInfo("batches cut short: %d of 8", cutShort);
    QVERIFY(cutShort > 0);
#endif
}

ROTA_TEST_GUILESS(TestStorageCopies);
ROTA_TEST_GUILESS(TestStorageCopiesFile);
#include "tst_storage_copies.moc"
