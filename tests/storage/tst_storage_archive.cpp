// The record archive: creation, counting, reading, writing, appending and
// scanning; failures of the file system; the largest archive.

#include "ArchiveTestSupport.h"
#include "StressRecord.h"
#include "TestMain.h"
#include "storage/Journal.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"

#include <QDir>
#include <QFileInfo>

#include <QSet>

#include <atomic>
#include <climits>
#include <cstring>
#include <numeric>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using platform::ArchiveFile;
using platform::FaultInjector;

namespace {

// Raw record i of length L: its number in the first bytes, then a pattern of it.
QByteArray rawRecord(int length, int i)
{
    // Byte j is (i * 31 + j) mod 256, so neighbouring records differ at every byte. For i = 2 and
    // length 4 the pattern 62, 63, 64, 65 becomes '2', 63, 64, 65 once the number is written over
    // the start.
    QByteArray r(length, '\0');
    for (int j = 0; j < length; ++j)
        r[j] = static_cast<char>((i * 31 + j) & 0xFF);
    // The record's decimal number goes over its first bytes, so a record read from the wrong
    // position shows the wrong leading digits.
    const QByteArray number = QByteArray::number(i);
    r.replace(0, number.size(), number);
    return r;
}

} // namespace

class TestStorageArchive : public QObject, private ArchiveFolder {
    Q_OBJECT

private Q_SLOTS:
    // Each test gets a fresh program folder and, if the run provides one, the server; cleanup
    // drops both so nothing carries over between tests.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void appendGivesConsecutivePositions();
    void writeReplacesOnlyItsRecord();
    void writeIfUnchangedComparesUnderTheLock_data();
    void appendAllIsAllOrNothing_data();
    void appendAllIsAllOrNothing();
    void writeAllIsAllOrNothing_data();
    void writeAllIsAllOrNothing();
    void writeAllRefusesAMissingRecord();
    void copyRecordsHandsOverWholeRecordsAfterSettling_data();
    void copyRecordsHandsOverWholeRecordsAfterSettling();
    void writeIfUnchangedComparesUnderTheLock();
    void positionOutsideTheFileIsNotFound_data();
    void positionOutsideTheFileIsNotFound();
    void scanVisitsInOrderAndStopsWhenAsked();
    void scanCrossesBlockBoundaries_data();
    void scanCrossesBlockBoundaries();
    void scanInPartsVisitsEveryRecordOnce_data();
    void scanInPartsVisitsEveryRecordOnce();
    void closedArchiveFails();
    void existsTellsAnArchiveFromNone();
    void recordOfTheWrongSizeIsRefused();
};

// What only the files of the program folder have: the file itself, its
// incomplete tail, the failures of the file system, the largest file.
class TestStorageArchiveFile : public QObject, private ArchiveFolder {
    Q_OBJECT

private Q_SLOTS:
    // These tests look at the file itself, its tail and faults injected into the file system, none
    // of which a server table has, so the server is never used here.
    void init() { setUp(Engines::FilesOnly); }
    void cleanup() { tearDown(); }

    void openCreatesAnEmptyFileInTheProgramFolder();
    void absolutePathIsUsedAsGiven();
    void openNeverTruncates();
    void appendOverwritesAnIncompleteTail();
    void copyRecordsLetsWritersSaveMeanwhile();
    void scanInPartsReportsTheFirstFailingPart();
    void unwritablePlaceFailsWithoutCreatingAnything_data();
    void unwritablePlaceFailsWithoutCreatingAnything();
    void injectedFaultGivesItsKind_data();
    void injectedFaultGivesItsKind();
    void failedAppendLeavesTheNextAppendInPlace();
    void shortAndInterruptedTransfersMoveWholeRecords_data();
    void shortAndInterruptedTransfersMoveWholeRecords();
    void recordCountReachesTheLargestPosition();
};

// A bare archive name resolves inside the program folder set by setUp. The file appears only when
// the archive is opened, and then it is empty, with zero records and no scan visits.
void TestStorageArchiveFile::openCreatesAnEmptyFileInTheProgramFolder()
{
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    QCOMPARE(archive.path(), path(QStringLiteral("Parco_Automezzi.pro")));
    // Constructing the archive must not create the file.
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

void TestStorageArchiveFile::absolutePathIsUsedAsGiven()
{
    // An absolute path bypasses the program folder: the file is made where given, and nothing with
    // that name appears in the program folder.
    QTemporaryDir elsewhere;
    const QString file = elsewhere.filePath(QStringLiteral("Costi_Veicolo_3.pro"));
    RecordArchive archive(file, TVoceCosto::Length);
    QCOMPARE(archive.path(), file);
    QVERIFY(archive.open().ok());
    QVERIFY(QFile::exists(file));
    QVERIFY(!QFile::exists(path(QStringLiteral("Costi_Veicolo_3.pro"))));
}

void TestStorageArchiveFile::openNeverTruncates()
{
    // Two whole records followed by 50 bytes of junk. Opening and counting must leave every byte
    // in place, the tail included.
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
    // Each append uses a new archive object, so the positions 1, 2 and 3 come from what is stored,
    // not from state kept by one object.
    for (int i = 1; i <= 3; ++i) {
        RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
        QVERIFY(archive.open().ok());
        int position = 0;
        QVERIFY(archive.append(cost(i), position).ok());
        QCOMPARE(position, i);
    }
    QCOMPARE(readArchive(QStringLiteral("c.pro")), costs(1, 3));
}

void TestStorageArchiveFile::appendOverwritesAnIncompleteTail()
{
    // The 50 trailing bytes are less than a record, so the count is 2. The append lands at
    // position 3 and replaces the tail, and the file ends exactly after three records.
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
    // Positions start at 1: write(2) replaces the middle of three records, and both neighbours
    // must stay byte for byte.
    writeArchive(QStringLiteral("c.pro"), costs(1, 3));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    QVERIFY(archive.write(2, cost(9)).ok());
    QByteArray record;
    QVERIFY(archive.read(2, record).ok());
    QCOMPARE(record, cost(9));
    archive.close();
    QCOMPARE(readArchive(QStringLiteral("c.pro")), cost(1) + cost(9) + cost(3));
}

void TestStorageArchive::writeIfUnchangedComparesUnderTheLock_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("after");
    // A copy of record 2 that differs only in its last byte, to show the comparison covers the
    // whole record.
    QByteArray lastByte = cost(2);
    lastByte[lastByte.size() - 1] = 'x';
    // Only the exact stored bytes of record 2 let the write through, and record 2 then becomes
    // cost(42).
    QTest::newRow("as loaded: written") << cost(2) << 2 << int(ArchiveError::None) << cost(1) + cost(42) + cost(3);
    QTest::newRow("another record: changed") << cost(7) << 2 << int(ArchiveError::Changed) << costs(1, 3);
    QTest::newRow("last byte differs: changed") << lastByte << 2 << int(ArchiveError::Changed) << costs(1, 3);
    // Bytes equal to another stored record do not count as unchanged, because only position 2 is
    // compared.
    QTest::newRow("neighbour's bytes: changed") << cost(3) << 2 << int(ArchiveError::Changed) << costs(1, 3);
    // Loaded bytes shorter than a record are refused as IO rather than Changed, and nothing is
    // written.
    QTest::newRow("short loaded bytes: refused") << cost(2).left(50) << 2 << int(ArchiveError::IO) << costs(1, 3);
    // Position 4 lies past the three records, so the result is NotFound whatever was loaded.
    QTest::newRow("after the last: not found") << cost(2) << 4 << int(ArchiveError::NotFound) << costs(1, 3);
    // clang-format on
}

void TestStorageArchive::writeIfUnchangedComparesUnderTheLock()
{
    QFETCH(QByteArray, loaded);
    QFETCH(int, p);
    QFETCH(int, kind);
    QFETCH(QByteArray, after);
    writeArchive(QStringLiteral("c.pro"), costs(1, 3));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    const ArchiveError error = archive.writeIfUnchanged(p, loaded, cost(42));
    QCOMPARE(int(error.kind()), kind);
    // Every failure names the archive's path.
    if (error.failed())
        QCOMPARE(error.fileName(), archive.path());
    archive.close();
    QCOMPARE(readArchive(QStringLiteral("c.pro")), after);
    // A refused write leaves nothing in the journal for the next open to apply.
    QCOMPARE(QFileInfo(path(QStringLiteral("c.pro-journal"))).size(), 0);
    // Reopening would apply whatever the journal held, so the unchanged bytes after reopening
    // confirm that nothing was left there.
    RecordArchive reopened(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(reopened.open().ok());
    reopened.close();
    QCOMPARE(readArchive(QStringLiteral("c.pro")), after);
}

void TestStorageArchive::appendAllIsAllOrNothing_data()
{
    // clang-format off
    QTest::addColumn<int>("fault"); // -1: none
    QTest::addColumn<int>("spare"); // calls the fault lets through first
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("stored");
    // The writes of a batch: the journal entry, then a block of 256 records at a time;
    // its syncs: the journal, then the archive.
    QTest::newRow("every record") << -1 << 0 << 600 << true;
    QTest::newRow("one record") << -1 << 0 << 1 << true;
    // On the server the batch is a transaction: what stops it half way is in tst_storage_copies.
    if (testserver::given())
        return;
    // With spare n the fault lets n calls through first. For 600 records in blocks of 256 the
    // writes are the journal (0), then blocks of 256, 256 and 88 records (1, 2, 3), so spare 3
    // fails the last block.
    QTest::newRow("the journal cannot be written") << int(FaultInjector::WriteFails) << 0 << 600 << false;
    QTest::newRow("the first block cannot be written") << int(FaultInjector::WriteFails) << 1 << 600 << false;
    QTest::newRow("the disk fills after a block") << int(FaultInjector::WriteFails) << 2 << 600 << false;
    QTest::newRow("the disk fills at the last block") << int(FaultInjector::WriteFails) << 3 << 600 << false;
    // Spare 0 fails the sync of the journal and spare 1 the sync of the archive after the records
    // were written; either way only the three old records may remain.
    QTest::newRow("the journal cannot reach the disk") << int(FaultInjector::SyncFails) << 0 << 600 << false;
    QTest::newRow("the records cannot reach the disk") << int(FaultInjector::SyncFails) << 1 << 600 << false;
    // clang-format on
}

void TestStorageArchive::appendAllIsAllOrNothing()
{
    QFETCH(int, fault);
    QFETCH(int, spare);
    QFETCH(int, count);
    QFETCH(bool, stored);
    writeArchive(QStringLiteral("c.pro"), costs(1, 3));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    int first = 0;
    double lastFraction = 0;
    ArchiveError error;
    {
        // The injector lives only for the batch; hits() == 1 shows that the chosen call was
        // reached and failed exactly once.
        std::optional<FaultInjector> injector;
        if (fault >= 0)
            injector.emplace(FaultInjector::Fault(fault), FaultInjector::Once, spare);
        // Record i of the batch (counted from 0) is cost(i + 4), which continues the numbering
        // after the three stored records: 600 records give cost(4) to cost(603).
        error = archive.appendAll(
            count, [](qint64 i, char* data) { std::memcpy(data, cost(int(i) + 4).constData(), TVoceCosto::Length); },
            first, [&](double fraction) { lastFraction = fraction; });
        if (injector)
            QCOMPARE(injector->hits(), 1);
    }
    QCOMPARE(error.ok(), stored);
    archive.close();
    // Whether the batch succeeded or failed, the journal file is empty after close.
    QCOMPARE(QFileInfo(path(QStringLiteral("c.pro-journal"))).size(), 0);
    if (stored) {
        // first is the position of the first appended record, 4 after three. The progress callback
        // must end at exactly 1.0.
        QCOMPARE(first, 4);
        QCOMPARE(lastFraction, 1.0);
        QCOMPARE(readArchive(QStringLiteral("c.pro")), costs(1, 3 + count));
    } else {
        QCOMPARE(error.fileName(), archive.path());
        QCOMPARE(readArchive(QStringLiteral("c.pro")), costs(1, 3));
    }
    // The next append goes right after what stands.
    RecordArchive next(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(next.open().ok());
    int position = 0;
    QVERIFY(next.append(cost(999), position).ok());
    // After a failure nothing of the batch counts, so the next append lands at 4, not at 4 +
    // count.
    QCOMPARE(position, stored ? 4 + count : 4);
}

void TestStorageArchive::writeAllIsAllOrNothing_data()
{
    // clang-format off
    QTest::addColumn<int>("fault"); // -1: none
    QTest::addColumn<int>("spare"); // calls the fault lets through first
    QTest::addColumn<int>("count"); // records appended beside the two rewritten
    QTest::addColumn<bool>("stored");
    // The reads: the two old records. The writes: the undo entry, the two
    // records in place, then a block of 256 records at a time. The syncs: the
    // journal, then the archive.
    QTest::newRow("rewrites and appends") << -1 << 0 << 600 << true;
    QTest::newRow("rewrites alone") << -1 << 0 << 0 << true;
    if (testserver::given())
        return;
    // Spare 1 lets the read of position 1 through and fails the read of position 3.
    QTest::newRow("an old record cannot be read") << int(FaultInjector::ReadFails) << 1 << 600 << false;
    QTest::newRow("the journal cannot be written") << int(FaultInjector::WriteFails) << 0 << 600 << false;
    // The writes are the undo entry (0), the rewrites of positions 1 and 3 (1 and 2), then the
    // 256-record blocks. For 600 records those blocks are writes 3, 4 and 5, so spare 5 hits the
    // last block.
    QTest::newRow("the first rewrite cannot be written") << int(FaultInjector::WriteFails) << 1 << 600 << false;
    QTest::newRow("the disk fills after a rewrite") << int(FaultInjector::WriteFails) << 2 << 600 << false;
    QTest::newRow("the disk fills at the first block") << int(FaultInjector::WriteFails) << 3 << 600 << false;
    QTest::newRow("the disk fills at the last block") << int(FaultInjector::WriteFails) << 5 << 600 << false;
    QTest::newRow("the journal cannot reach the disk") << int(FaultInjector::SyncFails) << 0 << 600 << false;
    QTest::newRow("the records cannot reach the disk") << int(FaultInjector::SyncFails) << 1 << 600 << false;
    // clang-format on
}

void TestStorageArchive::writeAllIsAllOrNothing()
{
    QFETCH(int, fault);
    QFETCH(int, spare);
    QFETCH(int, count);
    QFETCH(bool, stored);
    writeArchive(QStringLiteral("c.pro"), costs(1, 3));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    int first = 0;
    double lastFraction = 0;
    ArchiveError error;
    // Index i of the change callback refers to positions[i], so the callback sees position 1 first
    // and then 3.
    const std::vector<int> positions{1, 3};
    {
        std::optional<FaultInjector> injector;
        if (fault >= 0)
            injector.emplace(FaultInjector::Fault(fault), FaultInjector::Once, spare);
        error = archive.writeAll(
            positions,
            [&](qint64 i, char* data) {
                // Each change starts from the stored record.
                QCOMPARE(QByteArray(data, TVoceCosto::Length), cost(positions[std::size_t(i)]));
                // The callback gets the stored bytes in data and overwrites them in place:
                // position 1 becomes cost(101) and position 3 becomes cost(103).
                std::memcpy(data, cost(positions[std::size_t(i)] + 100).constData(), TVoceCosto::Length);
            },
            count, [](qint64 i, char* data) { std::memcpy(data, cost(int(i) + 4).constData(), TVoceCosto::Length); },
            first, [&](double fraction) { lastFraction = fraction; });
        if (injector)
            QVERIFY(injector->hits() >= 1);
    }
    QCOMPARE(error.ok(), stored);
    archive.close();
    QCOMPARE(QFileInfo(path(QStringLiteral("c.pro-journal"))).size(), 0);
    if (stored) {
        QCOMPARE(first, 4);
        QCOMPARE(lastFraction, 1.0);
        // Positions 1 and 3 are rewritten, record 2 is untouched, and the appended records start
        // with cost(4).
        QCOMPARE(readArchive(QStringLiteral("c.pro")), cost(101) + cost(2) + cost(103) + costs(4, 3 + count));
    } else {
        // Any failure, from reading an old record to the final sync, leaves the three original
        // records.
        QCOMPARE(readArchive(QStringLiteral("c.pro")), costs(1, 3));
    }
}

void TestStorageArchive::writeAllRefusesAMissingRecord()
{
    writeArchive(QStringLiteral("c.pro"), costs(1, 3));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    int first = 0;
    // Position 4 does not exist among three records, so the whole call is refused. The valid
    // rewrite of position 2 and the five appends reach neither the file nor the journal.
    const ArchiveError error = archive.writeAll(
        {2, 4}, [](qint64, char* data) { std::memcpy(data, cost(99).constData(), TVoceCosto::Length); }, 5,
        [](qint64, char* data) { std::memcpy(data, cost(98).constData(), TVoceCosto::Length); }, first);
    QCOMPARE(error.kind(), ArchiveError::NotFound);
    archive.close();
    QCOMPARE(readArchive(QStringLiteral("c.pro")), costs(1, 3));
    QCOMPARE(QFileInfo(path(QStringLiteral("c.pro-journal"))).size(), 0);
}

void TestStorageArchive::copyRecordsHandsOverWholeRecordsAfterSettling_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QByteArray>("copied");
    const QByteArray three = costs(1, 3);
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("three") << three << QByteArray() << three;
    // A 40-byte tail is shorter than a record and is not handed over.
    QTest::newRow("an incomplete tail stays out") << three + QByteArray(40, 'Z') << QByteArray() << three;
    // The journal is the files' own.
    if (testserver::given())
        return;
    // A leftover journal is settled before the copy: the rewrite entry for position 2 is applied,
    // so the copy shows cost(42).
    QTest::newRow("a rewrite left half done is finished first")
        << three << journal::encodeEntry(2, cost(42)) << cost(1) + cost(42) + cost(3);
    // The batch entry records three records, so the appended cost(4) and the partial cost(5) are
    // taken away and the original three remain.
    QTest::newRow("a batch left half done is taken back first")
        << three + cost(4) + cost(5).left(30) << journal::encodeBatch(3, TVoceCosto::Length) << three;
    // The undo entry holds the count 3 and the old bytes of record 2. Settling restores cost(2)
    // and drops the appended record 4.
    QTest::newRow("rewrites and appends left half done are undone first")
        << cost(1) + cost(42) + cost(3) + cost(4) << journal::encodeUndo({3, {{2, cost(2)}}}, TVoceCosto::Length)
        << three;
    // An undo entry missing its last three bytes is incomplete, so it is dropped and the records
    // stay as stored.
    QTest::newRow("an undo entry torn before the batch began is dropped")
        << three << journal::encodeUndo({3, {{2, cost(42)}}}, TVoceCosto::Length).chopped(3) << three;
    // clang-format on
}

void TestStorageArchive::copyRecordsHandsOverWholeRecordsAfterSettling()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, journal);
    QFETCH(QByteArray, copied);
    writeArchive(QStringLiteral("c.pro"), file);
    if (!journal.isEmpty())
        writeFile(QStringLiteral("c.pro-journal"), journal);
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    QByteArray copy;
    qint64 records = -1;
    QVERIFY(archive
                .copyRecords(
                    [&](const char* data, qint64 bytes) {
                        copy.append(data, bytes);
                        return true;
                    },
                    records)
                .ok());
    QCOMPARE(copy, copied);
    // records reports how many whole records were handed over.
    QCOMPARE(records, qint64(copied.size() / TVoceCosto::Length));
    // A sink that gives up fails the copy.
    if (!copied.isEmpty())
        QCOMPARE(archive.copyRecords([](const char*, qint64) { return false; }, records).kind(), ArchiveError::IO);
}

void TestStorageArchiveFile::copyRecordsLetsWritersSaveMeanwhile()
{
    // Three blocks of records; while the first is being handed over, another
    // open appends one and rewrites the first and the last: neither waits for
    // the copy, which keeps the records counted when it began, the first as it
    // was and the last as it is now.
    const int count = 3 * ((1 << 20) / TVoceCosto::Length);
    // count is three times the number of records that fit in 1 MiB.
    writeFile(QStringLiteral("c.pro"), costs(1, count));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    // The short lock timeout makes a writer blocked by the copy fail within 100 ms, so wrote would
    // be false if the copy held writers off.
    ShortLockTimeout shortWait;
    QByteArray copy;
    qint64 records = -1;
    bool wrote = false;
    QVERIFY(archive
                .copyRecords(
                    [&](const char* data, qint64 bytes) {
                        // The writes run once, on the first hand-over, while the copy is still
                        // under way.
                        if (copy.isEmpty()) {
                            RecordArchive other(QStringLiteral("c.pro"), TVoceCosto::Length);
                            int position = 0;
                            // The chain stops at the first failure, so wrote is true only when the
                            // open, the append and both rewrites all succeeded.
                            wrote = other.open().ok() && other.append(cost(7777), position).ok()
                                && other.write(1, cost(8888)).ok() && other.write(count, cost(9999)).ok();
                        }
                        copy.append(data, bytes);
                        return true;
                    },
                    records)
                .ok());
    QVERIFY(wrote);
    // The appended record lies past the count taken when the copy began and is not included.
    QCOMPARE(records, qint64(count));
    QCOMPARE(copy.size(), qsizetype(count) * TVoceCosto::Length);
    // Record 1 had already been handed over and keeps its old bytes. The last record sits in a
    // block read after the rewrite and shows cost(9999).
    QCOMPARE(copy.left(TVoceCosto::Length), cost(1));
    QCOMPARE(copy.right(TVoceCosto::Length), cost(9999));
}

void TestStorageArchive::positionOutsideTheFileIsNotFound_data()
{
    // clang-format off
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("p");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray three = costs(1, 3);
    const QByteArray threeAndTail = three + QByteArray(100, 'Z');
    // Positions start at 1, so 0 and -1 fall outside just as 4 does after three records.
    QTest::newRow("read 0") << Op::Read << 0 << three;
    QTest::newRow("read -1") << Op::Read << -1 << three;
    QTest::newRow("read after the last") << Op::Read << 4 << three;
    if (!testserver::given()) // a table has no incomplete tail
        QTest::newRow("read the incomplete tail") << Op::Read << 4 << threeAndTail;
    QTest::newRow("read in an empty file") << Op::Read << 1 << QByteArray();
    QTest::newRow("write 0") << Op::Write << 0 << three;
    QTest::newRow("write after the last") << Op::Write << 4 << three;
    // Write never extends the file: even position 4, right after the last record, is NotFound.
    QTest::newRow("write far after the last") << Op::Write << 10 << three;
    // clang-format on
}

void TestStorageArchive::positionOutsideTheFileIsNotFound()
{
    QFETCH(Op, op);
    QFETCH(int, p);
    QFETCH(QByteArray, bytes);
    writeArchive(QStringLiteral("c.pro"), bytes);
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    // The sentinel shows that a failed read leaves the output untouched.
    QByteArray record = "untouched";
    const ArchiveError error = op == Op::Read ? archive.read(p, record) : archive.write(p, cost(9));
    QCOMPARE(error.kind(), ArchiveError::NotFound);
    QCOMPARE(error.fileName(), archive.path());
    QCOMPARE(record, QByteArray("untouched"));
    archive.close();
    QCOMPARE(readArchive(QStringLiteral("c.pro")), bytes);
}

void TestStorageArchive::scanVisitsInOrderAndStopsWhenAsked()
{
    // The ten trailing bytes are not a record and must not be visited.
    writeArchive(QStringLiteral("c.pro"), costs(1, 5) + QByteArray(10, 'Z'));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());

    QStringList seen;
    QVERIFY(archive
                .scan([&](int position, const char* data) {
                    seen << QStringLiteral("%1:%2").arg(position).arg(TVoceCosto::read(data, TVoceCosto::Causale));
                    return true;
                })
                .ok());
    QCOMPARE(seen,
             QStringList({QStringLiteral("1:Voce 1"), QStringLiteral("2:Voce 2"), QStringLiteral("3:Voce 3"),
                          QStringLiteral("4:Voce 4"), QStringLiteral("5:Voce 5")}));

    QList<int> visited;
    QVERIFY(archive
                .scan([&](int position, const char*) {
                    visited << position;
                    // Returning false stops the scan after the current record: 3 is visited, 4 and
                    // 5 are not, and the scan still succeeds.
                    return position < 3;
                })
                .ok());
    QCOMPARE(visited, QList<int>({1, 2, 3}));
}

void TestStorageArchive::scanCrossesBlockBoundaries_data()
{
    // clang-format off
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("records");
    // Large enough for several blocks of about a mebibyte, with a partial last block.
    QTest::newRow("cost records") << TVoceCosto::Length << 20003;
    QTest::newRow("trip records") << TSchedaViaggio::Length << 701;
    // clang-format on
}

void TestStorageArchive::scanCrossesBlockBoundaries()
{
    QFETCH(int, length);
    QFETCH(int, records);
    QByteArray bytes;
    // One extra record is reserved to make room for the half-record tail added below.
    bytes.reserve(qsizetype(length) * (records + 1));
    for (int i = 1; i <= records; ++i)
        bytes += rawRecord(length, i);
    // The half-record tail must not be visited; the length tells the server helper the record
    // size.
    writeArchive(QStringLiteral("big.pro"), bytes + QByteArray(length / 2, 'Z'), length);

    RecordArchive archive(QStringLiteral("big.pro"), length);
    QVERIFY(archive.open().ok());
    int expected = 1;
    bool intact = true;
    QVERIFY(archive
                .scan([&](int position, const char* data) {
                    // intact turns false at the first record that is out of order or has different
                    // bytes, and stays false.
                    intact = intact && position == expected
                        && std::memcmp(data, bytes.constData() + qsizetype(position - 1) * length, length) == 0;
                    ++expected;
                    return true;
                })
                .ok());
    QVERIFY(intact);
    QCOMPARE(expected - 1, records);
}

void TestStorageArchive::scanInPartsVisitsEveryRecordOnce_data()
{
    // clang-format off
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("maxParts");
    QTest::addColumn<int>("minPartRecords");
    QTest::addColumn<int>("parts"); // expected
    // minPartRecords limits the number of parts: 9 records of at least 2 each give at most 4 parts
    // even when 8 are allowed, and 5 records with a minimum of 8 give one part.
    QTest::newRow("empty archive: one part, no record") << 0 << 4 << 1 << 1;
    QTest::newRow("fewer records than a part takes: one part") << 5 << 4 << 8 << 1;
    QTest::newRow("as many parts as allowed") << 9 << 4 << 2 << 4;
    QTest::newRow("parts limited by their smallest size") << 9 << 8 << 2 << 4;
    QTest::newRow("more parts than records") << 3 << 8 << 1 << 3;
    // Several blocks in each part, the last one partial.
    QTest::newRow("three parts of many blocks") << 20003 << 3 << 1 << 3;
    // clang-format on
}

void TestStorageArchive::scanInPartsVisitsEveryRecordOnce()
{
    QFETCH(int, records);
    QFETCH(int, maxParts);
    QFETCH(int, minPartRecords);
    QFETCH(int, parts);
    const int length = TVoceCosto::Length;
    QByteArray bytes;
    for (int i = 1; i <= records; ++i)
        bytes += rawRecord(length, i);
    writeArchive(QStringLiteral("big.pro"), bytes + QByteArray(length / 2, 'Z'), length);
    RecordArchive archive(QStringLiteral("big.pro"), length);
    QVERIFY(archive.open().ok());

    // What each part saw, and from which thread; each part is written by its own thread only.
    struct Seen {
        QList<int> positions;
        bool intact = true;
        // The threads seen by visit, partDone and partBegin; each part must use the same thread
        // for all three.
        std::thread::id visitor, finisher, beginner;
        qint64 announced = -1; // the records partBegin said the part holds
        int done = 0;
    };
    // Sized to maxParts so that parts which never run keep their defaults and can be checked as
    // not done.
    std::vector<Seen> seen(static_cast<std::size_t>(maxParts));
    QList<double> fractions;
    std::thread::id progressThread;
    RecordArchive::ScanParts scan;
    scan.maxParts = maxParts;
    scan.minPartRecords = minPartRecords;
    // visit gets the part counted from 0 and the position counted from 1. Each part writes only
    // its own Seen entry, so the threads share nothing here.
    scan.visit = [&](int part, int position, const char* data) {
        Seen& s = seen[static_cast<std::size_t>(part)];
        s.visitor = std::this_thread::get_id();
        s.positions.append(position);
        s.intact = s.intact && std::memcmp(data, bytes.constData() + qsizetype(position - 1) * length, length) == 0;
        return true;
    };
    scan.partBegin = [&](int part, qint64 partRecords) {
        seen[static_cast<std::size_t>(part)].announced = partRecords;
        seen[static_cast<std::size_t>(part)].beginner = std::this_thread::get_id();
    };
    scan.partDone = [&](int part) {
        ++seen[static_cast<std::size_t>(part)].done;
        seen[static_cast<std::size_t>(part)].finisher = std::this_thread::get_id();
    };
    // The checks below expect progress only from the calling thread, and rising to 1.0.
    scan.blockDone = [&](double fraction) {
        fractions.append(fraction);
        progressThread = std::this_thread::get_id();
    };
    // 99 must be replaced by -1 when no part fails.
    int failed = 99;
    QVERIFY(archive.scanInParts(scan, &failed).ok());
    QCOMPARE(failed, -1);

    // The parts in order are the records in order, each a run of its own thread.
    QList<int> all;
    QSet<std::size_t> threads;
    for (int part = 0; part < maxParts; ++part) {
        const Seen& s = seen[static_cast<std::size_t>(part)];
        // Each expected part reports done exactly once, and parts beyond that number never do.
        QCOMPARE(s.done, part < parts ? 1 : 0);
        // An empty archive still runs part 0 once, but there are no positions to check.
        if (part >= parts || s.positions.isEmpty())
            continue;
        QVERIFY(s.intact);
        QCOMPARE(s.announced, s.positions.size());
        QCOMPARE(s.beginner, s.visitor);
        QCOMPARE(s.finisher, s.visitor);
        // Thread ids are hashed so they can be stored in a QSet; each part must have a distinct
        // thread.
        threads.insert(std::hash<std::thread::id>()(s.visitor));
        // Part 0 runs on the caller's thread, and the other parts on threads of their own.
        if (part == 0)
            QCOMPARE(s.visitor, std::this_thread::get_id());
        all += s.positions;
    }
    QList<int> expected(records);
    std::iota(expected.begin(), expected.end(), 1);
    // Joined in part order, the positions must be 1 to records exactly once each, so the parts
    // form contiguous runs with no gap or overlap.
    QCOMPARE(all, expected);
    // With no records, part 0 runs but records no visitor thread, so the expected count is min(1,
    // 0) = 0.
    QCOMPARE(threads.size(), qsizetype(std::min(parts, records)));
    // The progress of part 0, on the calling thread, rising to the end.
    if (records > 0) {
        QCOMPARE(progressThread, std::this_thread::get_id());
        QVERIFY(std::is_sorted(fractions.begin(), fractions.end()));
        QCOMPARE(fractions.last(), 1.0);
    }
}

void TestStorageArchiveFile::scanInPartsReportsTheFirstFailingPart()
{
    writeFile(QStringLiteral("c.pro"), costs(1, 40));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    RecordArchive::ScanParts scan;
    scan.maxParts = 4;
    scan.minPartRecords = 1;
    std::atomic<int> visits = 0;
    scan.visit = [&](int, int, const char*) { return ++visits, true; };
    // Every read fails, so no part visits any record, and failed reports part 0.
    FaultInjector injector(FaultInjector::ReadFails);
    int failed = -1;
    const ArchiveError error = archive.scanInParts(scan, &failed);
    QCOMPARE(error.kind(), ArchiveError::IO);
    QCOMPARE(failed, 0);
    QCOMPARE(visits.load(), 0);
}

void TestStorageArchive::existsTellsAnArchiveFromNone()
{
    QVERIFY(!RecordArchive::exists(QStringLiteral("c.pro")));
    QVERIFY(!RecordArchive::exists(QStringLiteral("c.pro"))); // asking makes nothing
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    QVERIFY(RecordArchive::exists(QStringLiteral("c.pro")));
    // Both the bare name and the full path in the program folder find the file.
    QVERIFY(RecordArchive::exists(path(QStringLiteral("c.pro"))));
    QVERIFY(!RecordArchive::exists(QStringLiteral("d.pro")));
}

void TestStorageArchiveFile::unwritablePlaceFailsWithoutCreatingAnything_data()
{
    // clang-format off
    QTest::addColumn<QString>("folder"); // relative to the temporary folder
    QTest::addColumn<QString>("fileInItsPlace");
    QTest::addColumn<QString>("folderInItsPlace");
    // A file named "program" stands where the program folder should be.
    QTest::newRow("program folder is a file") << QStringLiteral("program") << QStringLiteral("program")
                                              << QString();
    QTest::newRow("program folder is missing") << QStringLiteral("gone/program") << QString() << QString();
    // A folder named like the archive file stands in its place inside the temporary folder.
    QTest::newRow("archive name is a folder") << QStringLiteral(".") << QString()
                                              << QStringLiteral("Parco_Automezzi.pro");
    // clang-format on
}

void TestStorageArchiveFile::unwritablePlaceFailsWithoutCreatingAnything()
{
    QFETCH(QString, folder);
    QFETCH(QString, fileInItsPlace);
    QFETCH(QString, folderInItsPlace);
    if (!fileInItsPlace.isEmpty())
        writeFile(fileInItsPlace, "not a folder");
    if (!folderInItsPlace.isEmpty())
        QVERIFY(QDir(dir_->path()).mkdir(folderInItsPlace));
    // The listing must be the same afterwards: a failed open creates no folder and no file.
    const QStringList before = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // The program folder for this archive becomes the chosen place inside the temporary folder.
    EnvironmentOverride program(path(folder));
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    const ArchiveError error = archive.open();
    QCOMPARE(error.kind(), ArchiveError::IO);
    QCOMPARE(error.fileName(), archive.path());
    int n = 0;
    // After a failed open the archive stays unusable, and count fails too.
    QCOMPARE(archive.count(n).kind(), ArchiveError::IO);

    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (!fileInItsPlace.isEmpty())
        QCOMPARE(readFile(fileInItsPlace), QByteArray("not a folder"));
    if (!folderInItsPlace.isEmpty())
        QVERIFY(QFileInfo(path(folderInItsPlace)).isDir());
}

void TestStorageArchiveFile::injectedFaultGivesItsKind_data()
{
    // clang-format off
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
    // LockBusy makes the wait for the lock run out; ShortLockTimeout keeps that wait to 100 ms.
    QTest::newRow("count waits for a lock") << FaultInjector::LockBusy << Op::Count << ArchiveError::Locked;
    QTest::newRow("read waits for a lock") << FaultInjector::LockBusy << Op::Read << ArchiveError::Locked;
    QTest::newRow("append waits for a lock") << FaultInjector::LockBusy << Op::Append << ArchiveError::Locked;
    // clang-format on
}

void TestStorageArchiveFile::injectedFaultGivesItsKind()
{
    QFETCH(FaultInjector::Fault, fault);
    QFETCH(Op, op);
    QFETCH(ArchiveError::Kind, kind);
    ShortLockTimeout shortWait;
    // Except for Open, the file exists and the archive opens before the fault is switched on, so
    // the fault reaches only the operation being checked.
    if (op != Op::Open)
        writeFile(QStringLiteral("c.pro"), costs(1, 2));

    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    if (op != Op::Open)
        QVERIFY(archive.open().ok());
    FaultInjector injector(fault);
    const ArchiveError error = run(archive, op);
    QCOMPARE(error.kind(), kind);
    QCOMPARE(error.fileName(), archive.path());
    // Every failure must carry a detail and name the archive's path.
    QVERIFY(!error.detail().isEmpty());
    QVERIFY(injector.hits() > 0);
    // A refused open must leave no file behind.
    if (op == Op::Open)
        QVERIFY(!QFile::exists(archive.path()));
}

void TestStorageArchiveFile::failedAppendLeavesTheNextAppendInPlace()
{
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    int position = 0;
    QVERIFY(archive.append(cost(1), position).ok());
    {
        // Once: only the next write fails. The failed append leaves position at 1, and the retry
        // lands at 2, so the failed attempt shifts nothing in the file.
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

void TestStorageArchiveFile::shortAndInterruptedTransfersMoveWholeRecords_data()
{
    // clang-format off
    QTest::addColumn<FaultInjector::Fault>("fault");
    QTest::newRow("short transfers") << FaultInjector::ShortTransfer;
    QTest::newRow("interrupted calls") << FaultInjector::Interrupted;
    // clang-format on
}

void TestStorageArchiveFile::shortAndInterruptedTransfersMoveWholeRecords()
{
    QFETCH(FaultInjector::Fault, fault);
    // Every byte of these records depends on their tag and sequence, so any byte moved to the
    // wrong place breaks the comparison.
    const QByteArray a = stressTrip(QStringLiteral("a"), 1).encode();
    const QByteArray b = stressTrip(QStringLiteral("b"), 2).encode();
    const QByteArray c = stressTrip(QStringLiteral("c"), 3).encode();

    // The fault stays on for every transfer, so the archive has to keep going after short or
    // interrupted calls until each whole record is moved.
    FaultInjector injector(fault);
    RecordArchive archive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
    QVERIFY(archive.open().ok());
    int position = 0;
    QVERIFY(archive.append(a, position).ok());
    // Appending a twice and then rewriting position 2 with b checks rewrites under the fault as
    // well as appends.
    QVERIFY(archive.append(a, position).ok());
    QVERIFY(archive.write(2, b).ok());
    QVERIFY(archive.append(c, position).ok());
    QCOMPARE(position, 3);
    QByteArray record;
    QVERIFY(archive.read(2, record).ok());
    QCOMPARE(record, b);
    QList<QByteArray> scanned;
    QVERIFY(archive
                .scan([&](int, const char* data) {
                    scanned << QByteArray(data, TSchedaViaggio::Length);
                    return true;
                })
                .ok());
    QCOMPARE(scanned, QList<QByteArray>({a, b, c}));
    QVERIFY(injector.hits() >= 6); // at least once for each of the six transfers
    archive.close();
    QCOMPARE(readFile(QStringLiteral("t.pro")), a + b + c);
}

void TestStorageArchive::closedArchiveFails()
{
    writeArchive(QStringLiteral("c.pro"), costs(1, 2));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    // Before open and after close, every operation fails with IO, and the file stays as written.
    for (Op op : {Op::Count, Op::Read, Op::Write, Op::Append, Op::Scan})
        QCOMPARE(run(archive, op).kind(), ArchiveError::IO);
    QVERIFY(archive.open().ok());
    archive.close();
    for (Op op : {Op::Count, Op::Read, Op::Write, Op::Append, Op::Scan})
        QCOMPARE(run(archive, op).kind(), ArchiveError::IO);
    QCOMPARE(readArchive(QStringLiteral("c.pro")), costs(1, 2));
}

void TestStorageArchive::recordOfTheWrongSizeIsRefused()
{
    writeArchive(QStringLiteral("c.pro"), costs(1, 2));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    int position = 0;
    // A record shorter than the archive's length, and one longer by a byte, are both refused as IO
    // without touching the file.
    QCOMPARE(archive.append(cost(3).left(121), position).kind(), ArchiveError::IO);
    QCOMPARE(archive.write(1, cost(3) + 'x').kind(), ArchiveError::IO);
    archive.close();
    QCOMPARE(readArchive(QStringLiteral("c.pro")), costs(1, 2));
}

void TestStorageArchiveFile::recordCountReachesTheLargestPosition()
{
    // Records of one byte in a sparse file: the count is the byte count.
    const auto sized = [this](qint64 bytes) {
        QFile f(path(QStringLiteral("big.pro")));
        // resize grows the file without writing data, so reaching INT_MAX bytes needs no real disk
        // space.
        return f.open(QIODevice::ReadWrite) && f.resize(bytes);
    };
    RecordArchive archive(QStringLiteral("big.pro"), 1);
    QVERIFY(archive.open().ok());
    // INT_MAX - 1 one-byte records, so the next append takes position INT_MAX, the largest int.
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
    // The size stays at INT_MAX bytes because the refused append wrote nothing.
    QCOMPARE(QFileInfo(path(QStringLiteral("big.pro"))).size(), qint64(INT_MAX));
}

ROTA_TEST_GUILESS(TestStorageArchive);
ROTA_TEST_GUILESS(TestStorageArchiveFile);
#include "tst_storage_archive.moc"
