#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The table an import reads from a spreadsheet or a CSV file: the first row
// that holds anything gives the headers, every later row that holds anything
// is a data row. Rows that are blank in every cell are left out, so each row
// keeps the number it has in the file, for the messages of the import.
namespace transfer {

struct SheetTable {
    QStringList headers;
    std::vector<QStringList> rows; // every row as wide as `headers`
    std::vector<int> sourceRows;   // the 1-based row (CSV: line) of each row in the file
    int headerRow = 0;             // the 1-based row of the headers

    qsizetype columns() const { return headers.size(); }
};

// What went wrong reading a file; `message` is the whole Italian text for the
// user's warning.
struct SheetError {
    enum Kind {
        None,
        CannotOpen,     // the file cannot be opened or read
        NotSpreadsheet, // neither a spreadsheet nor a text table
        OldExcel,       // the binary .xls of old Excel versions
        Damaged,        // a spreadsheet or CSV file that is broken
        Empty,          // nothing in the file but blanks
        TooLarge,       // beyond the sizes an import takes
    };
    Kind kind = None;
    QString message;

    explicit operator bool() const { return kind != None; }
};

struct SheetRead {
    SheetTable table;
    SheetError error; // when set, `table` is empty
};

// The limits of every reader: a file beyond them is refused with TooLarge,
// so that a hostile file cannot make the program allocate without end.
inline constexpr int kMaxColumns = 1024;
inline constexpr qsizetype kMaxRows = 1'000'000;
inline constexpr qint64 kMaxFileBytes = qint64(256) << 20; // a file, or an unpacked part of a spreadsheet
inline constexpr qint64 kMaxCells = 10'000'000;            // rows times columns
inline constexpr qsizetype kMaxCellText = 32767;           // characters of one cell, as in Excel

SheetError sheetError(SheetError::Kind kind, const QString& detail = {});

// The table of `cells` (rows as read, with their 1-based numbers in the file):
// texts trimmed, blank rows left out, trailing empty cells dropped, the first
// remaining row as headers and every row padded to the widest. Empty when no
// row holds anything, TooLarge beyond kMaxCells once padded.
struct RawRow {
    int number;
    QStringList cells;
};
SheetRead tableOf(std::vector<RawRow> rows);

} // namespace transfer
