// The workbook writer: the typed cell of a field's text, the escaping of
// texts Excel would read as escapes, the frozen header row and the
// autofilter, and the failures that must leave no half file behind.

#include "transfer/core/XlsxWriter.h"

#include "FileSizeLimit.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip.h>
#include <quazipfile.h>

using namespace xlsx;
using spreadsheet::CellKind;

// Both enums travel through QTest data columns and QFETCH, so they must be registered as
// metatypes.
Q_DECLARE_METATYPE(spreadsheet::CellKind)
Q_DECLARE_METATYPE(xlsx::Cell::Type)

namespace {

// Returns the bytes of one entry of the zip at path, such as a sheet's XML. An archive that won't
// open, a missing entry or an unreadable entry each give an empty array, so a later contains()
// check fails instead of the test crashing.
QByteArray part(const QString& path, const QString& name)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return {};
    QuaZipFile file(&zip);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives "(missing)" for a file that cannot be opened, so comparing it with the expected old
// contents fails on a visible value instead of on an empty array.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Two sheets, the first with two columns and the second with one; the tests add rows to index 0
// and 1 of this list.
const QList<Sheet> kSheets{
    {QStringLiteral("Primo"), {{QStringLiteral("Testo"), 200}, {QStringLiteral("Litri"), 100}}},
    {QStringLiteral("Secondo"), {{QStringLiteral("Data"), 120}}},
};

} // namespace

class TestXlsxWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cellOfAFieldsText_data()
    {
        QTest::addColumn<CellKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Cell::Type>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format"); // for a text cell: the text
        // Short aliases keep each data row on one line; the expected value and format are compared
        // only for number and date cells.
        const auto N = Cell::Type::Number;
        const auto D = Cell::Type::Date;
        const auto T = Cell::Type::Text;
        const auto B = Cell::Type::Blank;
        const auto num = CellKind::Number;
        const auto date = CellKind::Date;
        const auto text = CellKind::Text;
        // clang-format off
        QTest::newRow("amount with thousands") << num << "1.234,50" << N << 1234.5 << "#,##0.00";
        // A number column's text is Italian style, with dot groups of three and a comma decimal,
        // and the format keeps the decimals written: "32,5" has one, so "0.0"; a dot group adds
        // "#,##0", as "1.234,50" gives 1234.5 with "#,##0.00".
        QTest::newRow("litres, one decimal") << num << "32,5" << N << 32.5 << "0.0";
        QTest::newRow("trip amount, four places") << num << "12,3456" << N << 12.3456 << "0.0000";
        QTest::newRow("whole") << num << "450" << N << 450.0 << "0";
        QTest::newRow("negative") << num << "-150" << N << -150.0 << "0";
        QTest::newRow("zero") << num << "0" << N << 0.0 << "0";
        QTest::newRow("zero amount") << num << "0,00" << N << 0.0 << "0.00";
        // "45.000" has a dot group and no comma, so it is forty-five thousand with "#,##0", not
        // forty-five with three decimals.
        QTest::newRow("kilometres with a dot") << num << "45.000" << N << 45000.0 << "#,##0";
        QTest::newRow("two groups") << num << "1.234.567,1" << N << 1234567.1 << "#,##0.0";
        // Fifteen digits still become a number; sixteen, below, stay text, past the fifteen
        // significant digits a spreadsheet number keeps.
        QTest::newRow("fifteen digits") << num << "123456789012345" << N << 123456789012345.0 << "0";
        // Blanks around the text are dropped before it is parsed.
        QTest::newRow("blanks around") << num << "  32,5 " << N << 32.5 << "0.0";
        // From here each text a number parse could misread stays text, unchanged: a leading zero,
        // a group of the wrong size, a lone or doubled comma, a plus sign, minus zero or a unit.
        QTest::newRow("leading zero") << num << "007" << T << 0.0 << "007";
        QTest::newRow("group of two") << num << "12.34" << T << 0.0 << "12.34";
        QTest::newRow("first group of four") << num << "1234.500" << T << 0.0 << "1234.500";
        QTest::newRow("group after a zero") << num << "0.123" << T << 0.0 << "0.123";
        QTest::newRow("comma, no decimals") << num << "5," << T << 0.0 << "5,";
        QTest::newRow("comma, no whole") << num << ",5" << T << 0.0 << ",5";
        QTest::newRow("two commas") << num << "1,5,0" << T << 0.0 << "1,5,0";
        QTest::newRow("minus zero") << num << "-0" << T << 0.0 << "-0";
        QTest::newRow("plus") << num << "+5" << T << 0.0 << "+5";
        QTest::newRow("unit") << num << "3.500 kg" << T << 0.0 << "3.500 kg";
        QTest::newRow("sixteen digits") << num << "1234567890123456" << T << 0.0 << "1234567890123456";
        // A text of blanks gives a blank cell; its value and format are then not checked.
        QTest::newRow("blank number") << num << "   " << B << 0.0 << "";
        // A date is dd/mm/yyyy with two-digit day and month and becomes the spreadsheet's day
        // serial: 10/11/2024 is 45606.
        QTest::newRow("date") << date << "10/11/2024" << D << 45606.0 << "dd/mm/yyyy";
        // 1 March 1900 is the earliest day the table expects as a date, serial 61; 28 February
        // 1900 stays text.
        QTest::newRow("first of March 1900") << date << "01/03/1900" << D << 61.0 << "dd/mm/yyyy";
        QTest::newRow("February 1900") << date << "28/02/1900" << T << 0.0 << "28/02/1900";
        // An impossible day, a one-digit day or month, or a missing day leaves the text as it is.
        QTest::newRow("no such day") << date << "29/02/2023" << T << 0.0 << "29/02/2023";
        QTest::newRow("short date") << date << "5/3/2024" << T << 0.0 << "5/3/2024";
        QTest::newRow("month and year") << date << "03/2019" << T << 0.0 << "03/2019";
        QTest::newRow("blank date") << date << "" << B << 0.0 << "";
        // A text column never converts: a formula-looking text, a phone number with its leading
        // zero and a plain number all stay text.
        QTest::newRow("formula text") << text << "=1+1" << T << 0.0 << "=1+1";
        QTest::newRow("digits of a text column") << text << "0612345678" << T << 0.0 << "0612345678";
        QTest::newRow("number in a text column") << text << "12" << T << 0.0 << "12";
        // clang-format on
    }
    // For a text cell the expected text sits in the format column; for a blank cell only the type
    // is compared.
    void cellOfAFieldsText()
    {
        QFETCH(CellKind, kind);
        QFETCH(QString, text);
        QFETCH(Cell::Type, type);
        QFETCH(double, value);
        QFETCH(QString, format);
        const Cell cell = cellOf(kind, text);
        QCOMPARE(cell.type, type);
        if (type == Cell::Type::Text) {
            QCOMPARE(cell.text, format);
        } else if (type != Cell::Type::Blank) {
            QCOMPARE(cell.value, value);
            QCOMPARE(cell.format, format);
        }
    }

    // Excel reads text of the _xHHHH_ form as an escaped character, so the writer escapes the
    // leading underscore as _x005F_ and the text comes back literally.
    void excelEscapesAreEscaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // clang-format off
        QTest::newRow("escape") << "_x0041_" << "_x005F_x0041_";
        // The x may be upper case and the hex digits may be of either case.
        QTest::newRow("upper case, hex letters") << "_X00eF_" << "_x005F_X00eF_";
        // Every match in a text is escaped, not just the first.
        QTest::newRow("two in a text") << "a_x0041_b_x000D_" << "a_x005F_x0041_b_x005F_x000D_";
        // Three digits, a missing closing underscore or a digit that is not hex makes no escape,
        // and the text is written unchanged.
        QTest::newRow("three digits") << "_x004_" << "_x004_";
        QTest::newRow("no closing underscore") << "_x0041" << "_x0041";
        QTest::newRow("not hex") << "_x00G1_" << "_x00G1_";
        QTest::newRow("plain") << "Rossi_Mario" << "Rossi_Mario";
        // clang-format on
    }
    void excelEscapesAreEscaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(escapedText(text), written);
    }

    // Each sheet: its header row frozen, the autofilter over the header and
    // every row, texts as strings and never formulas.
    void headerRowIsFrozenAndFiltered()
    {
        // The writer sits in a scope so it is destroyed before the file is read back; commit() is
        // what places the workbook at path.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prova.xlsx"));
        {
            Writer writer(path, kSheets);
            // The formula-looking text must be written as an inline string, never as a formula.
            QVERIFY(writer.addRow(0, {cellOf(CellKind::Text, u"=1+1"), cellOf(CellKind::Number, u"32,5")}));
            QVERIFY(writer.addRow(0, {cellOf(CellKind::Text, u"b")}));
            QVERIFY(writer.commit());
        }
        const QByteArray first = part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QByteArray second = part(path, QStringLiteral("xl/worksheets/sheet2.xml"));
        // Both sheets freeze the first row, even the one holding only a header: the pane splits
        // below row 1 and scrolling starts at A2.
        for (const QByteArray& sheet : {first, second})
            QVERIFY2(
                sheet.contains("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
                sheet.constData());
        // The first sheet holds a header and two rows over two columns, so its filter spans A1:B3.
        QVERIFY(first.contains("<autoFilter ref=\"A1:B3\"/>"));
        // The second sheet has only its one-column header, and either form of that single-cell
        // range is accepted.
        QVERIFY(second.contains("<autoFilter ref=\"A1\"/>") || second.contains("<autoFilter ref=\"A1:A1\"/>"));
        QVERIFY(first.contains("<is><t>=1+1</t></is>"));
        QVERIFY(!first.contains("<f>"));
        QVERIFY(part(path, QStringLiteral("xl/workbook.xml")).contains("<sheet name=\"Secondo\""));
        // Only the workbook is left in the folder, so no temporary file outlives a successful
        // commit.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("prova.xlsx")});
    }

    // A sheet that fills up goes on in sheets of its own, each with the header.
    void fullSheetGoesOnInASheetOfItsOwn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prova.xlsx"));
        {
            // The third argument caps the rows of a sheet, header included.
            Writer writer(path, kSheets, 3); // the header and two rows
            // Five rows on sheet 0 at two per sheet: a and b fill Primo, c and d go to Primo (2),
            // and e to Primo (3).
            for (const char* text : {"a", "b", "c", "d", "e"})
                QVERIFY(writer.addRow(0, {cellOf(CellKind::Text, QString::fromLatin1(text))}));
            // One row on the second sheet keeps it from being empty; it is not checked below.
            QVERIFY(writer.addRow(1, {cellOf(CellKind::Date, u"10/11/2024")}));
            QVERIFY(writer.commit());
        }
        const QByteArray book = part(path, QStringLiteral("xl/workbook.xml"));
        // Each search starts where the previous name was found, so the loop also checks the order:
        // the overflow sheets come after Secondo.
        qsizetype at = 0;
        for (const char* name : {"Primo", "Secondo", "Primo (2)", "Primo (3)"}) {
            at = book.indexOf("<sheet name=\"" + QByteArray(name) + "\"", at);
            QVERIFY2(at >= 0, name);
        }
        // clang-format off
        const QList<QPair<QString, QList<QByteArray>>> rows{
            {"sheet1.xml", {"<t>Testo</t>", "<t>a</t>", "<t>b</t>"}},
            {"sheet3.xml", {"<t>Testo</t>", "<t>c</t>", "<t>d</t>"}},
            {"sheet4.xml", {"<t>Testo</t>", "<t>e</t>"}},
        };
        // clang-format on
        for (const auto& [name, texts] : rows) {
            // Sheet files follow the workbook order: sheet2.xml is Secondo, so Primo continues in
            // sheet3.xml and sheet4.xml.
            const QByteArray sheet = part(path, QStringLiteral("xl/worksheets/") + name);
            // Counting row elements checks that each sheet holds its header plus only its own data
            // rows.
            QCOMPARE(sheet.count("<row "), texts.size());
            for (const QByteArray& text : texts)
                QVERIFY2(sheet.contains(text), qPrintable(name + u' ' + QString::fromLatin1(text)));
            QVERIFY(sheet.contains("state=\"frozen\""));
        }
    }

    // A workbook that cannot be written whole leaves the old file as it was
    // and nothing else in the folder.
    void failedWriteLeavesNoHalfFile_data()
    {
        // Each case makes commit() fail differently: a file that grows past a size limit, a path
        // naming a folder, or a parent folder that does not exist.
        QTest::addColumn<QString>("failure");
        // clang-format off
        QTest::newRow("disk full part way") << "full";
        QTest::newRow("name taken by a folder") << "folder";
        QTest::newRow("folder missing") << "missing";
        // clang-format on
    }
    void failedWriteLeavesNoHalfFile()
    {
        QFETCH(QString, failure);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("Viaggi.xlsx"));
        // Only the "full" case writes this old file; the other two have none to keep.
        const QByteArray old = "il vecchio file";
        if (failure == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Viaggi.xlsx")));
        } else if (failure == u"missing") {
            path = dir.filePath(QStringLiteral("manca/Viaggi.xlsx"));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // 5000 rows of text go far past the 16 KiB limit below, so the write fails part way.
        // addRow's result is ignored and only commit()'s result is returned.
        const auto writeMany = [&path] {
            Writer writer(path, kSheets);
            for (int i = 0; i < 5000; ++i)
                writer.addRow(0,
                              {cellOf(CellKind::Text, QStringLiteral("riga %1 di un testo qualsiasi").arg(i)),
                               cellOf(CellKind::Number, QString::number(i))});
            return writer.commit();
        };
        if (failure == u"full") {
#ifdef ROTA_HAS_FILE_SIZE_LIMIT
            // The limit lasts for this scope, so it covers the whole write and commit and ends
            // before the old file is read back.
            FileSizeLimit limit(16 * 1024);
            QVERIFY(!writeMany());
#else
            // Where no size limit can be set, the disk-full case is skipped, not passed.
            QSKIP("no file size limit on this system");
#endif
        } else {
            QVERIFY(!writeMany());
        }
        // After the failed replace the old contents must be intact, byte for byte.
        if (failure == u"full")
            QCOMPARE(readAll(path), old);
        // The folder holds only what it held before: the old file, the folder of that name, or
        // nothing when the parent was missing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 failure == u"missing" ? QStringList() : QStringList{QStringLiteral("Viaggi.xlsx")});
    }

    void committedWorkbookReplacesTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Viaggi.xlsx"));
        // The second commit goes to a path that already holds a workbook and must replace it.
        for (const QString& text : {QStringLiteral("prima"), QStringLiteral("seconda")}) {
            Writer writer(path, kSheets);
            QVERIFY(writer.addRow(0, {cellOf(CellKind::Text, text)}));
            QVERIFY(writer.commit());
        }
        // The first sheet holds the second text, so the old workbook was replaced, not kept.
        QVERIFY(part(path, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<t>seconda</t>"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("Viaggi.xlsx")});
    }
};

ROTA_TEST_APPLESS(TestXlsxWriter);

#include "XlsxWriterTest.moc"
