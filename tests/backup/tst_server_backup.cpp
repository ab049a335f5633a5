// Backups with the archives on a server: a backup takes the server's data and
// not the folder's, a restore replaces the server's data in one transaction
// (whatever stops it, the server stays as it was) and leaves the folder
// alone, and a backup goes from a server into a folder and back whole. Runs
// only with the test server (CTest's _server run); what every engine does is
// in tst_backup.cpp.

#include "BackupFixture.h"
#include "TestMain.h"
#include "ZipEntries.h"
#include "backup/core/BackupFile.h"
#include "backup/core/Restore.h"
#include "storage/ArchiveFile.h"
#include "storage/RecordArchive.h"

#include <QProcess>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <chrono>

Q_DECLARE_METATYPE(backup::Status)

namespace {

// Every byte value, so that nothing on the way may take the bytes for text.
QByteArray allBytes(int times, char seed)
{
    QByteArray out;
    for (int i = 0; i < 256 * times; ++i)
        out += char((i * 7 + seed) % 256);
    return out;
}

// The files the server keeps, by name.
QStringList filesOnServer()
{
    return testserver::queryValues(QStringLiteral("SELECT nome FROM rotamondo_file ORDER BY nome"));
}
QStringList archivesOnServer()
{
    return testserver::queryValues(QStringLiteral("SELECT nome FROM rotamondo_archivi ORDER BY nome"));
}

// The data of the server alone, from dataSnapshot().
QMap<QString, QByteArray> serverData(const QString& folder)
{
    QMap<QString, QByteArray> out;
    const auto all = dataSnapshot(folder);
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().startsWith(QLatin1String("server:")))
            out.insert(it.key().mid(7), it.value());
    return out;
}

QList<double> progressOf(const std::function<void(const backup::Progress&)>& work)
{
    QList<double> steps;
    work([&](double f) { steps << f; });
    return steps;
}

bool wentForwardToTheEnd(const QList<double>& steps)
{
    return !steps.isEmpty() && std::is_sorted(steps.begin(), steps.end()) && steps.last() > 0.99 && steps.last() <= 1.0;
}

} // namespace

class TestBackupServer : public QObject, private BackupFolder {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> outside_;

    QString outside(const QString& name) const { return outside_->filePath(name); }

    // A backup of the data as they are, outside the program folder.
    QString takeBackup(const QString& name)
    {
        const QString target = outside(name);
        const backup::Outcome made = backup::createBackup(target);
        if (!made.ok())
            qWarning("%s", qPrintable(made.message));
        return target;
    }

    // The data change on the server: every record and file, an archive and a
    // photo more, the document gone.
    void changeTheServersData()
    {
        fillData(folder(), 'k');
        putArchive(folder(), QStringLiteral("Costi_Veicolo_2.pro"), 122, recordBytes(122, 'c', 2));
        putStored(QStringLiteral("Autoparco/2.jpg"), allBytes(3, 'p'));
        QVERIFY(storage::files::remove(QStringLiteral("Documenti_Allegati/fattura.pdf")).ok());
    }

    // The workstation's folder holds archives and files of its own, as one
    // that worked on its folder before the server: none of them is the program's data now.
    void fillTheFoldersOwn()
    {
        putFile(path(QStringLiteral("Parco_Automezzi.pro")), recordBytes(3370, 'f', 1));
        putFile(path(QStringLiteral("Costi_Veicolo_7.pro")), recordBytes(122, 'f', 1));
        putFile(path(QStringLiteral("Autoparco/1.jpg")), "the folder's own photo");
        putFile(path(QStringLiteral("Autoparco/9.jpg")), "a photo only the folder has");
        putFile(path(QStringLiteral("Documenti_Allegati/fattura.pdf")), "the folder's own document");
        putFile(path(QStringLiteral("unins000.dll")), "the folder's own password");
    }

private Q_SLOTS:
    void init()
    {
        setUp();
        QVERIFY2(onServer(), "these tests need the test server (ROTAMONDO_TEST_SERVER)");
        outside_ = std::make_unique<QTemporaryDir>();
        fillData(folder());
        fillOthers(folder());
    }
    void cleanup()
    {
        testserver::execute(QStringLiteral("ROLLBACK"));
        outside_.reset();
        tearDown();
    }

    void aBackupTakesTheServersDataNotTheFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("held"); // whether the server holds it
        // clang-format off
        QTest::newRow("a photo")                          << "Autoparco/1.jpg"                << true;
        QTest::newRow("a document")                       << "Documenti_Allegati/fattura.pdf" << true;
        QTest::newRow("the password store")               << "unins000.dll"                   << true;
        QTest::newRow("an archive")                       << "Parco_Automezzi.pro"            << true;
        QTest::newRow("a photo only the folder has")      << "Autoparco/9.jpg"                << false;
        QTest::newRow("an archive only the folder has")   << "Costi_Veicolo_7.pro"            << false;
        // clang-format on
    }
    void aBackupTakesTheServersDataNotTheFolders()
    {
        QFETCH(QString, name);
        QFETCH(bool, held);
        fillTheFoldersOwn();
        const int length = archiveLength(name);
        QCOMPARE(length > 0 ? testserver::archiveExists(folder(), name) : storage::files::exists(name), held);
        const QByteArray serverBytes = !held ? QByteArray()
            : length > 0                     ? testserver::readArchive(folder(), name, length)
                                             : storedBytes(name);
        QVERIFY(serverBytes != fileBytes(path(name)));
        backup::Manifest manifest;
        const QList<double> steps = progressOf([&](const backup::Progress& progress) {
            QVERIFY(backup::createBackup(outside(QStringLiteral("oggi.zip")), &manifest, progress).ok());
        });
        const Entries entries = readZip(outside(QStringLiteral("oggi.zip")));
        QCOMPARE(entries.contains(name), held);
        QCOMPARE(entries.value(name), serverBytes);
        QCOMPARE(manifest.files.size(), 7);
        QVERIFY(wentForwardToTheEnd(steps));
    }

    void aBackupWithoutTheServerLeavesNoFile()
    {
        backup::Outcome made;
        {
            testserver::ArchiveOutage away;
            made = backup::createBackup(outside(QStringLiteral("oggi.zip")));
        }
        QCOMPARE(made.status, backup::Status::Failed);
        QVERIFY2(made.message.startsWith(QStringLiteral("Impossibile leggere l'elenco degli archivi dal server degli "
                                                        "archivi.\nRisposta del server: ")),
                 qPrintable(made.message));
        QCOMPARE(QDir(outside_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void theSettingsAreTheServersWithTheWorkstationsOwn_data()
    {
        QTest::addColumn<bool>("serverHasThem");
        QTest::addColumn<QByteArray>("taken");
        const QByteArray own = "[Finestre]\r\nTfrmAutoparco=800x600\r\n[CopiaSicurezza]\r\nConserva=3\r\n";
        // clang-format off
        QTest::newRow("the server's shared settings") << true  << QByteArray("[Scadenze]\r\nPreavviso=97\r\n" + own);
        QTest::newRow("none on the server yet")       << false << QByteArray("[Viaggi]\r\nKmMassimiViaggio=800\r\n" + own);
        // clang-format on
    }
    void theSettingsAreTheServersWithTheWorkstationsOwn()
    {
        QFETCH(bool, serverHasThem);
        QFETCH(QByteArray, taken);
        // The workstation's file still has the shared settings it had before the server.
        putFile(path(QStringLiteral("rotamondo.ini")),
                "[Archivio]\r\nServer=" + testserver::Scope::connection().toUtf8()
                    + "\r\n[Viaggi]\r\nKmMassimiViaggio=800\r\n[Finestre]\r\nTfrmAutoparco=800x600\r\n"
                      "[CopiaSicurezza]\r\nConserva=3\r\n");
        if (!serverHasThem)
            QVERIFY(storage::files::remove(QStringLiteral("rotamondo.ini")).ok());
        const QString target = takeBackup(QStringLiteral("oggi.zip"));
        QCOMPARE(readZip(target).value(QStringLiteral("rotamondo.ini")), taken);
        QCOMPARE(filesOnServer().contains(QStringLiteral("rotamondo.ini")), serverHasThem);
    }

    void aRestoreReplacesTheServersDataAndLeavesTheFolder()
    {
        const auto backedUp = serverData(folder());
        const QString good = takeBackup(QStringLiteral("buona.zip"));
        changeTheServersData();
        fillTheFoldersOwn();
        putFile(path(QStringLiteral("rotamondo.ini")),
                ownSettings() + "[CopiaSicurezza]\r\nConserva=3\r\n[Scadenze]\r\nPreavviso=1\r\n");
        const auto changed = serverData(folder());
        const auto folderBefore = snapshot(folder());

        QString saved;
        backup::Outcome restored;
        const QList<double> steps = progressOf(
            [&](const backup::Progress& progress) { restored = backup::restoreBackup(good, &saved, progress); });
        QVERIFY2(restored.ok(), qPrintable(restored.message));
        QVERIFY(restored.message.isEmpty());
        QVERIFY(wentForwardToTheEnd(steps));
        // The server's archives and files are the backup's, the archive and
        // the photo it has not gone; the shared settings are the backup's,
        // the workstation's own stay in its file; the folder is as it was.
        QCOMPARE(serverData(folder()), backedUp);
        QCOMPARE(archivesOnServer(),
                 (QStringList{QStringLiteral("Costi_Veicolo_1.pro"), QStringLiteral("Parco_Automezzi.pro"),
                              QStringLiteral("Registro_Viaggi.pro")}));
        QVERIFY(!RecordArchive::exists(QStringLiteral("Costi_Veicolo_2.pro")));
        QCOMPARE(storedBytes(QStringLiteral("rotamondo.ini")), sharedSettings());
        QCOMPARE(snapshot(folder()), folderBefore);
        // The data of before are in a backup of their own.
        QCOMPARE(saved, path(QStringLiteral("Backup/Prima_del_ripristino_2025-03-10_09-30-00.zip")));
        QVERIFY(backup::restoreBackup(saved).ok());
        QCOMPARE(serverData(folder()), changed);
        QCOMPARE(snapshot(folder()), folderBefore);
    }

    void aRestoreThatDoesNotGoThroughLeavesTheServerAsItWas_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<backup::Status>("status");
        QTest::addColumn<QString>("message");
        using S = backup::Status;
        const QString refused = QStringLiteral("Impossibile ripristinare la copia sul server degli archivi: i dati "
                                               "del server sono rimasti come erano.\nRisposta del server: ");
        const QString busy = QStringLiteral("Un'altra postazione sta usando gli archivi del server: chiudere "
                                            "il programma sulle altre postazioni e riprovare.");
        // clang-format off
        QTest::newRow("the server refuses a document")        << "trigger rotamondo_file Documenti_Allegati/%" << S::Failed << refused;
        QTest::newRow("the server refuses a trip")            << "trigger registro_viaggi"                     << S::Failed << refused;
        QTest::newRow("a workstation is saving a trip")       << "lock registro_viaggi"                        << S::Busy   << busy;
        QTest::newRow("a workstation is saving a photo")      << "lock rotamondo_file"                         << S::Busy   << busy;
        QTest::newRow("a workstation is adding an archive")   << "lock rotamondo_archivi"                      << S::Busy   << busy;
        QTest::newRow("a workstation reads an archive to go") << "read costi_veicolo_2"                        << S::Busy   << busy;
        QTest::newRow("the backup of before is not written")  << "backup folder"                               << S::Failed << "Impossibile scrivere la copia di sicurezza ";
        // clang-format on
    }
    void aRestoreThatDoesNotGoThroughLeavesTheServerAsItWas()
    {
        QFETCH(QString, fault);
        QFETCH(backup::Status, status);
        QFETCH(QString, message);
        const QString good = takeBackup(QStringLiteral("buona.zip"));
        changeTheServersData();
        QString error;
        const QStringList words = fault.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("trigger")) {
            QVERIFY2(testserver::execute(QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS "
                                                        "$$ BEGIN RAISE EXCEPTION 'disco pieno'; END $$"),
                                         &error),
                     qPrintable(error));
            const QString when
                = words.size() > 2 ? QStringLiteral("WHEN (NEW.nome LIKE '%1') ").arg(words[2]) : QString();
            QVERIFY2(testserver::execute(QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON %1 FOR EACH ROW %2"
                                                        "EXECUTE FUNCTION rifiuta()")
                                             .arg(words[1], when),
                                         &error),
                     qPrintable(error));
        } else if (words[0] == QLatin1String("backup")) {
            putFile(path(QStringLiteral("bloccata")), "a file where the backup folder would go");
            putFile(path(QStringLiteral("rotamondo.ini")),
                    ownSettings() + "[CopiaSicurezza]\r\nCartella=bloccata/Copie\r\n");
        }
        const auto before = dataSnapshot(folder());
        // Another workstation in the middle of a save, or of a list, holds
        // its table until its transaction ends.
        if (words[0] == QLatin1String("lock") || words[0] == QLatin1String("read"))
            QVERIFY2(testserver::execute(QStringLiteral("BEGIN; LOCK TABLE %1 IN %2 MODE")
                                             .arg(words[1],
                                                  words[0] == QLatin1String("lock") ? QStringLiteral("ROW EXCLUSIVE")
                                                                                    : QStringLiteral("ACCESS SHARE")),
                                         &error),
                     qPrintable(error));

        const auto previous = platform::ArchiveFile::setLockTimeout(std::chrono::milliseconds(300));
        const backup::Outcome restored = backup::restoreBackup(good);
        platform::ArchiveFile::setLockTimeout(previous);
        QVERIFY(testserver::execute(QStringLiteral("ROLLBACK")));
        QCOMPARE(restored.status, status);
        QVERIFY2(restored.message.startsWith(message), qPrintable(restored.message));
        if (words[0] == QLatin1String("trigger"))
            QVERIFY2(restored.message.contains(QStringLiteral("disco pieno")), qPrintable(restored.message));
        QCOMPARE(dataSnapshot(folder()), before);
    }

    void aRestoreStoppedAnywhereLeavesTheServerAsItWas()
    {
        const auto backedUp = serverData(folder());
        const QString good = takeBackup(QStringLiteral("buona.zip"));
        changeTheServersData();
        const auto before = dataSnapshot(folder());
        int steps = 0;
        for (int stopAt = 1;; ++stopAt) {
            backup::Outcome restored;
            {
                backup::StopRestoreAfter stop(stopAt);
                restored = backup::restoreBackup(good);
            }
            if (restored.ok()) { // no step left to stop at
                steps = stopAt - 1;
                break;
            }
            QCOMPARE(restored.message, QStringLiteral("Ripristino interrotto."));
            QVERIFY2(dataSnapshot(folder()) == before, qPrintable(QStringLiteral("stopped at step %1").arg(stopAt)));
            QVERIFY(stopAt < 100);
        }
        // The locks, then every archive and every file.
        QCOMPARE(steps, 1 + 3 + 4);
        QCOMPARE(serverData(folder()), backedUp);
    }

    void aRestoreKilledHalfWayLeavesTheServerAsItWas()
    {
        const QString good = takeBackup(QStringLiteral("buona.zip"));
        changeTheServersData();
        const auto before = dataSnapshot(folder());
        QProcess other;
        other.start(QStringLiteral(BACKUP_HELPER), {QStringLiteral("restore"), folder(), good, QStringLiteral("0.8")});
        QVERIFY(other.waitForStarted());
        other.write("go\n");
        QByteArray said;
        while (!said.contains("pausa\n") && other.waitForReadyRead(20000))
            said += other.readAllStandardOutput();
        QVERIFY2(said.contains("pausa\n"), said.constData());
        // Half way through: the records of the backup are going in. The other
        // workstations read the data of before; a save waits, then is refused
        // as on an archive in use, never lost unsaid.
        QCOMPARE(dataSnapshot(folder()), before);
        {
            const auto previous = platform::ArchiveFile::setLockTimeout(std::chrono::milliseconds(300));
            RecordArchive trips(QStringLiteral("Registro_Viaggi.pro"), 3378);
            int position = 0;
            ArchiveError saved = trips.open();
            if (saved.ok())
                saved = trips.append(QByteArray(3378, 'w'), position);
            platform::ArchiveFile::setLockTimeout(previous);
            QCOMPARE(saved.kind(), ArchiveError::Locked);
        }
        other.kill();
        QVERIFY(other.waitForFinished());
        // Once the server has seen the connection go, the data are those of before.
        QTRY_COMPARE_WITH_TIMEOUT(testserver::queryValue(QStringLiteral(
                                      "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                                      "WHERE c.relname = 'rotamondo_file' AND l.mode = 'ExclusiveLock'")),
                                  QStringLiteral("0"), 10000);
        QCOMPARE(dataSnapshot(folder()), before);
        // Nothing is left held: the restore goes through now.
        QVERIFY(backup::restoreBackup(good).ok());
    }

    // A backup of the server restored into a plain folder gives the same
    // archives and files, byte for byte, and its settings work there; taken
    // again there and restored on the server, the server has them back.
    void aBackupGoesFromTheServerIntoAFolderAndBack()
    {
        putArchive(folder(), QStringLiteral("Tagliandi_Km.pro"), 27, recordBytes(27, 's', 3));
        putStored(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), allBytes(40, 'j'));
        putStored(QStringLiteral("Documenti_Allegati/Libretto città.pdf"), allBytes(2, 'd'));
        putStored(QStringLiteral("Documenti_Allegati/vuoto.txt"), QByteArray());
        const auto server = serverData(folder());
        const QByteArray settings = settingsInUse();
        const QString fromServer = takeBackup(QStringLiteral("dal_server.zip"));

        const QString office = outside(QStringLiteral("Ufficio"));
        QVERIFY(QDir().mkpath(office));
        QString fromFolder;
        {
            EnvironmentOverride plain(office);
            const auto connection = storage::archiveServer();
            storage::setArchiveServer(std::nullopt);
            const backup::Outcome restored = backup::restoreBackup(fromServer);
            QVERIFY2(restored.ok(), qPrintable(restored.message));
            for (auto it = server.begin(); it != server.end(); ++it) {
                const QString name = it.key() == QLatin1String("rotamondo.ini") ? QString() : it.key();
                if (!name.isEmpty())
                    QVERIFY2(fileBytes(QDir(office).filePath(name)) == it.value()
                                 && QFileInfo(QDir(office).filePath(name)).isFile(),
                             qPrintable(name));
            }
            QCOMPARE(fileBytes(QDir(office).filePath(QStringLiteral("rotamondo.ini"))), settings);
            // The folder works on its own: no server in its settings.
            QVERIFY(!fileBytes(QDir(office).filePath(QStringLiteral("rotamondo.ini"))).contains("Server"));
            fromFolder = outside(QStringLiteral("dalla_cartella.zip"));
            QVERIFY(backup::createBackup(fromFolder).ok());
            storage::setArchiveServer(connection);
        }

        changeTheServersData();
        const backup::Outcome back = backup::restoreBackup(fromFolder);
        QVERIFY2(back.ok(), qPrintable(back.message));
        QCOMPARE(serverData(folder()), server);
    }

    // Files a folder keeps in sub-folders by hand are not the server's: a
    // restore on the server leaves them out, and says so.
    void filesInSubFoldersOfAFolderBackupStayOut()
    {
        const QString office = outside(QStringLiteral("Ufficio"));
        QString fromFolder = outside(QStringLiteral("dalla_cartella.zip"));
        QVERIFY(QDir().mkpath(office));
        {
            EnvironmentOverride plain(office);
            const auto connection = storage::archiveServer();
            storage::setArchiveServer(std::nullopt);
            fillData(office, 'f');
            putFile(QDir(office).filePath(QStringLiteral("Documenti_Allegati/2024/vecchia.pdf")), "%PDF-vecchia");
            putFile(QDir(office).filePath(QStringLiteral("Autoparco/vecchie/1.jpg")), "vecchia foto");
            QVERIFY(backup::createBackup(fromFolder).ok());
            storage::setArchiveServer(connection);
        }
        const backup::Outcome restored = backup::restoreBackup(fromFolder);
        QVERIFY2(restored.ok(), qPrintable(restored.message));
        QCOMPARE(restored.message,
                 QStringLiteral("2 file delle sottocartelle di Autoparco o Documenti_Allegati non sono stati "
                                "ripristinati sul server, che tiene soltanto le foto e i documenti che il programma "
                                "usa: restano nella copia."));
        QCOMPARE(filesOnServer(),
                 (QStringList{QStringLiteral("Autoparco/1.jpg"), QStringLiteral("Documenti_Allegati/fattura.pdf"),
                              QStringLiteral("rotamondo.ini"), QStringLiteral("unins000.dll")}));
        QCOMPARE(storedBytes(QStringLiteral("Autoparco/1.jpg")), QByteArray(5000, 'f'));
        // Of the folder's settings the server takes the shared ones.
        QCOMPARE(storedBytes(QStringLiteral("rotamondo.ini")), sharedSettings('f'));
    }
};

ROTA_TEST_GUILESS(TestBackupServer);
#include "tst_server_backup.moc"
