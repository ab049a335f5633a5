#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The rewrite journal of an archive. Before a record is rewritten in place,
// the new record, its position and a checksum go into a small file beside the
// archive and reach the disk; then the record is written in place; then the
// journal is emptied. Whoever finds a journal that is not empty (a writer died
// between the first and the last step) applies a whole entry again, or drops a
// torn one: the record in place is then the old one, whole, since its rewrite
// never began. A single append needs no journal: an incomplete tail is not a
// record. Many records appended in one go (an import) are all or nothing: the
// journal first holds how many records the archive had, and whoever finds that
// entry cuts the archive back to them.
namespace journal {

// "Parco_Automezzi.pro" keeps its journal in "Parco_Automezzi.pro-journal".
QString pathFor(const QString& archivePath);

// One entry: a header ("RMJ1", position, record length), the record, and a
// 64-bit checksum of everything before it. All numbers little-endian.
QByteArray encodeEntry(qint64 position, const QByteArray& record);

struct Entry {
    qint64 position = 0;
    QByteArray record;
};

// The entry that `bytes` hold, when they are one whole, valid entry for
// records of `recordLength` bytes; nothing for a torn, damaged or foreign one.
std::optional<Entry> decodeEntry(const QByteArray& bytes, int recordLength);

// A batch entry: a header ("RMB1", the whole records before the batch, record
// length) and a 64-bit checksum of it.
QByteArray encodeBatch(qint64 recordsBefore, int recordLength);

// The records before the batch that `bytes` hold, when they are one whole,
// valid batch entry for records of `recordLength` bytes.
std::optional<qint64> decodeBatch(const QByteArray& bytes, int recordLength);

// FNV-1a, 64 bits, with a final mix: changes with every byte and its place.
quint64 checksum(const char* data, qsizetype length);

} // namespace journal
