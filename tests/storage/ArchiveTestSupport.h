#pragma once

// What the archive tests share: a fresh program folder for each test, small
// record fixtures, and one archive operation picked from a table.

#include "TestServer.h"
#include "shared/core/Environment.h"
#include "storage/ArchiveFile.h"
#include "storage/RecordArchive.h"
#include "storage/TVoceCosto.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

inline QByteArray cost(int i)
{
    TVoceCosto c;
    c[TVoceCosto::Data] = QStringLiteral("10/03/2025");
    c[TVoceCosto::Causale] = QStringLiteral("Voce %1").arg(i);
    c[TVoceCosto::Importo] = QStringLiteral("%1,00").arg(i);
    return c.encode();
}

inline QByteArray costs(int first, int last)
{
    QByteArray out;
    for (int i = first; i <= last; ++i)
        out += cost(i);
    return out;
}

// Shortens the wait for a lock while it lives.
struct ShortLockTimeout {
    std::chrono::milliseconds previous = platform::ArchiveFile::setLockTimeout(std::chrono::milliseconds(100));
    ~ShortLockTimeout() { platform::ArchiveFile::setLockTimeout(previous); }
};

enum class Op { Open, Count, Read, Write, Append, Scan };

// Runs one operation on an open archive holding at least two records.
inline ArchiveError run(RecordArchive& archive, Op op)
{
    int n = 0;
    QByteArray record;
    switch (op) {
    case Op::Open: return archive.open();
    case Op::Count: return archive.count(n);
    case Op::Read: return archive.read(2, record);
    case Op::Write: return archive.write(2, cost(99));
    case Op::Append: return archive.append(cost(99), n);
    case Op::Scan: return archive.scan([](int, const char*) { return true; });
    }
    return {};
}

Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(platform::FaultInjector::Fault)
Q_DECLARE_METATYPE(ArchiveError::Kind)
Q_DECLARE_METATYPE(platform::ArchiveFile::LockMode)

// A fresh temporary program folder for each test: call setUp() in init() and
// tearDown() in cleanup(). The tests of what every engine does run on the
// server too, when the run gives one (TestServer.h); writeArchive() and
// readArchive() then put and find the records there.
class ArchiveFolder {
protected:
    enum class Engines { AsTheRunSays, FilesOnly };

    void setUp(Engines engines = Engines::AsTheRunSays)
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        env_ = std::make_unique<EnvironmentOverride>(dir_->path());
        if (engines == Engines::AsTheRunSays) {
            server_ = std::make_unique<testserver::Scope>();
            QVERIFY2(server_->error().isEmpty(), qPrintable(server_->error()));
            // The archive helper started by a test works on the same tables.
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
    bool onServer() const { return server_ && server_->active(); }
    void writeArchive(const QString& name, const QByteArray& bytes, int length = TVoceCosto::Length) const
    {
        QVERIFY(testserver::writeArchive(dir_->path(), name, length, bytes));
    }
    QByteArray readArchive(const QString& name, int length = TVoceCosto::Length) const
    {
        return testserver::readArchive(dir_->path(), name, length);
    }
    QString path(const QString& name) const { return dir_->filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    QByteArray readFile(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> dir_;

private:
    std::unique_ptr<EnvironmentOverride> env_;
    std::unique_ptr<testserver::Scope> server_;
};
