// The archives on the PostgreSQL server, what only the server has: its
// tables, its version, a server that cannot be reached or goes away half way,
// a lock held too long. Runs only with the test server (CTest's _server run).

#include "ArchiveTestSupport.h"
#include "StressRecord.h"
#include "TestMain.h"
#include "storage/ArchiveServer.h"
#include "storage/StoredFiles.h"
#include "storage/TSchedaViaggio.h"
#include "storage/server/ServerSchema.h"

#include <QRegularExpression>

#include <thread>

using namespace std::chrono_literals;

namespace {

// Ends every connection the archives have to this test's database.
const QString kEndArchiveConnections
    = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                     "WHERE application_name = 'Rotamondo' AND datname = current_database()");

QByteArray trips(int count)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += stressTrip(QStringLiteral("S"), i).encode();
    return out;
}

} // namespace

class TestStorageServer : public QObject, private ArchiveFolder {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        setUp();
        QVERIFY2(onServer(), "these tests need the test server (ROTAMONDO_TEST_SERVER)");
    }
    void cleanup() { tearDown(); }

    void archivesAreTablesNamedAfterThem();
    void recordsAreKeptCompressedAndComeBackWhole();
    void recordsOfAnotherLengthAreRefused();
    void newerLayoutOfTheTablesIsRefused();
    void firstLayoutGetsTheTableOfFiles();
    void unreachableServerFailsWithItsReason();
    void serverGoneMidScanIsAnError_data();
    void serverGoneMidScanIsAnError();
    void rewriteCutShortLeavesTheRecord_data();
    void rewriteCutShortLeavesTheRecord();
};

void TestStorageServer::archivesAreTablesNamedAfterThem()
{
    // Names that fold to one table name get a table each.
    for (const QString& name : {QStringLiteral("Costi_Veicolo_12.pro"), QStringLiteral("costi-veicolo-12.pro")}) {
        RecordArchive archive(name, TVoceCosto::Length);
        QVERIFY(archive.open().ok());
        int position = 0;
        QVERIFY(archive.append(cost(name.size()), position).ok());
        QCOMPARE(position, 1);
    }
    QCOMPARE(
        testserver::queryValue(QStringLiteral("SELECT string_agg(tabella, ' ' ORDER BY nome) FROM rotamondo_archivi")),
        QStringLiteral("costi_veicolo_12 costi_veicolo_12_2"));
    QCOMPARE(readArchive(QStringLiteral("Costi_Veicolo_12.pro")), cost(20));
    QCOMPARE(readArchive(QStringLiteral("costi-veicolo-12.pro")), cost(20));
    QCOMPARE(testserver::queryValue(QStringLiteral("SELECT versione FROM rotamondo_schema")),
             QString::number(storage::server::kSchemaVersion));
    // An archive outside the program folder stays a file.
    QTemporaryDir elsewhere;
    RecordArchive file(elsewhere.filePath(QStringLiteral("c.pro")), TVoceCosto::Length);
    QVERIFY(file.open().ok());
    QVERIFY(QFile::exists(elsewhere.filePath(QStringLiteral("c.pro"))));
}

void TestStorageServer::recordsAreKeptCompressedAndComeBackWhole()
{
    // A trip card is mostly the unused room of its fields: the server keeps
    // it in a fraction of its bytes, and every byte comes back as written,
    // through a read, a scan and a rewrite.
    RecordArchive archive(QStringLiteral("Registro_Viaggi.pro"), TSchedaViaggio::Length);
    QVERIFY(archive.open().ok());
    int position = 0;
    QVERIFY(archive.append(stressTrip(QStringLiteral("C"), 1).encode(), position).ok());
    QByteArray rewritten = stressTrip(QStringLiteral("C"), 2).encode();
    rewritten[TSchedaViaggio::Length - 1] = '\x7f'; // the last byte of the last field's room
    QVERIFY(archive.append(rewritten, position).ok());
    QVERIFY(archive.write(1, rewritten).ok());
    QCOMPARE(testserver::queryValue(QStringLiteral("SELECT bool_and(pg_column_size(record) * 4 < octet_length(record)) "
                                                   "FROM registro_viaggi")),
             QStringLiteral("t"));
    const bool lz4 = testserver::queryValue(QStringLiteral("SELECT 'lz4' = ANY(enumvals) FROM pg_settings "
                                                           "WHERE name = 'default_toast_compression'"))
        == QStringLiteral("t");
    QCOMPARE(testserver::queryValue(QStringLiteral("SELECT string_agg(DISTINCT pg_column_compression(record), ' ') "
                                                   "FROM registro_viaggi")),
             lz4 ? QStringLiteral("lz4") : QStringLiteral("pglz"));
    QCOMPARE(readArchive(QStringLiteral("Registro_Viaggi.pro"), TSchedaViaggio::Length), rewritten + rewritten);
    QByteArray scanned;
    QVERIFY(archive
                .scan([&](int, const char* data) {
                    scanned.append(data, TSchedaViaggio::Length);
                    return true;
                })
                .ok());
    QCOMPARE(scanned, rewritten + rewritten);
}

void TestStorageServer::recordsOfAnotherLengthAreRefused()
{
    writeArchive(QStringLiteral("c.pro"), costs(1, 2));
    RecordArchive archive(QStringLiteral("c.pro"), TSchedaViaggio::Length);
    const ArchiveError error = archive.open();
    QCOMPARE(error.kind(), ArchiveError::Corrupt);
    QCOMPARE(error.fileName(), archive.path());
}

void TestStorageServer::newerLayoutOfTheTablesIsRefused()
{
    writeArchive(QStringLiteral("c.pro"), costs(1, 2));
    const QString version = QString::number(storage::server::kSchemaVersion);
    QVERIFY(testserver::execute(QStringLiteral("UPDATE rotamondo_schema SET versione = %1 + 1").arg(version)));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    const ArchiveError error = archive.open();
    QCOMPARE(error.kind(), ArchiveError::IO);
    QVERIFY2(error.detail().contains(QStringLiteral("versione più recente")), qPrintable(error.detail()));
    // The files beside the archives too.
    QByteArray bytes;
    const ArchiveError fileError = storage::files::read(QStringLiteral("unins000.dll"), bytes);
    QCOMPARE(fileError.kind(), ArchiveError::IO);
    QVERIFY2(fileError.detail().contains(QStringLiteral("versione più recente")), qPrintable(fileError.detail()));
    QCOMPARE(testserver::queryValue(QStringLiteral("SELECT versione FROM rotamondo_schema")),
             QString::number(storage::server::kSchemaVersion + 1));
    QVERIFY(testserver::execute(QStringLiteral("UPDATE rotamondo_schema SET versione = %1").arg(version)));
    QVERIFY(archive.open().ok());
}

// A database of the first layout, archives only, gets the table of files the
// first time a file is asked for, and keeps its archives.
void TestStorageServer::firstLayoutGetsTheTableOfFiles()
{
    writeArchive(QStringLiteral("c.pro"), costs(1, 2));
    QVERIFY(testserver::execute(QStringLiteral("DROP TABLE rotamondo_file")));
    QVERIFY(testserver::execute(QStringLiteral("UPDATE rotamondo_schema SET versione = 1")));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    archive.close();
    QByteArray bytes;
    QCOMPARE(storage::files::read(QStringLiteral("unins000.dll"), bytes).kind(), ArchiveError::NotFound);
    QCOMPARE(testserver::queryValue(QStringLiteral("SELECT versione FROM rotamondo_schema")),
             QString::number(storage::server::kSchemaVersion));
    QVERIFY(storage::files::write(QStringLiteral("unins000.dll"), "[Accesso]").ok());
    QCOMPARE(readArchive(QStringLiteral("c.pro")), costs(1, 2));
}

void TestStorageServer::unreachableServerFailsWithItsReason()
{
    const auto previous = storage::archiveServer();
    storage::setArchiveServer(QStringLiteral("host=") + dir_->path() + QStringLiteral(" dbname=rotamondo"));
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    const ArchiveError error = archive.open();
    storage::setArchiveServer(previous);
    QCOMPARE(error.kind(), ArchiveError::IO);
    QVERIFY2(error.detail().startsWith(QStringLiteral("connessione al server non riuscita; il server risponde: ")),
             qPrintable(error.detail()));
    QVERIFY2(error.detail().contains(dir_->path()), qPrintable(error.detail())); // libpq's own words
    // libpq's second line ("Is the server running...") joins the first: one paragraph in the message box
    QVERIFY2(!error.detail().contains(u'\n') && !error.detail().contains(u'\t'), qPrintable(error.detail()));
    // What the user reads after the archive's message: libpq's lines as
    // sentences ("... No such file or directory. Is the server running ..."),
    // never two run together.
    const QString said = error.serverReason();
    QVERIFY2(said.contains(dir_->path()) && !said.contains(u'\n'), qPrintable(said));
    QVERIFY2(!said.contains(QRegularExpression(QStringLiteral("[a-z] [A-Z]"))), qPrintable(said));
    QVERIFY2(ArchiveError::message(error).endsWith(QStringLiteral("\n\r\n\rRisposta del server: ") + said),
             qPrintable(ArchiveError::message(error)));
    QVERIFY(!QFile::exists(path(QStringLiteral("c.pro"))));
}

void TestStorageServer::serverGoneMidScanIsAnError_data()
{
    // clang-format off
    QTest::addColumn<int>("parts"); // 0: copyRecords
    QTest::newRow("scan") << 1;
    QTest::newRow("scan in four parts") << 4;
    QTest::newRow("copy") << 0;
    // clang-format on
}

void TestStorageServer::serverGoneMidScanIsAnError()
{
    // Enough trips that the scan is still coming when its connection ends.
    QFETCH(int, parts);
    const int count = 6000;
    writeArchive(QStringLiteral("t.pro"), trips(count), TSchedaViaggio::Length);
    RecordArchive archive(QStringLiteral("t.pro"), TSchedaViaggio::Length);
    QVERIFY(archive.open().ok());
    std::atomic<int> seen = 0;
    std::atomic<bool> ended = false;
    const auto endOnce = [&]() {
        if (!ended.exchange(true))
            testserver::execute(kEndArchiveConnections);
    };
    ArchiveError error;
    if (parts == 0) {
        qint64 records = 0;
        error = archive.copyRecords(
            [&](const char*, qint64 bytes) {
                endOnce();
                seen += int(bytes / TSchedaViaggio::Length);
                return true;
            },
            records);
    } else {
        RecordArchive::ScanParts scan;
        scan.maxParts = parts;
        scan.minPartRecords = 1;
        scan.visit = [&](int, int, const char*) {
            endOnce();
            ++seen;
            return true;
        };
        error = archive.scanInParts(scan);
    }
    QVERIFY2(error.failed(), qPrintable(QStringLiteral("%1 records of %2 seen as a whole").arg(seen).arg(count)));
    QCOMPARE(error.kind(), ArchiveError::IO);
    QVERIFY(seen < count);
    QVERIFY2(error.detail().contains(QStringLiteral("il server risponde")), qPrintable(error.detail()));
}

void TestStorageServer::rewriteCutShortLeavesTheRecord_data()
{
    // clang-format off
    QTest::addColumn<bool>("connectionEnds"); // or the lock is held past the wait
    QTest::addColumn<int>("kind");
    QTest::newRow("connection lost while saving") << true << int(ArchiveError::IO);
    QTest::newRow("record held by another workstation") << false << int(ArchiveError::Locked);
    // clang-format on
}

void TestStorageServer::rewriteCutShortLeavesTheRecord()
{
    QFETCH(bool, connectionEnds);
    QFETCH(int, kind);
    writeArchive(QStringLiteral("c.pro"), costs(1, 3));
    const QString table = testserver::queryValue(QStringLiteral("SELECT tabella FROM rotamondo_archivi"));
    // The wait for a lock the archive's connection gets: longer than the save
    // takes to be cut short, or short enough to end first.
    const auto previous = platform::ArchiveFile::setLockTimeout(connectionEnds ? 10000ms : 100ms);
    RecordArchive archive(QStringLiteral("c.pro"), TVoceCosto::Length);
    QVERIFY(archive.open().ok());
    platform::ArchiveFile::setLockTimeout(previous);
    // Another workstation is in the middle of saving record 2.
    QVERIFY(testserver::execute(QStringLiteral("BEGIN")));
    QVERIFY(testserver::execute(QStringLiteral("SELECT 1 FROM %1 WHERE posizione = 2 FOR UPDATE").arg(table)));
    std::thread ender;
    if (connectionEnds)
        ender = std::thread([]() {
            std::this_thread::sleep_for(300ms);
            testserver::execute(kEndArchiveConnections);
        });
    const ArchiveError error = archive.write(2, cost(42));
    if (ender.joinable())
        ender.join();
    QVERIFY(testserver::execute(QStringLiteral("ROLLBACK")));
    QCOMPARE(int(error.kind()), kind);
    QCOMPARE(error.fileName(), archive.path());
    QVERIFY2(error.detail().contains(QStringLiteral("il server risponde")), qPrintable(error.detail()));
    QCOMPARE(readArchive(QStringLiteral("c.pro")), costs(1, 3));
}

ROTA_TEST_GUILESS(TestStorageServer);
#include "tst_storage_server.moc"
