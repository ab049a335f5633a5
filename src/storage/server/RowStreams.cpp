/*
 * Streams an archive table's rows through libpq's COPY in both directions. copyRowsOut starts a
 * COPY TO STDOUT, feeds each piece it receives to a CopyRowReader and checks that positions run on
 * without gaps. CopyIn starts a COPY FROM STDIN, gathers rows into block_ behind the header and
 * sends about a megabyte at a time; end sends the trailer and reads the server's verdict. Calls on
 * a CopyIn go begin, any number of put, then end.
 */
#include "storage/server/RowStreams.h"

#include "storage/server/BinaryCopy.h"

namespace storage::server {
namespace {

// About this many bytes go to the server per call, and a scan tells its progress as often.
constexpr qint64 kBlockBytes = qint64(1) << 20;

} // namespace

ArchiveError copyRowsOut(Connection& db, const QByteArray& table, int recordLength, qint64 first, qint64 last,
                         const QString& what, const std::function<bool(int position, const char* data)>& visit,
                         const std::function<void(double fraction)>& blockDone)
{
    // COPY takes no parameters: the bounds are numbers the program counted.
    QByteArray sql = "COPY (SELECT posizione, record FROM " + table;
    // A negative last reads the whole table; otherwise the bounds select positions first+1 through
    // last.
    if (last >= 0)
        sql += " WHERE posizione > " + QByteArray::number(first) + " AND posizione <= " + QByteArray::number(last);
    sql += " ORDER BY posizione) TO STDOUT (FORMAT binary)";
    PGconn* conn = db.raw();
    if (Result start(PQexec(conn, sql.constData())); !start || PQresultStatus(start.get()) != PGRES_COPY_OUT)
        return db.failure(what, start.get());

    CopyRowReader reader(recordLength);
    qint64 next = first + 1;
    // Progress is reported every perBlock records: with 512-byte records that is 2048, and records
    // over a megabyte report on every row.
    const qint64 perBlock = std::max<qint64>(1, kBlockBytes / recordLength);
    bool visitStopped = false;
    const auto row = [&](qint32 position, const char* record) {
        // A position out of sequence stops the reader without setting visitStopped, which below
        // becomes the Corrupt error naming the missing position.
        if (position != next)
            return false;
        ++next;
        if (!visit(position, record)) {
            visitStopped = true;
            return false;
        }
        if (blockDone && last > first && (position - first) % perBlock == 0)
            blockDone(double(position - first) / double(last - first));
        return true;
    };
    int got = 0;
    for (;;) {
        char* buffer = nullptr;
        got = PQgetCopyData(conn, &buffer, 0);
        if (got <= 0)
            break;
        const bool going = reader.feed(buffer, got, row);
        PQfreemem(buffer);
        if (!going)
            break;
    }
    // A positive count means the loop left while data was still coming. Dropping the connection
    // ends the COPY, and isOpen turns false, so ServerArchive's methods reconnect on their next
    // call.
    if (got > 0) {
        // Given up half way: the rest is left to the server, with the connection.
        db.drop();
        if (visitStopped)
            return {};
        if (!reader.error().isEmpty())
            return db.failure(ArchiveError::Corrupt, what + QStringLiteral(": ") + reader.error());
        return db.failure(ArchiveError::Corrupt,
                          what + QStringLiteral(": manca la scheda %1, le posizioni non sono consecutive").arg(next));
    }
    // The end of the COPY, or the connection lost: the server's word on it.
    Result end(PQgetResult(conn));
    // PQgetCopyData returns -1 when the COPY has ended and -2 on an error, so only -1 followed by
    // a command-ok result counts as done.
    const bool completed = got == -1 && end && PQresultStatus(end.get()) == PGRES_COMMAND_OK;
    ArchiveError error = completed ? ArchiveError() : db.failure(what, end.get());
    // libpq needs every remaining result read before the connection takes another command.
    while (Result(PQgetResult(conn)))
        ;
    if (error.failed())
        return error;
    // A stream that ended without the trailer, or short of last, is Corrupt: for first 0 and last
    // 3, next must be 4.
    if (!reader.ended() || (last >= 0 && next != last + 1))
        return db.failure(ArchiveError::Corrupt,
                          what + QStringLiteral(": la lettura è finita alla scheda %1 di %2").arg(next - 1).arg(last));
    if (blockDone && last > first)
        blockDone(1.0);
    return {};
}

CopyIn::CopyIn(Connection& db, int recordLength, QString what)
    : db_(db),
      recordLength_(recordLength),
      what_(std::move(what))
{ }

ArchiveError CopyIn::begin(const QByteArray& table)
{
    const QByteArray sql = "COPY " + table + " (posizione, record) FROM STDIN (FORMAT binary)";
    Result start(PQexec(db_.raw(), sql.constData()));
    if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN)
        return db_.failure(what_, start.get());
    // The header opens the first block, so it goes out with the first rows.
    block_ = copyrows::header();
    return {};
}

ArchiveError CopyIn::put(qint32 position, const char* record)
{
    copyrows::appendRow(block_, position, record, recordLength_);
    // Rows gather until the block reaches about a megabyte; a failed send returns the server's
    // reason.
    return block_.size() >= kBlockBytes ? send() : ArchiveError();
}

ArchiveError CopyIn::send()
{
    // PQputCopyData returns 1 once the data is queued; the block is cleared only then.
    if (PQputCopyData(db_.raw(), block_.constData(), int(block_.size())) != 1)
        return db_.failure(what_);
    block_.clear();
    return {};
}

ArchiveError CopyIn::end()
{
    // The trailer goes out in the same final send as the last rows, before PQputCopyEnd.
    block_ += copyrows::trailer();
    PGconn* conn = db_.raw();
    if (auto error = send(); error.failed())
        return error;
    if (PQputCopyEnd(conn, nullptr) != 1)
        return db_.failure(what_);
    Result end(PQgetResult(conn));
    const bool done = end && PQresultStatus(end.get()) == PGRES_COMMAND_OK;
    ArchiveError error = done ? ArchiveError() : db_.failure(what_, end.get());
    while (Result(PQgetResult(conn)))
        ;
    return error;
}

} // namespace storage::server
