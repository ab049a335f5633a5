// The import of the command line: what it prints, its exit status and what
// the archive holds afterwards; once as the installed program runs it, with
// no display.

#include "TestApp.h"
#include "TestMain.h"
#include "app/core/CommandLine.h"
#include "storage/ArchiveFile.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace {

// The archive file names as the program stores them in its folder.
const QString kVehicles = QString::fromLatin1(kArchivioVeicoli);
const QString kTrips = QString::fromLatin1(kArchivioViaggi);

// Two good vehicles, whose cylinder capacities carry a dot group and, in one, a unit.
const QByteArray kGoodVehicles = "Tipo;Marca;Modello;Targa;Cilindrata\n"
                                 "Auto;Fiat;Panda;AB123CD;1.200 cc\n"
                                 "Furgone;Iveco;Daily;EF456GH;2.300\n";
// Row 3 (the header is row 1) has a date that does not exist, so it cannot be imported.
const QByteArray kOneBadVehicle = "Tipo;Marca;Modello;Targa;Scad. bollo\n"
                                  "Auto;Fiat;Panda;AB123CD;31/12/2025\n"
                                  "Auto;Fiat;Uno;EF456GH;30/02/2025\n";
// The second plate differs only in case and blanks, so it counts as the same plate as row 2.
const QByteArray kTwicePlate = "Tipo;Marca;Modello;Targa\nAuto;Fiat;Panda;AB123CD\nAuto;Fiat;Uno;ab 123 cd\n";
// The last column matches no trip field, so it is reported and ignored rather than counted as a
// problem.
const QByteArray kTripSheet = "Data partenza;Targa;Luogo destinazione;Marca e modello veicolo;Km partenza;Note varie\n"
                              "15/03/2024;AB123CD;Milano;Fiat Panda;12.500;x\n";

} // namespace

class TestImportCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test function gets a fresh TestApp; cleanup hands it to ROTA_CLEANUP.
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    void statuses_data();
    void statuses();
    void helpNamesTheImports();
    void programImportsWithoutADisplay();

private:
    // Counts records by dividing the archive's bytes by the record length: twice Length bytes is 2
    // records.
    qint64 records(const QString& archive, int length) const { return app->readFile(archive).size() / length; }
    std::unique_ptr<TestApp> app;
};

// What only the files of the program folder have: a lock another copy of
// the program holds, a journal that takes back an import killed half way.
class TestImportCliFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    void archiveHeldTooLongImportsNothing();
    void programKilledDuringALargeImportLeavesAllOrNothing();

private:
    // Reads the size straight from the file in the program folder instead of going through
    // app->readFile.
    qint64 records(const QString& archive, int length) const { return QFileInfo(app->path(archive)).size() / length; }
    std::unique_ptr<TestApp> app;
};

// The exit statuses in the table: 0 when every row went in, 1 when some row had a problem whether
// or not the others went in, 2 for a wrong command line, and 3 when the file cannot be used.
void TestImportCli::statuses_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE stands for the file written below
    QTest::addColumn<QByteArray>("file");       // empty: no file
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("outLines"); // lines the output must hold
    QTest::addColumn<QString>("err");          // the start of standard error
    QTest::addColumn<int>("vehicles");         // records afterwards
    QTest::addColumn<int>("trips");

    // clang-format off
    QTest::newRow("every row imported") << QStringList{"--importa-veicoli", "FILE"} << kGoodVehicles << 0
        << QStringList{"2 righe da importare, 0 non importabili.", "Importate 2 righe."} << QString() << 2 << 0;
    // With one bad row and no --salta-errori nothing goes in, not even the good row.
    QTest::newRow("a row with a problem stops all") << QStringList{"--importa-veicoli", "FILE"} << kOneBadVehicle << 1
        << QStringList{"Riga 3, colonna \"Scad. bollo\": la data \"30/02/2025\" non esiste.",
                       "1 riga da importare, 1 non importabile.",
                       "Nessuna riga è stata importata: correggere le righe indicate, oppure usare --salta-errori per importare le altre."}
        << QString() << 0 << 0;
    // --salta-errori imports the good row, but the status stays 1 because a row was left out.
    QTest::newRow("skipping the rows with problems") << QStringList{"--salta-errori", "--importa-veicoli", "FILE"}
        << kOneBadVehicle << 1
        << QStringList{"Riga 3, colonna \"Scad. bollo\": la data \"30/02/2025\" non esiste.", "Importata 1 riga."}
        << QString() << 1 << 0;
    // The duplicate is reported with the plate spaced and in upper case, and row 3 is dropped; the
    // status is 1, as for any row left out.
    QTest::newRow("a plate twice is imported once") << QStringList{"--importa-veicoli", "FILE"} << kTwicePlate << 1
        << QStringList{"Riga 3: la targa AB 123 CD compare già alla riga 2, la riga non è importata.", "Importata 1 riga."}
        << QString() << 1 << 0;
    // An ignored column leaves the status at 0.
    QTest::newRow("trips, an unknown column ignored") << QStringList{"--importa-viaggi", "FILE"} << kTripSheet << 0
        << QStringList{"Importazione dei viaggi da FILE",
                       "La colonna \"Note varie\" non corrisponde a nessun campo ed è ignorata.", "Importata 1 riga."}
        << QString() << 0 << 1;
    // The file column is empty, so statuses() writes no file and the path does not exist.
    QTest::newRow("missing file") << QStringList{"--importa-veicoli", "FILE"} << QByteArray() << 3 << QStringList{}
        << QStringLiteral("Attenzione: il file") << 0 << 0;
    // Bytes that no reader takes as a spreadsheet give status 3.
    QTest::newRow("not a spreadsheet") << QStringList{"--importa-viaggi", "FILE"} << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 12)
        << 3 << QStringList{} << QStringLiteral("Attenzione: il file non è un foglio di calcolo") << 0 << 0;
    // From here each case is a command-line mistake: status 2, a message on standard error, and no
    // archive touched.
    QTest::newRow("no file named") << QStringList{"--importa-veicoli"} << QByteArray() << 2 << QStringList{}
        << QStringLiteral("rotamondo: manca il file da importare dopo --importa-veicoli\nUso:") << 0 << 0;
    // An option given where a file name is expected counts as no file.
    QTest::newRow("an option for a file") << QStringList{"--importa-veicoli", "--salta-errori"} << QByteArray() << 2
        << QStringList{} << QStringLiteral("rotamondo: manca il file") << 0 << 0;
    QTest::newRow("skipping without an import") << QStringList{"--salta-errori"} << QByteArray() << 2 << QStringList{}
        << QStringLiteral("rotamondo: --salta-errori vale solo") << 0 << 0;
    // Only one import is allowed per run; the file exists, but nothing is imported.
    QTest::newRow("two imports") << QStringList{"--importa-veicoli", "FILE", "--importa-viaggi", "FILE"}
        << kGoodVehicles << 2 << QStringList{} << QStringLiteral("rotamondo: si può importare un solo file") << 0 << 0;
    // clang-format on
}

void TestImportCli::statuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QStringList, outLines);
    QFETCH(QString, err);
    QFETCH(int, vehicles);
    QFETCH(int, trips);
    // The path is built even when no file is written, so the missing-file case points at a name
    // that does not exist.
    const QString path = app->path(QStringLiteral("foglio.csv"));
    if (!file.isEmpty())
        app->writeFile(QStringLiteral("foglio.csv"), file);
    // Every "FILE" in the arguments, and in the expected lines below, becomes the real path.
    arguments.replaceInStrings(QStringLiteral("FILE"), path);
    QString written, errors;
    QTextStream outStream(&written), errStream(&errors);
    // cli::run writes into the two strings through the streams, so nothing reaches the real
    // console.
    QCOMPARE(cli::run(arguments, outStream, errStream), status);
    // Each expected line must match a whole output line, not part of one.
    const QStringList lines = written.split(u'\n');
    for (QString line : outLines) {
        line.replace(QStringLiteral("FILE"), path);
        QVERIFY2(lines.contains(line), qPrintable(written));
    }
    // Standard error must start with the expected text and be empty exactly when no text is
    // expected.
    QVERIFY2(errors.startsWith(err) && err.isEmpty() == errors.isEmpty(), qPrintable(errors));
    // Both archives are checked in every case, so an import of one kind never writes the other.
    QCOMPARE(records(kVehicles, TSchedaVeicolo::Length), vehicles);
    QCOMPARE(records(kTrips, TSchedaViaggio::Length), trips);
}

void TestImportCli::helpNamesTheImports()
{
    QString written, errors;
    QTextStream outStream(&written), errStream(&errors);
    // --help exits 0, and its text must name all three import options.
    QCOMPARE(cli::run({QStringLiteral("--help")}, outStream, errStream), 0);
    for (const char* option : {"--importa-veicoli FILE", "--importa-viaggi FILE", "--salta-errori"})
        QVERIFY2(written.contains(QLatin1String(option)), option);
}

void TestImportCli::programImportsWithoutADisplay()
{
    // The program itself, copied into a folder of its own, with no display at all.
    QTemporaryDir folder;
    // A copy of the built program in a folder of its own, so its file archives are the ones it
    // makes there.
    QVERIFY(QFile::copy(QStringLiteral(ROTAMONDO_EXECUTABLE), folder.filePath(QStringLiteral("rotamondo"))));
    // The copy gets execute permission for its owner so start() can run it.
    QFile::setPermissions(folder.filePath(QStringLiteral("rotamondo")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (app->onServer()) { // the installed program works on the test's server
        QFile ini(folder.filePath(QStringLiteral("rotamondo.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The ini points the copy at the test's server, so vehicles() can count its records
        // through app.
        ini.write("[Archivio]\r\nServer=" + testserver::Scope::connection().toUtf8() + "\r\n");
    }
    // Counts the copy's vehicles where it stores them: through app on the server, otherwise in the
    // file in the copy's folder.
    const auto vehicles = [&] {
        return app->onServer() ? records(kVehicles, TSchedaVeicolo::Length)
                               : QFileInfo(folder.filePath(kVehicles)).size() / TSchedaVeicolo::Length;
    };
    app->writeFile(QStringLiteral("foglio.csv"), kOneBadVehicle);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these variables removed no display is reachable, so the run shows the import needs
    // none.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(folder.filePath(QStringLiteral("rotamondo")),
                  {QStringLiteral("--importa-veicoli"), app->path(QStringLiteral("foglio.csv"))});
    // Allows the program a minute to finish.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The bad date in row 3 makes the run exit 1 with nothing imported.
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(
        QString::fromUtf8(program.readAllStandardOutput()).contains(QStringLiteral("Nessuna riga è stata importata")));
    QCOMPARE(vehicles(), 0);

    // The same QProcess runs again, now with --salta-errori after the file name.
    program.start(folder.filePath(QStringLiteral("rotamondo")),
                  {QStringLiteral("--importa-veicoli"), app->path(QStringLiteral("foglio.csv")),
                   QStringLiteral("--salta-errori")});
    QVERIFY(program.waitForFinished(60000));
    // The status is still 1, and the good row is stored.
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(vehicles(), 1);
}

void TestImportCliFiles::archiveHeldTooLongImportsNothing()
{
    // Another copy of the program holds the vehicle archive for longer than an import waits.
    app->writeFile(kVehicles, QByteArray());
    // Returns the previous timeout, which is restored below before any check can return early.
    const auto previous = platform::ArchiveFile::setLockTimeout(std::chrono::milliseconds(200));
    // This handle stands for another copy of the program and keeps the exclusive lock until the
    // test ends.
    platform::ArchiveFile holder(app->path(kVehicles));
    QVERIFY(holder.open().ok());
    QVERIFY(holder.lock(platform::ArchiveFile::LockMode::Exclusive).ok());
    app->writeFile(QStringLiteral("foglio.csv"), kGoodVehicles);
    QString written, errors;
    QTextStream outStream(&written), errStream(&errors);
    const int status = cli::run({QStringLiteral("--importa-veicoli"), app->path(QStringLiteral("foglio.csv"))},
                                outStream, errStream);
    // Restored before QCOMPARE, which returns on failure and would otherwise leave the short
    // timeout for later tests.
    platform::ArchiveFile::setLockTimeout(previous);
    // A lock not obtained in time counts as an archive that cannot be used: status 3, and the
    // empty archive gains no records.
    QCOMPARE(status, 3);
    QVERIFY2(errors.startsWith(QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.")),
             qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("Nessuna riga è stata importata.")), qPrintable(errors));
    QCOMPARE(records(kVehicles, TSchedaVeicolo::Length), 0);
}

void TestImportCliFiles::programKilledDuringALargeImportLeavesAllOrNothing()
{
#ifdef _WIN32
    QSKIP("kills a child process with SIGKILL");
#else
    // The program imports 30,000 vehicles into a folder holding two; it is
    // killed at a random moment, while it reads, plans or stores. Whoever
    // opens the archive next finds the two cards, or the two and every
    // imported one.
    const int rows = 30000;
    // Each row has its own plate, IM100000 to IM129999, none equal to the seeded AB123CD, so every
    // row is importable.
    QByteArray sheet = "Tipo;Marca;Modello;Targa;Km;Scad. bollo\n";
    for (int i = 0; i < rows; ++i)
        sheet += "Auto;Fiat;Panda;IM" + QByteArray::number(100000 + i) + ";12.500 km;5/3/25\n";
    app->writeFile(QStringLiteral("grande.csv"), sheet);
    QTemporaryDir folder;
    QVERIFY(QFile::copy(QStringLiteral(ROTAMONDO_EXECUTABLE), folder.filePath(QStringLiteral("rotamondo"))));
    QFile::setPermissions(folder.filePath(QStringLiteral("rotamondo")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The two seeded cards are the same record twice, with only the plate set.
    TSchedaVeicolo seeded;
    seeded[TSchedaVeicolo::Targa] = QStringLiteral("AB123CD");
    const QByteArray before = seeded.encode() + seeded.encode();
    const QString archive = folder.filePath(kVehicles);
    auto* random = QRandomGenerator::global();
    int killed = 0;
    int whole = 0;
    int cutHalfWay = 0; // killed while storing: a batch the next open takes back
    // Eight rounds, each starting from exactly the two seeded cards and no journal.
    for (int round = 0; round < 8; ++round) {
        QFile::remove(archive + QStringLiteral("-journal"));
        {
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(before);
        }
        QProcess program;
        program.start(folder.filePath(QStringLiteral("rotamondo")),
                      {QStringLiteral("--importa-veicoli"), app->path(QStringLiteral("grande.csv"))});
        QVERIFY(program.waitForStarted());
        // A random pause of 50 to 899 ms lets the kill land while the program reads, plans or
        // stores; a run that has already finished is not killed.
        QTest::qSleep(static_cast<int>(random->bounded(50, 900)));
        if (program.state() == QProcess::Running) {
            program.kill();
            ++killed;
        }
        QVERIFY(program.waitForFinished(60000));
        const qint64 left = QFileInfo(archive).size();
        // A size that is neither the two cards nor the two plus 30,000 means the kill left a batch
        // half written on disk.
        cutHalfWay += left != qint64(before.size()) && left != qint64(2 + rows) * TSchedaVeicolo::Length;

        // Reopening the archive takes back a half-written batch, so the checks below see the state
        // after recovery.
        RecordArchive reopened(archive, TSchedaVeicolo::Length);
        QVERIFY(reopened.open().ok());
        int n = 0;
        QVERIFY(reopened.count(n).ok());
        // All or nothing: 2 cards, or 30,002.
        QVERIFY2(n == 2 || n == 2 + rows, qPrintable(QString::number(n)));
        whole += n == 2 + rows;
        QByteArray first;
        // The first two records must still be the seeded ones, byte for byte.
        QVERIFY(reopened.readRecords(1, 2, first).ok());
        QCOMPARE(first, before);
        // After recovery the file holds only whole records and the journal is empty.
        QCOMPARE(QFileInfo(archive).size(), qint64(n) * TSchedaVeicolo::Length);
        QCOMPARE(QFileInfo(archive + QStringLiteral("-journal")).size(), 0);
    }
    // The counts depend on timing, so they are only logged, never checked.
    qInfo("imports killed: %d of 8; found whole: %d; killed while storing: %d", killed, whole, cutHalfWay);
#endif
}

ROTA_TEST_GUILESS(TestImportCli);
ROTA_TEST_GUILESS(TestImportCliFiles);
#include "tst_import_cli.moc"
