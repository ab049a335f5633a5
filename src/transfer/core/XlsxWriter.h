#pragma once

#include "shared/core/ListBuild.h"
#include "shared/core/Spreadsheet.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// An Excel workbook (.xlsx) written with libxlsxwriter from tables of typed
// cells: each sheet has a bold header row, frozen, with the autofilter over
// the whole table. Rows go straight to the disk as they are added (the
// workbook never sits in memory), in the folder of the file, and the file
// takes its name only once it has been read back whole: a failure leaves no
// half file under that name, and the file that was there stays as it was.
namespace xlsx {

// A cell as the workbook holds it.
struct Cell {
    enum class Type { Blank, Text, Number, Date };
    Type type = Type::Blank;
    QString text;     // Text: the exact text
    double value = 0; // Number: the value; Date: the day, counted from 30/12/1899
    QString format;   // Number and Date: the number format that shows the value as the program's text
};

// The cell of a field's text in a column of `kind`, the text trimmed first:
// a blank text is a blank cell, and so is any text of a Text column a text
// cell. In a Number column a text that reads cleanly in the program's form is
// a number shown with the same digits, separators and decimals: an optional
// minus, a whole part without leading zeros, written plainly ("1234") or in
// groups of three after dots ("1.234"), optionally a comma and decimals, 15
// digits at most ("1.234,50" is 1234.5 with the format #,##0.00, "32,5"
// is 32.5 with 0.0). In a Date column a day of the calendar written
// dd/mm/yyyy from 01/03/1900 on is a date with the format dd/mm/yyyy (earlier
// days count differently in Excel and in other spreadsheet programs). Every
// other text stays a text cell, exactly as written: "007", "1,5,0", "5/3/2024".
Cell cellOf(spreadsheet::CellKind kind, QStringView text);

// A column: its header and its width, in characters of the sheet's font
// (Excel's unit: the width of a digit).
struct Column {
    QString header;
    double width = 12;
};

struct Sheet {
    QString name; // the tab, at most 31 characters
    QList<Column> columns;
};

class Writer {
public:
    // The rows of a sheet in Excel, its header included.
    static constexpr qint64 kMostRows = 1'048'576;

    // A workbook of `sheets`, in that order, to be written to `path`: the
    // header rows are written at once. A sheet that fills up goes on in a
    // sheet of its own with the same header, named after it ("Rifornimenti
    // (2)"), after the others; `rowsPerSheet` (the header included) is
    // Excel's limit but for tests.
    Writer(const QString& path, const QList<Sheet>& sheets, qint64 rowsPerSheet = kMostRows);
    ~Writer(); // a workbook not committed leaves nothing behind
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Adds a row to `sheet` (an index in the sheets given) after its last
    // one; cells past the sheet's columns are left out. False once anything
    // has failed.
    bool addRow(int sheet, const std::vector<Cell>& cells);

    // Finishes the workbook, reads it back whole (every part, and every row
    // of every sheet), puts it on the disk and gives it its name, replacing
    // the file there. `progress` hears how far the reading back is. False
    // when anything failed: nothing then stays behind, and a file that was
    // there is untouched.
    bool commit(const ScanProgress& progress = {});

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The text of a cell written to a workbook: a run "_xHHHH_" that Excel would
// read as an escaped character gets its underscore escaped ("_x005F_"), so
// that it arrives as written; other texts are unchanged.
QString escapedText(QStringView text);

} // namespace xlsx
