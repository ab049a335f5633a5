#pragma once

// A small program folder with every kind of data a backup takes, and a few
// files it must leave out; and a picture of the data to compare two states.
// The data go where the program keeps them: in a run with the test server
// (TestServer.h) the archives, photos, documents, password store and shared
// settings are on the server, and only the workstation's own settings are in
// the folder's rotamondo.ini.

#include "TestServer.h"
#include "backup/core/BackupFile.h"
#include "shared/core/Environment.h"
#include "storage/ArchiveServer.h"
#include "storage/StoredFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

inline QByteArray recordBytes(int length, char fill, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray(length, char(fill + i));
    return out;
}

inline void putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the archives and files of this test are on the test server.
inline bool onServer()
{
    return storage::archiveServer().has_value();
}

// The records of the archive `name` become `bytes`: its file, or its table.
inline void putArchive(const QString& folder, const QString& name, int length, const QByteArray& bytes)
{
    QVERIFY2(testserver::writeArchive(folder, name, length, bytes), qPrintable(name));
}

// The file `name` of the program folder, as the program writes it: into the
// folder, or onto the server.
inline void putStored(const QString& name, const QByteArray& bytes)
{
    const ArchiveError error = storage::files::write(name, bytes);
    QVERIFY2(error.ok(), qPrintable(error.detail()));
}

inline QByteArray storedBytes(const QString& name)
{
    QByteArray bytes;
    return storage::files::read(name, bytes).ok() ? bytes : QByteArray();
}

// The settings of the fixture: those the workstations share, and the
// workstation's own (with the server, when there is one, as the program finds it).
inline QByteArray sharedSettings(char fill = 'a')
{
    return "[Scadenze]\r\nPreavviso=" + QByteArray::number(int(fill)) + "\r\n";
}
inline QByteArray ownSettings()
{
    const QByteArray window = "[Finestre]\r\nTfrmAutoparco=800x600\r\n";
    if (!onServer())
        return window;
    return "[Archivio]\r\nServer=" + testserver::Scope::connection().toUtf8() + "\r\n" + window;
}
// The settings a backup of the fixture holds: the folder's file, or the
// server's shared settings with the workstation's own but the server.
inline QByteArray settingsInUse(char fill = 'a')
{
    if (!onServer())
        return ownSettings() + sharedSettings(fill);
    return sharedSettings(fill) + "[Finestre]\r\nTfrmAutoparco=800x600\r\n";
}

// The data a backup takes: three archives, a photo, an attached document,
// the settings and the password store.
inline void fillData(const QString& folder, char fill = 'a')
{
    putArchive(folder, QStringLiteral("Parco_Automezzi.pro"), 3370, recordBytes(3370, fill, 3));
    putArchive(folder, QStringLiteral("Registro_Viaggi.pro"), 3378, recordBytes(3378, fill, 2));
    putArchive(folder, QStringLiteral("Costi_Veicolo_1.pro"), 122, recordBytes(122, fill, 4));
    putStored(QStringLiteral("Autoparco/1.jpg"), QByteArray(5000, fill));
    putStored(QStringLiteral("Documenti_Allegati/fattura.pdf"), QByteArray("%PDF-") + fill);
    putStored(QStringLiteral("unins000.dll"), QByteArray("[Accesso]\nValore=") + fill + '\n');
    if (onServer()) {
        putStored(QStringLiteral("rotamondo.ini"), sharedSettings(fill));
        putFile(folder + QStringLiteral("/rotamondo.ini"), ownSettings());
    } else {
        putFile(folder + QStringLiteral("/rotamondo.ini"), ownSettings() + sharedSettings(fill));
    }
}

// What a backup must leave out: the program, the manual, other backups.
inline void fillOthers(const QString& folder)
{
    putFile(folder + QStringLiteral("/Guida.pdf"), QByteArray("%PDF-guida"));
    putFile(folder + QStringLiteral("/Backup/Rotamondo_2025-01-01_08-00-00.zip"), QByteArray("vecchia copia"));
    putFile(folder + QStringLiteral("/Parco_Automezzi.bak"), QByteArray("altro"));
}

// Every file (path -> bytes) and folder (path -> "<dir>") of `folder`,
// except the backup folder.
inline QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> out;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString name = root.relativeFilePath(it.filePath());
        if (name == QLatin1String("Backup") || name.startsWith(QLatin1String("Backup/")))
            continue;
        out.insert(name, it.fileInfo().isDir() ? QByteArray("<dir>") : fileBytes(it.filePath()));
    }
    return out;
}

// The record length of the archive `name` of the program, 0 for another name.
inline int archiveLength(const QString& name)
{
    if (name == QLatin1String("Parco_Automezzi.pro"))
        return 3370;
    if (name == QLatin1String("Registro_Viaggi.pro"))
        return 3378;
    if (name == QLatin1String("Tagliandi_Km.pro"))
        return 27;
    return name.startsWith(QLatin1String("Costi_Veicolo_")) ? 122 : 0;
}

// The data as the program finds them: `snapshot(folder)`, and with the test
// server the server's archives and files beside it ("server:NAME").
inline QMap<QString, QByteArray> dataSnapshot(const QString& folder)
{
    QMap<QString, QByteArray> out = snapshot(folder);
    if (!onServer())
        return out;
    for (const QString& name : testserver::queryValues(QStringLiteral("SELECT nome FROM rotamondo_archivi")))
        out.insert(QStringLiteral("server:") + name, testserver::readArchive(folder, name, archiveLength(name)));
    const auto server = storage::makeServerFiles(testserver::Scope::connection());
    for (const QString& name : testserver::queryValues(QStringLiteral("SELECT nome FROM rotamondo_file"))) {
        QByteArray bytes;
        out.insert(QStringLiteral("server:") + name,
                   server->read(name, bytes).ok() ? bytes : QByteArray("<illeggibile>"));
    }
    return out;
}

// A fresh program folder for each test, on the test server when the run
// gives one (FilesOnly: always the folder's files).
class BackupFolder {
protected:
    enum class Engines { AsTheRunSays, FilesOnly };

    void setUp(const QDateTime& now = QDateTime(QDate(2025, 3, 10), QTime(9, 30, 0)),
               Engines engines = Engines::AsTheRunSays)
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        env_ = std::make_unique<EnvironmentOverride>(dir_->path(), now);
        if (engines == Engines::AsTheRunSays) {
            server_ = std::make_unique<testserver::Scope>();
            QVERIFY2(server_->error().isEmpty(), qPrintable(server_->error()));
            // The helpers started by a test work on the same tables.
            if (server_->active())
                qputenv("ROTAMONDO_ARCHIVE_SERVER", testserver::Scope::connection().toUtf8());
        }
    }
    void tearDown()
    {
        qunsetenv("ROTAMONDO_ARCHIVE_SERVER");
        server_.reset();
        env_.reset();
        dir_.reset();
    }
    void setNow(const QDateTime& now) { env_->setNow(now); }
    QString folder() const { return dir_->path(); }
    QString path(const QString& name) const { return dir_->filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<EnvironmentOverride> env_;
    std::unique_ptr<testserver::Scope> server_;
};

// A program folder with the fixture's data, and a folder outside it for the
// backups a test makes.
class BackupsOutside : protected BackupFolder {
protected:
    void setUpWithData(Engines engines)
    {
        setUp(QDateTime(QDate(2025, 3, 10), QTime(9, 30, 0)), engines);
        outside_ = std::make_unique<QTemporaryDir>();
        fillData(folder());
        fillOthers(folder());
    }
    void tearDownWithData()
    {
        outside_.reset();
        tearDown();
    }
    // A backup of the fixture's data, outside the program folder.
    QString goodBackup()
    {
        const QString target = outside_->filePath(QStringLiteral("buona.zip"));
        const backup::Outcome made = backup::createBackup(target);
        if (!made.ok())
            qWarning("%s", qPrintable(made.message));
        return target;
    }

    std::unique_ptr<QTemporaryDir> outside_;
};
