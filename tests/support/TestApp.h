#pragma once

#include "ScriptedUi.h"
#include "TestServer.h"
#include "shared/core/Environment.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QTemporaryDir>

#include <memory>

// A fresh program folder, a fixed clock and the scripted UI for one test.
// Create it in init(), check `finish()` in cleanup(). In a run with the test
// server (TestServer.h) the archives are on the server, emptied for the test,
// and writeFile(), readFile() and archiveExists() of an archive's name go there.
class TestApp {
public:
    explicit TestApp(const QDateTime& now = QDateTime(QDate(2025, 3, 10), QTime(9, 30, 0)));

    QString folder() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    void setNow(const QDateTime& now) { env_->setNow(now); }

    // Writes `bytes` to `name` in the program folder.
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;
    // Whether the archive `name` is there (its file, or its table).
    bool archiveExists(const QString& name) const;
    // Makes the archive `name` there but unreadable (testserver::breakArchive).
    bool breakArchive(const QString& name) const;
    // Writes `bytes` as the stored file `name` (a photo, a document, the
    // password store): in the folder, or on the server in a run with one.
    bool writeStored(const QString& name, const QByteArray& bytes) const;
    // Whether the program runs on the test server.
    bool onServer() const { return server_->active(); }

    ScriptedUi ui;

private:
    QTemporaryDir dir_;
    std::unique_ptr<EnvironmentOverride> env_;
    std::unique_ptr<testserver::Scope> server_;
    std::unique_ptr<UiPortOverride> port_;
};

// The bytes of an archive holding `records`, in their order.
template <typename R>
QByteArray recordBytes(const QList<R>& records)
{
    QByteArray bytes;
    for (const R& r : records)
        bytes += r.encode();
    return bytes;
}

// For cleanup(): checks the scripted UI of `app`, then destroys `owner` (the
// fixture holding it) whatever the outcome, so that a failed test never leaves
// its windows or its seams behind for the next one.
#define ROTA_CLEANUP(owner, app)                                                                                       \
    do {                                                                                                               \
        const bool rotaUiOk_ = (app).ui.finish();                                                                      \
        const QString rotaUiReport_ = (app).ui.report();                                                               \
        (owner).reset();                                                                                               \
        QVERIFY2(rotaUiOk_, qPrintable(rotaUiReport_));                                                                \
    } while (false)
