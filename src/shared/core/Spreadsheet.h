#pragma once

#include "shared/core/ListBuild.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QIODevice;

// The spreadsheet file of the exports: an HTML document carrying the worksheet
// options of the Office HTML format, one line of Windows-1252 without a
// byte-order mark, that spreadsheet programs open as a workbook of one sheet
// with a bold header row and one row per record.
//
// Every cell arrives in the spreadsheet as the exact text of its field: texts
// are escaped (& < > ") so that markup in a field stays text, and each data
// cell carries the text number format that LibreOffice Calc reads from HTML
// (sdnum="1040;0;@"), so that "0612345678" keeps its zero and "=1+1" is no
// formula there, as in the programs that honour the table's x:str.
//
// Columns of quantities and of dates are the exception: a cell of theirs
// whose text reads cleanly as a number or a date carries that value too
// (sdval) with a format that shows it as the same text (sdnum), so that the
// spreadsheet sums the litres and sorts the dates. The cell's content is
// still the program's text: a reader that knows nothing of these attributes
// sees the same document.
namespace spreadsheet {

// What a column's cells are in the spreadsheet.
enum class CellKind {
    Text,   // always text
    Number, // a number when the text reads as one: "-150", "32,5", "30,50"
    Date,   // a date when the text is one, "dd/mm/yyyy"
};

struct Column {
    QString header;
    int width; // pixels, written into the header cell
    CellKind kind = CellKind::Text;
};

// The attributes that give a cell of a `kind` column its value, for its
// Windows-1252 `text` (trimmed): ` sdval="30.50" sdnum="1033;1040;0,00"`
// (Calc reads the value in the first language, the format in the second,
// and takes only the formats it has built in). A number reads cleanly when
// it is an optional minus, a whole part without leading zeros and
// optionally a comma and decimals, 15 digits at most, and its text is what
// the format shows: a whole number ("0"), two decimals ("0,00"), or other
// decimals not ending in zero (the general form, "Standard"). A date reads
// cleanly when it is a day of the calendar "dd/mm/yyyy" from 1900 on; its
// value counts days from 30/12/1899. Empty for a text column and for a text
// that does not read cleanly: the cell stays text.
QByteArray valueAttributes(CellKind kind, QByteArrayView text);

struct Sheet {
    QString name; // the worksheet's tab
    QList<Column> columns;
};

// The data rows of a sheet. Cells are Windows-1252 text, already trimmed,
// not yet escaped; every row has one cell per column of the sheet.
class Rows {
public:
    virtual ~Rows() = default;
    virtual qsizetype size() const = 0; // rows
    virtual QByteArrayView cell(qsizetype row, int column) const = 0;
    // The cells of `row` into out[0 .. columns): by default cell by cell.
    virtual void cells(qsizetype row, int columns, QByteArrayView* out) const;
};

// Rows held as texts (tests, small tables): each text trimmed and encoded
// once; a character that Windows-1252 cannot hold becomes '?'.
class TextRows final : public Rows {
public:
    explicit TextRows(const QList<QStringList>& rows);
    qsizetype size() const override { return qsizetype(rows_.size()); }
    QByteArrayView cell(qsizetype row, int column) const override;

private:
    std::vector<QList<QByteArray>> rows_;
};

// Writes the whole document to `out`, in pieces of about a megabyte, so that
// a large archive never sits in memory twice, telling `progress` the fraction
// of the rows written after each piece (1 once the last is written). False
// when a write fails.
bool write(QIODevice& out, const Sheet& sheet, const Rows& rows, const ScanProgress& progress = {});

// The whole document as bytes.
QByteArray document(const Sheet& sheet, const Rows& rows);

// Writes the document to the file `path`, beside the file already there, and
// puts it in that file's place only when every byte reached the disk. False
// when the file cannot be written or replaced; the old file is then untouched.
bool save(const QString& path, const Sheet& sheet, const Rows& rows, const ScanProgress& progress = {});

} // namespace spreadsheet
