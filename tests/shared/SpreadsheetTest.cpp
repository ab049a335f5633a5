/*
 * Checks the spreadsheet namespace. document() turns a Sheet and its TextRows into an HTML table,
 * with a header row followed by one row per record. valueAttributes gives number and date cells a
 * stored value and a display format, while every other cell stays text. write() streams the same
 * bytes to a QIODevice in pieces and reports progress after each one. save() writes a file and
 * replaces an existing one only when the new document is whole. The helpers slice out the data
 * rows, read files back and stand in for a device that fills up.
 */
#include "FileSizeLimit.h"

#include "TestMain.h"
#include "shared/core/Spreadsheet.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

using namespace spreadsheet;

Q_DECLARE_METATYPE(spreadsheet::CellKind)

namespace {

// The opening tag every text data cell carries; the expected rows are built from it.
const QByteArray kCell = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";

Sheet oneColumn()
{
    // One text column titled "Testo", 120 wide, on a sheet named "Foglio".
    return Sheet{QStringLiteral("Foglio"), {{QStringLiteral("Testo"), 120}}};
}

// The data rows of a document: what lies between the header row and the end.
QByteArray dataRows(const QByteArray& document)
{
    // The first "</tr>" closes the header row, and 5 is its length, so `start` is the first byte
    // of the first data row; `end` stops before the closing table tag.
    const qsizetype start = document.indexOf("</tr>") + 5;
    const qsizetype end = document.lastIndexOf("</table>");
    return document.mid(start, end - start);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A missing file reads as a marker text, so a comparison fails with a readable value instead
    // of an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A device that takes `room` bytes and then refuses every write.
class FullDevice final : public QIODevice {
public:
    // Opens itself write-only at once, so writes reach writeData without the caller opening it.
    explicit FullDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A write larger than the room left is refused whole, never taken in part. With room 100, a
    // write of 60 takes it to 40, and a following write of 60 returns -1.
    qint64 writeData(const char*, qint64 length) override
    {
        if (length > room_)
            return -1;
        room_ -= length;
        return length;
    }

private:
    qint64 room_;
};

} // namespace

// The spreadsheet document: escaping, text format, code page, writing pieces
// and replacing the file only when it is whole.
class TestSpreadsheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dataCellIsTheFieldsExactText_data()
    {
        // clang-format off
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("written");
        // The four markup characters <, >, & and " are written as entities.
        QTest::newRow("markup and quotes") << QStringLiteral("<b>&\"x\"") << QByteArray("&lt;b&gt;&amp;&quot;x&quot;");
        // An existing entity is escaped again, so the cell shows "&amp;" literally.
        QTest::newRow("an entity stays text") << QStringLiteral("&amp;") << QByteArray("&amp;amp;");
        // Formula-like text and leading zeros are written unchanged; the Calc test below shows
        // both arriving as strings.
        QTest::newRow("formula") << QStringLiteral("=1+1") << QByteArray("=1+1");
        QTest::newRow("leading zero") << QStringLiteral("0612345678") << QByteArray("0612345678");
        // Text is written in a single-byte code page: each accented letter or euro sign becomes
        // one byte.
        QTest::newRow("accented letter") << QStringLiteral("città") << QByteArray("citt\xE0");
        QTest::newRow("euro sign") << QStringLiteral("10 €") << QByteArray("10 \x80");
        QTest::newRow("outside the code page") << QStringLiteral("Ω漢") << QByteArray("??");
        // Blanks and tabs around the field are trimmed.
        QTest::newRow("blanks around") << QStringLiteral("  Roma \t") << QByteArray("Roma");
        QTest::newRow("empty") << QString() << QByteArray();
        // clang-format on
    }
    void dataCellIsTheFieldsExactText()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, written);
        const QByteArray doc = document(oneColumn(), TextRows({{field}}));
        QCOMPARE(dataRows(doc), "<tr>" + kCell + written + "</td></tr>");
    }

    void valueAttributes_data()
    {
        // clang-format off
        QTest::addColumn<CellKind>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("attributes");
        const CellKind number = CellKind::Number;
        const CellKind date = CellKind::Date;
        // A comma decimal becomes a point in sdval. The format depends on the decimals: none gives
        // "0", exactly two give "0,00", any other count gives "Standard"; "30,50" keeps its
        // trailing zero that way.
        QTest::newRow("whole number") << number << QByteArray("1242") << QByteArray(" sdval=\"1242\" sdnum=\"1033;1040;0\"");
        QTest::newRow("litres") << number << QByteArray("32,5") << QByteArray(" sdval=\"32.5\" sdnum=\"1033;1040;Standard\"");
        QTest::newRow("amount keeps its decimals")
            << number << QByteArray("30,50") << QByteArray(" sdval=\"30.50\" sdnum=\"1033;1040;0,00\"");
        QTest::newRow("four places") << number << QByteArray("12,3456")
                                     << QByteArray(" sdval=\"12.3456\" sdnum=\"1033;1040;Standard\"");
        QTest::newRow("below one") << number << QByteArray("0,25") << QByteArray(" sdval=\"0.25\" sdnum=\"1033;1040;0,00\"");
        QTest::newRow("zero") << number << QByteArray("0") << QByteArray(" sdval=\"0\" sdnum=\"1033;1040;0\"");
        QTest::newRow("negative distance") << number << QByteArray("-150") << QByteArray(" sdval=\"-150\" sdnum=\"1033;1040;0\"");
        QTest::newRow("fifteen digits") << number << QByteArray("123456789012,345")
                                        << QByteArray(" sdval=\"123456789012.345\" sdnum=\"1033;1040;Standard\"");
        // Texts that would not show as they are, or are no numbers: text cells.
        QTest::newRow("one decimal, a zero") << number << QByteArray("32,0") << QByteArray();
        QTest::newRow("three decimals, a zero last") << number << QByteArray("1,230") << QByteArray();
        // Leading zeros, thousands points, stray or repeated commas, signs other than '-',
        // exponents, units and more than fifteen digits all leave the cell as text.
        QTest::newRow("leading zero") << number << QByteArray("007") << QByteArray();
        QTest::newRow("thousands point") << number << QByteArray("45.000") << QByteArray();
        QTest::newRow("bare comma") << number << QByteArray("32,") << QByteArray();
        QTest::newRow("comma first") << number << QByteArray(",5") << QByteArray();
        QTest::newRow("two commas") << number << QByteArray("1,2,3") << QByteArray();
        QTest::newRow("plus sign") << number << QByteArray("+5") << QByteArray();
        QTest::newRow("exponent") << number << QByteArray("1E5") << QByteArray();
        QTest::newRow("sixteen digits") << number << QByteArray("1234567890123456") << QByteArray();
        QTest::newRow("unit") << number << QByteArray("51 kW") << QByteArray();
        QTest::newRow("empty number") << number << QByteArray() << QByteArray();
        // Dates must be DD/MM/YYYY with two-digit day and month. The stored value is a day count:
        // 2 for 01/01/1900, 45351 for 29/02/2024 and 45628 for 02/12/2024.
        QTest::newRow("date") << date << QByteArray("02/12/2024") << QByteArray(" sdval=\"45628\" sdnum=\"1033;1040;GG/MM/AAAA\"");
        QTest::newRow("leap day") << date << QByteArray("29/02/2024") << QByteArray(" sdval=\"45351\" sdnum=\"1033;1040;GG/MM/AAAA\"");
        QTest::newRow("first of 1900") << date << QByteArray("01/01/1900") << QByteArray(" sdval=\"2\" sdnum=\"1033;1040;GG/MM/AAAA\"");
        // Impossible days, years before 1900 and shortened forms get no attributes and stay text.
        QTest::newRow("no such day") << date << QByteArray("31/02/2024") << QByteArray();
        QTest::newRow("before 1900") << date << QByteArray("31/12/1899") << QByteArray();
        QTest::newRow("month and year") << date << QByteArray("03/2019") << QByteArray();
        QTest::newRow("one-digit day") << date << QByteArray("2/12/2024") << QByteArray();
        QTest::newRow("empty date") << date << QByteArray() << QByteArray();
        // A Text column never gets value attributes, even for a number-shaped text.
        QTest::newRow("a text column stays text") << CellKind::Text << QByteArray("32,5") << QByteArray();
        // clang-format on
    }
    void valueAttributes()
    {
        QFETCH(CellKind, kind);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, attributes);
        QCOMPARE(spreadsheet::valueAttributes(kind, text), attributes);
    }

    void numberAndDateCellsShowTheFieldsText()
    {
        // Number and date columns mixed with a text column, with one valid and one invalid value
        // each.
        const Sheet sheet{QStringLiteral("Foglio"),
                          {{QStringLiteral("Litri"), 100, CellKind::Number},
                           {QStringLiteral("Data"), 100, CellKind::Date},
                           {QStringLiteral("Targa"), 100}}};
        // The first row's values are trimmed and get attributes in place of the text format. In
        // the second row "45.000" and 31/02 fall back to plain text cells, and the empty field
        // gives an empty cell.
        const QByteArray doc
            = document(sheet,
                       TextRows({{QStringLiteral(" 32,5 "), QStringLiteral("02/12/2024"), QStringLiteral("1234")},
                                 {QStringLiteral("45.000"), QStringLiteral("31/02/2024"), QString()}}));
        QCOMPARE(dataRows(doc),
                 "<tr><td style=\"text-align: left;\" sdval=\"32.5\" sdnum=\"1033;1040;Standard\">32,5</td>"
                 "<td style=\"text-align: left;\" sdval=\"45628\" sdnum=\"1033;1040;GG/MM/AAAA\">02/12/2024</td>"
                     + kCell + "1234</td></tr><tr>" + kCell + "45.000</td>" + kCell + "31/02/2024</td>" + kCell
                     + "</td></tr>");
    }

    // LibreOffice Calc, as the user opens the file: the numbers and dates
    // arrive as values shown with the program's own text; the other cells
    // as their exact text.
    void calcReadsNumbersAndDates()
    {
        // The round trip through Calc runs only where soffice is on the PATH.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: the document is not opened in Calc");
        const Sheet sheet{QStringLiteral("Registro Viaggi"),
                          {{QStringLiteral("Data partenza"), 200, CellKind::Date},
                           {QStringLiteral("Tot. litri"), 200, CellKind::Number},
                           {QStringLiteral("Importo totale"), 200, CellKind::Number},
                           {QStringLiteral("Km percorsi"), 200, CellKind::Number},
                           {QStringLiteral("Targa"), 200}}};
        const QList<QStringList> rows{
            {"10/11/2024", "32,5", "48,75", "450", "0612345678"},
            {"02/12/2024", "40,25", "60,40", "-150", "AB123CD"},
            {"03/11/2024", "007", "12,3456", "45.000", "=1+1"},
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("Viaggi.xls"));
        QVERIFY(save(file, sheet, TextRows(rows)));

        QProcess calc;
        calc.setProcessChannelMode(QProcess::MergedChannels);
        // Calc converts the file headless to a flat ODS in the same folder, using a fresh profile
        // inside the temporary folder and without restoring any earlier session.
        calc.start(soffice,
                   {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                    QStringLiteral("-env:UserInstallation=")
                        + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profilo"))).toString(),
                    QStringLiteral("--convert-to"), QStringLiteral("fods"), QStringLiteral("--outdir"), dir.path(),
                    file});
        // Allows up to five minutes (300000 ms) for the conversion.
        QVERIFY(calc.waitForFinished(300000));
        QCOMPARE(calc.exitCode(), 0);

        // Each cell of the converted sheet: its type, its value and its text.
        QFile converted(dir.filePath(QStringLiteral("Viaggi.fods")));
        // If no converted file appears, Calc's merged output becomes the failure message.
        QVERIFY2(converted.open(QIODevice::ReadOnly), qPrintable(QString::fromLocal8Bit(calc.readAll())));
        QXmlStreamReader xml(&converted);
        QList<QStringList> cells; // type, value, text
        while (!xml.atEnd()) {
            xml.readNext();
            // For each table-cell the reader takes its type and value, taking dates from
            // date-value, plus the text joined from its paragraphs.
            if (xml.isStartElement() && xml.name() == u"table-cell") {
                const QXmlStreamAttributes a = xml.attributes();
                const QString type = a.value(QLatin1String("office:value-type")).toString();
                const QString value = type == u"date" ? a.value(QLatin1String("office:date-value")).toString()
                                                      : a.value(QLatin1String("office:value")).toString();
                const int repeated = a.value(QLatin1String("table:number-columns-repeated")).toInt();
                QString text;
                while (!(xml.isEndElement() && xml.name() == u"table-cell") && !xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"p")
                        text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                }
                // A cell with number-columns-repeated is expanded into that many entries, and
                // untyped cells, such as trailing padding, are skipped.
                for (int i = 0; i < std::max(1, repeated) && !type.isEmpty(); ++i)
                    cells.append({type, value, text});
            }
        }
        QVERIFY(!xml.hasError());
        // The header comes first as strings. Dates arrive as ISO values, numbers as floats that
        // keep the typed text ("60,40" is stored as 60.4), and the rejected values stay strings.
        const QList<QStringList> expected{
            {"string", "", "Data partenza"},
            {"string", "", "Tot. litri"},
            {"string", "", "Importo totale"},
            {"string", "", "Km percorsi"},
            {"string", "", "Targa"},

            {"date", "2024-11-10", "10/11/2024"},
            {"float", "32.5", "32,5"},
            {"float", "48.75", "48,75"},
            {"float", "450", "450"},
            {"string", "", "0612345678"},

            {"date", "2024-12-02", "02/12/2024"},
            {"float", "40.25", "40,25"},
            {"float", "60.4", "60,40"},
            {"float", "-150", "-150"},
            {"string", "", "AB123CD"},

            {"date", "2024-11-03", "03/11/2024"},
            {"string", "", "007"},
            {"float", "12.3456", "12,3456"},
            {"string", "", "45.000"},
            {"string", "", "=1+1"},
        };
        QCOMPARE(cells, expected);
    }

    void documentIsOneLineWithoutByteOrderMark()
    {
        // The first field holds a CR LF pair and the second an accented letter.
        const QByteArray doc = document(oneColumn(), TextRows({{QStringLiteral("a\r\nb")}, {QStringLiteral("è")}}));
        QVERIFY(doc.startsWith("<html xmlns:o="));
        QVERIFY(doc.endsWith("</table></body></html>"));
        // The line break inside a field is the field's own; the document adds none.
        QCOMPARE(doc.count('\n'), 1);
        QCOMPARE(doc.count('\r'), 1);
        QVERIFY(doc.contains(kCell + "\xE8</td>"));
    }

    void headerCellsKeepTheirFormAndAreEscapedToo()
    {
        // The sheet name is escaped inside x:Name; each header cell is bold, carries its column
        // width and is escaped like data.
        const Sheet sheet{QStringLiteral("A&B"), {{QStringLiteral("Targa"), 200}, {QStringLiteral("<x>"), 7}}};
        // With no rows the table holds only the header row.
        const QByteArray doc = document(sheet, TextRows({}));
        QVERIFY(doc.contains("<x:Name>A&amp;B</x:Name>"));
        QVERIFY(doc.contains("<table x:str><tr>"
                             "<td style=\"text-align: left; font-weight: bold;\" width=200>Targa</td>"
                             "<td style=\"text-align: left; font-weight: bold;\" width=7>&lt;x&gt;</td>"
                             "</tr></table>"));
    }

    void largeDocumentIsWrittenInPiecesAlike()
    {
        QList<QStringList> rows;
        // 40000 rows make a document over 2 MiB, so write() has to go through several pieces; the
        // streamed bytes must equal document() exactly.
        for (int i = 0; i < 40000; ++i)
            rows.append({QStringLiteral("riga %1 <&>").arg(i)});
        const TextRows text(rows);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(write(buffer, oneColumn(), text));
        QVERIFY(buffer.data().size() > 2 * 1024 * 1024);
        QCOMPARE(buffer.data(), document(oneColumn(), text));
    }

    // The fraction of the rows written, told after each piece: rising to 1
    // when every piece is written, stopping short of it when a write fails.
    void writeTellsHowFarItIs_data()
    {
        // clang-format off
        QTest::addColumn<int>("thirds"); // of the document the device takes
        QTest::addColumn<bool>("written");
        QTest::newRow("whole document") << 3 << true;
        QTest::newRow("refused after two pieces") << 2 << false;
        // clang-format on
    }
    void writeTellsHowFarItIs()
    {
        QFETCH(int, thirds);
        QFETCH(bool, written);
        QList<QStringList> rows;
        for (int i = 0; i < 40000; ++i)
            rows.append({QStringLiteral("riga %1 <&>").arg(i)});
        const TextRows text(rows);
        const qint64 size = document(oneColumn(), text).size();
        // The room is thirds × size / 3: 3 takes the whole document and 2 refuses a piece past two
        // thirds. A 3000000-byte document gives 2000000 bytes of room.
        FullDevice device(thirds * size / 3);
        QList<double> told;
        // Every reported fraction is recorded; there must be at least two, strictly rising, the
        // first above zero, and ending at 1.0 only when every piece was written.
        QCOMPARE(write(device, oneColumn(), text, [&](double f) { told << f; }), written);
        QVERIFY2(told.size() >= 2, qPrintable(QString::number(told.size())));
        for (qsizetype i = 1; i < told.size(); ++i)
            QVERIFY(told[i] > told[i - 1]);
        QVERIFY(told.first() > 0);
        if (written)
            QCOMPARE(told.last(), 1.0);
        else
            QVERIFY(told.last() < 1.0);
    }

    void refusedWriteIsReported()
    {
        FullDevice device(100);
        // 100 bytes of room cannot hold the document, so the refused write must make write()
        // return false.
        QVERIFY(!write(device, oneColumn(), TextRows({{QStringLiteral("x")}})));
    }

    void saveReplacesTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Viaggi.xls"));
        const TextRows first({{QStringLiteral("prima")}});
        const TextRows second({{QStringLiteral("seconda")}});
        // The second save over the same path must leave exactly the second document and no other
        // file in the folder.
        QVERIFY(save(path, oneColumn(), first));
        QVERIFY(save(path, oneColumn(), second));
        QCOMPARE(readAll(path), document(oneColumn(), second));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Viaggi.xls")});
    }

    void failedSaveLeavesTheOldFileWhole_data()
    {
        // clang-format off
        QTest::addColumn<bool>("directoryInTheWay");
        QTest::newRow("disk full part way") << false;
        QTest::newRow("target cannot be replaced") << true;
        // clang-format on
    }
    void failedSaveLeavesTheOldFileWhole()
    {
        QFETCH(bool, directoryInTheWay);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Viaggi.xls"));
        QList<QStringList> rows;
        for (int i = 0; i < 2000; ++i)
            rows.append({QStringLiteral("riga %1").arg(i)});
        if (directoryInTheWay) {
            // A directory with the target name cannot be replaced, so save fails and the directory
            // is left as it was.
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Viaggi.xls")));
            QVERIFY(!save(path, oneColumn(), TextRows(rows)));
            QVERIFY(QFileInfo(path).isDir());
        } else {
#ifdef ROTA_HAS_FILE_SIZE_LIMIT
            const QByteArray old = "il vecchio file";
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
            f.close();
            {
                // The size limit is held in its own block, so it is gone before the old file is
                // read back and compared.
                FileSizeLimit limit(16 * 1024);
                QVERIFY(!save(path, oneColumn(), TextRows(rows)));
            }
            QCOMPARE(readAll(path), old);
#else
            QSKIP("no file size limit on this system");
#endif
        }
        // Nothing written beside it stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Viaggi.xls")});
    }
};

ROTA_TEST(TestSpreadsheet);

#include "SpreadsheetTest.moc"
