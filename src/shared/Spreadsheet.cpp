/*
 * Writes a sheet as an HTML table with spreadsheet workbook markup in its head, with text trimmed
 * and encoded as Windows-1252. build produces the content for all three outputs: the head with the
 * sheet name, a bold header row with column widths, one row per data row, and the tail. It hands
 * the bytes to a flush callback in pieces. write streams the pieces to a device, document gathers
 * them in memory, and save writes through QSaveFile. TextRows encodes whole rows of text up front
 * so that cell can serve them.
 */
#include "shared/Spreadsheet.h"

#include "shared/SafeWrite.h"
#include "storage/CodePage.h"
#include "storage/FieldText.h"

#include <QIODevice>
#include <QSaveFile>

namespace spreadsheet {
namespace {

// Pieces are cut at 1 << 20 = 1048576 bytes, which bounds the buffer for large sheets. The extra
// 64 KiB reserved leaves room past that mark for the row that crosses it.
constexpr qsizetype kPiece = 1 << 20;

// Everything before the header row, with the sheet name in the middle.
constexpr char kHeadBeforeName[] =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook>"
    "<x:ExcelWorksheets>"
    "<x:ExcelWorksheet>"
    "<x:Name>";
constexpr char kHeadAfterName[] =
    "</x:Name>"
    "<x:WorksheetOptions>"
    "<x:Selected/>"
    "<x:Panes>"
    "<x:Pane>"
    "<x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane>"
    "</x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions>"
    "</x:ExcelWorksheet>"
    "</x:ExcelWorksheets>"
    "</x:ExcelWorkbook>"
    "</xml><![endif]-->"
    "</head>"
    "<body>"
    "<table x:str>";
constexpr char kHeaderCell[] = "<td style=\"text-align: left; font-weight: bold;\" width=";
constexpr char kDataCell[] = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
constexpr char kTail[] = "</table></body></html>";

QByteArray encoded(const QString& text)
{
    return codepage::toCp1252(fieldtext::trimmed(text));
}

// The document in pieces: `flush` receives each piece of about kPiece bytes
// and the last one; it returns false to stop.
template <typename Flush>
bool build(const Sheet& sheet, const Rows& rows, Flush flush)
{
    QByteArray out;
    out.reserve(kPiece + 64 * 1024);

    out.append(kHeadBeforeName);
    // The sheet name and the headers go through the same trimming, encoding and escaping as the
    // cells.
    appendEscaped(out, encoded(sheet.name));
    out.append(kHeadAfterName);

    out.append("<tr>");
    for (const Column& c : sheet.columns) {
        out.append(kHeaderCell);
        out.append(QByteArray::number(c.width));
        out.append('>');
        appendEscaped(out, encoded(c.header));
        out.append("</td>");
    }
    out.append("</tr>");

    const int columns = int(sheet.columns.size());
    const qsizetype count = rows.size();
    for (qsizetype r = 0; r < count; ++r) {
        out.append("<tr>");
        for (int c = 0; c < columns; ++c) {
            out.append(kDataCell);
            // Cells from Rows arrive as already encoded bytes, so only the escaping is done here.
            appendEscaped(out, rows.cell(r, c));
            out.append("</td>");
        }
        out.append("</tr>");
        // The size is checked only after whole rows, so a piece never splits a row and can run
        // past kPiece by up to one row.
        if (out.size() >= kPiece) {
            if (!flush(out))
                return false;
            out.clear(); // keeps the capacity
        }
    }
    out.append(kTail);
    // The tail always goes out in the final flush, so even zero rows give a complete document.
    return flush(out);
}

} // namespace

TextRows::TextRows(const QList<QStringList>& rows)
{
    rows_.reserve(std::size_t(rows.size()));
    for (const QStringList& row : rows) {
        QList<QByteArray> cells;
        cells.reserve(row.size());
        for (const QString& text : row)
            cells.append(encoded(text));
        rows_.push_back(std::move(cells));
    }
}

QByteArrayView TextRows::cell(qsizetype row, int column) const
{
    // row must be below the number of rows given to the constructor. A column past the end of a
    // short row gives an empty cell.
    const QList<QByteArray>& cells = rows_[std::size_t(row)];
    return column < cells.size() ? QByteArrayView(cells[column]) : QByteArrayView();
}

void appendEscaped(QByteArray& out, QByteArrayView text)
{
    // Runs without special characters are copied in a single append. Example: a<b gives a, then
    // &lt;, then b, which makes a&lt;b.
    qsizetype plain = 0; // start of the run not yet copied
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        out.append(text.data() + plain, i - plain);
        out.append(entity);
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
}

bool write(QIODevice& out, const Sheet& sheet, const Rows& rows)
{
    // A short write returns false, which stops build before the next piece.
    return build(sheet, rows, [&out](const QByteArray& piece) { return out.write(piece) == piece.size(); });
}

QByteArray document(const Sheet& sheet, const Rows& rows)
{
    QByteArray all;
    // This flush never refuses a piece, so build's result is not needed.
    build(sheet, rows, [&all](const QByteArray& piece) {
        all.append(piece);
        return true;
    });
    return all;
}

bool save(const QString& path, const Sheet& sheet, const Rows& rows)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!write(file, sheet, rows)) {
        file.cancelWriting();
        file.commit(); // closes; the cancelled write leaves the old file alone
        return false;
    }
    return commitWhole(file);
}

} // namespace spreadsheet
