// The tables of whole files: the workbooks LibreOffice wrote from the CSV
// files beside them (tests/transfer/fixtures), small workbooks made here part
// by part where the point is one feature of the format, our own .xls export
// read back, and the files that are no spreadsheet.

#include "transfer/core/SheetReader.h"

#include "TestMain.h"
#include "shared/core/Spreadsheet.h"

#include <QBuffer>
#include <QtTest>
#include <quazip.h>
#include <quazipfile.h>

using namespace transfer;

using Cells = QList<QStringList>;

namespace {

// Points at the fixture folder in the source tree. ROTAMONDO_SOURCE_DIR is a string-literal macro
// joined to the rest at compile time, and the trailing slash lets file names be appended directly.
const QString kFixtures = QStringLiteral(ROTAMONDO_SOURCE_DIR "/tests/transfer/fixtures/");

// A zip of the given parts, in order.
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& parts)
{
    // The archive is written into bytes through a QBuffer, so built workbooks never touch the
    // disk. Any failure returns an empty array, which builtWorkbooks and refused reject before
    // reading.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    // Entries are added in list order, which lets odsOf put mimetype first, where OpenDocument
    // packages place it.
    for (const auto& [name, content] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return {};
        file.write(content);
        file.close();
    }
    // The zip is complete only after close writes its central directory, so bytes must not be
    // returned before this call. An empty part list still yields a non-empty archive, which the
    // empty zip row in refused_data relies on.
    zip.close();
    return bytes;
}

QByteArray odsOf(const QByteArray& table)
{
    // Wraps the given table markup in a minimal content.xml that declares the office, table and
    // text namespaces, so rows supply only the table elements.
    const QByteArray content
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
          "<office:body><office:spreadsheet>"
        + table + "</office:spreadsheet></office:body></office:document-content>";
    // The package holds only mimetype and content.xml, with no manifest.
    return zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

QByteArray xlsxOf(const QByteArray& workbookOptions, const QByteArray& sheetData)
{
    // Builds a two-sheet xlsx whose first sheet, Primo, can be found only by following
    // relationship ids. The relationships list rId8 (Secondo, with a relative target) before rId7
    // (Primo, with an absolute /xl/ target). Reading altro.xml instead would show the wrong sheet,
    // and primo.xml is reached only by resolving the id.
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray relations = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // Shared strings hold Km at index 0 and Data, split over two runs, at index 1. Style index 0
    // is general, 1 uses format 14 (which the rows read as a date), 2 uses [h]:mm, and 3 uses a
    // format whose quoted text only looks like a date. cellStyleXfs also uses 14, so a style-less
    // cell reads as a date only if the wrong list is consulted.
    return zipOf({
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
         "PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
        {"xl/workbook.xml",
         "<workbook " + main + " " + relations + ">" + workbookOptions
             + "<sheets><sheet name=\"Primo\" sheetId=\"1\" r:id=\"rId7\"/>"
               "<sheet name=\"Secondo\" sheetId=\"2\" r:id=\"rId8\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/altro.xml\"/>"
         "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"/xl/worksheets/primo.xml\"/>"
         "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "sharedStrings\" Target=\"testi.xml\"/>"
         "<Relationship Id=\"rId10\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "styles\" Target=\"stili.xml\"/></Relationships>"},
        {"xl/testi.xml", "<sst " + main + "><si><t>Km</t></si><si><r><t>Da</t></r><r><t>ta</t></r></si></sst>"},
        {"xl/stili.xml",
         "<styleSheet " + main
             + "><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"[h]:mm\"/>"
               "<numFmt numFmtId=\"165\" formatCode=\"&quot;giorno &quot;0.00\"/></numFmts>"
               "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
               "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
               "<xf numFmtId=\"165\"/></cellXfs></styleSheet>"},
        {"xl/worksheets/primo.xml", "<worksheet " + main + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
        {"xl/worksheets/altro.xml",
         "<worksheet " + main
             + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>altro foglio</t></is></c>"
               "</row></sheetData></worksheet>"},
    });
}

// The first expected row is the header and the rest are data rows. Likewise, the first entry of
// rows is the header's source row, and each later entry is the sheet row or file line, counted
// from 1, that a data row came from. Containers are copied into QList so QCOMPARE compares like
// types.
void compareTable(const SheetRead& read, const Cells& expected, const QList<int>& rows)
{
    // The error is checked first, so a failed read reports its message instead of a mismatch
    // between empty tables.
    QVERIFY2(!read.error, qPrintable(read.error.message));
    QCOMPARE(read.table.headers, expected.first());
    QCOMPARE(Cells(read.table.rows.begin(), read.table.rows.end()), expected.mid(1));
    QCOMPARE(read.table.headerRow, rows.first());
    QCOMPARE(QList<int>(read.table.sourceRows.begin(), read.table.sourceRows.end()), rows.mid(1));
}

} // namespace

class SheetFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fixtures_data();
    void fixtures();
    void builtWorkbooks_data();
    void builtWorkbooks();
    void refused_data();
    void refused();
    void ourExportReadsBack();
    void htmlTables_data();
    void htmlTables();
    void missingFileCannotBeOpened();
};

void SheetFilesTest::fixtures_data()
{
    // clang-format off
    QTest::addColumn<QString>("file");
    QTest::addColumn<Cells>("expected");
    QTest::addColumn<QList<int>>("rows");

    // The seventh header is empty but kept in place, so the columns after it stay aligned.
    const QStringList vehicleHeaders{"Targa", "Marca", "Modello", "Immatricolazione", "Km percorsi", "Importo polizza", "", "Note"};
    // The CSV as written: its texts, and the lines where its records begin.
    QTest::newRow("vehicles, CSV") << "veicoli.csv" << Cells{
        vehicleHeaders,
        {"AB123CD", "Fiat", "Panda", "15/03/2019", "12500", "1234,50", "", "Città"},
        {"EF456GH", "Iveco", "Iveco", "01/07/2021", "98000", "", "", "Due\nrighe"},
        {"XY000ZZ", "Ford", "Transit", "", "7", "0,5", "", ""},
        {"XY000ZZ", "Ford", "Transit", "", "7", "0,5", "", ""},
    } << QList<int>{1, 2, 3, 6, 7};
    // The workbooks: dates as dates, numbers as numbers, the rows of the sheet.
    const Cells vehicleSheet{
        vehicleHeaders,
        {"AB123CD", "Fiat", "Panda", "15/03/2019", "12500", "1234,5", "", "Città"},
        {"EF456GH", "Iveco", "Iveco", "01/07/2021", "98000", "", "", "Due\nrighe"},
        {"XY000ZZ", "Ford", "Transit", "", "7", "0,5", "", ""},
        {"XY000ZZ", "Ford", "Transit", "", "7", "0,5", "", ""},
    };
    // The workbooks give source rows 1, 2, 3, 5, 6 where the CSV gives 1, 2, 3, 6, 7. The second
    // record's two-line note takes an extra CSV line, and the number missing from each list is a
    // source row that produced no data row. Workbook numbers come from cell values, so 1234,5 here
    // stands for the CSV's 1234,50. The two identical XY000ZZ records are both kept.
    QTest::newRow("vehicles, xlsx") << "veicoli.xlsx" << vehicleSheet << QList<int>{1, 2, 3, 5, 6};
    QTest::newRow("vehicles, ods") << "veicoli.ods" << vehicleSheet << QList<int>{1, 2, 3, 5, 6};
    // Dates formatted as dates (shown month first) and a formula, whose value is read.
    const Cells tripSheet{
        {"Data partenza", "Targa", "Km alla partenza", "Km al rientro", "Km percorsi", "Importo totale", "Viaggio in corso"},
        {"15/03/2024", "AB123CD", "12500", "12630", "130", "45,5", "No"},
        {"02/01/1999", "EF456GH", "98000", "98012", "12", "1234,56", "Sì"},
    };
    // A month-first display in the workbook does not change the output, which is always
    // day/month/year. The value 130 is a formula's stored result.
    QTest::newRow("trips, xlsx") << "viaggi.xlsx" << tripSheet << QList<int>{1, 2, 3};
    QTest::newRow("trips, ods") << "viaggi.ods" << tripSheet << QList<int>{1, 2, 3};
    // clang-format on
}

void SheetFilesTest::fixtures()
{
    QFETCH(QString, file);
    QFETCH(Cells, expected);
    QFETCH(QList<int>, rows);
    compareTable(readSheet(kFixtures + file), expected, rows);
}

// Each row holds the built bytes, the expected header and data rows, and the source row numbers,
// in the form compareTable takes them. In xlsx features, row 1 joins the inline runs Tar and ga,
// leaves out the phonetic X, and takes Km and Data from shared strings. The empty XFD1 does not
// widen the table, which ends at column E because of row 4. Rows 2 and 3 are absent, and the row
// without r becomes row 5, its cells filling A to D in order.
void SheetFilesTest::builtWorkbooks_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    // For ods, several cells come from the typed attribute rather than the shown text. 1.5E3,
    // shown as 1.500, gives 1500; the percentage 0.15 gives 0,15; the date drops its time; the
    // currency gives -1,25. The time and the boolean keep their shown 08:30 and VERO. text:s with
    // c=2 becomes two blanks, the annotation is left out, spans join, and line breaks and
    // paragraphs become newlines.
    QTest::addColumn<Cells>("expected");
    // In ods features, the header comes from table-header-rows, and the spanned Note fills two
    // columns with its covered cell left empty. The twice-repeated row gives sources 2 and 3. The
    // million empty repeated rows produce nothing but advance the count, so the next rows are 1 +
    // 2 + 1000000 + 1 = 1000004 and 1000005. In xlsx escapes, each _xHHHH_ becomes its character,
    // _x005F_ keeps the sequence after it literal, and _x00G1_, not being hex, stays as typed.
    QTest::addColumn<QList<int>>("rows");

    // Repeated, spanned and covered cells; repeated rows, and a run of a
    // million empty ones that costs nothing; values of every type; text
    // blanks, notes; only the first table.
    QTest::newRow("ods features") << odsOf(
        "<table:table table:name=\"Uno\"><table:table-column table:number-columns-repeated=\"1024\"/>"
        "<table:table-header-rows><table:table-row>"
        "<table:table-cell office:value-type=\"string\"><text:p>Targa</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"string\"><text:p>Note</text:p></table:table-cell>"
        "<table:covered-table-cell/>"
        "<table:table-cell office:value-type=\"string\"><text:p>Km</text:p></table:table-cell>"
        "</table:table-row></table:table-header-rows>"
        "<table:table-row table:number-rows-repeated=\"2\">"
        "<table:table-cell office:value-type=\"string\"><text:p>AB<text:s text:c=\"2\"/>1</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"2\" office:value-type=\"string\"><text:p>x</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"float\" office:value=\"1.5E3\"><text:p>1.500</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"16000\"/>"
        "</table:table-row>"
        "<table:table-row-group><table:table-row table:number-rows-repeated=\"1000000\">"
        "<table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row></table:table-row-group>"
        "<table:table-row>"
        "<table:table-cell office:value-type=\"time\" office:time-value=\"PT08H30M00S\"><text:p>08:30</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"><text:p>VERO</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><office:annotation><text:p>nota</text:p></office:annotation>"
        "<text:p>a<text:span>b</text:span><text:line-break/>c</text:p><text:p>d</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"percentage\" office:value=\"0.15\"><text:p>15%</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"date\" office:date-value=\"2024-02-29T10:00:00\"/>"
        "<table:table-cell office:value-type=\"currency\" office:value=\"-1.25\" office:currency=\"EUR\"/>"
        "<table:table-cell office:value-type=\"float\" office:value=\"1.234\"/></table:table-row>"
        "</table:table>"
        "<table:table table:name=\"Due\"><table:table-row><table:table-cell office:value-type=\"string\">"
        "<text:p>altro foglio</text:p></table:table-cell></table:table-row></table:table>")
        << Cells{{"Targa", "Note", "", "Km"},
                 {"AB  1", "x", "x", "1500"},
                 {"AB  1", "x", "x", "1500"},
                 {"08:30", "VERO", "ab\nc\nd", "0,15"},
                 {"29/02/2024", "-1,25", "1,234", ""}}
        << QList<int>{1, 2, 3, 1000004, 1000005};

    // Shared and inline strings (phonetic runs left out), a formula's value,
    // skipped columns and rows, dates of the 1904 system, times, booleans,
    // errors, a number format that only looks like a date in its quotes; the
    // first sheet found through the relationships.
    QTest::newRow("xlsx features") << xlsxOf("<workbookPr date1904=\"1\"/>",
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>Tar</t></r><r><t>ga</t></r><rPh><t>X</t></rPh></is></c>"
        "<c r=\"C1\" t=\"s\"><v>0</v></c><c r=\"D1\" t=\"s\"><v>1</v></c><c r=\"XFD1\"/></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>LOWER(B9)</f><v>ab123cd</v></c><c r=\"C4\"><v>1.25E4</v></c>"
        "<c r=\"D4\" s=\"1\"><v>1.75</v></c><c r=\"E4\" s=\"2\"><v>0.5</v></c></row>"
        "<row><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#DIV/0!</v></c><c s=\"3\"><v>2</v></c><c><f>1/0</f></c></row>")
        << Cells{{"Targa", "", "Km", "Data", ""},
                 {"ab123cd", "", "12500", "02/01/1904", "12:00"},
                 {"VERO", "#DIV/0!", "2", "", ""}}
        << QList<int>{1, 4, 5};
    // Characters XML cannot carry, as Excel escapes them; an escaped escape
    // stays as typed, and what only looks like one is text.
    QTest::newRow("xlsx escapes") << xlsxOf("",
        "<row r=\"1\"><c t=\"inlineStr\"><is><t>Nota_x0031_</t></is></c></row>"
        "<row r=\"2\"><c t=\"inlineStr\"><is><t>x_x0041_y</t></is></c><c t=\"inlineStr\"><is><t>_x005F_x0041_</t></is></c>"
        "<c t=\"inlineStr\"><is><t>_x00G1_</t></is></c><c t=\"inlineStr\"><is><t>a_x0009_b</t></is></c></row>")
        << Cells{{"Nota1", "", "", ""}, {"xAy", "_x0041_", "_x00G1_", "a\tb"}}
        << QList<int>{1, 2};
    // clang-format on
}

void SheetFilesTest::builtWorkbooks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Cells, expected);
    QFETCH(QList<int>, rows);
    // An empty array means zipOf failed, which would otherwise show up as a misleading read error.
    QVERIFY(!bytes.isEmpty());
    compareTable(readSheetBytes(bytes), expected, rows);
}

void SheetFilesTest::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");

    // Returns an empty array when the fixture cannot be opened; refused then fails unless the row
    // expects Empty.
    const auto fixture = [](const char* name) {
        QFile file(kFixtures + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray ods = fixture("veicoli.ods");
    // clang-format off
    QTest::newRow("truncated xlsx") << fixture("viaggi-troncato.xlsx") << int(SheetError::Damaged);
    // Cutting the package in half, or overwriting 64 bytes starting 40 past the first content.xml
    // name, must both report Damaged. The copy is needed because replace works in place and ods is
    // const.
    QTest::newRow("ods cut in the middle") << ods.left(ods.size() / 2) << int(SheetError::Damaged);
    QTest::newRow("ods with its content overwritten") << QByteArray(ods).replace(ods.indexOf("content.xml") + 40, 64, QByteArray(64, 'x'))
                                                 << int(SheetError::Damaged);
    // Files that are not spreadsheets are told apart by their bytes, and the old binary workbook
    // header gets its own OldExcel kind.
    QTest::newRow("PNG picture") << fixture("immagine.png") << int(SheetError::NotSpreadsheet);
    QTest::newRow("PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") << int(SheetError::NotSpreadsheet);
    QTest::newRow("old binary Excel") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10) << int(SheetError::OldExcel);
    // A zip counts as a spreadsheet only by what it holds. A plain text entry, a text-document
    // mimetype or no entries at all give NotSpreadsheet, while a spreadsheet mimetype without
    // content.xml is Damaged.
    QTest::newRow("zip of a text") << zipOf({{"leggimi.txt", "ciao"}}) << int(SheetError::NotSpreadsheet);
    QTest::newRow("zip of a text document") << zipOf({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<x/>"}})
                                            << int(SheetError::NotSpreadsheet);
    QTest::newRow("empty zip") << zipOf({}) << int(SheetError::NotSpreadsheet);
    QTest::newRow("ods without content") << zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}})
                                         << int(SheetError::Damaged);
    // Unbalanced XML inside a valid package is Damaged, and a table with no rows is Empty.
    QTest::newRow("ods of broken XML") << odsOf("<table:table><table:table-row>") << int(SheetError::Damaged);
    QTest::newRow("xlsx of broken XML") << xlsxOf("", "<row><c><v>1</v></row>") << int(SheetError::Damaged);
    QTest::newRow("empty ods") << odsOf("<table:table/>") << int(SheetError::Empty);
    // 2000000 repeated rows with content, 5000 repeated cells with content, or 999999 rows of 1024
    // filled cells are each TooLarge. The million rows of 1024 empty cells in ods features pass,
    // so empty cells do not count toward these limits.
    QTest::newRow("ods row repeated past the limit") << odsOf(
        "<table:table><table:table-row table:number-rows-repeated=\"2000000\"><table:table-cell office:value-type=\"string\">"
        "<text:p>x</text:p></table:table-cell></table:table-row></table:table>") << int(SheetError::TooLarge);
    QTest::newRow("ods cell repeated past the limit") << odsOf(
        "<table:table><table:table-row><table:table-cell table:number-columns-repeated=\"5000\" office:value-type=\"string\">"
        "<text:p>x</text:p></table:table-cell></table:table-row></table:table>") << int(SheetError::TooLarge);
    QTest::newRow("ods full row repeated past the cells") << odsOf(
        "<table:table><table:table-row table:number-rows-repeated=\"999999\"><table:table-cell table:number-columns-repeated=\"1024\" "
        "office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row></table:table>") << int(SheetError::TooLarge);
    // The empty run of 99999999999 cells is more than a 32-bit int holds, and the content cell
    // after it must still be reported as TooLarge.
    QTest::newRow("ods cell after a long empty run") << odsOf(
        "<table:table><table:table-row><table:table-cell table:number-columns-repeated=\"99999999999\"/>"
        "<table:table-cell office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row></table:table>")
        << int(SheetError::TooLarge);
    // A value at column XFD is refused, while the empty XFD1 in xlsx features is not.
    QTest::newRow("xlsx cell far to the right") << xlsxOf("", "<row r=\"1\"><c r=\"XFD1\" t=\"inlineStr\"><is><t>x</t></is></c></row>")
                                                << int(SheetError::TooLarge);
    // HTML is read only when it contains a table. An empty byte array is Empty, the one kind that
    // may come with no bytes.
    QTest::newRow("HTML without a table") << QByteArray("<html><body>niente</body></html>") << int(SheetError::NotSpreadsheet);
    QTest::newRow("empty file") << QByteArray() << int(SheetError::Empty);
    // clang-format on
}

void SheetFilesTest::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    // Keeps a fixture that failed to load from passing as a refusal.
    QVERIFY(!bytes.isEmpty() || kind == SheetError::Empty);
    const SheetRead read = readSheetBytes(bytes);
    QCOMPARE(int(read.error.kind), kind);
    // Every refusal must carry a message that starts with Attenzione: and must leave no headers.
    QVERIFY2(read.error.message.startsWith(u"Attenzione: "), qPrintable(read.error.message));
    QVERIFY(read.table.headers.isEmpty());
}

void SheetFilesTest::ourExportReadsBack()
{
    // What the export writes, escapes and code page included, reads back as its texts.
    spreadsheet::Sheet sheet{QStringLiteral("Parco Automezzi"),
                             {{QStringLiteral("Targa"), 200},
                              {QStringLiteral("Compatibilità ambientale"), 250},
                              {QStringLiteral("Note & <altro>"), 400}}};
    // The rows check the round trip: markup and quotes in text, a leading zero, a text that looks
    // like a formula, a double blank, and accented and euro characters must all come back as
    // typed.
    const Cells rows{{"AB123CD", "Euro 6", "<b>grassetto</b> & \"virgolette\""},
                     {"0612345678", "", "=1+1"},
                     {"", "", ""},
                     {"EF456GH", "è €", "a  b"}};
    // The column titles become the header row. The all-empty third row is dropped, which is why
    // the source rows skip 4.
    const QByteArray document = spreadsheet::document(sheet, spreadsheet::TextRows(rows));
    compareTable(readSheetBytes(document),
                 Cells{{"Targa", "Compatibilità ambientale", "Note & <altro>"}, rows[0], rows[1], rows[3]},
                 QList<int>{1, 2, 3, 5});
}

void SheetFilesTest::htmlTables_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Cells>("expected");

    // The commented-out table in the head is ignored. Uppercase tags, TH header cells and COLSPAN
    // are read, and br becomes a newline. Named, decimal and hexadecimal entities are decoded,
    // while an unknown one stays as typed. Inline tags are dropped, cells without closing tags
    // still split, and only the first table is read.
    QTest::newRow("another program's table") << QByteArray(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><!-- <table><tr><td>no</td></tr></table> --></head><body>"
        "<TABLE border=1><TR><TH>A</TH><TH COLSPAN=\"2\">B</TH><TH>C</TH></TR>\n"
        "<tr><td>1<br>2</td><td>&euro;&#8364;&#x20ac;&amp;&nbsp;x&unknown;</td><td>Citt\xC3\xA0</td><td><b>y</b></td></tr>"
        "<tr><td>no closing tags<td>z</table><table><tr><td>second table</td></tr></table>")
        << Cells{{"A", "B", "", "C"}, {"1\n2", "€€€& x&unknown;", "Città", "y"}, {"no closing tags", "z"}};
    // With no charset declared and bytes that are not valid UTF-8, the text is read as
    // Windows-1252.
    QTest::newRow("a bare table, Windows-1252") << QByteArray("<table><tr><td>Citt\xE0</td></tr><tr><td>\x80</td></tr></table>")
        << Cells{{"Città"}, {"€"}};
    // clang-format on
}

void SheetFilesTest::htmlTables()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Cells, expected);
    const SheetRead read = readSheetBytes(bytes);
    QVERIFY2(!read.error, qPrintable(read.error.message));
    QCOMPARE(read.table.headers, expected.first());
    // Data rows may be shorter than the table, as the third row is, so expected rows are padded
    // with empty strings to the column count. Headers are compared before this padding and must
    // match exactly.
    for (QStringList& row : expected)
        row.resize(read.table.columns());
    QCOMPARE(Cells(read.table.rows.begin(), read.table.rows.end()), expected.mid(1));
}

void SheetFilesTest::missingFileCannotBeOpened()
{
    // A path that does not exist gives CannotOpen, and the message must contain the file name in
    // quotes.
    const SheetRead read = readSheet(kFixtures + QStringLiteral("non-esiste.csv"));
    QCOMPARE(read.error.kind, SheetError::CannotOpen);
    QVERIFY2(read.error.message.contains(u"\"non-esiste.csv\""), qPrintable(read.error.message));
}

#include "SheetFilesTest.moc"

ROTA_TEST_APPLESS(SheetFilesTest);
