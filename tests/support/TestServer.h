#pragma once

// The archives of a test on the PostgreSQL server of the test run. CTest runs
// some test programs a second time with ROTAMONDO_TEST_SERVER set to the
// connection string of a throwaway server (scripts/test-server.sh); there
// each test program works in a database of its own, emptied before each test,
// so that a test starts from no archive as it does in a fresh folder.

#include "storage/FaultInjector.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace testserver {

// The connection string the run gave, if any.
std::optional<QString> given();

// While it lives, the archives are tables of this program's database on the
// server given, emptied first; without a server given it does nothing. When
// the server was given but cannot be used, error() says why (and the test
// must fail).
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    bool active() const { return active_; }
    const QString& error() const { return error_; }
    // The connection string of this program's database.
    static QString connection();

private:
    bool active_ = false;
    std::optional<QString> previous_;
    QString error_;
};

// While it lives, no archive opens, as the engine of the run fails: the
// folder's files refuse to open (platform::FaultInjector), or the server does
// not answer. Afterwards the archives are there again as they were.
class ArchiveOutage {
public:
    ArchiveOutage();
    ~ArchiveOutage();
    ArchiveOutage(const ArchiveOutage&) = delete;
    ArchiveOutage& operator=(const ArchiveOutage&) = delete;

    // The archive message a window shows meanwhile: on the server it ends
    // with what libpq answered.
    QString message() const;

private:
    std::optional<platform::FaultInjector> files_;
    std::optional<QString> server_;
};

// The records of the archive `name` (records of `recordLength` bytes) become
// the whole records of `bytes`, as if the file held them; read back as the
// bytes of a file would be. On the server while a Scope is active, in the
// program folder otherwise.
bool writeArchive(const QString& folder, const QString& name, int recordLength, const QByteArray& bytes);
QByteArray readArchive(const QString& folder, const QString& name, int recordLength);

// Whether the archive `name` is there: its file, or its table on the server.
bool archiveExists(const QString& folder, const QString& name);

// Makes the archive `name` one that is there but cannot be read: a folder
// where its file should be, or on the server a catalogue that names a table
// that is gone.
bool breakArchive(const QString& folder, const QString& name, int recordLength);

// Runs `sql` on this program's database (for the tests of the server itself).
bool execute(const QString& sql, QString* error = nullptr);
// The first value the query gives, as text.
QString queryValue(const QString& sql);
// The first column of every row the query gives, as text; none when it fails.
QStringList queryValues(const QString& sql);

} // namespace testserver
