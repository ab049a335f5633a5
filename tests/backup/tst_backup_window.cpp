// The backup window: a backup taken and listed, its check, a restore asked and
// answered, a restore refused for a damaged or foreign file, the launcher's
// command, and the automatic backup of the program's close; on the folder's
// files and, run once more, with the archives on the test server.

#include "BackupFixture.h"
#include "TestApp.h"
#include "TestMain.h"
#include "app/Avvio.h"
#include "app/Windows.h"
#include "backup/Backup.h"
#include "backup/core/BackupFile.h"
#include "shared/PictureButton.h"
#include "shared/RecordList.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

// The contents summary that the window quotes after "Contiene" in every message that describes a
// backup. Each expected message in these tests embeds this one string, so it has to stay in step
// with the data that fillData writes.
const QString kContents = QStringLiteral("3 veicoli, 2 viaggi, 4 voci di costo e 2 foto o documenti allegati");

QStringList backupsIn(const QString& folder)
{
    // Lists only the .zip files directly inside the program folder's Backup subfolder, sorted by
    // name. The tests compare this against an exact list, which proves that a step left those
    // backups and no others. For example, a refused restore must add no "Prima_del_ripristino"
    // copy.
    return QDir(folder + QStringLiteral("/Backup")).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
}

// The data, without the announcements of running copies.
QMap<QString, QByteArray> dataOf(const QString& folder)
{
    // Snapshots taken while a window is open are compared with ones taken at other times, so the
    // ".in-uso" entries are dropped to keep those comparisons equal.
    auto files = dataSnapshot(folder);
    files.removeIf([](const auto& item) { return item.key().startsWith(QLatin1String(".in-uso")); });
    return files;
}

// What the window asks before restoring the backup taken `when`: on a
// server, for every workstation.
QString restoreQuestion(const QString& when)
{
    // The wording depends on onServer(), so the same test checks the folder run and the server
    // run.
    if (onServer())
        return QStringLiteral(
                   "Ripristinare sul server degli archivi i dati della copia di sicurezza del %1?\n\nContiene %2.\n\n"
                   "I dati attuali del server, gli stessi per tutte le postazioni, saranno sostituiti da quelli "
                   "della copia; prima saranno salvati in una copia di sicurezza a parte. Chiudere prima il "
                   "programma sulle altre postazioni: da qui non si può sapere se è aperto. Al termine il "
                   "programma si chiuderà.")
            .arg(when, kContents);
    // %1 is the date as the window writes it, for example "10/03/2025 alle 09:30", and %2 is
    // kContents.
    return QStringLiteral("Ripristinare i dati della copia di sicurezza del %1?\n\nContiene %2.\n\n"
                          "I dati attuali saranno sostituiti da quelli della copia; prima saranno salvati in una "
                          "copia di sicurezza a parte. Al termine il programma si chiuderà.")
        .arg(when, kContents);
}

// What it says once the backup taken `when` is restored, the data of before saved at `before`.
QString restoredMessage(const QString& when, const QString& before)
{
    // The path of the copy saved before the restore is compared with native separators, the same
    // way the window prints it.
    if (onServer())
        return QStringLiteral("I dati della copia di sicurezza del %1 sono stati ripristinati sul server degli "
                              "archivi.\nI dati di prima sono salvati nella copia %2.\n\nIl programma ora si chiude: "
                              "riaprirlo per lavorare sui dati ripristinati. Sulle altre postazioni rimaste aperte "
                              "chiuderlo e riaprirlo.")
            .arg(when, QDir::toNativeSeparators(before));
    return QStringLiteral("I dati della copia di sicurezza del %1 sono stati ripristinati.\nI dati di prima sono "
                          "salvati nella copia %2.\n\nIl programma ora si chiude: riaprirlo per lavorare sui dati "
                          "ripristinati.")
        .arg(when, QDir::toNativeSeparators(before));
}

} // namespace

// Drives the backup window, and the launcher that opens it, through the test app's scripted
// message boxes. Each expected message must be queued before the click that shows it.
class TestBackupWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app_;

    // Absolute path of a file in the program folder's Backup subfolder, which is where the window
    // looks for backups to list.
    QString backupPath(const QString& name) const { return app_->path(QStringLiteral("Backup/") + name); }

private Q_SLOTS:
    void init()
    {
        // A new app and a new data set for every test function, so no test sees the backups or
        // data changes of another.
        app_ = std::make_unique<TestApp>();
        fillData(app_->folder());
    }
    void cleanup()
    {
        // Puts the close backup back on, so a test that turned it off cannot leave it off for the
        // next one.
        app::skipBackupAtClose(false);
        ROTA_CLEANUP(app_, *app_);
    }

    void takeCheckAndRestore()
    {
        TfrmBackup window;
        window.show();
        QCOMPARE(window.objectName(), QStringLiteral("TfrmBackup"));
        // With no backup in the folder, the list holds a single placeholder line instead of rows.
        QCOMPARE(window.lstRecords->lines(),
                 QStringList{QStringLiteral("Nessuna copia di sicurezza nella cartella delle copie.")});
        QVERIFY(window.lblCartella->text().startsWith(
            QStringLiteral("Cartella delle copie: %1\nCopia automatica alla chiusura del programma, una al giorno, si "
                           "conservano le ultime 7")
                .arg(QDir::toNativeSeparators(app_->path(QStringLiteral("Backup"))))));
        // The data as they are before the backup; a restore of that backup must bring exactly
        // these back.
        const auto backedUp = dataOf(app_->folder());

        // Taken now: listed, selected, whole.
        const QString taken = backupPath(QStringLiteral("Rotamondo_2025-03-10_09-30-00.zip"));
        // The expected message is queued before the click, because the window shows it while the
        // click is still running.
        app_->ui.expectMessage(MessageKind::Information,
                               QStringLiteral("Copia di sicurezza eseguita: %1.\nContiene %2.")
                                   .arg(QDir::toNativeSeparators(taken), kContents));
        window.btnBackup->click();
        QCOMPARE(backupsIn(app_->folder()), QStringList{QFileInfo(taken).fileName()});
        QCOMPARE(window.lstRecords->count(), 1);
        const QString line = window.lstRecords->line(0);
        // A row has the date, the kind ("Manuale"), the size in KB and the state. The size depends
        // on compression, so only the two ends of the row are checked.
        QVERIFY2(line.startsWith(QStringLiteral("10/03/2025 09:30  Manuale   "))
                     && line.endsWith(QStringLiteral(" KB  integra")),
                 qPrintable(line));
        // The new backup is selected, so Verifica and Ripristina below act on it without a click
        // in the list.
        QCOMPARE(window.lstRecords->selectedRow(), 0);

        app_->ui.expectMessage(
            MessageKind::Information,
            QStringLiteral("La copia di sicurezza del 10/03/2025 alle 09:30 è integra.\nContiene %1.").arg(kContents));
        window.btnVerifica->click();

        // The data change; the restore asks first, and No changes nothing.
        fillData(app_->folder(), 'k');
        QVERIFY(storage::files::remove(QStringLiteral("Autoparco/1.jpg")).ok());
        const auto changed = dataOf(app_->folder());
        const QString question = restoreQuestion(QStringLiteral("10/03/2025 alle 09:30"));
        app_->ui.expectMessage(MessageKind::Confirmation, question, MessageAnswer::No);
        window.btnRipristina->click();
        // Answering No must leave the changed data untouched and the window open.
        QCOMPARE(dataOf(app_->folder()), changed);
        QVERIFY(window.isVisible() && !window.restored());

        // Yes: the data of the backup, the data of before in a backup of their own, the window closed.
        const QString before = backupPath(QStringLiteral("Prima_del_ripristino_2025-03-10_09-30-00.zip"));
        app_->ui.expectMessage(MessageKind::Confirmation, question, MessageAnswer::Yes);
        app_->ui.expectMessage(MessageKind::Information,
                               restoredMessage(QStringLiteral("10/03/2025 alle 09:30"), before));
        window.btnRipristina->click();
        QCOMPARE(dataOf(app_->folder()), backedUp);
        QVERIFY(window.restored());
        QVERIFY(!window.isVisible());
        // The safety copy is itself a whole backup that passes the same check.
        QVERIFY(backup::verifyBackup(before).ok());
    }

    void nothingSelected_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("verify")  << "btnVerifica"   << "Selezionare nell'elenco la copia di sicurezza da verificare.";
        QTest::newRow("restore") << "btnRipristina" << "Selezionare nell'elenco la copia di sicurezza da ripristinare.";
        // clang-format on
    }

    // Runs once per row of nothingSelected_data. With no row selected, each button warns and names
    // its own action. The buttons are found by object name, so those names are part of what is
    // tested.
    void nothingSelected()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        TfrmBackup window;
        window.show();
        app_->ui.expectMessage(MessageKind::Warning, message);
        window.findChild<QPushButton*>(button)->click();
    }

    void aDamagedOrForeignBackupIsNotRestored_data()
    {
        QTest::addColumn<QString>("damage");
        // clang-format off
        QTest::newRow("cut short")      << "cut";
        QTest::newRow("a file changed") << "changed";
        QTest::newRow("not ours")       << "foreign";
        // clang-format on
    }

    void aDamagedOrForeignBackupIsNotRestored()
    {
        QFETCH(QString, damage);
        // The good backup is made outside the Backup folder and then deleted, so the damaged file
        // is the only one the window lists. Its bytes are kept to cut them or to copy its
        // manifest.
        const QString good = app_->path(QStringLiteral("buona.zip"));
        QVERIFY(backup::createBackup(good).ok());
        QByteArray bytes = fileBytes(good);
        QFile::remove(good);
        const QString bad = backupPath(QStringLiteral("Rotamondo_2025-03-09_18-00-00.zip"));
        if (damage == QLatin1String("cut")) {
            // Half a zip: the end of the archive is lost, so the file cannot be read as a whole.
            bytes.truncate(bytes.size() / 2);
            putFile(bad, bytes);
        } else {
            QDir().mkpath(QFileInfo(bad).path());
            QuaZip zip(bad);
            QVERIFY(zip.open(QuaZip::mdCreate));
            QuaZipFile file(&zip);
            // A zip with an archive of a name the program uses but made-up records. In the
            // "foreign" case it has no manifest at all.
            QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("Parco_Automezzi.pro"))));
            file.write(recordBytes(3370, 'z', 3));
            file.close();
            // "changed" adds the manifest of the good backup, so the manifest describes contents
            // that this zip does not hold.
            if (damage == QLatin1String("changed")) {
                QBuffer buffer(&bytes);
                QuaZip source(&buffer);
                QVERIFY(source.open(QuaZip::mdUnzip));
                QVERIFY(source.setCurrentFile(QStringLiteral("manifest.json")));
                QuaZipFile in(&source);
                QVERIFY(in.open(QIODevice::ReadOnly));
                QuaZipFile out(&zip);
                QVERIFY(out.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("manifest.json"))));
                out.write(in.readAll());
                out.close();
            }
            zip.close();
        }
        // The window's error is whatever verifyBackup reports, followed by the sentence that
        // nothing was restored. That is why only a non-empty reason is required here.
        const QString why = backup::verifyBackup(bad).message;
        QVERIFY(!why.isEmpty());
        const auto before = dataOf(app_->folder());

        TfrmBackup window;
        window.show();
        QCOMPARE(window.lstRecords->count(), 1);
        // The damaged backup is still listed, but marked DANNEGGIATA.
        QVERIFY2(window.lstRecords->line(0).endsWith(QStringLiteral("DANNEGGIATA")),
                 qPrintable(window.lstRecords->line(0)));
        app_->ui.expectMessage(MessageKind::Error,
                               why
                                   + QStringLiteral("\nIl ripristino non è stato fatto: i dati attuali sono rimasti "
                                                    "come erano."));
        window.btnRipristina->click();
        QCOMPARE(dataOf(app_->folder()), before);
        // A refused restore writes no copy of the data of before, so the Backup folder still holds
        // only the damaged file.
        QCOMPARE(backupsIn(app_->folder()), QStringList{QFileInfo(bad).fileName()});
        QVERIFY(window.isVisible() && !window.restored());
    }

    void theLauncherOpensItAndARestoreClosesTheProgram()
    {
        const QString good = backupPath(QStringLiteral("Automatica_2025-03-09_18-00-00.zip"));
        // The backup is named at 18:00 on the 9th, then the clock moves to 09:30 on the 10th. The
        // restore question quotes the first time, and the safety copy carries the second.
        app_->setNow(QDateTime(QDate(2025, 3, 9), QTime(18, 0)));
        QVERIFY(backup::createBackup(good).ok());
        app_->setNow(QDateTime(QDate(2025, 3, 10), QTime(9, 30)));
        int terminated = 0;
        // Ending the program is counted instead of being carried out, and the handler is cleared
        // again after the shortcut has run.
        app::setTerminateHandler([&] { ++terminated; });
        TfrmAvvio launcher;
        auto* key = launcher.findChild<QShortcut*>(QStringLiteral("keyBackup"));
        QVERIFY(key);
        QCOMPARE(key->key(), QKeySequence(Qt::Key_C));
        QCOMPARE(launcher.imgBackup->toolTip(), QStringLiteral("Copia di sicurezza (C)"));
        QString opened;
        // Runs when the launcher opens its modal dialog. It selects the only listed backup and
        // restores it from inside the dialog.
        app_->ui.onModal([&](QDialog& dialog) {
            opened = dialog.objectName();
            auto& window = static_cast<TfrmBackup&>(dialog);
            window.lstRecords->selectRow(0);
            window.btnRipristina->click();
        });
        app_->ui.expectMessage(MessageKind::Confirmation, restoreQuestion(QStringLiteral("09/03/2025 alle 18:00")),
                               MessageAnswer::Yes);
        app_->ui.expectMessage(
            MessageKind::Information,
            restoredMessage(QStringLiteral("09/03/2025 alle 18:00"),
                            backupPath(QStringLiteral("Prima_del_ripristino_2025-03-10_09-30-00.zip"))));
        // Firing the shortcut is the same as pressing C in the launcher.
        Q_EMIT key->activated();
        app::setTerminateHandler({});
        QCOMPARE(opened, QStringLiteral("TfrmBackup"));
        // The restore ends the program exactly once.
        QCOMPARE(terminated, 1);
    }

    void theBackupAtClose_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<bool>("fails");
        // clang-format off
        QTest::newRow("taken")          << QByteArray()                                << QStringList{"Automatica_2025-03-10_09-30-00.zip"} << false;
        QTest::newRow("never")          << QByteArray("Frequenza=mai\n")               << QStringList()                                       << false;
        // "bloccata" is made a plain file, so the folder bloccata/Copie cannot be created and the
        // close backup fails.
        QTest::newRow("folder refused") << QByteArray("Cartella=bloccata/Copie\n")    << QStringList()                                       << true;
        // clang-format on
    }

    void theBackupAtClose()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, taken);
        QFETCH(bool, fails);
        putFile(app_->path(QStringLiteral("bloccata")), "a file where the backup folder would go");
        // The row's settings are appended under [CopiaSicurezza]. An empty row keeps the defaults,
        // which take one automatic backup.
        putFile(app_->path(QStringLiteral("rotamondo.ini")), ownSettings() + "[CopiaSicurezza]\n" + settings);
        if (fails)
            app_->ui.expectMessage(
                MessageKind::Error,
                QStringLiteral("La copia di sicurezza automatica non è riuscita.\nImpossibile scrivere la copia di "
                               "sicurezza %1: spazio su disco esaurito o cartella non scrivibile.\n\nIl programma si "
                               "chiude comunque: eseguire una copia dalla finestra Copia di sicurezza del menu "
                               "principale alla prossima apertura.")
                    .arg(QDir::toNativeSeparators(
                        app_->path(QStringLiteral("bloccata/Copie/Automatica_2025-03-10_09-30-00.zip")))));
        // A sign-in is noted first, as in a session, and then the close backup runs.
        app::noteSignedIn();
        app::backupAtClose();
        // In the failing case the backup was aimed at bloccata/Copie, so the Backup folder stays
        // empty.
        QCOMPARE(backupsIn(app_->folder()), taken);
    }
};

ROTA_TEST(TestBackupWindow);
#include "tst_backup_window.moc"
