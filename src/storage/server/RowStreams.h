#pragma once

#include "storage/server/PgConnection.h"

#include <functional>

// The records of an archive's table streamed in and out with COPY ... (FORMAT
// binary): what scans, copies and batches are made of.
namespace storage::server {

// Hands records first+1 to last of `table` (all of them when `last` is below
// 0) in position order to `visit`, and now and then the fraction done to
// `blockDone`. The positions must follow one another from first+1 (and reach
// `last`): anything else is Corrupt. When `visit` stops the scan, or the
// stream is not what it should be, the connection is dropped (the quick way
// out of a COPY half read). `what` says in Italian what was being done.
ArchiveError copyRowsOut(Connection& db, const QByteArray& table, int recordLength, qint64 first, qint64 last,
                         const QString& what, const std::function<bool(int position, const char* data)>& visit,
                         const std::function<void(double fraction)>& blockDone = {});

// Writes records into `table` with one COPY ... FROM STDIN, in blocks.
class CopyIn {
public:
    CopyIn(Connection& db, int recordLength, QString what);
    ArchiveError begin(const QByteArray& table);
    ArchiveError put(qint32 position, const char* record);
    // Sends the rest and ends the COPY: the server's word on all of it.
    ArchiveError end();

private:
    ArchiveError send();

    Connection& db_;
    int recordLength_;
    QString what_;
    QByteArray block_;
};

} // namespace storage::server
