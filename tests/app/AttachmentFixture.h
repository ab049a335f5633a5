#pragma once

// What the attachment tests share: a fresh program folder with the long-lived
// windows, and a second folder where the user picks the files to attach.

#include "TestApp.h"
#include "app/Windows.h"
#include "storage/StoredFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <vector>

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Call setUp() in init() and tearDown() in cleanup().
class AttachmentFolders {
protected:
    void setUp()
    {
        app = std::make_unique<TestApp>();
        elsewhere = std::make_unique<QTemporaryDir>();
        app::createWindows();
    }
    void tearDown()
    {
        app::destroyWindows();
        elsewhere.reset();
        ROTA_CLEANUP(app, *app);
    }

    QString attachments() const { return app->path(QStringLiteral("Documenti_Allegati")); }
    // The attached document `name` as it is kept (in the folder, or on the
    // server in a run with one); "<missing>" when there is none.
    static QByteArray storedDocument(const QString& name)
    {
        QByteArray bytes;
        if (storage::files::read(QStringLiteral("Documenti_Allegati/") + name, bytes).failed())
            return QByteArrayLiteral("<missing>");
        return bytes;
    }
    static bool documentStored(const QString& name)
    {
        std::optional<storage::StoredFile> file;
        return storage::files::stat(QStringLiteral("Documenti_Allegati/") + name, file).ok() && file.has_value();
    }
    // The attached documents, by name, with their bytes.
    static QMap<QString, QByteArray> storedDocuments()
    {
        std::vector<storage::StoredFile> files;
        storage::files::list(QStringLiteral("Documenti_Allegati"), files);
        QMap<QString, QByteArray> documents;
        for (const storage::StoredFile& file : files)
            documents.insert(file.name, storedDocument(file.name));
        return documents;
    }
    // Where the desktop is given the attached document `name`: its file, or the
    // local copy of the server's.
    QString openedPath(const QString& name) const
    {
        return app->path(
            (app->onServer() ? QString::fromLatin1(storage::files::kLocalCopies) + QLatin1Char('/') : QString())
            + QStringLiteral("Documenti_Allegati/") + name);
    }
    // A file of the user's, outside the program folder.
    QString source(const QString& name, const QByteArray& bytes) const
    {
        const QString path = elsewhere->filePath(name);
        writeFile(path, bytes);
        return path;
    }

    std::unique_ptr<TestApp> app;
    std::unique_ptr<QTemporaryDir> elsewhere; // where the user picks files from
};
