#pragma once

#include "shared/core/ListBuild.h"
#include "shared/core/Spreadsheet.h"
#include "storage/ArchiveError.h"

#include <QAbstractTableModel>

#include <memory>
#include <span>
#include <vector>

// A column of an export: its header, the record field that fills it (offset
// and capacity in the record), its width in the preview grid and in the
// exported header cell, and whether its cells go out as numbers or dates
// where their texts read as such.
struct ExportColumn {
    const char* header; // UTF-8
    int offset;
    int capacity;
    int gridWidth;
    int exportWidth;
    spreadsheet::CellKind kind = spreadsheet::CellKind::Text;
};

// The rows of an export preview: a record per row, in file order, as the
// trimmed Windows-1252 bytes of the exported fields, packed row after row
// into blocks of a megabyte (a byte of length per cell), so that a hundred
// thousand records take little more than their text and are never copied as
// the table grows. Before an archive is loaded, and for an empty archive,
// it holds ten empty rows. As a model it adds the number column "N." (1 for
// the first record) in front of the exported columns; cells are read-only.
// A large archive is read on every processor (scanIntoParts): each part packs
// its own rows and the parts are joined in file order, so the rows are the
// same whatever the number of threads.
class ExportTable final : public QAbstractTableModel, private spreadsheet::Rows {
    Q_OBJECT
public:
    static constexpr int EmptyRows = 10;

    // At most 32 columns (any further ones are left out).
    explicit ExportTable(std::span<const ExportColumn> columns, QObject* parent = nullptr);

    // Fills the rows from the archive `fileName` (created empty when missing),
    // telling `progress` how far the reading is. On a failure the table is
    // back to its ten empty rows and not loaded.
    ArchiveError load(const QString& fileName, int recordLength, const ScanProgress& progress = {});
    // True after a load that read the whole archive.
    bool isLoaded() const { return loaded_; }
    // Records shown (0 while the empty rows are shown).
    qsizetype records() const { return records_; }

    // The rows as the spreadsheet writer takes them: the exported columns only.
    const spreadsheet::Rows& rows() const { return *this; }
    // The sheet `name` with the exported columns and their export widths.
    spreadsheet::Sheet sheet(const QString& name) const;

    // Text of an exported cell (column 0 is the first exported column).
    QString text(qsizetype row, int column) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // spreadsheet::Rows
    qsizetype size() const override { return qsizetype(packed_.rowStart.size()); }
    QByteArrayView cell(qsizetype row, int column) const override;
    void cells(qsizetype row, int columns, QByteArrayView* out) const override;

    void clearRows(); // back to the ten empty rows

    static constexpr int BlockBits = 20;
    static constexpr qsizetype BlockSize = qsizetype(1) << BlockBits;

    // Rows packed one after the other: by the table, and by each part of a scan.
    struct Packed {
        std::vector<std::unique_ptr<char[]>> blocks; // every cell's bytes, row after row
        qsizetype blockUsed = BlockSize;             // bytes used in the last block
        std::vector<qsizetype> rowStart;             // block index << BlockBits | offset in the block
        std::vector<unsigned char> length;           // bytes of each cell, row after row

        void append(const char* raw, std::span<const ExportColumn> columns);
        // Moves the rows of `later` after these.
        void join(Packed&& later);
    };
    const char* rowText(qsizetype row) const;

    std::span<const ExportColumn> columns_;
    Packed packed_;
    qsizetype records_ = 0;
    bool loaded_ = false;
};
