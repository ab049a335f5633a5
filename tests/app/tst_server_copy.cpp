// rotamondo --copia-su-server and --copia-dal-server: an office's archives,
// photos, documents, password and shared settings from its folder to the test
// server and back, whole or not at all. Runs only with the test server
// (CTest's _server run).

#include "TestApp.h"
#include "TestMain.h"
#include "app/core/CommandLine.h"
#include "storage/ArchiveServer.h"
#include "storage/RecordArchive.h"
#include "storage/StoredFiles.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TVoceCosto.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QtTest>

namespace {

// `count` records of `length` bytes, each its number and a pattern of it.
QByteArray records(int length, int count, char seed)
{
    // Record i is filled with seed + i and its first four bytes are replaced by 1000 + i. For
    // example, records(L, 3, 'a') gives records that start "1001", "1002" and "1003" and are
    // filled with 'b', 'c' and 'd'.
    QByteArray out;
    for (int i = 1; i <= count; ++i) {
        QByteArray r(length, char(seed + i));
        r.replace(0, 4, QByteArray::number(1000 + i));
        out += r;
    }
    return out;
}

// Three archives, each with its name, record length and contents: 3 + 5 + 2 = 10 records, which
// matches the "3 archivi (10 schede)" the copy commands report. The list is static, so every call
// sees the same bytes.
const QList<std::tuple<QString, int, QByteArray>>& office()
{
    static const QList<std::tuple<QString, int, QByteArray>> archives{
        {QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length, records(TSchedaVeicolo::Length, 3, 'a')},
        {QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length, records(TSchedaViaggio::Length, 5, 'k')},
        {QStringLiteral("Costi_Veicolo_2.pro"), TVoceCosto::Length, records(TVoceCosto::Length, 2, 'r')},
    };
    return archives;
}

// The files beside the archives, by their names in the program folder; every
// byte value, so that nothing on the way may take them for text.
const QList<std::pair<QString, QByteArray>>& officeFiles()
{
    // Because 7 is odd, i * 7 % 256 visits all 256 byte values in each block of 256: 0, 7, ...,
    // 252, then 259 % 256 = 3, and so on.
    static const auto allBytes = [](int times) {
        QByteArray out;
        for (int i = 0; i < 256 * times; ++i)
            out += char(i * 7 % 256);
        return out;
    };
    // These five files plus rotamondo.ini make the 6 files reported. They include an empty file, a
    // name with an accented letter, and the password store.
    static const QList<std::pair<QString, QByteArray>> files{
        {QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), "\xff\xd8\xff\xe0" + allBytes(40)},
        {QStringLiteral("Autoparco/Scheda_Veicolo_3.jpg"), "\xff\xd8\xff\xe1" + allBytes(3)},
        {QStringLiteral("Documenti_Allegati/Libretto città.pdf"), "%PDF-1.4\n" + allBytes(2)},
        {QStringLiteral("Documenti_Allegati/vuoto.txt"), QByteArray()},
        {QStringLiteral("unins000.dll"), "\x01\x7fpassword scrambled\r\n"},
    };
    return files;
}

// The office's settings: its own sections, and those it shares.
const QByteArray kSharedSettings = "[Scadenze]\r\nPreavviso=12\r\n[Viaggi]\r\nKmMassimiViaggio=900\r\n";

// Around the shared block, the settings carry the server connection and two sections of the
// workstation's own; the tests expect exactly kSharedSettings, byte for byte, on the server and in
// a folder copied back.
QByteArray officeSettings()
{
    return "[Archivio]\r\nServer=" + testserver::Scope::connection().toUtf8() + "\r\n" + kSharedSettings
        + "[Finestre]\r\nAutoparco=800x600\r\n[CopiaSicurezza]\r\nCartella=/tmp/copie\r\n";
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders are created first, so nested names such as Autoparco/vecchie/... can be
    // written.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file reads as an empty array, the same as vuoto.txt, so callers that must tell the
    // two apart also check isFile.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestServerCopy : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    struct Run {
        int status;
        QString out;
        QString err;
    };
    // Runs the command line in process, with its output and error streams writing into strings, so
    // the exit status and both texts can be compared exactly.
    static Run run(const QStringList& arguments)
    {
        Run r{0, {}, {}};
        QTextStream out(&r.out), err(&r.err);
        r.status = cli::run(arguments, out, err);
        return r;
    }
    // The office's folder, with the server in its settings.
    void writeOffice() const
    {
        // Besides the real archives and files, writes Note.pro (a .pro file that is not one of the
        // archives), Note.txt and a photo in a subfolder the program does not look in; none of
        // them may be copied.
        for (const auto& [name, length, bytes] : office())
            writeFile(app->path(name), bytes);
        writeFile(app->path(QStringLiteral("Note.pro")), "not an archive of the program");
        for (const auto& [name, bytes] : officeFiles())
            writeFile(app->path(name), bytes);
        // Files the program never keeps there stay behind.
        writeFile(app->path(QStringLiteral("Note.txt")), "not a file of the program");
        writeFile(app->path(QStringLiteral("Autoparco/vecchie/Scheda_Veicolo_2.jpg")), "not where the program looks");
        writeFile(app->path(QStringLiteral("rotamondo.ini")), officeSettings());
    }
    // The bytes of the file `name` on the server; a null array when there is none.
    static QByteArray fileOnServer(const QString& name)
    {
        // Opens a server file store on the test scope's connection; if the read fails the result
        // is a null array.
        const std::unique_ptr<storage::FileStore> server = storage::makeServerFiles(testserver::Scope::connection());
        QByteArray bytes;
        return server->read(name, bytes).ok() ? bytes : QByteArray();
    }
    static QString filesOnServer()
    {
        // Gives the server's file names sorted and joined by commas; an empty string means the
        // server holds no file.
        return testserver::queryValue(QStringLiteral("SELECT string_agg(nome, ',' ORDER BY nome) FROM rotamondo_file"));
    }
    // The records of the archive `name` on the server.
    static QByteArray onServer(const QString& name, int length)
    {
        // Opens the archive with the given record length and appends every record; the callback
        // returns true so the scan goes on. If the open fails the result is empty.
        RecordArchive archive(name, length);
        QByteArray out;
        if (archive.open().ok())
            archive.scan([&](int, const char* data) { return out.append(data, length), true; });
        return out;
    }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<TestApp>();
        // Every test here copies to or from a server, so a server must be set up before any of
        // them runs.
        QVERIFY2(storage::archiveServer(), "these tests need the test server (ROTAMONDO_TEST_SERVER)");
    }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    void officeGoesToTheServerAndBackWhole()
    {
        writeOffice();
        const Run there = run({QStringLiteral("--copia-su-server")});
        QCOMPARE(there.status, 0);
        // Status 0, and counts of 3 archives, 10 records and 6 files, with nothing on the error
        // stream.
        QCOMPARE(there.out, QStringLiteral("Copiati sul server 3 archivi (10 schede) e 6 file.\n"));
        QVERIFY2(there.err.isEmpty(), qPrintable(there.err));
        for (const auto& [name, length, bytes] : office())
            QCOMPARE(onServer(name, length), bytes);
        // Note.pro is not one of the program's archives, so it must not reach the server.
        QVERIFY(!testserver::archiveExists(app->folder(), QStringLiteral("Note.pro")));
        for (const auto& [name, bytes] : officeFiles())
            QCOMPARE(fileOnServer(name), bytes);
        // Only the shared sections of the settings go to the server; the server connection and the
        // workstation's own sections stay behind.
        QCOMPARE(fileOnServer(QStringLiteral("rotamondo.ini")), kSharedSettings);
        QCOMPARE(filesOnServer(),
                 QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg,Autoparco/Scheda_Veicolo_3.jpg,"
                                "Documenti_Allegati/Libretto città.pdf,Documenti_Allegati/vuoto.txt,"
                                "rotamondo.ini,unins000.dll"));

        QTemporaryDir back;
        const QString folder = back.filePath(QStringLiteral("Ufficio"));
        // The target folder does not exist yet inside the temporary folder; the command creates
        // it.
        const Run again = run({QStringLiteral("--copia-dal-server"), folder});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, QStringLiteral("Copiati dal server in %1 3 archivi (10 schede) e 6 file.\n").arg(folder));
        for (const auto& [name, length, bytes] : office())
            QCOMPARE(readFile(QDir(folder).filePath(name)), bytes);
        for (const auto& [name, bytes] : officeFiles()) {
            QVERIFY2(QFileInfo(QDir(folder).filePath(name)).isFile(), qPrintable(name));
            QCOMPARE(readFile(QDir(folder).filePath(name)), bytes);
        }
        // The folder works on its own: the shared settings, and no server.
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("rotamondo.ini"))), kSharedSettings);
        // The top level holds the three archives plus unins000.dll and rotamondo.ini, with neither
        // Note file. Autoparco holds exactly the two photos, so the vecchie subfolder is not
        // recreated.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), office().size() + 2);
        QCOMPARE(QDir(folder + QStringLiteral("/Autoparco")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                 2);
    }

    // The server is set to schema version 1 with no file table. Copying back must then give the
    // one archive, report 0 files, and leave nothing else in the folder, not even settings.
    void serverOfTheFirstLayoutIsCopiedBackWithoutFiles()
    {
        // A database the program used before it kept files there.
        writeOffice();
        const auto& [name, length, bytes] = office().first();
        // The vehicles archive is written straight onto the server, keyed to the program folder.
        QVERIFY(testserver::writeArchive(app->folder(), name, length, bytes));
        QVERIFY(testserver::execute(QStringLiteral("DROP TABLE rotamondo_file")));
        QVERIFY(testserver::execute(QStringLiteral("UPDATE rotamondo_schema SET versione = 1")));
        QTemporaryDir back;
        const Run r = run({QStringLiteral("--copia-dal-server"), back.path()});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Copiati dal server in %1 1 archivi (3 schede) e 0 file.\n").arg(back.path()));
        QCOMPARE(readFile(QDir(back.path()).filePath(name)), bytes);
        QCOMPARE(QDir(back.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{name});
    }

    void filesOfTheServersFirstStartGiveWayToTheFolders()
    {
        // A workstation started on the server before the copy and left there
        // its password store and its settings, and nothing else.
        writeOffice();
        const std::unique_ptr<storage::FileStore> server = storage::makeServerFiles(testserver::Scope::connection());
        // A store and settings already on the server do not block the copy, unlike photos or
        // documents, and the folder's versions replace them.
        QVERIFY(server->write(QStringLiteral("unins000.dll"), "another password").ok());
        QVERIFY(server->write(QStringLiteral("rotamondo.ini"), "[Scadenze]\r\nPreavviso=3\r\n").ok());
        const Run r = run({QStringLiteral("--copia-su-server")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Copiati sul server 3 archivi (10 schede) e 6 file.\n"));
        QCOMPARE(fileOnServer(QStringLiteral("unins000.dll")), officeFiles().last().second);
        QCOMPARE(fileOnServer(QStringLiteral("rotamondo.ini")), kSharedSettings);
    }

    void copiesThatWouldMixDataAreRefused_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("serverSet");
        // A blank "held" puts one trip on the server; otherwise a file of that name goes on the
        // server, and a copy with other bytes goes into Altra. Status 3 marks a refusal because of
        // data already there, and 2 marks a misused command line. PROGRAMMA and ALTRA stand for
        // folders filled in at run time.
        QTest::addColumn<QString>("held"); // what the server holds: a file, or a trip when blank
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        QTest::newRow("to a server that holds records") << QStringList{"--copia-su-server"} << true << "" << 3
            << "Il database del server contiene già delle schede o dei file: la copia non è stata fatta.";
        QTest::newRow("to a server that holds a photo") << QStringList{"--copia-su-server"} << true
            << "Autoparco/Scheda_Veicolo_9.jpg" << 3
            << "Il database del server contiene già delle schede o dei file: la copia non è stata fatta.";
        QTest::newRow("to a server that holds a document") << QStringList{"--copia-su-server"} << true
            << "Documenti_Allegati/Libretto città.pdf" << 3
            << "Il database del server contiene già delle schede o dei file: la copia non è stata fatta.";
        QTest::newRow("into a folder that holds archives") << QStringList{"--copia-dal-server", "PROGRAMMA"} << true << "" << 3
            << "La cartella PROGRAMMA contiene già degli archivi o dei file del programma: la copia non è stata fatta.";
        QTest::newRow("into a folder that holds a photo of the server") << QStringList{"--copia-dal-server", "ALTRA"} << true
            << "Autoparco/Scheda_Veicolo_1.jpg" << 3
            << "La cartella ALTRA contiene già degli archivi o dei file del programma: la copia non è stata fatta.";
        // Settings alone, or a photo the server also holds, are enough for Altra to count as
        // holding program files.
        QTest::newRow("into a folder that holds settings") << QStringList{"--copia-dal-server", "ALTRA"} << true
            << "rotamondo.ini" << 3
            << "La cartella ALTRA contiene già degli archivi o dei file del programma: la copia non è stata fatta.";
        QTest::newRow("to no server") << QStringList{"--copia-su-server"} << false << "" << 2
            << "rotamondo: nessun server degli archivi indicato.";
        QTest::newRow("into no folder") << QStringList{"--copia-dal-server"} << true << "" << 2
            << "rotamondo: --copia-dal-server vuole la cartella in cui scrivere gli archivi";
        QTest::newRow("with another option") << QStringList{"--copia-su-server", "--scadenze"} << true << "" << 2
            << "rotamondo: --copia-su-server non vuole altro";
        // clang-format on
    }
    void copiesThatWouldMixDataAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, serverSet);
        QFETCH(QString, held);
        QFETCH(int, status);
        QFETCH(QString, err);
        writeOffice();
        // An empty Server key means no server is named, so the command stops with status 2.
        if (!serverSet)
            writeFile(app->path(QStringLiteral("rotamondo.ini")), "[Archivio]\nServer=\n");
        // The server holds a trip, or a file, already; another folder holds
        // that file too, with other bytes.
        const QByteArray heldTrip = records(TSchedaViaggio::Length, 1, 'z');
        const QByteArray heldFile = "held on the server";
        const QString other = app->path(QStringLiteral("Altra"));
        if (held.isEmpty()) {
            RecordArchive trips(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length);
            int position = 0;
            QVERIFY(trips.open().ok() && trips.append(heldTrip, position).ok());
            trips.close();
        } else {
            const auto server = storage::makeServerFiles(testserver::Scope::connection());
            QVERIFY(server->write(held, heldFile).ok());
            writeFile(QDir(other).filePath(held), "the folder's own");
        }
        // The placeholders are replaced in both the arguments and the expected message, so the
        // paths match what the command prints.
        arguments.replaceInStrings(QStringLiteral("PROGRAMMA"), app->folder());
        err.replace(QStringLiteral("PROGRAMMA"), app->folder());
        arguments.replaceInStrings(QStringLiteral("ALTRA"), other);
        err.replace(QStringLiteral("ALTRA"), other);
        const Run r = run(arguments);
        QCOMPARE(r.status, status);
        // Only the start is compared, so further text after the expected message is allowed.
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // The server still holds only what the test put there: the held trip or nothing in the
        // trips, and no vehicles.
        QCOMPARE(onServer(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length),
                 held.isEmpty() ? heldTrip : QByteArray());
        QCOMPARE(onServer(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length), QByteArray());
        if (!held.isEmpty()) {
            QCOMPARE(filesOnServer(), held);
            QCOMPARE(fileOnServer(held), heldFile);
            QCOMPARE(readFile(QDir(other).filePath(held)), QByteArray("the folder's own"));
            // Altra keeps only its own file: it counts as 1 at the top level for rotamondo.ini,
            // and as 0 when the file sits in a subfolder.
            QCOMPARE(QDir(other).entryList(QDir::Files).size(), held.contains(QLatin1Char('/')) ? 0 : 1);
        }
        // A refused copy leaves the program folder's archives untouched.
        for (const auto& [name, length, bytes] : office())
            QCOMPARE(readFile(app->path(name)), bytes);
    }

    void copyFailingHalfWayLeavesTheServerEmpty()
    {
        // The trip archive is on the server already, empty but with records of
        // another length: the copy fails there, after the cost ledger and the
        // vehicles have gone into the same transaction.
        writeOffice();
        // Creates an empty trips archive whose record length is that of cost entries, so the copy
        // meets it only after earlier archives have gone into the transaction.
        RecordArchive wrong(QString::fromLatin1(kArchivioViaggi), TVoceCosto::Length);
        QVERIFY(wrong.open().ok());
        wrong.close();
        const Run r = run({QStringLiteral("--copia-su-server")});
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.startsWith(QStringLiteral("Attenzione: la copia degli archivi sul server non è riuscita; "
                                                 "sul server non è stato scritto nulla.\nMotivo: ")),
                 qPrintable(r.err));
        // The one archive left on the server is the one made above, and no file was kept, so the
        // rollback covered everything the copy had sent.
        QCOMPARE(testserver::queryValue(QStringLiteral("SELECT count(*) FROM rotamondo_archivi")), QStringLiteral("1"));
        QCOMPARE(filesOnServer(), QString());
    }

    void copyFailingOnAFileLeavesTheServerEmpty()
    {
        // The server refuses the attached documents, which go last but for
        // the password and settings: by then the archives and the photos are
        // in the transaction.
        writeOffice();
        const auto server = storage::makeServerFiles(testserver::Scope::connection());
        // A store already on the server does not stop the copy to the server, and after the
        // rollback it must keep its bytes ("seeded").
        QVERIFY(server->write(QStringLiteral("unins000.dll"), "seeded").ok());
        QString error;
        QVERIFY2(testserver::execute(QStringLiteral("CREATE OR REPLACE FUNCTION rifiuta() RETURNS trigger LANGUAGE "
                                                    "plpgsql AS $$ BEGIN RAISE EXCEPTION 'disco pieno'; END $$"),
                                     &error),
                 qPrintable(error));
        // The trigger fails only on rows whose names start with Documenti_Allegati/, and the copy
        // must pass its message on in the error text.
        QVERIFY2(testserver::execute(QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON rotamondo_file FOR EACH "
                                                    "ROW WHEN (NEW.nome LIKE 'Documenti_Allegati/%') EXECUTE "
                                                    "FUNCTION rifiuta()"),
                                     &error),
                 qPrintable(error));
        const Run r = run({QStringLiteral("--copia-su-server")});
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains(QStringLiteral("disco pieno")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // No archive row is left, and the only file is the store seeded above, unchanged.
        QCOMPARE(testserver::queryValue(QStringLiteral("SELECT count(*) FROM rotamondo_archivi")), QStringLiteral("0"));
        QCOMPARE(filesOnServer(), QStringLiteral("unins000.dll"));
        QCOMPARE(fileOnServer(QStringLiteral("unins000.dll")), QByteArray("seeded"));
    }

    void copyFromTheServerFailingOnAFileLeavesNothingInTheFolder()
    {
        // The folder has a file where the documents' folder would go: the
        // archives and the photos are written before the copy finds out.
        writeOffice();
        QCOMPARE(run({QStringLiteral("--copia-su-server")}).status, 0);
        QTemporaryDir back;
        const QString folder = back.filePath(QStringLiteral("Ufficio"));
        // A regular file named Documenti_Allegati stands where the documents' folder must be
        // created, so the copy fails only after the archives and photos are written.
        writeFile(QDir(folder).filePath(QStringLiteral("Documenti_Allegati")), "in the way");
        const Run r = run({QStringLiteral("--copia-dal-server"), folder});
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.startsWith(QStringLiteral("Attenzione: la copia degli archivi dal server non è riuscita; "
                                                 "nella cartella non è rimasto nulla.\nMotivo: ")),
                 qPrintable(r.err));
        // Everything the copy wrote is removed again, leaving only the file that was already
        // there, with its own bytes.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Documenti_Allegati")});
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("Documenti_Allegati"))), QByteArray("in the way"));
    }
};

ROTA_TEST_GUILESS(TestServerCopy);
#include "tst_server_copy.moc"
