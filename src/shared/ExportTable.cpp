/*
 * Loads a fixed-length record archive into a read-only table model that keeps only the trimmed
 * text of chosen short-string fields. A row's texts are packed back to back in large character
 * blocks: rowStart_ holds each row's block index shifted left by BlockBits and OR'd with its
 * offset in the block, and length_ holds one byte length per row and column. A cell is found by
 * adding up the lengths of the columns before it. Before a load, and after a failed or empty one,
 * the model shows EmptyRows blank rows with zero lengths and no blocks.
 */
#include "shared/ExportTable.h"

#include "storage/CodePage.h"
#include "storage/RecordArchive.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// appendRecord gathers a row's fields in a stack array of this size, so the constructor keeps at
// most this many columns.
constexpr std::size_t kMaxColumns = 32;

// The bytes of a raw short-string field, without the characters up to U+0020
// at both ends (in Windows-1252 those are the bytes up to 0x20 and no others),
// its length byte clamped to the capacity: the field's text as it is read.
QByteArrayView trimmedField(const char* raw, const ExportColumn& c)
{
    // A short-string field is one length byte at the offset, then up to capacity bytes of text.
    // For example, a length byte of 6 over "  AB  " gives end 6, begin moves to 2, end drops to 4,
    // and the view is "AB".
    const char* text = raw + c.offset + 1;
    qsizetype begin = 0;
    // The clamp keeps a length byte above the capacity from reaching past the field.
    qsizetype end = std::min<int>(c.capacity, static_cast<unsigned char>(raw[c.offset]));
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;
    return QByteArrayView(text + begin, end - begin);
}

} // namespace

ExportTable::ExportTable(std::span<const ExportColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns.first(std::min(columns.size(), kMaxColumns)))
{
    Q_ASSERT(columns.size() <= kMaxColumns);
    clearRows();
}

void ExportTable::clearRows()
{
    blocks_.clear();
    // Marking the block as full makes the first appendRecord open a new block.
    blockUsed_ = BlockSize;
    // Start 0 with no blocks makes rowText return null for these rows, and their zero lengths make
    // every cell an empty view.
    rowStart_.assign(EmptyRows, 0);
    length_.assign(std::size_t(EmptyRows) * columns_.size(), 0);
    records_ = 0;
}

void ExportTable::appendRecord(const char* raw)
{
    std::array<QByteArrayView, kMaxColumns> fields;
    const std::size_t columns = columns_.size();
    qsizetype total = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        fields[c] = trimmedField(raw, columns_[c]);
        total += fields[c].size();
    }
    // A row never straddles two blocks (a record's text is far below a block).
    if (blocks_.empty() || blockUsed_ + total > BlockSize) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::size_t(BlockSize)));
        blockUsed_ = 0;
    }
    // For example, block index 2 at offset 100 is stored as (2 << BlockBits) | 100; rowText splits
    // it with a shift and the mask BlockSize - 1, which relies on BlockSize being 1 << BlockBits.
    rowStart_.push_back((qsizetype(blocks_.size() - 1) << BlockBits) | blockUsed_);
    const std::size_t firstLength = length_.size();
    length_.resize(firstLength + columns);
    unsigned char* length = length_.data() + firstLength;
    char* out = blocks_.back().get() + blockUsed_;
    for (std::size_t c = 0; c < columns; ++c) {
        std::memcpy(out, fields[c].data(), std::size_t(fields[c].size()));
        out += fields[c].size();
        length[c] = static_cast<unsigned char>(fields[c].size()); // a field holds at most 255 bytes
    }
    blockUsed_ += total;
}

ArchiveError ExportTable::load(const QString& fileName, int recordLength)
{
    // The reset brackets the whole load, so attached views query the model again only after the
    // rows are complete.
    beginResetModel();
    loaded_ = false;
    RecordArchive archive(fileName, recordLength);
    int count = 0;
    ArchiveError error = archive.open();
    if (!error)
        error = archive.count(count);
    // Only a non-empty archive drops the blank rows; the vectors are reserved for count rows so
    // the scan does not grow them again and again.
    if (!error && count > 0) {
        blocks_.clear();
        blockUsed_ = BlockSize;
        rowStart_.clear();
        length_.clear();
        rowStart_.reserve(std::size_t(count));
        length_.reserve(std::size_t(count) * columns_.size());
        // Each record the scan hands over becomes one row, and returning true keeps the scan
        // going.
        error = archive.scan([this](int, const char* raw) {
            appendRecord(raw);
            return true;
        });
        records_ = qsizetype(rowStart_.size());
    }
    archive.close();
    // A failure part-way through drops any rows already appended and falls back to the blank rows.
    if (error || records_ == 0)
        clearRows();
    // loaded_ follows the error alone, so an empty but readable archive counts as loaded.
    loaded_ = error.ok();
    endResetModel();
    return error;
}

spreadsheet::Sheet ExportTable::sheet(const QString& name) const
{
    spreadsheet::Sheet s{name, {}};
    for (const ExportColumn& c : columns_)
        s.columns.append({QString::fromUtf8(c.header), c.exportWidth});
    return s;
}

QByteArrayView ExportTable::cell(qsizetype row, int column) const
{
    const std::size_t first = std::size_t(row) * columns_.size();
    const char* text = rowText(row);
    // Walks past the earlier columns: with lengths 3, 0 and 5, column 2 starts 3 bytes into the
    // row's text and is 5 bytes long.
    for (int c = 0; c < column; ++c)
        text += length_[first + std::size_t(c)];
    return QByteArrayView(text, length_[first + std::size_t(column)]);
}

void ExportTable::cells(qsizetype row, int columns, QByteArrayView* out) const
{
    const unsigned char* length = length_.data() + std::size_t(row) * columns_.size();
    const char* text = rowText(row);
    for (int c = 0; c < columns; ++c) {
        out[c] = QByteArrayView(text, length[c]);
        text += length[c];
    }
}

const char* ExportTable::rowText(qsizetype row) const
{
    const qsizetype start = rowStart_[std::size_t(row)];
    if (blocks_.empty())
        return nullptr; // the empty rows
    return blocks_[std::size_t(start >> BlockBits)].get() + (start & (BlockSize - 1));
}

QString ExportTable::text(qsizetype row, int column) const
{
    const QByteArrayView bytes = cell(row, column);
    // Cells hold Windows-1252 bytes; they are turned into text only when a cell is shown.
    return codepage::fromCp1252(bytes.data(), bytes.size());
}

int ExportTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rowStart_.size());
}

int ExportTable::columnCount(const QModelIndex& parent) const
{
    // One extra leading column holds the record number.
    return parent.isValid() ? 0 : int(columns_.size()) + 1;
}

QVariant ExportTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole) {
        // Row numbers are 1-based, and the blank rows of an empty or unread archive show no
        // number.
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
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section > int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    // Section 0 is the number column; section s shows the header of layout column s - 1.
    return section == 0 ? QStringLiteral("N.") : QString::fromUtf8(columns_[std::size_t(section - 1)].header);
}

Qt::ItemFlags ExportTable::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
