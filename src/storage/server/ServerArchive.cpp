/*
 * Implements an archive engine on a PostgreSQL table of (posizione, record) rows, with positions
 * dense from 1. Every method works through one Connection, db_, and reconnects it when it has been
 * dropped, as copyRowsOut does on a COPY given up half way. open must come first, since it
 * connects and fills table_, whose identifier and lock key the other methods use. Single reads and
 * rewrites are single statements. Appends and batches run in a transaction holding an advisory
 * lock on the table's key, so new positions are taken one after another. scanInParts spreads a
 * scan over threads, each on its own connection sharing one exported snapshot.
 */
#include "storage/server/ServerArchive.h"

#include "storage/server/PgConnection.h"
#include "storage/server/RowStreams.h"
#include "storage/server/ServerSchema.h"

#include <climits>
#include <latch>
#include <thread>
#include <unordered_map>

namespace storage::server {
namespace {

// Bytes handed over per call of a copy's sink; records per block of a batch.
constexpr qint64 kBlockBytes = qint64(1) << 20;
// copyIn reports progress after each group of this many records.
constexpr qint64 kBatchRecords = 256;
// Positions are ints: an archive holds at most this many records.
constexpr qint64 kMaxRecords = INT_MAX;

} // namespace

// Checks that the server can be reached and its schema prepared, on a connection used only for
// this and closed on return.
ArchiveError reachServer(const QString& connection)
{
    Connection db(connection);
    if (auto error = db.connect(connection); error.failed())
        return error;
    return prepareSchema(db);
}

// Constructs without connecting; the Connection is named after path_, so that is what its errors
// show.
ServerArchive::ServerArchive(QString connection, QString name, QString path, int recordLength)
    : connection_(std::move(connection)),
      name_(std::move(name)),
      path_(std::move(path)),
      recordLength_(recordLength),
      db_(std::make_unique<Connection>(path_)),
      table_(std::make_unique<ArchiveTable>())
{ }

ServerArchive::~ServerArchive() = default;

QString ServerArchive::readingWhat() const
{
    return QStringLiteral("lettura dell'archivio %1 dal server").arg(name_);
}

ArchiveError ServerArchive::open()
{
    if (auto error = db_->connect(connection_); error.failed())
        return error;
    return archiveTable(*db_, name_, recordLength_, *table_);
}

ArchiveError ServerArchive::storedCount(const QString& what, qint64& records)
{
    // Positions are dense from 1: the last is the count, read from the index.
    Result result;
    // An empty table gives 0 through coalesce; the cast makes the value an int8 that int8At can
    // read.
    if (auto error
        = db_->exec(what, "SELECT coalesce(max(posizione), 0)::bigint FROM " + table_->identifier, {}, result);
        error.failed())
        return error;
    records = int8At(result.get(), 0, 0);
    return {};
}

ArchiveError ServerArchive::count(qint64& records)
{
    if (!db_->isOpen())
        if (auto error = db_->connect(connection_); error.failed())
            return error;
    return storedCount(QStringLiteral("lettura dell'archivio %1 dal server").arg(name_), records);
}

ArchiveError ServerArchive::read(int p, QByteArray& record)
{
    const QString what = QStringLiteral("lettura della scheda %1 dell'archivio %2 dal server").arg(p).arg(name_);
    // Positions below 1 are NotFound before any connection is made.
    if (p < 1)
        return db_->failure(ArchiveError::NotFound, what + QStringLiteral(": nessuna scheda %1").arg(p));
    if (!db_->isOpen())
        if (auto error = db_->connect(connection_); error.failed())
            return error;
    Result result;
    if (auto error = db_->exec(what, "SELECT record FROM " + table_->identifier + " WHERE posizione = $1",
                               Params().integer(p), result);
        error.failed())
        return error;
    if (PQntuples(result.get()) == 0)
        return db_->failure(ArchiveError::NotFound, what + QStringLiteral(": nessuna scheda %1").arg(p));
    if (PQgetlength(result.get(), 0, 0) != recordLength_)
        return db_->failure(ArchiveError::Corrupt,
                            what + QStringLiteral(": una scheda di %1 byte").arg(PQgetlength(result.get(), 0, 0)));
    record = QByteArray(PQgetvalue(result.get(), 0, 0), recordLength_);
    return {};
}

ArchiveError ServerArchive::readRecords(int first, int n, QByteArray& records)
{
    // An empty or invalid range succeeds without touching records.
    if (first < 1 || n <= 0)
        return {};
    const QString what = QStringLiteral("lettura delle schede da %1 dell'archivio %2 dal server").arg(first).arg(name_);
    if (!db_->isOpen())
        if (auto error = db_->connect(connection_); error.failed())
            return error;
    Result result;
    // The bounds are sent as bigint so that first + n cannot overflow an int. A range past the end
    // just returns fewer rows, and records then holds only those.
    if (auto error = db_->exec(what,
                               "SELECT posizione, record FROM " + table_->identifier
                                   + " WHERE posizione >= $1 AND posizione < $2 ORDER BY posizione",
                               Params().bigint(first).bigint(qint64(first) + n), result);
        error.failed())
        return error;
    const int rows = PQntuples(result.get());
    QByteArray data(qsizetype(rows) * recordLength_, Qt::Uninitialized);
    for (int row = 0; row < rows; ++row) {
        // Rows must start at first and run on without gaps: for first 5, rows 5 and 7 fail at row
        // 1, which should be 6.
        if (int4At(result.get(), row, 0) != first + row || PQgetlength(result.get(), row, 1) != recordLength_)
            return db_->failure(ArchiveError::Corrupt,
                                what + QStringLiteral(": la scheda %1 manca o non è intera").arg(first + row));
        std::memcpy(data.data() + qsizetype(row) * recordLength_, PQgetvalue(result.get(), row, 1),
                    std::size_t(recordLength_));
    }
    records = std::move(data);
    return {};
}

ArchiveError ServerArchive::rewrite(int p, const QByteArray& record, const QByteArray* loaded)
{
    const QString what = QStringLiteral("scrittura della scheda %1 dell'archivio %2 sul server").arg(p).arg(name_);
    if (!db_->isOpen())
        if (auto error = db_->connect(connection_); error.failed())
            return error;
    // One statement, a transaction of its own: the record is the old one or
    // the new one, whole, whatever happens to the connection.
    Params params;
    params.integer(p).bytes(record.constData(), recordLength_);
    QByteArray sql = "UPDATE " + table_->identifier + " SET record = $2 WHERE posizione = $1";
    // With loaded, the update also requires the stored bytes to equal what was read, so a record
    // changed meanwhile matches no row.
    if (loaded) {
        params.bytes(loaded->constData(), recordLength_);
        sql += " AND record = $3";
    }
    Result result;
    if (auto error = db_->exec(what, sql, params, result); error.failed())
        return error;
    if (Connection::touched(result.get()) == 1)
        return {};
    // When no row was touched, this check tells a record that exists but differs (Changed) from
    // one that is missing. Without loaded, or for p below 1, the result is NotFound.
    if (loaded && p >= 1) {
        Result stored;
        if (auto error = db_->exec(what, "SELECT 1 FROM " + table_->identifier + " WHERE posizione = $1",
                                   Params().integer(p), stored);
            error.failed())
            return error;
        if (PQntuples(stored.get()) > 0)
            return db_->failure(ArchiveError::Changed,
                                what + QStringLiteral(": la scheda è cambiata da quando è stata letta"));
    }
    return db_->failure(ArchiveError::NotFound, what + QStringLiteral(": nessuna scheda %1").arg(p));
}

ArchiveError ServerArchive::append(const QByteArray& record, int& position)
{
    const QString what = QStringLiteral("aggiunta di una scheda all'archivio %1 sul server").arg(name_);
    if (!db_->isOpen())
        if (auto error = db_->connect(connection_); error.failed())
            return error;
    if (auto error = db_->begin(what); error.failed())
        return error;
    // The lock of the appends, held to the commit: the last position is read
    // after it, so nobody else can take the same next one.
    Result result;
    // Each step runs only if the ones before it succeeded. The next position is max + 1, read
    // after the lock, and RETURNING gives it back in result.
    ArchiveError error = db_->exec(what, "SELECT pg_advisory_xact_lock($1)", Params().bigint(table_->lockKey));
    if (error.ok())
        error = db_->exec(what,
                          "INSERT INTO " + table_->identifier
                              + " (posizione, record) SELECT coalesce(max(posizione), 0) + 1, $1 FROM "
                              + table_->identifier + " RETURNING posizione",
                          Params().bytes(record.constData(), recordLength_), result);
    if (error.ok())
        error = db_->commit(what);
    // Any failure, the commit's included, rolls back, so the connection is left with no open
    // transaction.
    if (error.failed()) {
        db_->rollback();
        return error;
    }
    // result still holds the INSERT's row, since the commit used its own.
    position = int4At(result.get(), 0, 0);
    return {};
}

// Leaves a transaction open that holds the table's append lock, with before set to the stored
// count; the caller must commit or roll back. On any failure the transaction is left to the
// caller, and appendAll and writeAll both roll it back.
ArchiveError ServerArchive::beginBatch(const QString& what, qint64 count, qint64& before)
{
    if (!db_->isOpen())
        if (auto error = db_->connect(connection_); error.failed())
            return error;
    if (auto error = db_->begin(what); error.failed())
        return error;
    if (auto error = db_->exec(what, "SELECT pg_advisory_xact_lock($1)", Params().bigint(table_->lockKey));
        error.failed())
        return error;
    if (auto error = storedCount(what, before); error.failed())
        return error;
    // Positions are ints, so a batch that would take the count past INT_MAX is refused before any
    // row is written.
    if (before + count > kMaxRecords)
        return db_->failure(
            ArchiveError::IO,
            what + QStringLiteral(": %1 schede dopo %2 sono più di quante l'archivio ne tenga").arg(count).arg(before));
    return {};
}

// Writes count new records at positions before+1 onwards through one COPY; fill gets each record's
// index from 0 and a zeroed buffer of recordLength_ bytes.
ArchiveError ServerArchive::copyIn(const QString& what, qint64 before, qint64 count, const Fill& fill,
                                   const std::function<void(qint64 done)>& progress)
{
    CopyIn copy(*db_, recordLength_, what);
    if (auto error = copy.begin(table_->identifier); error.failed())
        return error;
    QByteArray record(recordLength_, '\0');
    for (qint64 done = 0; done < count;) {
        const qint64 n = std::min(kBatchRecords, count - done);
        for (qint64 i = done; i < done + n; ++i) {
            record.fill('\0');
            fill(i, record.data());
            if (auto error = copy.put(qint32(before + i + 1), record.constData()); error.failed())
                return error;
        }
        done += n;
        // Progress comes once per group of kBatchRecords: for a count of 600 that is 256, 512 and
        // 600.
        if (progress)
            progress(done);
    }
    return copy.end();
}

// Everything, the COPY included, runs inside the transaction beginBatch opened, so the lock is
// held until the commit.
ArchiveError ServerArchive::appendAll(qint64 count, const Fill& fill, int& firstPosition, const Progress& progress)
{
    const QString what = QStringLiteral("aggiunta di %1 schede all'archivio %2 sul server").arg(count).arg(name_);
    qint64 before = 0;
    ArchiveError error = beginBatch(what, count, before);
    if (error.ok())
        error = copyIn(what, before, count, fill, [&](qint64 done) {
            if (progress)
                progress(double(done) / double(count));
        });
    // Committed whole, or not at all: the server takes back everything else.
    if (error.ok())
        error = db_->commit(what);
    if (error.failed()) {
        db_->rollback();
        return error;
    }
    // Set only on success; with a count of 0 it still names before + 1.
    firstPosition = static_cast<int>(before + 1);
    return {};
}

// Changes existing records and appends new ones in one transaction. change receives an index into
// positions and the stored bytes of that record to edit in place; fill receives the index of each
// new record. Progress counts over both, with the positions first.
ArchiveError ServerArchive::writeAll(const std::vector<int>& positions, const Fill& change, qint64 count,
                                     const Fill& fill, int& firstPosition, const Progress& progress)
{
    const QString what = QStringLiteral("scrittura di %1 schede e aggiunta di %2 nell'archivio %3 sul server")
                             .arg(positions.size())
                             .arg(count)
                             .arg(name_);
    const double steps = double(positions.size()) + double(count);
    qint64 before = 0;
    const auto run = [&]() -> ArchiveError {
        if (auto error = beginBatch(what, count, before); error.failed())
            return error;
        // Positions are checked against the count read under the lock, before any row is read or
        // written.
        for (const int p : positions)
            if (p < 1 || p > before)
                return db_->failure(ArchiveError::NotFound,
                                    what + QStringLiteral(": nessuna scheda %1 di %2").arg(p).arg(before));
        // The stored bytes, locked until the commit: nobody rewrites them meanwhile.
        Result stored;
        if (auto error = db_->exec(
                what, "SELECT posizione, record FROM " + table_->identifier + " WHERE posizione = ANY($1) FOR UPDATE",
                Params().integers(positions), stored);
            error.failed())
            return error;
        // Maps each position to its row of the result, since rows come back in no set order.
        std::unordered_map<int, int> rowOf;
        for (int row = 0; row < PQntuples(stored.get()); ++row) {
            if (PQgetlength(stored.get(), row, 1) != recordLength_)
                return db_->failure(ArchiveError::Corrupt, what + QStringLiteral(": una scheda non è intera"));
            rowOf[int4At(stored.get(), row, 0)] = row;
        }
        QByteArray record(recordLength_, Qt::Uninitialized);
        const QByteArray sql = "UPDATE " + table_->identifier + " SET record = $2 WHERE posizione = $1";
        // One UPDATE per position, in the order given, each starting from the bytes read by the
        // SELECT above.
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const auto row = rowOf.find(positions[i]);
            // A position in range with no row means a gap in the table, which is Corrupt.
            if (row == rowOf.end())
                return db_->failure(ArchiveError::Corrupt,
                                    what + QStringLiteral(": manca la scheda %1").arg(positions[i]));
            std::memcpy(record.data(), PQgetvalue(stored.get(), row->second, 1), std::size_t(recordLength_));
            change(qint64(i), record.data());
            if (auto error
                = db_->exec(what, sql, Params().integer(positions[i]).bytes(record.constData(), recordLength_));
                error.failed())
                return error;
            // Progress every 256 updates and after the last: for 600 positions and no new records,
            // 256/600, 512/600 and 1.
            if (progress && (i % 256 == 255 || i + 1 == positions.size()))
                progress(double(i + 1) / steps);
        }
        // With a count of 0 no COPY is started.
        if (count > 0)
            if (auto error = copyIn(what, before, count, fill,
                                    [&](qint64 done) {
                                        if (progress)
                                            progress((double(positions.size()) + double(done)) / steps);
                                    });
                error.failed())
                return error;
        return db_->commit(what);
    };
    // Any failure inside run, the commit's included, ends in a rollback, which releases the lock
    // and drops every update.
    if (auto error = run(); error.failed()) {
        db_->rollback();
        return error;
    }
    firstPosition = static_cast<int>(before + 1);
    return {};
}

// Visits every record from position 1, with no progress reports.
ArchiveError ServerArchive::scan(const std::function<bool(int position, const char* data)>& visit)
{
    if (!db_->isOpen())
        if (auto error = db_->connect(connection_); error.failed())
            return error;
    return copyRowsOut(*db_, table_->identifier, recordLength_, 0, -1, readingWhat(), visit);
}

ArchiveError ServerArchive::copyRecords(const std::function<bool(const char* data, qint64 bytes)>& sink,
                                        qint64& records)
{
    records = 0;
    if (!db_->isOpen())
        if (auto error = db_->connect(connection_); error.failed())
            return error;
    // One COPY is one snapshot: every save committed before it began is in it.
    const qint64 perBlock = std::max<qint64>(1, kBlockBytes / recordLength_);
    // Records gather in block until it holds perBlock of them (2048 for 512-byte records), and
    // only whole handed blocks count in handed.
    QByteArray block;
    block.reserve(qsizetype(perBlock * recordLength_));
    qint64 handed = 0;
    bool refused = false;
    const auto flush = [&]() {
        if (block.isEmpty())
            return true;
        // A refusing sink makes visit return false, which stops copyRowsOut and drops the
        // connection.
        if (!sink(block.constData(), block.size())) {
            refused = true;
            return false;
        }
        handed += block.size() / recordLength_;
        block.clear();
        return true;
    };
    ArchiveError error
        = copyRowsOut(*db_, table_->identifier, recordLength_, 0, -1, readingWhat(), [&](int, const char* data) {
              block.append(data, recordLength_);
              return block.size() < perBlock * recordLength_ || flush();
          });
    // The last, partial block goes out only when the scan ended well.
    if (error.ok() && !refused)
        flush();
    // A refusal comes back as IO, naming how many records the sink accepted; records stays 0 on
    // any failure.
    if (refused)
        return db_->failure(
            ArchiveError::IO,
            QStringLiteral("copia dell'archivio %1 dal server interrotta dopo %2 schede").arg(name_).arg(handed));
    if (error.failed())
        return error;
    records = handed;
    return {};
}

// Scans the archive in parts, each on its own thread and connection, all reading one snapshot;
// failedPart, when given, receives the lowest-numbered part that failed.
ArchiveError ServerArchive::scanInParts(const RecordArchive::ScanParts& scan, int* failedPart)
{
    const QString what = readingWhat();
    if (!db_->isOpen())
        if (auto error = db_->connect(connection_); error.failed())
            return error;
    // All parts read one snapshot, the one of this transaction: the archive
    // as it was at one moment, as the shared lock gives it on the files.
    if (auto error = db_->begin(what, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); error.failed())
        return error;
    Result result;
    // The count and the exported snapshot come from the same query, so both belong to this
    // transaction's view.
    if (auto error = db_->exec(what,
                               "SELECT (SELECT coalesce(max(posizione), 0)::bigint FROM " + table_->identifier
                                   + "), pg_export_snapshot()",
                               {}, result);
        error.failed()) {
        db_->rollback();
        return error;
    }
    const qint64 records = int8At(result.get(), 0, 0);
    // The snapshot name is quoted as a literal because SET TRANSACTION SNAPSHOT takes no
    // parameters.
    const QByteArray snapshot = db_->literal(QByteArray(PQgetvalue(result.get(), 0, 1)));
    const int parts = RecordArchive::partsOf(records, scan.maxParts, scan.minPartRecords);

    std::vector<ArchiveError> errors(static_cast<std::size_t>(parts));
    // Each part reads the positions after records*part/parts, up to records*(part+1)/parts: 10
    // records in 3 parts give 1 to 3, 4 to 6 and 7 to 10. Only part 0 reports progress, and each
    // part writes only its own slot of errors.
    const auto runPart = [&](int part, Connection& db, const ArchiveError& ready) {
        const qint64 first = records * part / parts;
        const qint64 last = records * (part + 1) / parts;
        if (scan.partBegin)
            scan.partBegin(part, last - first);
        // A part whose connection or snapshot failed skips the scan but still calls partBegin and
        // partDone.
        errors[std::size_t(part)] = ready.failed()
            ? ready
            : copyRowsOut(
                db, table_->identifier, recordLength_, first, last, what,
                [&](int position, const char* data) { return scan.visit(part, position, data); },
                part == 0 ? scan.blockDone : std::function<void(double)>());
        if (scan.partDone)
            scan.partDone(part);
    };
    // Part 0 begins once every other part has the snapshot, while this
    // transaction still holds it.
    std::latch snapshotTaken(parts - 1);
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(parts - 1));
    for (int part = 1; part < parts; ++part)
        threads.emplace_back([&, part]() {
            // Each worker connects afresh, and its connection is closed when the thread ends.
            Connection db(path_);
            ArchiveError ready = db.connect(connection_);
            if (ready.ok())
                ready = db.begin(what, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
            if (ready.ok())
                ready = db.exec(what, "SET TRANSACTION SNAPSHOT " + snapshot);
            // Counted down whether or not taking the snapshot worked, so the wait below always
            // ends.
            snapshotTaken.count_down();
            runPart(part, db, ready);
        });
    // Part 0 runs on db_, whose transaction exported the snapshot; PostgreSQL accepts an exported
    // snapshot only while that transaction is open, hence the wait.
    snapshotTaken.wait();
    runPart(0, *db_, {});
    for (std::thread& thread : threads)
        thread.join();
    // copyRowsOut may have dropped db_; otherwise the read-only transaction is ended here.
    if (db_->isOpen())
        db_->rollback();
    for (int part = 0; part < parts; ++part) {
        if (errors[std::size_t(part)].failed()) {
            if (failedPart)
                *failedPart = part;
            return errors[std::size_t(part)];
        }
    }
    return {};
}

} // namespace storage::server

// Returns true when the connection fails, or when the query fails with any state other than the
// one below. Only a listing without the name, or a database lacking the tables, gives false.
bool storage::serverArchiveExists(const QString& connection, const QString& name)
{
    server::Connection db(connection);
    if (db.connect(connection).failed())
        return true;
    server::Result found;
    if (db.exec(QStringLiteral("ricerca dell'archivio %1 sul server").arg(name),
                "SELECT 1 FROM rotamondo_archivi WHERE nome = $1", server::Params().text(name), found)
            .failed()) {
        // A database without the program's tables holds no archive.
        const char* state = found ? PQresultErrorField(found.get(), PG_DIAG_SQLSTATE) : nullptr;
        return !(state && QByteArray(state) == "42P01");
    }
    return PQntuples(found.get()) > 0;
}

ArchiveError storage::serverArchiveNames(const QString& connection, QStringList& names)
{
    // The list is emptied first, so it is empty on every failure and for a database without the
    // tables.
    names.clear();
    server::Connection db(connection);
    if (auto error = db.connect(connection); error.failed())
        return error;
    server::Result found;
    if (auto error = db.exec(QStringLiteral("elenco degli archivi sul server"),
                             "SELECT nome FROM rotamondo_archivi ORDER BY nome", {}, found);
        error.failed()) {
        // A database without the program's tables holds no archive.
        const char* state = found ? PQresultErrorField(found.get(), PG_DIAG_SQLSTATE) : nullptr;
        return state && QByteArray(state) == "42P01" ? ArchiveError() : error;
    }
    for (int row = 0; row < PQntuples(found.get()); ++row)
        names << server::textAt(found.get(), row, 0);
    return {};
}

// Builds the engine without connecting; open does that.
std::unique_ptr<storage::ArchiveEngine> storage::makeServerArchive(const QString& connection, const QString& name,
                                                                   const QString& path, int recordLength)
{
    return std::make_unique<server::ServerArchive>(connection, name, path, recordLength);
}
