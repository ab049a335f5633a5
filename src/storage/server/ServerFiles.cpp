/*
 * Implements FileStore on the server's table rotamondo_file. Each method builds a Connection named
 * after the file or folder, passes it through reach, and then runs a single statement, so the only
 * state shared between calls is the connection string. stat and list get each file's size and last
 * write from the server through the kStamp columns, which fileAt turns into a StoredFile.
 */
#include "storage/server/ServerFiles.h"

#include "storage/server/PgConnection.h"
#include "storage/server/ServerSchema.h"

namespace storage::server {
namespace {

// The connection of one call, with the program's tables ready; `name` names
// the file in the errors.
ArchiveError reach(Connection& db, const QString& connection)
{
    if (auto error = db.connect(connection); error.failed())
        return error;
    // Before each statement this makes sure the program's tables exist at a version this program
    // knows, so a first read on an empty database creates them rather than failing on a missing
    // table.
    return prepareSchema(db);
}

// The size and the last write of the rows of a query, from its second column on.
StoredFile fileAt(const PGresult* result, int row, QString name)
{
    // Column 0 holds the name (or, in list, the name relative to the folder), so the stamp that
    // follows starts at column 1.
    return {std::move(name), int8At(result, row, 1), int8At(result, row, 2)};
}

// Gives the size in bytes, then the last write rounded down to whole milliseconds since the epoch:
// a write 1.5 seconds after the epoch gives 1500.
const QByteArray kStamp = "octet_length(dati)::bigint, floor(extract(epoch FROM modificato) * 1000)::bigint";

} // namespace

ArchiveError ServerFiles::read(const QString& name, QByteArray& bytes)
{
    bytes.clear();
    Connection db(name);
    if (auto error = reach(db, connection_); error.failed())
        return error;
    Result result;
    const QString what = QStringLiteral("lettura del file %1 sul server").arg(name);
    if (auto error = db.exec(what, "SELECT dati FROM rotamondo_file WHERE nome = $1", Params().text(name), result);
        error.failed())
        return error;
    // A missing name is reported as NotFound, and `bytes` stays empty because of the clear above.
    if (PQntuples(result.get()) == 0)
        return db.failure(ArchiveError::NotFound, what + QStringLiteral(": il file non c'è"));
    bytes = QByteArray(PQgetvalue(result.get(), 0, 0), PQgetlength(result.get(), 0, 0));
    return {};
}

ArchiveError ServerFiles::write(const QString& name, const QByteArray& bytes)
{
    Connection db(name);
    if (auto error = reach(db, connection_); error.failed())
        return error;
    // An existing name gets the new bytes and a fresh `modificato`, while a new row takes that
    // column's default.
    return db.exec(QStringLiteral("scrittura del file %1 sul server").arg(name),
                   "INSERT INTO rotamondo_file (nome, dati) VALUES ($1, $2) ON CONFLICT (nome) DO UPDATE "
                   "SET dati = excluded.dati, modificato = clock_timestamp()",
                   Params().text(name).bytes(bytes.constData(), int(bytes.size())));
}

ArchiveError ServerFiles::create(const QString& name, const QByteArray& bytes)
{
    Connection db(name);
    if (auto error = reach(db, connection_); error.failed())
        return error;
    const QString what = QStringLiteral("scrittura del file %1 sul server").arg(name);
    Result result;
    if (auto error = db.exec(what, "INSERT INTO rotamondo_file (nome, dati) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                             Params().text(name).bytes(bytes.constData(), int(bytes.size())), result);
        error.failed())
        return error;
    // A name that is already there makes DO NOTHING touch no row, and this is reported as Changed,
    // so when two workstations create the same name only one of them succeeds.
    if (Connection::touched(result.get()) == 0)
        return db.failure(ArchiveError::Changed, what + QStringLiteral(": il file c'è già"));
    return {};
}

ArchiveError ServerFiles::stat(const QString& name, std::optional<StoredFile>& file)
{
    // A missing file is no error: `file` stays empty.
    file.reset();
    Connection db(name);
    if (auto error = reach(db, connection_); error.failed())
        return error;
    Result result;
    if (auto error
        = db.exec(QStringLiteral("ricerca del file %1 sul server").arg(name),
                  "SELECT nome, " + kStamp + " FROM rotamondo_file WHERE nome = $1", Params().text(name), result);
        error.failed())
        return error;
    if (PQntuples(result.get()) > 0)
        file = fileAt(result.get(), 0, name);
    return {};
}

ArchiveError ServerFiles::remove(const QString& name)
{
    Connection db(name);
    if (auto error = reach(db, connection_); error.failed())
        return error;
    return db.exec(QStringLiteral("eliminazione del file %1 sul server").arg(name),
                   "DELETE FROM rotamondo_file WHERE nome = $1", Params().text(name));
}

ArchiveError ServerFiles::list(const QString& folder, std::vector<StoredFile>& files)
{
    files.clear();
    // With prefix "foto/", "foto/a.jpg" is listed as "a.jpg", but "foto/x/b.jpg" leaves "x/b.jpg",
    // which holds a '/' and is skipped. An empty folder lists only the names that hold no '/'.
    const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    Connection db(folder);
    if (auto error = reach(db, connection_); error.failed())
        return error;
    Result result;
    // The names that begin with the folder and go no deeper.
    if (auto error = db.exec(QStringLiteral("elenco dei file di %1 sul server").arg(folder),
                             "SELECT substr(nome, length($1) + 1), " + kStamp
                                 + " FROM rotamondo_file WHERE left(nome, length($1)) = $1 "
                                   "AND strpos(substr(nome, length($1) + 1), '/') = 0 ORDER BY nome",
                             Params().text(prefix), result);
        error.failed())
        return error;
    // The names come back relative to the folder, sorted by full name.
    for (int row = 0; row < PQntuples(result.get()); ++row)
        files.push_back(fileAt(result.get(), row, textAt(result.get(), row, 0)));
    return {};
}

} // namespace storage::server

// The store keeps only the connection string, and each call on it opens a connection of its own.
std::unique_ptr<storage::FileStore> storage::makeServerFiles(const QString& connection)
{
    return std::make_unique<server::ServerFiles>(connection);
}
