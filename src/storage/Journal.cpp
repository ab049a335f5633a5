/*
 * Encodes and decodes the three journal entry kinds as flat little-endian byte blocks, each sealed
 * by a checksum over everything before it. Every decoder refuses a block whose size, magic, record
 * length or checksum disagrees with what the caller expects, so a torn or foreign journal yields
 * nothing rather than a wrong entry. Encoders and decoders share the offsets the header sizes
 * imply: magic at 0, a 64-bit number at 4, the record length at 12, and for undo entries the
 * record count at 16.
 */
#include "storage/Journal.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace journal {
namespace {

constexpr char kMagic[4] = {'R', 'M', 'J', '1'};
constexpr char kBatchMagic[4] = {'R', 'M', 'B', '1'};
constexpr char kUndoMagic[4] = {'R', 'M', 'U', '1'};
constexpr qsizetype kUndoHeader = 4 + 8 + 4 + 8;
constexpr qsizetype kHeader = 4 + 8 + 4;
constexpr qsizetype kTrailer = 8;

} // namespace

QString pathFor(const QString& archivePath)
{
    return archivePath + QStringLiteral("-journal");
}

quint64 checksum(const char* data, qsizetype length)
{
    // Each byte is folded in by xor then multiply, so swapping two bytes changes the result; the
    // shifts and multiply after the loop spread the high bits into the low ones.
    quint64 h = 0xcbf29ce484222325ULL;
    for (qsizetype i = 0; i < length; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 0x100000001b3ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

QByteArray encodeEntry(qint64 position, const QByteArray& record)
{
    // For a 100-byte record the entry is 16 + 100 + 8 = 124 bytes, with the checksum at offset
    // 116.
    QByteArray out(kHeader + record.size() + kTrailer, Qt::Uninitialized);
    char* p = out.data();
    std::memcpy(p, kMagic, 4);
    qToLittleEndian<qint64>(position, p + 4);
    qToLittleEndian<qint32>(static_cast<qint32>(record.size()), p + 12);
    std::memcpy(p + kHeader, record.constData(), static_cast<std::size_t>(record.size()));
    qToLittleEndian<quint64>(checksum(p, kHeader + record.size()), p + kHeader + record.size());
    return out;
}

std::optional<Entry> decodeEntry(const QByteArray& bytes, int recordLength)
{
    // The size must match exactly, so a journal cut short by a crash, or one written for another
    // record length, is refused before any field is read.
    if (recordLength <= 0 || bytes.size() != kHeader + recordLength + kTrailer)
        return std::nullopt;
    const char* p = bytes.constData();
    if (std::memcmp(p, kMagic, 4) != 0)
        return std::nullopt;
    if (qFromLittleEndian<qint32>(p + 12) != recordLength)
        return std::nullopt;
    if (qFromLittleEndian<quint64>(p + kHeader + recordLength) != checksum(p, kHeader + recordLength))
        return std::nullopt;
    Entry entry;
    entry.position = qFromLittleEndian<qint64>(p + 4);
    // Positions are 1-based, so zero or a negative value marks the entry invalid even when its
    // checksum holds.
    if (entry.position < 1)
        return std::nullopt;
    entry.record = bytes.mid(kHeader, recordLength);
    return entry;
}

QByteArray encodeBatch(qint64 recordsBefore, int recordLength)
{
    QByteArray out(kHeader + kTrailer, Qt::Uninitialized);
    char* p = out.data();
    std::memcpy(p, kBatchMagic, 4);
    qToLittleEndian<qint64>(recordsBefore, p + 4);
    qToLittleEndian<qint32>(recordLength, p + 12);
    qToLittleEndian<quint64>(checksum(p, kHeader), p + kHeader);
    return out;
}

std::optional<qint64> decodeBatch(const QByteArray& bytes, int recordLength)
{
    if (recordLength <= 0 || bytes.size() != kHeader + kTrailer)
        return std::nullopt;
    const char* p = bytes.constData();
    if (std::memcmp(p, kBatchMagic, 4) != 0 || qFromLittleEndian<qint32>(p + 12) != recordLength)
        return std::nullopt;
    if (qFromLittleEndian<quint64>(p + kHeader) != checksum(p, kHeader))
        return std::nullopt;
    const qint64 before = qFromLittleEndian<qint64>(p + 4);
    if (before < 0)
        return std::nullopt;
    return before;
}

QByteArray encodeUndo(const Undo& undo, int recordLength)
{
    const qsizetype n = qsizetype(undo.records.size());
    // Each rewritten record takes 8 bytes of position plus recordLength bytes: two 100-byte
    // records give 24 + 2 * 108 + 8 = 248 bytes.
    QByteArray out(kUndoHeader + n * (8 + recordLength) + kTrailer, Qt::Uninitialized);
    char* p = out.data();
    std::memcpy(p, kUndoMagic, 4);
    qToLittleEndian<qint64>(undo.recordsBefore, p + 4);
    qToLittleEndian<qint32>(recordLength, p + 12);
    qToLittleEndian<qint64>(n, p + 16);
    char* at = p + kUndoHeader;
    for (const Entry& entry : undo.records) {
        qToLittleEndian<qint64>(entry.position, at);
        // Zero-fills first, then copies at most recordLength bytes, so a shorter record is padded
        // and a longer one cut, keeping every slot the width the decoder expects.
        std::memset(at + 8, 0, static_cast<std::size_t>(recordLength));
        std::memcpy(at + 8, entry.record.constData(),
                    static_cast<std::size_t>(std::min<qsizetype>(entry.record.size(), recordLength)));
        at += 8 + recordLength;
    }
    qToLittleEndian<quint64>(checksum(p, at - p), at);
    return out;
}

std::optional<Undo> decodeUndo(const QByteArray& bytes, int recordLength)
{
    if (recordLength <= 0 || bytes.size() < kUndoHeader + kTrailer)
        return std::nullopt;
    const char* p = bytes.constData();
    if (std::memcmp(p, kUndoMagic, 4) != 0 || qFromLittleEndian<qint32>(p + 12) != recordLength)
        return std::nullopt;
    const qint64 n = qFromLittleEndian<qint64>(p + 16);
    const qint64 each = 8 + qint64(recordLength);
    // Bounding n by the division before multiplying keeps n * each from overflowing for a huge or
    // damaged count.
    if (n < 0 || n > (bytes.size() - kUndoHeader - kTrailer) / each
        || bytes.size() != kUndoHeader + n * each + kTrailer)
        return std::nullopt;
    const qsizetype body = kUndoHeader + qsizetype(n * each);
    if (qFromLittleEndian<quint64>(p + body) != checksum(p, body))
        return std::nullopt;
    Undo undo;
    undo.recordsBefore = qFromLittleEndian<qint64>(p + 4);
    if (undo.recordsBefore < 0)
        return std::nullopt;
    undo.records.reserve(static_cast<std::size_t>(n));
    for (qint64 i = 0; i < n; ++i) {
        const char* at = p + kUndoHeader + i * each;
        Entry entry;
        entry.position = qFromLittleEndian<qint64>(at);
        // Only positions inside the archive as it was before the batch can be put back; any other
        // makes the whole entry invalid.
        if (entry.position < 1 || entry.position > undo.recordsBefore)
            return std::nullopt;
        entry.record = QByteArray(at + 8, recordLength);
        undo.records.push_back(std::move(entry));
    }
    return undo;
}

} // namespace journal
