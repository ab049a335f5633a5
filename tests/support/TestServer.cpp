/*
 * Backs the tests' archives with a PostgreSQL database when an admin connection string is given in
 * the environment. One static Database per process makes its own database at the first ready() and
 * drops it at exit. Scope empties that database for each test and points storage at it, restoring
 * the previous server setting when it ends. The archive helpers check whether storage currently
 * has a server: without one they work on files in the folder, and with one they go through
 * RecordArchive and SQL on the archive catalog table and its data tables.
 */
#include "TestServer.h"

#include "storage/ArchiveServer.h"
#include "storage/RecordArchive.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstring>

namespace testserver {
namespace {

// This program's database, made at the first Scope and dropped at exit.
class Database {
public:
    ~Database()
    {
        // Its own connection is closed first, since a database cannot be dropped over a connection
        // to it; FORCE ends any other connections still open.
        if (conn_)
            PQfinish(conn_);
        if (!name_.isEmpty()) {
            if (PGconn* admin = PQconnectdb(given()->toUtf8().constData())) {
                const QByteArray sql = "DROP DATABASE IF EXISTS " + name_.toUtf8() + " WITH (FORCE)";
                PQclear(PQexec(admin, sql.constData()));
                PQfinish(admin);
            }
        }
    }

    // Connected to a database of this program's, made when missing.
    bool ready(QString& error)
    {
        // A lost connection is opened again on the next call.
        if (conn_ && PQstatus(conn_) == CONNECTION_OK)
            return true;
        if (!given()) {
            error = QStringLiteral("no test server given (ROTAMONDO_TEST_SERVER)");
            return false;
        }
        if (name_.isEmpty()) {
            PGconn* admin = PQconnectdb(given()->toUtf8().constData());
            if (PQstatus(admin) != CONNECTION_OK) {
                error
                    = QStringLiteral("the test server cannot be reached: ") + QString::fromUtf8(PQerrorMessage(admin));
                PQfinish(admin);
                return false;
            }
            // The process id in the name keeps test programs that share one server apart.
            const QString name = QStringLiteral("rotamondo_test_%1").arg(QCoreApplication::applicationPid());
            const QByteArray sql = "CREATE DATABASE " + name.toUtf8();
            PGresult* result = PQexec(admin, sql.constData());
            const bool made = PQresultStatus(result) == PGRES_COMMAND_OK;
            if (!made)
                error = QString::fromUtf8(PQresultErrorMessage(result));
            PQclear(result);
            PQfinish(admin);
            if (!made)
                return false;
            // name_ is set only once the database exists, so a failed creation is tried again on
            // the next call.
            name_ = name;
        }
        conn_ = PQconnectdb(connection().toUtf8().constData());
        if (PQstatus(conn_) != CONNECTION_OK) {
            error = QString::fromUtf8(PQerrorMessage(conn_));
            return false;
        }
        return true;
    }

    QString connection() const
    {
        // client_min_messages=warning keeps notices, such as those of the cascading schema drop,
        // out of the test output.
        return *given() + QStringLiteral(" dbname=") + name_
            + QStringLiteral(" options='-c client_min_messages=warning'");
    }
    PGconn* conn() const { return conn_; }

private:
    QString name_;
    PGconn* conn_ = nullptr;
};

Database& database()
{
    static Database db;
    return db;
}

bool run(const QByteArray& sql, QString* error)
{
    PGresult* result = PQexec(database().conn(), sql.constData());
    const ExecStatusType status = PQresultStatus(result);
    // Both statements and queries count as success; `error` may be null.
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok && error)
        *error = QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    return ok;
}

bool onServer()
{
    // Follows storage's current setting, which Scope and ArchiveOutage change, rather than whether
    // a server is given.
    return storage::archiveServer().has_value();
}

} // namespace

std::optional<QString> given()
{
    const QByteArray value = qgetenv("ROTAMONDO_TEST_SERVER");
    if (value.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(value);
}

// previous_ is taken before anything else, so the destructor restores it even when setup fails and
// active_ stays false; error_ then tells why.
Scope::Scope() : previous_(storage::archiveServer())
{
    if (!given())
        return;
    if (!database().ready(error_))
        return;
    // Every test begins with no archive, as in a new program folder.
    if (!run("DROP SCHEMA public CASCADE", &error_) || !run("CREATE SCHEMA public", &error_))
        return;
    storage::setArchiveServer(connection());
    active_ = true;
}

Scope::~Scope()
{
    storage::setArchiveServer(previous_);
}

QString Scope::connection()
{
    return database().connection();
}

// With a server, storage is pointed elsewhere; without one, files_ holds an OpenFails fault.
// Either state lasts until the destructor.
ArchiveOutage::ArchiveOutage() : server_(storage::archiveServer())
{
    if (server_) // no server listens on a socket in a folder that is not there
        storage::setArchiveServer(QStringLiteral("host=/nonexistent/rotamondo dbname=rotamondo connect_timeout=2"));
    else
        files_.emplace(platform::FaultInjector::OpenFails);
}

QString ArchiveOutage::message() const
{
    // Opens an archive under the outage, giving the error text the program would show for it.
    RecordArchive archive(QStringLiteral("Parco_Automezzi.pro"), 16);
    return ArchiveError::message(archive.open());
}

ArchiveOutage::~ArchiveOutage()
{
    if (server_)
        storage::setArchiveServer(server_);
}

bool writeArchive(const QString& folder, const QString& name, int recordLength, const QByteArray& bytes)
{
    if (!onServer()) {
        QFile f(QDir(folder).filePath(name));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    RecordArchive archive(name, recordLength);
    if (archive.open().failed())
        return false;
    // The table the archive has now: emptied, then filled.
    const QByteArray literal = name.toUtf8().replace('\'', "''");
    // Single quotes are doubled to make the name an SQL string literal; quote_ident makes the
    // returned table name fit to splice into the statement.
    const QString table = queryValue(QStringLiteral("SELECT quote_ident(tabella) FROM rotamondo_archivi WHERE nome = '")
                                     + QString::fromUtf8(literal) + QStringLiteral("'"));
    if (table.isEmpty() || !run("DELETE FROM " + table.toUtf8(), nullptr))
        return false;
    // Only whole records are written: 40 bytes at length 16 give 2 records and the last 8 bytes
    // are dropped; fewer bytes than one record leave the table empty.
    const qint64 count = bytes.size() / recordLength;
    if (count == 0)
        return true;
    int first = 0;
    return archive
        .appendAll(
            count,
            [&](qint64 i, char* data) {
                std::memcpy(data, bytes.constData() + i * recordLength, std::size_t(recordLength));
            },
            first)
        .ok();
}

QByteArray readArchive(const QString& folder, const QString& name, int recordLength)
{
    if (!onServer()) {
        QFile f(QDir(folder).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    RecordArchive archive(name, recordLength);
    QByteArray out;
    // A failed open reads as no bytes; otherwise records are appended in scan order.
    if (archive.open().ok())
        archive.scan([&](int, const char* data) {
            out.append(data, recordLength);
            return true;
        });
    return out;
}

bool archiveExists(const QString& folder, const QString& name)
{
    if (!onServer())
        return QFile::exists(QDir(folder).filePath(name));
    const QByteArray literal = name.toUtf8().replace('\'', "''");
    // On the server, an archive exists when the catalog table has a row for its name.
    return !queryValue(QStringLiteral("SELECT 1 FROM rotamondo_archivi WHERE nome = '") + QString::fromUtf8(literal)
                       + QStringLiteral("'"))
                .isEmpty();
}

bool breakArchive(const QString& folder, const QString& name, int recordLength)
{
    if (!onServer())
        return QDir().mkpath(QDir(folder).filePath(name));
    RecordArchive archive(name, recordLength);
    // On the server, the archive is opened and closed first, then the table the catalog names for
    // it is dropped, leaving the catalog row behind.
    if (archive.open().failed())
        return false;
    archive.close();
    const QString table
        = queryValue(QStringLiteral("SELECT quote_ident(tabella) FROM rotamondo_archivi WHERE nome = '")
                     + QString(name).replace(QLatin1Char('\''), QLatin1String("''")) + QStringLiteral("'"));
    return !table.isEmpty() && run("DROP TABLE " + table.toUtf8(), nullptr);
}

bool execute(const QString& sql, QString* error)
{
    QString why;
    if (!database().ready(why)) {
        if (error)
            *error = why;
        return false;
    }
    return run(sql.toUtf8(), error);
}

QString queryValue(const QString& sql)
{
    QString why;
    if (!database().ready(why))
        return {};
    PGresult* result = PQexec(database().conn(), sql.toUtf8().constData());
    QString value;
    // An empty result stands alike for no row, a NULL, a failed query or no database.
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0 && !PQgetisnull(result, 0, 0))
        value = QString::fromUtf8(PQgetvalue(result, 0, 0));
    PQclear(result);
    return value;
}

QStringList queryValues(const QString& sql)
{
    QString why;
    if (!database().ready(why))
        return {};
    PGresult* result = PQexec(database().conn(), sql.toUtf8().constData());
    QStringList values;
    if (PQresultStatus(result) == PGRES_TUPLES_OK)
        for (int row = 0; row < PQntuples(result); ++row)
            values << QString::fromUtf8(PQgetvalue(result, row, 0));
    PQclear(result);
    return values;
}

} // namespace testserver
