/*
 * Reads and writes the binary COPY stream of (position, record) rows. CopyRowReader::feed takes
 * pieces of any size and keeps what it cannot use yet in pending_. It lets consume read the header
 * once, then whole rows, handing each to the caller's callback. error_ and stopped_ stay set, so
 * every later feed returns false. The copyrows functions write the same layout: header first, then
 * rows, then the trailer.
 */
#include "storage/server/BinaryCopy.h"

#include <QtEndian>

#include <cstring>

namespace storage::server {
namespace {

constexpr char kSignature[] = "PGCOPY\n\377\r\n";
constexpr qint64 kSignatureBytes = 11; // with its closing zero byte
// Signature, flags, length of the header extension.
constexpr qint64 kHeaderBytes = kSignatureBytes + 4 + 4;
// Field count, length and value of the position, length of the record.
constexpr qint64 kRowHeadBytes = 2 + 4 + 4 + 4;

} // namespace

CopyRowReader::CopyRowReader(int recordLength) : recordLength_(recordLength) { }

bool CopyRowReader::feed(const char* data, qint64 size, const Row& row)
{
    if (!error_.isEmpty() || stopped_)
        return false;
    // With nothing pending, the caller's bytes are read in place and only the unread tail, such as
    // half a row, is copied; otherwise the piece joins the pending bytes and is read from there.
    if (pending_.isEmpty()) {
        const qint64 used = consume(data, size, row);
        if (used < 0)
            return false;
        pending_.append(data + used, qsizetype(size - used));
        return true;
    }
    pending_.append(data, qsizetype(size));
    const qint64 used = consume(pending_.constData(), pending_.size(), row);
    if (used < 0)
        return false;
    pending_.remove(0, qsizetype(used));
    return true;
}

qint64 CopyRowReader::consume(const char* data, qint64 size, const Row& row)
{
    qint64 at = 0;
    if (!headerRead_) {
        // Returning 0 keeps every byte pending until the whole header, 19 bytes plus its
        // extension, has arrived.
        if (size < kHeaderBytes)
            return 0;
        if (std::memcmp(data, kSignature, kSignatureBytes) != 0) {
            error_ = QStringLiteral("the stream does not begin with the signature of COPY");
            return -1;
        }
        const qint32 extension = qFromBigEndian<qint32>(data + kSignatureBytes + 4);
        if (extension < 0) {
            error_ = QStringLiteral("header extension of %1 bytes").arg(extension);
            return -1;
        }
        if (size < kHeaderBytes + extension)
            return 0;
        at = kHeaderBytes + extension;
        headerRead_ = true;
    }
    const qint64 rowBytes = kRowHeadBytes + recordLength_;
    // Two bytes are enough to read the field count. A row of 100-byte records needs 114 bytes in
    // all, and a shorter tail breaks out to wait, so the return value is always at a row boundary.
    while (at + 2 <= size) {
        // Any count read once the trailer has been seen, even a second trailer, is an error.
        if (ended_) {
            error_ = QStringLiteral("bytes after the trailer");
            return -1;
        }
        const qint16 fields = qFromBigEndian<qint16>(data + at);
        if (fields == -1) {
            ended_ = true;
            at += 2;
            continue;
        }
        if (fields != 2) {
            error_ = QStringLiteral("a row of %1 fields").arg(fields);
            return -1;
        }
        if (size - at < rowBytes)
            break;
        const qint32 positionLength = qFromBigEndian<qint32>(data + at + 2);
        const qint32 position = qFromBigEndian<qint32>(data + at + 6);
        const qint32 recordLength = qFromBigEndian<qint32>(data + at + 10);
        if (positionLength != 4 || recordLength != recordLength_) {
            error_ = QStringLiteral("a row with a position of %1 bytes and a record of %2")
                         .arg(positionLength)
                         .arg(recordLength);
            return -1;
        }
        // A false from the callback makes feed return false before it keeps or removes any bytes.
        if (!row(position, data + at + kRowHeadBytes)) {
            stopped_ = true;
            return -1;
        }
        at += rowBytes;
    }
    return at;
}

namespace copyrows {

QByteArray header()
{
    QByteArray out(kSignature, kSignatureBytes);
    out.append(8, '\0'); // no flags, no extension
    return out;
}

// Writes the row head that consume expects: field count 2, a position 4 bytes long, then the
// record length and the record itself.
void appendRow(QByteArray& out, qint32 position, const char* record, int recordLength)
{
    char head[kRowHeadBytes];
    qToBigEndian<qint16>(2, head);
    qToBigEndian<qint32>(4, head + 2);
    qToBigEndian<qint32>(position, head + 6);
    qToBigEndian<qint32>(recordLength, head + 10);
    out.append(head, kRowHeadBytes);
    out.append(record, recordLength);
}

QByteArray trailer()
{
    return QByteArray("\xff\xff", 2);
}

} // namespace copyrows

} // namespace storage::server
