#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The rows of an archive's table, (position int4, record bytea), in the
// stream of COPY ... (FORMAT binary): the signature, flags and header
// extension, then each row as a field count, and each field as its length
// and its bytes, all in network byte order, and -1 as the trailer.
namespace storage::server {

// Reads the stream as it comes, in pieces of any size (libpq hands a row at a
// time, the header with the first). Anything else than rows of records of
// `recordLength` bytes (another count of fields, a NULL, a record of another
// length, bytes after the trailer) is an error.
class CopyRowReader {
public:
    using Row = std::function<bool(qint32 position, const char* record)>;

    explicit CopyRowReader(int recordLength);

    // Hands each whole row of the bytes so far to `row`. False on an error
    // (error() says which) or when `row` returned false (stopped()).
    bool feed(const char* data, qint64 size, const Row& row);
    bool ended() const { return ended_; }
    bool stopped() const { return stopped_; }
    const QString& error() const { return error_; }

private:
    // Reads what it can from `data`; returns the bytes used, -1 on an error.
    qint64 consume(const char* data, qint64 size, const Row& row);

    int recordLength_;
    bool headerRead_ = false;
    bool ended_ = false;
    bool stopped_ = false;
    QString error_;
    QByteArray pending_;
};

// Writes rows for COPY ... FROM STDIN (FORMAT binary).
namespace copyrows {
QByteArray header();
void appendRow(QByteArray& out, qint32 position, const char* record, int recordLength);
QByteArray trailer();
} // namespace copyrows

} // namespace storage::server
