// The backup options of the command line, run as the user runs them: the
// built program copied into a temporary program folder, with no display; run
// once more with the archives on the test server, named in its rotamondo.ini.

#include "BackupFixture.h"
#include "TestMain.h"
#include "storage/ArchiveFile.h"

#include <QProcess>

// Runs the program copied into a temporary program folder with backup options and checks the exit
// code, each output stream and that the data stay unchanged.
class TestBackupCommandLine : public QObject, private BackupFolder {
    Q_OBJECT

    struct Run {
        int status = -1;
        QString out;
        QString err;
    };

    // Runs the copied program and collects its exit code and both outputs; a run that takes more
    // than 120 seconds or crashes returns the default Run, whose status of -1 fails every
    // comparison.
    Run rotamondo(const QStringList& arguments) const
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With the display variables and any forced platform removed, the program runs with no
        // display.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        // Relative file names such as buona.zip are resolved in the folder outside the program
        // folder.
        program.setWorkingDirectory(outside_->path());
        program.start(path(QStringLiteral("rotamondo")), arguments);
        if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit)
            return {};
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }

    // Holds the zips outside the program folder and serves as the program's working folder.
    std::unique_ptr<QTemporaryDir> outside_;

private Q_SLOTS:
    void init()
    {
        setUp();
        outside_ = std::make_unique<QTemporaryDir>();
        // The built program is copied into the program folder and made executable by its owner.
        QVERIFY(QFile::copy(QStringLiteral(ROTAMONDO_EXECUTABLE), path(QStringLiteral("rotamondo"))));
        QFile(path(QStringLiteral("rotamondo"))).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        fillData(folder());
    }
    void cleanup()
    {
        outside_.reset();
        tearDown();
    }

    // Each row gives the arguments, the expected exit code, and text that must appear on standard
    // output and on standard error.
    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // A good backup is at "buona.zip" in the working folder, a damaged one at "rotta.zip".
        // clang-format off
        QTest::newRow("backup to a file")      << QStringList{"--backup", "nuova.zip"}     << 0 << "Copia di sicurezza scritta: " << "";
        QTest::newRow("backup, default place") << QStringList{"--backup"}                   << 0 << "/Backup/Rotamondo_"          << "";
        QTest::newRow("backup, two files")     << QStringList{"--backup", "a.zip", "b.zip"} << 2 << ""                            << "rotamondo: --backup accetta un solo file";
        QTest::newRow("backup, unwritable")    << QStringList{"--backup", "/proc/no/x.zip"} << 3 << ""                            << "Impossibile scrivere la copia di sicurezza";
        // The good backup's check reports seven files.
        QTest::newRow("verify a good one")     << QStringList{"--verifica-backup", "buona.zip"} << 0 << "La copia di sicurezza è integra: 7 file" << "";
        QTest::newRow("verify a damaged one")  << QStringList{"--verifica-backup", "rotta.zip"} << 1 << ""                        << "La copia di sicurezza è danneggiata: ";
        QTest::newRow("verify a missing one")  << QStringList{"--verifica-backup", "nessuna.zip"} << 3 << ""                      << "La copia di sicurezza";
        QTest::newRow("verify without a file") << QStringList{"--verifica-backup"}          << 2 << ""                            << "richiede il file della copia di sicurezza";
        QTest::newRow("restore a damaged one") << QStringList{"--ripristina", "rotta.zip"}  << 1 << ""                            << "La copia di sicurezza è danneggiata: ";
        QTest::newRow("restore without a file") << QStringList{"--ripristina"}              << 2 << ""                            << "richiede il file";
        QTest::newRow("help lists them")       << QStringList{"--help"}                     << 0 << "--verifica-backup FILE"      << "";
        // clang-format on
    }

    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // Each row first writes a good backup with the program itself, then a damaged copy missing
        // its last 30 bytes.
        QCOMPARE(rotamondo({QStringLiteral("--backup"), outside_->filePath(QStringLiteral("buona.zip"))}).status, 0);
        QByteArray bytes = fileBytes(outside_->filePath(QStringLiteral("buona.zip")));
        bytes.truncate(bytes.size() - 30);
        putFile(outside_->filePath(QStringLiteral("rotta.zip")), bytes);
        const auto before = dataSnapshot(folder());

        const Run run = rotamondo(arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        // Each run writes to at most one of the two streams.
        QCOMPARE(run.out.isEmpty() || run.err.isEmpty(), true);
        // No option in the table may change the data.
        QCOMPARE(dataSnapshot(folder()), before);
    }

    // Restoring from the command line must refuse while another copy holds the vehicle archive,
    // then bring back the data saved.
    void restoreBringsBackTheDataSaved()
    {
        const auto saved = dataSnapshot(folder());
        const QString good = outside_->filePath(QStringLiteral("buona.zip"));
        QCOMPARE(rotamondo({QStringLiteral("--backup"), good}).status, 0);
        fillData(folder(), 'm');
        putStored(QStringLiteral("Autoparco/7.jpg"), QByteArray("nuova"));

        // Not while another copy is saving a vehicle.
        {
            platform::ArchiveFile other(path(QStringLiteral("Parco_Automezzi.pro")));
            QString error;
            // On the server a transaction holds a row-exclusive lock on the table; in a folder an
            // exclusive lock on the archive file does the same.
            if (onServer())
                QVERIFY2(testserver::execute(QStringLiteral("BEGIN; LOCK TABLE parco_automezzi IN ROW EXCLUSIVE MODE"),
                                             &error),
                         qPrintable(error));
            else
                QVERIFY(other.open().ok() && other.lock(platform::ArchiveFile::LockMode::Exclusive).ok());
            const Run busy = rotamondo({QStringLiteral("--ripristina"), good});
            // Rolling back ends the transaction and releases the lock before the next run.
            if (onServer())
                QVERIFY(testserver::execute(QStringLiteral("ROLLBACK")));
            // A busy data store gives exit code 3 and names what holds it.
            QCOMPARE(busy.status, 3);
            const QString holder = onServer() ? QStringLiteral("Un'altra postazione sta usando gli archivi del server")
                                              : QStringLiteral("Parco_Automezzi.pro");
            QVERIFY2(busy.err.contains(holder), qPrintable(busy.err));
        }
        const Run run = rotamondo({QStringLiteral("--ripristina"), good});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith(QStringLiteral("Ripristino completato da ")), qPrintable(run.out));
        // The server engine says where the data were restored to.
        QCOMPARE(run.out.contains(QStringLiteral(" sul server degli archivi.\n")), onServer());
        QCOMPARE(dataSnapshot(folder()), saved);
        // Exactly one file is left in the Backup folder after the restore.
        QCOMPARE(QDir(path(QStringLiteral("Backup"))).entryList(QDir::Files).size(), 1);
    }
};

ROTA_TEST_GUILESS(TestBackupCommandLine);
#include "tst_backup_cli.moc"
