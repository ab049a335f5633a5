#include "storage/server/ServerSchema.h"

#include <QByteArrayList>

namespace storage::server {
namespace {

// The advisory lock under which the program's tables are created: two
// workstations starting on an empty database create them once.
constexpr qint64 kSchemaLock = 0x526f74616d6f6e64; // "Rotamond"

const QString kWhatSchema = QStringLiteral("preparazione degli archivi sul server");

// Positions are ints, and a record fits a page of the server. A record is
// mostly the unused room of its fields, so the server keeps it compressed in
// its row (STORAGE MAIN), with lz4 where the server has it: a scan then reads
// a table several times smaller than the file, and lz4 gives the record back
// faster than the server's own method. Records larger than a page go to the
// table's side storage as they are.
QByteArrayList createTable(const QByteArray& table, int recordLength, bool lz4)
{
    QByteArrayList sql{"CREATE TABLE " + table
                           + " (posizione integer PRIMARY KEY CHECK (posizione > 0), record bytea NOT NULL CHECK "
                             "(octet_length(record) = "
                           + QByteArray::number(recordLength) + "))",
                       "ALTER TABLE " + table + " ALTER COLUMN record SET STORAGE "
                           + (recordLength <= 8000 ? "MAIN" : "EXTERNAL")};
    if (lz4 && recordLength <= 8000)
        sql << "ALTER TABLE " + table + " ALTER COLUMN record SET COMPRESSION lz4";
    return sql;
}

// Whether a step begins a transaction of its own, or is part of the caller's.
bool idle(const Connection& db)
{
    return PQtransactionStatus(db.raw()) == PQTRANS_IDLE;
}

} // namespace

ArchiveError createSchema(Connection& db)
{
    const bool own = idle(db);
    if (own)
        if (auto error = db.begin(kWhatSchema); error.failed())
            return error;
    auto step = [&](const QByteArray& sql, const Params& params = {}) { return db.exec(kWhatSchema, sql, params); };
    Result found;
    ArchiveError error = step("SELECT pg_advisory_xact_lock($1)", Params().bigint(kSchemaLock));
    if (error.ok())
        error = db.exec(kWhatSchema, "SELECT to_regclass('rotamondo_schema') IS NOT NULL", {}, found);
    if (error.ok() && PQgetvalue(found.get(), 0, 0)[0] == 0) {
        error = step("CREATE TABLE rotamondo_schema (versione integer NOT NULL)");
        if (error.ok())
            error = step("INSERT INTO rotamondo_schema (versione) VALUES ($1)", Params().integer(kSchemaVersion));
        if (error.ok())
            error = step("CREATE TABLE rotamondo_archivi (nome text PRIMARY KEY, tabella text NOT NULL UNIQUE, "
                         "lunghezza integer NOT NULL CHECK (lunghezza > 0))");
    }
    // Version 2 added the table of files; a database of version 1 gets it here.
    if (error.ok())
        error = db.exec(kWhatSchema, "SELECT to_regclass('rotamondo_file') IS NOT NULL", {}, found);
    if (error.ok() && PQgetvalue(found.get(), 0, 0)[0] == 0) {
        error = step("CREATE TABLE rotamondo_file (nome text PRIMARY KEY, dati bytea NOT NULL, "
                     "modificato timestamptz NOT NULL DEFAULT clock_timestamp())");
        // Photos and documents are compressed already: stored as they are.
        if (error.ok())
            error = step("ALTER TABLE rotamondo_file ALTER COLUMN dati SET STORAGE EXTERNAL");
    }
    if (error.ok())
        error = step("UPDATE rotamondo_schema SET versione = $1 WHERE versione < $1", Params().integer(kSchemaVersion));
    if (own && error.ok())
        error = db.commit(kWhatSchema);
    if (own && error.failed())
        db.rollback();
    return error;
}

namespace {

ArchiveError checkVersion(const Connection& db, qint32 version)
{
    if (version <= kSchemaVersion)
        return {};
    return db.failure(ArchiveError::IO,
                      QStringLiteral("gli archivi sul server sono di una versione più recente (%1) di quella che "
                                     "questo programma conosce (%2): aggiornare il programma")
                          .arg(version)
                          .arg(kSchemaVersion));
}

// The archive's table as the catalogue has it: an empty identifier when the
// archive is not there yet.
ArchiveError lookUp(Connection& db, const QString& name, int recordLength, ArchiveTable& table, bool& schemaMissing)
{
    schemaMissing = false;
    Result result;
    const QString what = QStringLiteral("apertura dell'archivio %1 sul server").arg(name);
    const ArchiveError error
        = db.exec(what,
                  "SELECT s.versione, a.tabella, a.lunghezza, to_regclass(quote_ident(a.tabella))::oid::bigint "
                  "FROM rotamondo_schema s LEFT JOIN rotamondo_archivi a ON a.nome = $1",
                  Params().text(name), result);
    if (error.failed()) {
        const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        schemaMissing = state && QByteArray(state) == "42P01"; // undefined_table
        return schemaMissing ? ArchiveError() : error;
    }
    if (PQntuples(result.get()) != 1)
        return db.failure(ArchiveError::Corrupt,
                          what + QStringLiteral(": la tabella rotamondo_schema non ha una riga"));
    if (auto versionError = checkVersion(db, int4At(result.get(), 0, 0)); versionError.failed())
        return versionError;
    table = ArchiveTable();
    if (PQgetisnull(result.get(), 0, 1))
        return {};
    if (PQgetisnull(result.get(), 0, 3))
        return db.failure(ArchiveError::Corrupt,
                          what + QStringLiteral(": manca la tabella %1").arg(textAt(result.get(), 0, 1)));
    if (const int stored = int4At(result.get(), 0, 2); stored != recordLength)
        return db.failure(ArchiveError::Corrupt,
                          what
                              + QStringLiteral(": le schede sono di %1 byte, non di %2").arg(stored).arg(recordLength));
    table.identifier = db.identifier(textAt(result.get(), 0, 1));
    table.lockKey = int8At(result.get(), 0, 3);
    return {};
}

// Creates the table of the archive `name` and enters it in the catalogue,
// unless another workstation did meanwhile.
ArchiveError createArchive(Connection& db, const QString& name, int recordLength)
{
    const QString what = QStringLiteral("creazione dell'archivio %1 sul server").arg(name);
    const bool own = idle(db);
    if (own)
        if (auto error = db.begin(what); error.failed())
            return error;
    const auto run = [&]() -> ArchiveError {
        Result result;
        if (auto error = db.exec(what, "LOCK TABLE rotamondo_archivi IN SHARE ROW EXCLUSIVE MODE"); error.failed())
            return error;
        if (auto error = db.exec(what, "SELECT 1 FROM rotamondo_archivi WHERE nome = $1", Params().text(name), result);
            error.failed() || PQntuples(result.get()) > 0)
            return error;
        // The first name of the archive's own that no table has.
        const QString base = tableNameFor(name);
        QString table = base;
        for (int n = 2;; ++n) {
            if (auto error = db.exec(what,
                                     "SELECT 1 FROM rotamondo_archivi WHERE tabella = $1 UNION ALL "
                                     "SELECT 1 WHERE to_regclass(quote_ident($1)) IS NOT NULL",
                                     Params().text(table), result);
                error.failed())
                return error;
            if (PQntuples(result.get()) == 0)
                break;
            table = base + QLatin1Char('_') + QString::number(n);
        }
        // Only a server built with lz4 lists it among the methods it takes.
        if (auto error = db.exec(what,
                                 "SELECT 'lz4' = ANY(enumvals) FROM pg_settings "
                                 "WHERE name = 'default_toast_compression'",
                                 {}, result);
            error.failed())
            return error;
        const bool lz4 = PQntuples(result.get()) == 1 && PQgetvalue(result.get(), 0, 0)[0] != 0;
        for (const QByteArray& sql : createTable(db.identifier(table), recordLength, lz4))
            if (auto error = db.exec(what, sql); error.failed())
                return error;
        return db.exec(what, "INSERT INTO rotamondo_archivi (nome, tabella, lunghezza) VALUES ($1, $2, $3)",
                       Params().text(name).text(table).integer(recordLength));
    };
    ArchiveError error = run();
    if (own && error.ok())
        error = db.commit(what);
    if (own && error.failed())
        db.rollback();
    return error;
}

} // namespace

QString tableNameFor(const QString& name)
{
    QString base = name.toLower();
    if (base.endsWith(QLatin1String(".pro")))
        base.chop(4);
    for (QChar& c : base)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            c = u'_';
    base = base.left(48);
    // Never one of the program's own tables, never a number first.
    if (base.isEmpty() || base.front().isDigit() || base.startsWith(QLatin1String("rotamondo_")))
        base.prepend(QLatin1String("a_"));
    return base;
}

ArchiveError archiveTable(Connection& db, const QString& name, int recordLength, ArchiveTable& table)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool schemaMissing = false;
        if (auto error = lookUp(db, name, recordLength, table, schemaMissing); error.failed())
            return error;
        if (schemaMissing) {
            if (auto error = createSchema(db); error.failed())
                return error;
            continue;
        }
        if (!table.identifier.isEmpty())
            return {};
        if (auto error = createArchive(db, name, recordLength); error.failed())
            return error;
    }
    return db.failure(ArchiveError::IO,
                      QStringLiteral("apertura dell'archivio %1 sul server: la tabella non si "
                                     "lascia creare")
                          .arg(name));
}

ArchiveError prepareSchema(Connection& db)
{
    Result result;
    const ArchiveError error
        = db.exec(kWhatSchema, "SELECT coalesce(max(versione), 0) FROM rotamondo_schema", {}, result);
    if (error.failed()) {
        const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        if (state && QByteArray(state) == "42P01")
            return createSchema(db);
        return error;
    }
    const qint32 version = int4At(result.get(), 0, 0);
    // Inside the caller's transaction (a read-only copy among them) an older
    // layout is read as it is: its archives are those of this version.
    if (version < kSchemaVersion && idle(db))
        return createSchema(db);
    return checkVersion(db, version);
}

ArchiveError storedArchives(Connection& db, std::vector<StoredArchive>& archives)
{
    archives.clear();
    const QString what = QStringLiteral("elenco degli archivi sul server");
    Result result;
    if (auto error = db.exec(what, "SELECT nome, tabella, lunghezza FROM rotamondo_archivi ORDER BY nome", {}, result);
        error.failed())
        return error;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        StoredArchive archive{textAt(result.get(), row, 0), textAt(result.get(), row, 1), int4At(result.get(), row, 2),
                              0};
        Result count;
        if (auto error = db.exec(
                what, "SELECT coalesce(max(posizione), 0)::bigint FROM " + db.identifier(textAt(result.get(), row, 1)),
                {}, count);
            error.failed())
            return error;
        archive.records = int8At(count.get(), 0, 0);
        archives.push_back(std::move(archive));
    }
    return {};
}

} // namespace storage::server
