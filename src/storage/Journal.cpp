#include "storage/Journal.h"

#include <QtEndian>

#include <cstring>

namespace journal {
namespace {

constexpr char kMagic[4] = {'R', 'M', 'J', '1'};
constexpr char kBatchMagic[4] = {'R', 'M', 'B', '1'};
constexpr qsizetype kHeader = 4 + 8 + 4;
constexpr qsizetype kTrailer = 8;

} // namespace

QString pathFor(const QString& archivePath)
{
    return archivePath + QStringLiteral("-journal");
}

quint64 checksum(const char* data, qsizetype length)
{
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

} // namespace journal
