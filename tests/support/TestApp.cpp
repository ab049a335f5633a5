/*
 * Sets up one test's surroundings. The constructor points the environment at a temporary folder
 * with a fixed clock, joins the test server when one is given, and routes UI calls to `ui`. The
 * file helpers send an archive's name to the server while the scope is active, and any other name
 * to a plain file in the folder.
 */
#include "TestApp.h"

#include "app/Startup.h"
#include "storage/ArchiveNames.h"
#include "storage/StoredFiles.h"

#include <QFile>

TestApp::TestApp(const QDateTime& now)
{
    app::initResources();
    env_ = std::make_unique<EnvironmentOverride>(dir_.path(), now);
    server_ = std::make_unique<testserver::Scope>();
    // A run meant to have the server fails without it, never passes on files.
    if (!server_->error().isEmpty())
        qFatal("the test server cannot be used: %s", qPrintable(server_->error()));
    port_ = std::make_unique<UiPortOverride>(ui);
}

void TestApp::writeFile(const QString& name, const QByteArray& bytes) const
{
    // A positive record length marks `name` as an archive; only then, and only with an active
    // server, do the bytes go to its table.
    if (const int length = storage::archiveRecordLength(name); length > 0 && server_->active()) {
        testserver::writeArchive(folder(), name, length, bytes);
        return;
    }
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TestApp::readFile(const QString& name) const
{
    if (const int length = storage::archiveRecordLength(name); length > 0 && server_->active())
        return testserver::readArchive(folder(), name, length);
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TestApp::archiveExists(const QString& name) const
{
    return testserver::archiveExists(folder(), name);
}

bool TestApp::breakArchive(const QString& name) const
{
    // Off the server, testserver makes a folder where the file would be, so opening it as a file
    // fails.
    return testserver::breakArchive(folder(), name, storage::archiveRecordLength(name));
}

bool TestApp::writeStored(const QString& name, const QByteArray& bytes) const
{
    return storage::files::write(name, bytes).ok();
}
