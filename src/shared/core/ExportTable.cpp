/*
 * Holds an export preview as packed Windows-1252 cell bytes and serves them both as a read-only Qt
 * table model and as spreadsheet rows. Each record's exported fields are trimmed and copied back
 * to back into one-megabyte blocks. A row keeps a start (block number shifted by BlockBits, ORed
 * with the offset) and one length byte per cell, and a cell is found by summing the lengths before
 * it. load packs each scan part separately and then joins the parts in file order, renumbering
 * their blocks.
 */
#include "shared/core/ExportTable.h"

#include "storage/CodePage.h"
#include "storage/RecordArchive.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t kMaxColumns = 32;

// The bytes of a raw short-string field, without the characters up to U+0020
// at both ends (in Windows-1252 those are the bytes up to 0x20 and no others),
// its length byte clamped to the capacity: the field's text as it is read.
QByteArrayView trimmedField(const char* raw, const ExportColumn& c)
{
    const char* text = raw + c.offset + 1;
    qsizetype begin = 0;
    // The length byte is clamped to the capacity, so a stored length of 200 in a 30-byte field
    // reads only 30 bytes.
    qsizetype end = std::min<int>(c.capacity, static_cast<unsigned char>(raw[c.offset]));
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;
    return QByteArrayView(text + begin, end - begin);
}

} // namespace

ExportTable::ExportTable(std::span<const ExportColumn> columns, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(columns.first(std::min(columns.size(), kMaxColumns)))
{
    Q_ASSERT(columns.size() <= kMaxColumns);
    clearRows();
}

void ExportTable::clearRows()
{
    packed_ = Packed{};
    packed_.rowStart.assign(EmptyRows, 0);
    // Each empty row has start 0 and zero-length cells, so cell and cells give empty views without
    // touching a block.
    packed_.length.assign(std::size_t(EmptyRows) * columns_.size(), 0);
    records_ = 0;
}

void ExportTable::Packed::append(const char* raw, std::span<const ExportColumn> columns)
{
    std::array<QByteArrayView, kMaxColumns> fields;
    qsizetype total = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        fields[c] = trimmedField(raw, columns[c]);
        total += fields[c].size();
    }
    // A row never straddles two blocks (a record's text is far below a block).
    if (blocks.empty() || blockUsed + total > BlockSize) {
        blocks.push_back(std::make_unique_for_overwrite<char[]>(std::size_t(BlockSize)));
        blockUsed = 0;
    }
    // Example: block index 2 at offset 500 gives 2 << 20 | 500 = 2097652.
    rowStart.push_back((qsizetype(blocks.size() - 1) << BlockBits) | blockUsed);
    const std::size_t firstLength = length.size();
    length.resize(firstLength + columns.size());
    unsigned char* out = length.data() + firstLength;
    char* text = blocks.back().get() + blockUsed;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::memcpy(text, fields[c].data(), std::size_t(fields[c].size()));
        text += fields[c].size();
        out[c] = static_cast<unsigned char>(fields[c].size()); // a field holds at most 255 bytes
    }
    blockUsed += total;
}

void ExportTable::Packed::join(Packed&& later)
{
    if (later.rowStart.empty())
        return;
    // The later rows' blocks come after ours: their block numbers move up by as many.
    const qsizetype shift = qsizetype(blocks.size()) << BlockBits;
    rowStart.reserve(rowStart.size() + later.rowStart.size());
    for (const qsizetype start : later.rowStart)
        rowStart.push_back(start + shift);
    length.insert(length.end(), later.length.begin(), later.length.end());
    for (auto& block : later.blocks)
        blocks.push_back(std::move(block));
    // Writing would continue in the later part's last block, which is now the last one here.
    blockUsed = later.blockUsed;
    later = Packed{};
}

ArchiveError ExportTable::load(const QString& fileName, int recordLength, const ScanProgress& progress)
{
    beginResetModel();
    loaded_ = false;
    RecordArchive archive(fileName, recordLength);
    ArchiveError error = archive.open();
    if (error.ok()) {
        packed_ = Packed{};
        // Each part packs its own rows, with room made for them beforehand.
        struct PartRows : Packed {
            void begin(qint64 records) { rowStart.reserve(std::size_t(records)); }
        };
        std::vector<PartRows> parts;
        error = scanIntoParts(
            archive, parts,
            [this](PartRows& part, int, const char* raw) {
                // begin reserved rowStart for the part's record count; the first row also reserves
                // that many rows' worth of cell lengths, so append does not reallocate along the
                // way.
                if (part.length.empty())
                    part.length.reserve(part.rowStart.capacity() * columns_.size());
                part.append(raw, columns_);
            },
            progress);
        if (error.ok()) {
            for (PartRows& part : parts) {
                // While nothing is held yet, a part is moved in whole; after that each part is
                // joined behind the rows already held, keeping file order.
                if (packed_.rowStart.empty())
                    packed_ = std::move(part);
                else
                    packed_.join(std::move(part));
            }
        }
        records_ = qsizetype(packed_.rowStart.size());
    }
    archive.close();
    // A failure and an empty archive both go back to the ten empty rows, which leaves records_ at
    // 0.
    if (error.failed() || records_ == 0)
        clearRows();
    loaded_ = error.ok();
    endResetModel();
    return error;
}

spreadsheet::Sheet ExportTable::sheet(const QString& name) const
{
    spreadsheet::Sheet s{name, {}};
    for (const ExportColumn& c : columns_)
        s.columns.append({QString::fromUtf8(c.header), c.exportWidth, c.kind});
    return s;
}

QByteArrayView ExportTable::cell(qsizetype row, int column) const
{
    // Walks the lengths of the row's earlier cells from its start: column 2 after lengths 4 and 7
    // starts 11 bytes in.
    const std::size_t first = std::size_t(row) * columns_.size();
    const char* text = rowText(row);
    for (int c = 0; c < column; ++c)
        text += packed_.length[first + std::size_t(c)];
    return QByteArrayView(text, packed_.length[first + std::size_t(column)]);
}

void ExportTable::cells(qsizetype row, int columns, QByteArrayView* out) const
{
    const unsigned char* length = packed_.length.data() + std::size_t(row) * columns_.size();
    const char* text = rowText(row);
    for (int c = 0; c < columns; ++c) {
        out[c] = QByteArrayView(text, length[c]);
        text += length[c];
    }
}

const char* ExportTable::rowText(qsizetype row) const
{
    const qsizetype start = packed_.rowStart[std::size_t(row)];
    // The empty rows have no block, and their cells are zero-length views over the null pointer.
    if (packed_.blocks.empty())
        return nullptr; // the empty rows
    return packed_.blocks[std::size_t(start >> BlockBits)].get() + (start & (BlockSize - 1));
}

QString ExportTable::text(qsizetype row, int column) const
{
    const QByteArrayView bytes = cell(row, column);
    return codepage::fromCp1252(bytes.data(), bytes.size());
}

int ExportTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(packed_.rowStart.size());
}

int ExportTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size()) + 1;
}

QVariant ExportTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole) {
        // The number column stays blank while the empty rows are shown.
        if (index.column() == 0)
            return records_ > 0 ? QVariant(index.row() + 1) : QVariant(QString());
        return text(index.row(), index.column() - 1);
    }
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return int(Qt::AlignCenter);
    return {};
}

QVariant ExportTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("N.") : QString::fromUtf8(columns_[std::size_t(section - 1)].header);
}

Qt::ItemFlags ExportTable::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
