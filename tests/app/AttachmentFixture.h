#pragma once

// What the attachment tests share: a fresh program folder with the long-lived
// windows, and a second folder where the user picks the files to attach.

#include "TestApp.h"
#include "app/Windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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
