// The spreadsheet document: for any sheet name, headers and cell texts, the
// document is one line without a byte-order mark, written whole the same way
// in pieces and at once, and every cell reads back, once unescaped, as exactly
// its text: no text of a field can open or close an element.
// Input: the sheet name, then rows separated by 0x02, cells by 0x01, as UTF-8;
// the first row gives the headers.

#include "FuzzTarget.h"
#include "shared/core/Spreadsheet.h"

#include <QBuffer>

namespace {

QByteArray unescaped(QByteArray text)
{
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
    return text.replace("&amp;", "&");
}

} // namespace

ROTA_FUZZ_TARGET(spreadsheet)
{
    const QStringList rowTexts = fuzz::text(data, size).split(u'\x02');
    if (rowTexts.size() < 2)
        return 0;
    spreadsheet::Sheet sheet;
    const QStringList headers = rowTexts[1].split(u'\x01');
    sheet.name = rowTexts[0];
    for (qsizetype i = 0; i < headers.size() && i < 32; ++i)
        sheet.columns.append({headers[i], int(i) * 10});
    QList<QStringList> cells;
    for (qsizetype r = 2; r < rowTexts.size(); ++r) {
        QStringList row = rowTexts[r].split(u'\x01').mid(0, sheet.columns.size());
        while (row.size() < sheet.columns.size())
            row.append(QString());
        cells.append(row);
    }
    const spreadsheet::TextRows rows(cells);

    const QByteArray document = spreadsheet::document(sheet, rows);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FUZZ_CHECK(spreadsheet::write(buffer, sheet, rows));
    FUZZ_CHECK(buffer.data() == document);
    FUZZ_CHECK(!document.startsWith("\xEF\xBB\xBF"));

    // Every data cell, in order, holds its text.
    const QByteArray open = "<td style=\"text-align: left;\"";
    qsizetype at = document.indexOf("<table x:str>");
    FUZZ_CHECK(at >= 0);
    at = document.indexOf("</tr>", at); // past the header row
    FUZZ_CHECK(at >= 0);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < int(sheet.columns.size()); ++c) {
            at = document.indexOf(open, at);
            FUZZ_CHECK(at >= 0);
            const qsizetype start = document.indexOf('>', at) + 1;
            const qsizetype end = document.indexOf("</td>", start);
            FUZZ_CHECK(start > 0 && end >= start);
            const QByteArray inside = document.mid(start, end - start);
            FUZZ_CHECK(!inside.contains('<') && !inside.contains('>') && !inside.contains('"'));
            FUZZ_CHECK(unescaped(inside) == rows.cell(r, c).toByteArray());
            at = end;
        }
    }
    FUZZ_CHECK(document.indexOf(open, at) < 0);
    FUZZ_CHECK(document.endsWith("</table></body></html>"));
    return 0;
}
