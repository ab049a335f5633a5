#pragma once

// A small program folder with every kind of data a backup takes, and a few
// files it must leave out; and a picture of a folder to compare two states.

#include "shared/core/Environment.h"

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

// The data a backup takes: three archives, photos, attached documents in a
// sub-folder, an empty folder, the settings and the password store.
inline void fillData(const QString& folder, char fill = 'a')
{
    putFile(folder + QStringLiteral("/Parco_Automezzi.pro"), recordBytes(3370, fill, 3));
    putFile(folder + QStringLiteral("/Registro_Viaggi.pro"), recordBytes(3378, fill, 2));
    putFile(folder + QStringLiteral("/Costi_Veicolo_1.pro"), recordBytes(122, fill, 4));
    putFile(folder + QStringLiteral("/Autoparco/1.jpg"), QByteArray(5000, fill));
    putFile(folder + QStringLiteral("/Documenti_Allegati/1/fattura.pdf"), QByteArray("%PDF-") + fill);
    QDir().mkpath(folder + QStringLiteral("/Documenti_Allegati/2"));
    putFile(folder + QStringLiteral("/rotamondo.ini"), QByteArray("[Scadenze]\nGiorni=7\n"));
    putFile(folder + QStringLiteral("/unins000.dll"), QByteArray("[Accesso]\nValore=") + fill + '\n');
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

// A fresh program folder for each test.
class BackupFolder {
protected:
    void setUp(const QDateTime& now = QDateTime(QDate(2025, 3, 10), QTime(9, 30, 0)))
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        env_ = std::make_unique<EnvironmentOverride>(dir_->path(), now);
    }
    void tearDown()
    {
        env_.reset();
        dir_.reset();
    }
    void setNow(const QDateTime& now) { env_->setNow(now); }
    QString folder() const { return dir_->path(); }
    QString path(const QString& name) const { return dir_->filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<EnvironmentOverride> env_;
};
