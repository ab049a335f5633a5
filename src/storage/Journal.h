#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The rewrite journal of an archive. Before a record is rewritten in place,
// the new record, its position and a checksum go into a small file beside the
// archive and reach the disk; then the record is written in place; then the
// journal is emptied. Whoever finds a journal that is not empty (a writer died
// between the first and the last step) applies a whole entry again, or drops a
// torn one: the record in place is then the old one, whole, since its rewrite
// never began. A single append needs no journal: an incomplete tail is not a
// record. Many records appended in one go (an import) are all or nothing: the
// journal first holds how many records the archive had, and whoever finds that
// entry cuts the archive back to them. A batch that rewrites stored records too
// first keeps their old bytes in the journal, to be put back with the cut.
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

// An undo entry, for a batch that rewrites stored records as well as
// appending: a header ("RMU1", the whole records before the batch, record
// length, how many records are rewritten), then each rewritten record's
// position and its bytes before the batch, and a 64-bit checksum of
// everything before it. Whoever finds it puts the old records back and cuts
// the archive back to its old end, so the batch is undone whole.
struct Undo {
    qint64 recordsBefore = 0;
    std::vector<Entry> records; // the old bytes of each rewritten record
};
QByteArray encodeUndo(const Undo& undo, int recordLength);

// The undo entry that `bytes` hold, when they are one whole, valid undo entry
// for records of `recordLength` bytes whose positions lie within the records
// before the batch.
std::optional<Undo> decodeUndo(const QByteArray& bytes, int recordLength);

// The most bytes an entry may take: a larger journal is no entry of ours.
inline constexpr qint64 kMaxEntryBytes = qint64(1) << 31;

// FNV-1a, 64 bits, with a final mix: changes with every byte and its place.
quint64 checksum(const char* data, qsizetype length);

} // namespace journal
