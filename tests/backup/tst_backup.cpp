// Backups in the core: what a backup holds, the check that refuses anything
// damaged or foreign, a full disk, the restore and its interruptions, a
// restore while another copy works, the automatic backups, and a backup taken
// while other processes save. TestBackup runs a second time with the
// archives on the test server (CTest's tst_backup_server); TestBackupFolder
// holds what only a folder has, tst_server_backup.cpp what only a server has.

#include "BackupFixture.h"
#include "StressRecord.h"
#include "TestMain.h"
#include "ZipEntries.h"
#include "backup/core/BackupFile.h"
#include "backup/core/BackupSchedule.h"
#include "backup/core/InUse.h"
#include "backup/core/Restore.h"
#include "storage/ArchiveFile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <functional>

using Edit = std::function<void(Entries&)>;
// Registering Edit lets a QTest data column carry a change to a good backup's entries, which each
// row applies before the backup is written again.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(backup::Status)

namespace {

// Writes each entry as a zip member named by its key, in the order the entries iterate; a failed
// QVERIFY here records the failure and returns only from this helper.
void writeZip(const QString& path, const Entries& entries)
{
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        QuaZipFile file(&zip);
        // The member's name inside the zip is the entry's key, so sub-folder paths such as
        // Autoparco/1.jpg keep their slashes.
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(it.key())));
        file.write(it.value());
        file.close();
    }
    zip.close();
}

// Parses the manifest as a JSON object, lets the callback change the root, and serialises it
// again; bytes that do not parse give the callback an empty object.
QByteArray editManifest(const QByteArray& manifest, const std::function<void(QJsonObject&)>& edit)
{
    QJsonObject root = QJsonDocument::fromJson(manifest).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

// Names only, hidden files included and sorted by name, so they can be compared against fixed
// lists.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// What a backup and a restore do on either engine: the data as the program
// finds them, through the archives and the stored files.
class TestBackup : public QObject, private BackupsOutside {
    Q_OBJECT

private Q_SLOTS:
    // Every test starts from the fixture's data on the engine the run selects, so the same checks
    // cover both the folder and the server.
    void init() { setUpWithData(Engines::AsTheRunSays); }
    void cleanup() { tearDownWithData(); }

    // The zip must hold exactly the data files, the settings and manifest.json; the expected list
    // is sorted so it matches the order readZip's keys come in.
    void backupHoldsTheDataAndTheirManifestOnly()
    {
        backup::Manifest manifest;
        const QString target = path(QStringLiteral("Backup/oggi.zip"));
        QVERIFY(backup::createBackup(target, &manifest).ok());
        const Entries entries = readZip(target);
        const QStringList expected{QStringLiteral("Autoparco/1.jpg"),
                                   QStringLiteral("Costi_Veicolo_1.pro"),
                                   QStringLiteral("Documenti_Allegati/fattura.pdf"),
                                   QStringLiteral("Parco_Automezzi.pro"),
                                   QStringLiteral("Registro_Viaggi.pro"),
                                   QStringLiteral("manifest.json"),
                                   QStringLiteral("rotamondo.ini"),
                                   QStringLiteral("unins000.dll")};
        QCOMPARE(entries.keys(), expected);
        // Archives with a known record length are compared against what the engine stores for
        // them, other files against their stored bytes; manifest.json and rotamondo.ini are
        // checked on their own below.
        for (const QString& name : expected) {
            if (const int length = archiveLength(name); length > 0)
                QCOMPARE(entries.value(name), testserver::readArchive(folder(), name, length));
            else if (name != QLatin1String("manifest.json") && name != QLatin1String("rotamondo.ini"))
                QCOMPARE(entries.value(name), storedBytes(name));
        }
        // The settings the program works with, without the server it works on.
        QCOMPARE(entries.value(QStringLiteral("rotamondo.ini")), settingsInUse());
        // The manifest lists the sub-folders found among the data, so empty ones can be recreated
        // on restore.
        QCOMPARE(manifest.folders, (QStringList{QStringLiteral("Autoparco"), QStringLiteral("Documenti_Allegati")}));
        // Record counts come from the archive lengths: Costi_Veicolo_1.pro holds four records of
        // 122 bytes, 488 bytes in all.
        QCOMPARE(manifest.find(QStringLiteral("Parco_Automezzi.pro"))->records, 3);
        QCOMPARE(manifest.find(QStringLiteral("Costi_Veicolo_1.pro"))->recordLength, 122);
        QCOMPARE(manifest.find(QStringLiteral("Costi_Veicolo_1.pro"))->records, 4);
        // The manifest's hash is the hex SHA-256 of the settings as written into the zip, not of
        // the file on disk.
        QCOMPARE(manifest.find(QStringLiteral("rotamondo.ini"))->sha256,
                 QCryptographicHash::hash(settingsInUse(), QCryptographicHash::Sha256).toHex());
        // Besides the new zip, only the backup the fixture left stays in the folder: creating a
        // backup leaves no temporary file behind.
        QCOMPARE(filesIn(path(QStringLiteral("Backup"))),
                 (QStringList{QStringLiteral("Rotamondo_2025-01-01_08-00-00.zip"), QStringLiteral("oggi.zip")}));
        // A fresh backup must pass the same check that restore applies.
        QVERIFY(backup::verifyBackup(target).ok());
    }

    // The service by kilometres goes with the vehicle archive it belongs to,
    // as an archive of its own.
    void theServiceArchiveGoesWithTheVehicles()
    {
        // Three records of 27 bytes, 81 bytes in all; the manifest must carry both the length and
        // the count for this archive.
        putArchive(folder(), QStringLiteral("Tagliandi_Km.pro"), 27, recordBytes(27, 's', 3));
        backup::Manifest manifest;
        const QString target = path(QStringLiteral("Backup/oggi.zip"));
        QVERIFY(backup::createBackup(target, &manifest).ok());
        QCOMPARE(readZip(target).value(QStringLiteral("Tagliandi_Km.pro")), recordBytes(27, 's', 3));
        const backup::ManifestFile* file = manifest.find(QStringLiteral("Tagliandi_Km.pro"));
        QVERIFY(file);
        QCOMPARE(file->recordLength, 27);
        QCOMPARE(file->records, 3);
        QVERIFY(backup::verifyBackup(target).ok());
    }

    // Each row gives a change to a good backup, the status both the check and the restore must
    // return, and the start of the message they must give.
    void refusedBackupsChangeNothing_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<backup::Status>("status");
        QTest::addColumn<QString>("message");
        // Replaces an entry, or adds one when the name is new.
        const auto file
            = [](const QString& name, const QByteArray& bytes) { return Edit([=](Entries& e) { e[name] = bytes; }); };
        // Changes only manifest.json, through editManifest, leaving the data entries as they were.
        const auto manifest = [](const std::function<void(QJsonObject&)>& change) {
            return Edit([=](Entries& e) {
                e[QStringLiteral("manifest.json")] = editManifest(e[QStringLiteral("manifest.json")], change);
            });
        };
        using S = backup::Status;
        // clang-format off
        QTest::newRow("a file changed")        << file(QStringLiteral("Autoparco/1.jpg"), QByteArray(5000, 'z'))             << S::CheckFailed << "La copia di sicurezza è danneggiata: il file Autoparco/1.jpg è stato modificato";
        // Five records of 122 bytes, where the manifest lists four.
        QTest::newRow("an archive longer")     << file(QStringLiteral("Costi_Veicolo_1.pro"), recordBytes(122, 'a', 5))     << S::CheckFailed << "La copia di sicurezza è danneggiata: il file Costi_Veicolo_1.pro è più lungo";
        QTest::newRow("a file added")          << file(QStringLiteral("Autoparco/2.jpg"), QByteArray("x"))                   << S::CheckFailed << "La copia di sicurezza è danneggiata: contiene il file Autoparco/2.jpg";
        QTest::newRow("a file missing")        << Edit([](Entries& e) { e.remove(QStringLiteral("unins000.dll")); })          << S::CheckFailed << "La copia di sicurezza è danneggiata: manca il file unins000.dll";
        QTest::newRow("no manifest")           << Edit([](Entries& e) { e.remove(QStringLiteral("manifest.json")); })         << S::CheckFailed << "Il file non è una copia di sicurezza di Rotamondo";
        QTest::newRow("a foreign manifest")    << file(QStringLiteral("manifest.json"), QByteArray("{\"name\":\"altro\"}"))   << S::CheckFailed << "Il file non è una copia di sicurezza valida: non è una copia di sicurezza di Rotamondo";
        // Dropping the last 40 bytes leaves JSON that no longer parses.
        QTest::newRow("a manifest cut short")  << Edit([](Entries& e) { e[QStringLiteral("manifest.json")].chop(40); })       << S::CheckFailed << "Il file non è una copia di sicurezza valida: l'elenco del contenuto non è leggibile";
        QTest::newRow("a later format")        << manifest([](QJsonObject& o) { o[QStringLiteral("formatVersion")] = 2; })  << S::CheckFailed << "Il file non è una copia di sicurezza valida: è stata scritta da una versione";
        // A path with .. that would lead out of the data folder once the backup is restored.
        QTest::newRow("a path out of the folder") << manifest([](QJsonObject& o) {
            QJsonArray files = o[QStringLiteral("files")].toArray();
            // With no files listed, the manifest is left as it was.
            if (files.isEmpty())
                return;
            QJsonObject first = files[0].toObject();
            first[QStringLiteral("path")] = QStringLiteral("Autoparco/../../fuori.txt");
            files[0] = first;
            o[QStringLiteral("files")] = files; })                                                                              << S::CheckFailed << "Il file non è una copia di sicurezza valida: l'elenco del contenuto nomina un file non valido";
        // Three records of 122 bytes make 366 bytes, but the archive in the zip holds 488, so
        // length and count disagree.
        QTest::newRow("records that do not fill the archive") << manifest([](QJsonObject& o) {
            QJsonArray files = o[QStringLiteral("files")].toArray();
            for (int i = 0; i < files.size(); ++i) {
                QJsonObject f = files[i].toObject();
                if (f[QStringLiteral("path")] == QStringLiteral("Costi_Veicolo_1.pro"))
                    f[QStringLiteral("records")] = 3;
                files[i] = f;
            }
            o[QStringLiteral("files")] = files; })                                                                              << S::CheckFailed << "Il file non è una copia di sicurezza valida: l'archivio Costi_Veicolo_1.pro non ha la lunghezza";
        // clang-format on
    }

    // The damaged zip is written outside the data folder, so the snapshot taken after it holds
    // only the program's data.
    void refusedBackupsChangeNothing()
    {
        QFETCH(Edit, edit);
        QFETCH(backup::Status, status);
        QFETCH(QString, message);
        Entries entries = readZip(goodBackup());
        edit(entries);
        const QString bad = outside_->filePath(QStringLiteral("cattiva.zip"));
        writeZip(bad, entries);
        // Taken after the damaged zip is written, so only the calls below can change it.
        const auto before = dataSnapshot(folder());

        const backup::Outcome checked = backup::verifyBackup(bad);
        QCOMPARE(checked.status, status);
        // Only the start of the message is fixed; the full text is printed if it differs.
        QVERIFY2(checked.message.startsWith(message), qPrintable(checked.message));
        // A refused restore must return the same status as the check and must not make a safety
        // backup first, which the Backup folder listing below confirms.
        const backup::Outcome restored = backup::restoreBackup(bad);
        QCOMPARE(restored.status, status);
        QCOMPARE(dataSnapshot(folder()), before);
        QCOMPARE(filesIn(path(QStringLiteral("Backup"))),
                 QStringList{QStringLiteral("Rotamondo_2025-01-01_08-00-00.zip")});
    }

    void damagedZipsAreRefused_data()
    {
        // With 0 the file is empty.
        QTest::addColumn<int>("keep"); // bytes of the good backup kept; -1: all, a run of them changed; -2: half
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("empty")           << 0  << "La copia di sicurezza è danneggiata: il file non è un archivio zip leggibile.";
        QTest::newRow("cut in half")     << -2 << "La copia di sicurezza è danneggiata: ";
        QTest::newRow("bytes changed")   << -1 << "La copia di sicurezza è danneggiata: ";
        // clang-format on
    }

    // Builds a damaged zip from the good backup's bytes as the row's keep value asks, then
    // requires both the check and the restore to refuse it.
    void damagedZipsAreRefused()
    {
        QFETCH(int, keep);
        QFETCH(QString, message);
        QByteArray bytes = fileBytes(goodBackup());
        // With -1, 64 bytes starting at a third of the file are XORed with 0x55, so every one of
        // them changes; for a 3000-byte backup that is bytes 1000 to 1063, which needs a backup of
        // at least 96 bytes.
        if (keep == -1)
            for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i)
                bytes[i] = char(bytes[i] ^ 0x55);
        else if (keep == -2)
            bytes.truncate(bytes.size() / 2);
        else
            bytes.truncate(keep);
        const QString bad = outside_->filePath(QStringLiteral("rotta.zip"));
        putFile(bad, bytes);
        const auto before = dataSnapshot(folder());
        const backup::Outcome checked = backup::verifyBackup(bad);
        QCOMPARE(checked.status, backup::Status::CheckFailed);
        QVERIFY2(checked.message.startsWith(message), qPrintable(checked.message));
        // Restore must refuse with the same status, before touching anything.
        QCOMPARE(backup::restoreBackup(bad).status, backup::Status::CheckFailed);
        QCOMPARE(dataSnapshot(folder()), before);
    }

    // A file that cannot be read at all gives Failed, not CheckFailed, which is kept for backups
    // that were read and found damaged.
    void aMissingBackupCannotBeRead()
    {
        const backup::Outcome checked = backup::verifyBackup(outside_->filePath(QStringLiteral("nessuna.zip")));
        QCOMPARE(checked.status, backup::Status::Failed);
        QVERIFY(checked.message.startsWith(QStringLiteral("La copia di sicurezza ")));
    }

    void aFullDiskLeavesNoFile_data()
    {
        // The limit is a share of the good backup's size, so each row stops the write at a
        // different point, from the first byte to near the end.
        QTest::addColumn<double>("fraction"); // of the whole backup's bytes that fit on the disk
        // clang-format off
        QTest::newRow("nothing")       << 0.0;
        QTest::newRow("a few bytes")   << 0.001;
        QTest::newRow("half")          << 0.5;
        QTest::newRow("all but the end") << 0.99;
        // clang-format on
    }

    // Whatever point the write stops at, the backup fails with the disk-full message and leaves
    // neither a partial zip nor any change to the data.
    void aFullDiskLeavesNoFile()
    {
        QFETCH(double, fraction);
        const qint64 whole = QFileInfo(goodBackup()).size();
        const QString target = path(QStringLiteral("Backup/piena.zip"));
        const auto before = dataSnapshot(folder());
        backup::Outcome made;
        {
            // For a 20000-byte backup, a fraction of 0.5 lets 10000 bytes through; the limit holds
            // only inside this block, so the checks below run with the disk back to normal.
            backup::DiskFullAfter full(qint64(double(whole) * fraction));
            made = backup::createBackup(target);
        }
        QCOMPARE(made.status, backup::Status::Failed);
        QVERIFY2(made.message.contains(QStringLiteral("spazio su disco esaurito")), qPrintable(made.message));
        QCOMPARE(dataSnapshot(folder()), before);
        // No partial piena.zip and no temporary file may stay in the Backup folder.
        QCOMPARE(filesIn(path(QStringLiteral("Backup"))),
                 QStringList{QStringLiteral("Rotamondo_2025-01-01_08-00-00.zip")});
    }

    // A restore after every kind of change must give back exactly the data backed up, and must
    // first save what it replaces in a backup of its own.
    void restoreGivesBackTheDataBackedUp()
    {
        const auto backedUp = dataSnapshot(folder());
        const QString good = goodBackup();
        // Everything changes: an archive rewritten, one added, a photo gone,
        // the settings changed (or, in a folder, removed), a journal left behind.
        fillData(folder(), 'k');
        // Adds an archive the backup does not have, so the restore must also remove files.
        putArchive(folder(), QStringLiteral("Costi_Veicolo_2.pro"), 122, recordBytes(122, 'c', 1));
        QVERIFY(storage::files::remove(QStringLiteral("Autoparco/1.jpg")).ok());
        // The journal file and the missing settings file only apply to the folder engine.
        if (!onServer()) {
            putFile(path(QStringLiteral("Registro_Viaggi.pro-journal")), QByteArray("RMJ1"));
            QFile::remove(path(QStringLiteral("rotamondo.ini")));
        }
        const auto changed = dataSnapshot(folder());

        QString saved;
        QList<double> steps;
        // Passes an out-parameter for the path of the safety backup and a callback that records
        // each progress step.
        const backup::Outcome restored = backup::restoreBackup(good, &saved, [&](double f) { steps << f; });
        QVERIFY2(restored.ok(), qPrintable(restored.message));
        // A restore that succeeds gives no message.
        QVERIFY(restored.message.isEmpty());
        QCOMPARE(dataSnapshot(folder()), backedUp);
        // The safety backup is named from the clock the fixture sets, not from the real time.
        QCOMPARE(saved, path(QStringLiteral("Backup/Prima_del_ripristino_2025-03-10_09-30-00.zip")));
        // The progress goes forward to the end.
        QVERIFY(!steps.isEmpty());
        // Progress never goes back.
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
        QVERIFY2(steps.last() > 0.99 && steps.last() <= 1.0, qPrintable(QString::number(steps.last())));

        // The data replaced are in that backup, all but the settled journal.
        QVERIFY(backup::restoreBackup(saved).ok());
        auto withoutJournal = changed;
        withoutJournal.remove(QStringLiteral("Registro_Viaggi.pro-journal"));
        QCOMPARE(dataSnapshot(folder()), withoutJournal);
    }

    // A restore must refuse while another copy of the program has a live announcement in .in-uso,
    // and must clear announcements whose copies have ended.
    void restoreWaitsForTheProgramOpenElsewhere()
    {
        const QString good = goodBackup();
        fillData(folder(), 'k');
        // Announcements are left out of the comparison, because announcing and clearing them
        // changes .in-uso while the data stay the same.
        const auto data = [this] {
            auto files = dataSnapshot(folder());
            files.removeIf([](const auto& item) { return item.key().startsWith(QLatin1String(".in-uso")); });
            return files;
        };
        const auto before = data();
        // This copy's own announcement never counts; one left by a copy that
        // ended is cleared; one whose copy still runs refuses the restore.
        const auto own = backup::InUse::announce();
        QVERIFY(own);
        putFile(path(QStringLiteral(".in-uso/PC-VECCHIO-1")), "PC-VECCHIO (utente anna)");
        putFile(path(QStringLiteral(".in-uso/PC-UFFICIO-2")), "PC-UFFICIO (utente mario, dalle 09:00 del 10/03/2025)");
        // Holding an exclusive lock on an announcement file is what makes it count as a copy still
        // running; the other announcement has no lock.
        platform::ArchiveFile other(path(QStringLiteral(".in-uso/PC-UFFICIO-2")));
        QVERIFY(other.open().ok());
        QVERIFY(other.lock(platform::ArchiveFile::LockMode::Exclusive).ok());

        // Only the locked announcement is reported, by its text, and the unlocked one is removed
        // as a side effect of the call.
        QCOMPARE(backup::otherCopies(),
                 QStringList{QStringLiteral("PC-UFFICIO (utente mario, dalle 09:00 del 10/03/2025)")});
        QVERIFY(!QFile::exists(path(QStringLiteral(".in-uso/PC-VECCHIO-1"))));
        const backup::Outcome restored = backup::restoreBackup(good);
        QCOMPARE(restored.status, backup::Status::Busy);
        QCOMPARE(restored.message,
                 QStringLiteral("Il programma è aperto anche su PC-UFFICIO (utente mario, dalle 09:00 "
                                "del 10/03/2025): chiuderlo su quella postazione e riprovare."));
        // The refused restore changed no data file.
        QCOMPARE(data(), before);

        other.unlock();
        other.close();
        // Once its lock is released, the same announcement no longer counts.
        QVERIFY(backup::otherCopies().isEmpty());
        QVERIFY(backup::restoreBackup(good).ok());
        // After the restore only one announcement is left in .in-uso.
        QVERIFY(QDir(path(QStringLiteral(".in-uso"))).entryList(QDir::Files | QDir::Hidden).size() == 1);
    }

    // Backups are listed from their file names, newest first, and a stored check result stays
    // valid only while the file keeps its size and time.
    void backupsAreListedNewestFirstWithTheirChecksKept()
    {
        const QString manual = path(QStringLiteral("Backup/Rotamondo_2025-03-10_09-30-00.zip"));
        backup::Manifest manifest;
        QVERIFY(backup::createBackup(manual, &manifest).ok());
        // A copy of the manual backup under an automatic name, and a file that is no backup and
        // must stay off the list.
        putFile(path(QStringLiteral("Backup/Automatica_2025-03-09_18-00-00.zip")), fileBytes(manual));
        putFile(path(QStringLiteral("Backup/altro.txt")), "non una copia");
        QList<backup::BackupListing> listed = backup::listBackups();
        QStringList names;
        for (const backup::BackupListing& file : listed)
            names << QFileInfo(file.path).fileName();
        // Ordered by the time in the name, newest first; altro.txt is left out.
        QCOMPARE(names,
                 (QStringList{QStringLiteral("Rotamondo_2025-03-10_09-30-00.zip"),
                              QStringLiteral("Automatica_2025-03-09_18-00-00.zip"),
                              QStringLiteral("Rotamondo_2025-01-01_08-00-00.zip")}));
        QCOMPARE(listed[1].kind, backup::BackupKind::Automatic);
        // Both the kind and the time taken come from the file name.
        QCOMPARE(listed[1].taken, QDateTime(QDate(2025, 3, 9), QTime(18, 0)));

        // A check is kept while the file keeps its size and time; a file changed is checked again.
        QVERIFY(!backup::knownCheck(listed[0]));
        // An empty outcome together with the manifest records a passed check, and the manifest's
        // creation time goes with it.
        backup::noteCheck(manual, {}, manifest);
        backup::noteCheck(listed[2].path, backup::verifyBackup(listed[2].path), {});
        // The fixture's backup fails the check, and that failure is kept as well.
        QCOMPARE(backup::knownCheck(listed[0])->status, backup::Status::Done);
        QCOMPARE(backup::knownCheck(listed[0])->created, manifest.created);
        QCOMPARE(backup::knownCheck(listed[2])->status, backup::Status::CheckFailed);
        // Flipping one bit in the middle keeps the size, so only the modification time, moved back
        // 60 seconds, can show that the file changed.
        QByteArray bytes = fileBytes(manual);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
        putFile(manual, bytes);
        QFile file(manual);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QFileInfo(manual).lastModified().addSecs(-60), QFileDevice::FileModificationTime));
        file.close();
        listed = backup::listBackups();
        // The changed backup loses its stored check; the untouched one keeps its failed check.
        QVERIFY(!backup::knownCheck(listed[0]));
        QCOMPARE(backup::knownCheck(listed[2])->status, backup::Status::CheckFailed);
    }

    // Each row gives the backup settings, the days the automatic backup runs, the folder it writes
    // to, and the automatic backups expected to be kept.
    void automaticBackupsKeepTheLastOnes_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QList<int>>("runs"); // days after 1 March 2025, at 18:00 and once more at 19:00
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("kept");
        // Builds the names of the backups taken at 18:00 on the given days.
        const auto names = [](const QList<int>& days) {
            QStringList out;
            for (int day : days)
                out << QStringLiteral("Automatica_%1_18-00-00.zip")
                           .arg(QDate(2025, 3, 1).addDays(day).toString(Qt::ISODate));
            return out;
        };
        // clang-format off
        QTest::newRow("defaults: daily, seven")  << QByteArray()                                          << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << "Backup"       << names({2, 3, 4, 5, 6, 7, 8});
        // The second run on day 0, at 19:00, takes no backup, so only days 0 and 1 are kept.
        QTest::newRow("twice a day is once")     << QByteArray()                                          << QList<int>{0, 0, 1}                   << "Backup"       << names({0, 1});
        // Runs less than a week after the last backup taken are skipped: days 0, 7 and 14 are
        // taken, and all three fit within the default count.
        QTest::newRow("weekly")                  << QByteArray("Frequenza=settimanale\n")                 << QList<int>{0, 3, 6, 7, 10, 14}        << "Backup"       << names({0, 7, 14});
        // Every second day takes days 0, 2 and 4, and keeping two leaves 2 and 4.
        QTest::newRow("every other day, two")    << QByteArray("Frequenza=2\nConserva=2\n")               << QList<int>{0, 1, 2, 3, 4}             << "Backup"       << names({2, 4});
        QTest::newRow("never")                   << QByteArray("Frequenza=mai\n")                         << QList<int>{0, 1}                      << "Backup"       << QStringList();
        QTest::newRow("another folder")          << QByteArray("Cartella=Copie/Auto\nConserva=1\n")       << QList<int>{0, 1}                      << "Copie/Auto"   << names({1});
        // A count that is not a number falls back to seven: eight runs keep days 1 to 7.
        QTest::newRow("a count that is no number") << QByteArray("Conserva=tante\n")                      << QList<int>{0, 1, 2, 3, 4, 5, 6, 7}    << "Backup"       << names({1, 2, 3, 4, 5, 6, 7});
        // clang-format on
    }

    void automaticBackupsKeepTheLastOnes()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QList<int>, runs);
        QFETCH(QString, folder);
        QFETCH(QStringList, kept);
        // The rows' settings go under the [CopiaSicurezza] section; an empty row leaves only the
        // section header, so every default applies.
        putFile(path(QStringLiteral("rotamondo.ini")), "[CopiaSicurezza]\n" + settings);
        int previous = -1;
        for (int day : runs) {
            // A run on the same day as the one before is set an hour later, so that backup would
            // get a name of its own.
            const QTime time = day == previous ? QTime(19, 0) : QTime(18, 0);
            setNow(QDateTime(QDate(2025, 3, 1).addDays(day), time));
            bool taken = false;
            QVERIFY(backup::automaticBackup(&taken).ok());
            previous = day;
        }
        QStringList found;
        for (const QString& name : filesIn(path(folder)))
            if (name.startsWith(QLatin1String("Automatica_")))
                found << name;
        // Only names starting with Automatica_ count, so the manual backup in the same folder does
        // not change the comparison.
        QCOMPARE(found, kept);
        // Manual backups are never deleted.
        QVERIFY(QFile::exists(path(QStringLiteral("Backup/Rotamondo_2025-01-01_08-00-00.zip"))));
        // Every backup kept must pass the check.
        for (const QString& name : found)
            QVERIFY(backup::verifyBackup(path(folder + QLatin1Char('/') + name)).ok());
    }

    // Takes a backup while two helper processes save into the trips archive, and requires the copy
    // to hold whole records that include every save reported before it began.
    void aBackupWhileOtherCopiesSave()
    {
        const QString trips = path(QStringLiteral("Registro_Viaggi.pro"));
        // The archive starts with one record, the A trip at index 0.
        putArchive(folder(), QStringLiteral("Registro_Viaggi.pro"), TSchedaViaggio::Length,
                   stressTrip(QStringLiteral("A"), 0).encode());
        QProcess appender;
        QProcess rewriter;
        // The two helpers are started with different commands on the same archive, each given a
        // name and a count of 100000.
        appender.start(QStringLiteral(BACKUP_HELPER),
                       {QStringLiteral("append"), trips, QStringLiteral("N"), QStringLiteral("100000")});
        rewriter.start(QStringLiteral(BACKUP_HELPER),
                       {QStringLiteral("rewrite"), trips, QStringLiteral("1"), QStringLiteral("100000")});
        QVERIFY(appender.waitForStarted() && rewriter.waitForStarted());
        appender.write("go\n");
        rewriter.write("go\n");
        // Saves reported done before the backup begins.
        QByteArray reported;
        // Collects the appender's output until it reports at least 50 lines or stays silent for 10
        // seconds.
        while (reported.count('\n') < 50 && appender.waitForReadyRead(10000))
            reported += appender.readAllStandardOutput();
        // Waits until the rewriter has written something before the backup begins.
        QVERIFY(rewriter.waitForReadyRead(10000));
        reported += appender.readAllStandardOutput();
        // The last whole line holds the number of saves reported so far: from "51\n52\n5" the text
        // up to the last newline ends in "52", which becomes lastReported.
        const int lastReported = reported.left(reported.lastIndexOf('\n')).split('\n').last().toInt();
        QVERIFY(lastReported >= 50);

        const QString target = outside_->filePath(QStringLiteral("durante.zip"));
        const backup::Outcome made = backup::createBackup(target);
        // The appender must still be running when the backup ends, or the backup was not taken
        // while saves were going on.
        const bool appenderStillWorking = appender.state() == QProcess::Running;
        appender.kill();
        rewriter.kill();
        appender.waitForFinished();
        rewriter.waitForFinished();
        QVERIFY2(made.ok(), qPrintable(made.message));
        QVERIFY(appenderStillWorking);

        const QByteArray copied = readZip(target).value(QStringLiteral("Registro_Viaggi.pro"));
        const int length = TSchedaViaggio::Length;
        // The copy must end on a record boundary.
        QCOMPARE(copied.size() % length, 0);
        const QByteArray first = copied.left(length);
        // The first record is either the original A trip or the B trip, both at index 0.
        QVERIFY(first == stressTrip(QStringLiteral("A"), 0).encode()
                || first == stressTrip(QStringLiteral("B"), 0).encode());
        const int appended = int(copied.size() / length) - 1;
        // Every save reported before the backup began must be in it.
        QVERIFY2(appended >= lastReported, qPrintable(QStringLiteral("%1 < %2").arg(appended).arg(lastReported)));
        // The appended records follow in order, record i being the N trip with index i.
        for (int i = 1; i <= appended; ++i)
            QVERIFY(copied.mid(qsizetype(i) * length, length) == stressTrip(QStringLiteral("N"), i).encode());
        QVERIFY(backup::verifyBackup(target).ok());
    }
};

ROTA_TEST_GUILESS(TestBackup);

// What only the folder's files have: sub-folders, a backup folder among the
// data, records cut short, the steps of the swap, the archives' file locks.
class TestBackupFolder : public QObject, private BackupsOutside {
    Q_OBJECT

private Q_SLOTS:
    // Only the folder engine, since these tests depend on files, sub-folders and file locks.
    void init() { setUpWithData(Engines::FilesOnly); }
    void cleanup() { tearDownWithData(); }

    // Documents kept by hand in sub-folders, and a folder with nothing in it,
    // go and come back as they are.
    void subFoldersGoAndComeBackWhole()
    {
        putFile(path(QStringLiteral("Documenti_Allegati/1/fattura.pdf")), QByteArray("%PDF-1"));
        QDir().mkpath(path(QStringLiteral("Documenti_Allegati/2")));
        const auto backedUp = snapshot(folder());
        backup::Manifest manifest;
        const QString target = path(QStringLiteral("Backup/oggi.zip"));
        QVERIFY(backup::createBackup(target, &manifest).ok());
        QCOMPARE(manifest.folders,
                 (QStringList{QStringLiteral("Autoparco"), QStringLiteral("Documenti_Allegati"),
                              QStringLiteral("Documenti_Allegati/1"), QStringLiteral("Documenti_Allegati/2")}));
        QCOMPARE(readZip(target).value(QStringLiteral("Documenti_Allegati/1/fattura.pdf")), QByteArray("%PDF-1"));
        // Deleting the whole folder shows that the restore recreates it, including the empty
        // Documenti_Allegati/2.
        QDir(path(QStringLiteral("Documenti_Allegati"))).removeRecursively();
        QVERIFY(backup::restoreBackup(target).ok());
        QCOMPARE(snapshot(folder()), backedUp);
    }

    // Each row puts the backup somewhere else and lists the data files that must be left out of
    // it.
    void theBackupFolderIsLeftOutWhereverItIs_data()
    {
        QTest::addColumn<QString>("target");   // relative to the program folder
        QTest::addColumn<QStringList>("left"); // data files the backup leaves out
        // clang-format off
        QTest::newRow("in the program folder")  << "oggi.zip"                   << QStringList();
        QTest::newRow("beside the folder")      << "../oggi.zip"                << QStringList();
        // When the zip is written into Autoparco/Copie, the zip already lying in that folder is
        // left out of the backup; in the other rows it is ordinary data and goes in.
        QTest::newRow("among the photos")       << "Autoparco/Copie/oggi.zip"   << QStringList{"Autoparco/Copie/ieri.zip"};
        // clang-format on
    }

    void theBackupFolderIsLeftOutWhereverItIs()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, left);
        putFile(path(QStringLiteral("Autoparco/Copie/ieri.zip")), QByteArray("copia di ieri"));
        // cleanPath resolves the .. of the row that writes beside the program folder.
        const QString zip = QDir::cleanPath(path(target));
        backup::Manifest manifest;
        const backup::Outcome made = backup::createBackup(zip, &manifest);
        QVERIFY2(made.ok(), qPrintable(made.message));
        QStringList expected{QStringLiteral("Autoparco/1.jpg"),     QStringLiteral("Autoparco/Copie/ieri.zip"),
                             QStringLiteral("Costi_Veicolo_1.pro"), QStringLiteral("Documenti_Allegati/fattura.pdf"),
                             QStringLiteral("Parco_Automezzi.pro"), QStringLiteral("Registro_Viaggi.pro"),
                             QStringLiteral("rotamondo.ini"),       QStringLiteral("unins000.dll")};
        for (const QString& name : left)
            expected.removeOne(name);
        QStringList taken;
        for (const backup::ManifestFile& file : manifest.files)
            taken << file.path;
        QCOMPARE(taken, expected);
        // Removes the zip, since in one row it lies beside the program folder rather than inside
        // it.
        QFile::remove(zip);
    }

    // A record cut short at the end of a file (a save that stopped half way)
    // stays out, of the service archive as of the others.
    void anArchiveKeepsOnlyItsWholeRecords()
    {
        // Three whole 27-byte records plus 5 stray bytes; the trips archive holds two whole
        // 3378-byte records plus 100 stray bytes.
        putFile(path(QStringLiteral("Tagliandi_Km.pro")), recordBytes(27, 's', 3) + QByteArray(5, 'z'));
        putFile(path(QStringLiteral("Registro_Viaggi.pro")), recordBytes(3378, 'x', 2) + QByteArray(100, 'y'));
        const QString target = goodBackup();
        QCOMPARE(readZip(target).value(QStringLiteral("Registro_Viaggi.pro")), recordBytes(3378, 'x', 2));
        QCOMPARE(readZip(target).value(QStringLiteral("Tagliandi_Km.pro")), recordBytes(27, 's', 3));
        QVERIFY(backup::verifyBackup(target).ok());
    }

    // Stops the restore after each step in turn until it runs through, and after settling requires
    // the folder to hold either the old data or the new data, never a mix.
    void aRestoreStoppedAnywhereLeavesOldOrNew()
    {
        const auto newData = snapshot(folder());
        const QString good = goodBackup();
        int steps = 0;
        // The loop ends when a stop point is past the last step and the restore succeeds.
        for (int stopAt = 1;; ++stopAt) {
            QTemporaryDir dir;
            // Each attempt works in a fresh temporary folder, with the environment pointing there
            // and a fixed clock.
            EnvironmentOverride env(dir.path(), QDateTime(QDate(2025, 3, 11), QTime(8, 0, 0)));
            fillData(dir.path(), 'q');
            fillOthers(dir.path());
            // An archive the backup lacks, so the old data differ from the new.
            putFile(dir.filePath(QStringLiteral("Costi_Veicolo_9.pro")), recordBytes(122, 'n', 2));
            const auto oldData = snapshot(dir.path());
            backup::Outcome restored;
            {
                backup::StopRestoreAfter stop(stopAt);
                restored = backup::restoreBackup(good);
            }
            // The previous stop point was the last step, so the number of steps is one less.
            if (restored.ok()) { // no step left to stop at
                steps = stopAt - 1;
                QCOMPARE(snapshot(dir.path()), newData);
                break;
            }
            QCOMPARE(restored.message, QStringLiteral("Ripristino interrotto."));
            // The interrupted restore is settled, rolled back or carried through, before the
            // folder is compared.
            QVERIFY(backup::settleInterruptedRestore());
            const auto after = snapshot(dir.path());
            QVERIFY2(after == oldData || after == newData,
                     qPrintable(QStringLiteral("stopped at step %1").arg(stopAt)));
            // Once the marker is down (the third step) the restore is completed.
            QCOMPARE(after == newData, stopAt >= 3);
        }
        // The loop must have found more than six steps.
        QVERIFY2(steps > 6, qPrintable(QString::number(steps)));
    }

    // A shared lock on an archive, like the one taken during a read, must make the restore refuse
    // without changing anything.
    void restoreWaitsForOtherCopies()
    {
        const QString good = goodBackup();
        fillData(folder(), 'k');
        const auto before = snapshot(folder());
        // Another copy of the program in the middle of a scan of the trips.
        platform::ArchiveFile other(path(QStringLiteral("Registro_Viaggi.pro")));
        QVERIFY(other.open().ok());
        QVERIFY(other.lock(platform::ArchiveFile::LockMode::Shared).ok());
        QString holder;
        // folderBusy reports the name of the archive that is held.
        QVERIFY(backup::folderBusy(&holder));
        QCOMPARE(holder, QStringLiteral("Registro_Viaggi.pro"));
        const backup::Outcome restored = backup::restoreBackup(good);
        QCOMPARE(restored.status, backup::Status::Busy);
        QVERIFY2(restored.message.startsWith(QStringLiteral("Un'altra copia del programma sta usando l'archivio "
                                                            "Registro_Viaggi.pro")),
                 qPrintable(restored.message));
        QCOMPARE(snapshot(folder()), before);
        other.unlock();
        // Once the lock is released the folder is free, and the restore succeeds.
        QVERIFY(!backup::folderBusy());
        QVERIFY(backup::restoreBackup(good).ok());
    }
};

ROTA_TEST_GUILESS(TestBackupFolder);
#include "tst_backup.moc"
