/*
 * Checks readCsv, which splits the bytes of a CSV file into headers and rows together with the
 * line each began on, and the helpers decodeText and detectSeparator. The tables test compares the
 * cells and line numbers read from small files; the encodings and separators tests call the
 * helpers directly. The refused test checks that empty, damaged and oversized files come back as
 * an error whose message starts "Attenzione: ", with no table.
 */
#include "transfer/core/CsvReader.h"

#include "TestMain.h"

#include <QtTest>

using namespace transfer;

using Cells = QList<QStringList>;

class CsvReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tables_data();
    void tables();
    void encodings_data();
    void encodings();
    void separators_data();
    void separators();
    void refused_data();
    void refused();
};

void CsvReaderTest::tables_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("csv");
    // The first list is the header row, the rest the data rows; line numbers are 1-based and name
    // the first line of each.
    QTest::addColumn<Cells>("expected"); // the headers, then the rows
    QTest::addColumn<QList<int>>("lines"); // the header's line, then each row's

    QTest::newRow("semicolons") << QByteArray("Targa;Km\nAB123CD;12500\n")
        << Cells{{"Targa", "Km"}, {"AB123CD", "12500"}} << QList<int>{1, 2};
    QTest::newRow("commas") << QByteArray("Targa,Km\nAB123CD,12500\n")
        << Cells{{"Targa", "Km"}, {"AB123CD", "12500"}} << QList<int>{1, 2};
    QTest::newRow("tabs") << QByteArray("Targa\tNote\nAB123CD\tuno, due; tre\n")
        << Cells{{"Targa", "Note"}, {"AB123CD", "uno, due; tre"}} << QList<int>{1, 2};
    // Decimal commas in a semicolon file stay inside their cells.
    QTest::newRow("decimal commas beside semicolons") << QByteArray("Importo;Litri\n12,50;40,5\n1,5;2\n")
        << Cells{{"Importo", "Litri"}, {"12,50", "40,5"}, {"1,5", "2"}} << QList<int>{1, 2, 3};
    QTest::newRow("separator inside quotes") << QByteArray("Targa,Note\nAB123CD,\"uno, due\"\n")
        << Cells{{"Targa", "Note"}, {"AB123CD", "uno, due"}} << QList<int>{1, 2};
    QTest::newRow("doubled quotes") << QByteArray("A;B\n\"detto \"\"il lungo\"\"\";x\n")
        << Cells{{"A", "B"}, {"detto \"il lungo\"", "x"}} << QList<int>{1, 2};
    // A quote in the middle of an unquoted field is kept as text, not taken as the start of a
    // quoted one.
    QTest::newRow("quote inside an unquoted field") << QByteArray("A;B\n12\" pollici;x\n")
        << Cells{{"A", "B"}, {"12\" pollici", "x"}} << QList<int>{1, 2};
    // The quoted break keeps both lines in one cell, and the next row is numbered 4, since lines
    // inside quotes still count.
    QTest::newRow("line break inside quotes") << QByteArray("A;B\n\"uno\ndue\";x\ny;z\n")
        << Cells{{"A", "B"}, {"uno\ndue", "x"}, {"y", "z"}} << QList<int>{1, 2, 4};
    // A CRLF inside quotes becomes a single line feed in the cell.
    QTest::newRow("CRLF inside quotes") << QByteArray("A;B\r\n\"uno\r\ndue\";x\r\n")
        << Cells{{"A", "B"}, {"uno\ndue", "x"}} << QList<int>{1, 2};
    QTest::newRow("CRLF") << QByteArray("A;B\r\n1;2\r\n3;4\r\n")
        << Cells{{"A", "B"}, {"1", "2"}, {"3", "4"}} << QList<int>{1, 2, 3};
    QTest::newRow("CR alone") << QByteArray("A;B\r1;2\r3;4")
        << Cells{{"A", "B"}, {"1", "2"}, {"3", "4"}} << QList<int>{1, 2, 3};
    QTest::newRow("no line end at the end") << QByteArray("A;B\n1;2")
        << Cells{{"A", "B"}, {"1", "2"}} << QList<int>{1, 2};
    QTest::newRow("blank lines skipped") << QByteArray("\n\nA;B\n\n1;2\n   \n;;\n3;4\n\n")
        << Cells{{"A", "B"}, {"1", "2"}, {"3", "4"}} << QList<int>{3, 5, 8};
    QTest::newRow("short row padded") << QByteArray("A;B;C\n1\n")
        << Cells{{"A", "B", "C"}, {"1", "", ""}} << QList<int>{1, 2};
    // Extra cells add columns with empty headers rather than being dropped.
    QTest::newRow("long row widens the headers") << QByteArray("A;B\n1;2;3\n")
        << Cells{{"A", "B", ""}, {"1", "2", "3"}} << QList<int>{1, 2};
    // Blanks around cells are trimmed, inside quotes too.
    QTest::newRow("cells trimmed") << QByteArray("A ; B\n  1 ;\" 2 \"\n")
        << Cells{{"A", "B"}, {"1", "2"}} << QList<int>{1, 2};
    QTest::newRow("empty quoted field") << QByteArray("A;B;C\n\"\";x;\"\"\n")
        << Cells{{"A", "B", "C"}, {"", "x", ""}} << QList<int>{1, 2};
    QTest::newRow("only headers") << QByteArray("A;B\n")
        << Cells{{"A", "B"}} << QList<int>{1};
    QTest::newRow("one column") << QByteArray("Targa\nAB123CD\n")
        << Cells{{"Targa"}, {"AB123CD"}} << QList<int>{1, 2};
    // clang-format on
}

void CsvReaderTest::tables()
{
    QFETCH(QByteArray, csv);
    QFETCH(Cells, expected);
    QFETCH(QList<int>, lines);
    const SheetRead read = readCsv(csv);
    QVERIFY2(!read.error, qPrintable(read.error.message));
    QCOMPARE(read.table.headers, expected.first());
    QCOMPARE(Cells(read.table.rows.begin(), read.table.rows.end()), expected.mid(1));
    QCOMPARE(read.table.headerRow, lines.first());
    // sourceRows holds one line number per data row, headerRow the header's own.
    QCOMPARE(QList<int>(read.table.sourceRows.begin(), read.table.sourceRows.end()), lines.mid(1));
}

void CsvReaderTest::encodings_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8") << QByteArray("Citt\xC3\xA0 \xE2\x82\xAC") << QStringLiteral("Città €");
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF" "Citt\xC3\xA0") << QStringLiteral("Città");
    QTest::newRow("Windows-1252") << QByteArray("Citt\xE0 \x80") << QStringLiteral("Città €");
    // As the row name and expected text show, input that is not UTF-8 throughout is read as
    // Windows-1252 from its first byte, even where those first bytes alone would pass as UTF-8.
    QTest::newRow("Windows-1252 that starts like UTF-8") << QByteArray("\xC3\xA0 e \xE8") << QStringLiteral("Ã\u00A0 e è");
    // The length is given because the bytes hold zeros, at which a plain C string would end.
    QTest::newRow("UTF-16 little-endian") << QByteArray("\xFF\xFE" "C\0\xE0\0", 6) << QStringLiteral("Cà");
    QTest::newRow("UTF-16 big-endian") << QByteArray("\xFE\xFF\0C\0\xE0", 6) << QStringLiteral("Cà");
    QTest::newRow("ASCII") << QByteArray("abc") << QStringLiteral("abc");
    // clang-format on
}

void CsvReaderTest::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeText(bytes), text);
}

void CsvReaderTest::separators_data()
{
    // clang-format off
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QChar>("separator");

    QTest::newRow("semicolon") << "a;b;c\n1;2;3" << QChar(u';');
    QTest::newRow("comma") << "a,b,c\n1,2,3" << QChar(u',');
    QTest::newRow("tab") << "a\tb\n1\t2" << QChar(u'\t');
    QTest::newRow("commas in the data of a semicolon file") << "a;b\n1,5;2,5\n3,5;4,5" << QChar(u';');
    QTest::newRow("semicolons in quoted data of a comma file") << "a,b\n\"x;y;z\",1\n\"p;q\",2" << QChar(u',');
    // Commas and semicolons both appear; the semicolon occurs once on every line while the commas
    // number 1, 2 and 2, and the semicolon is chosen.
    QTest::newRow("the one the rows agree with") << "a,b;c\n1,2;3,4\n5,6;7,8" << QChar(u';');
    // With no separator on any line the semicolon is the default.
    QTest::newRow("header of one column") << "Targa\nAB123CD" << QChar(u';');
    // clang-format on
}

void CsvReaderTest::separators()
{
    QFETCH(QString, csv);
    QFETCH(QChar, separator);
    QCOMPARE(detectSeparator(csv), separator);
}

void CsvReaderTest::refused_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("messagePart");

    // Empty, blank-only and separator-only input are all reported as Empty.
    QTest::newRow("empty") << QByteArray() << int(SheetError::Empty) << "vuoto";
    QTest::newRow("only blank lines") << QByteArray("\r\n \n;;;\n") << int(SheetError::Empty) << "vuoto";
    QTest::newRow("quote never closed") << QByteArray("A;B\n1;2\n\"3;4\n5;6\n") << int(SheetError::Damaged)
                                        << "riga 3";
    // One letter, 2000 semicolons and another letter make a header of 2001 columns.
    QTest::newRow("too many columns") << QByteArray(2000, ';').prepend("a").append("b\n") << int(SheetError::TooLarge)
                                      << "1024 colonne";
    // A header of 1024 columns (one letter, 1023 semicolons, another letter) with 9800 one-cell
    // rows beneath it; the message expected here is about cells.
    QTest::newRow("too many cells") << QByteArray("a").append(QByteArray(1023, ';')).append("b\n").append(QByteArray("x\n").repeated(9800))
                                    << int(SheetError::TooLarge) << "celle";
    // clang-format on
}

void CsvReaderTest::refused()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, kind);
    QFETCH(QString, messagePart);
    const SheetRead read = readCsv(csv);
    QCOMPARE(int(read.error.kind), kind);
    QVERIFY2(read.error.message.startsWith(u"Attenzione: "), qPrintable(read.error.message));
    QVERIFY2(read.error.message.contains(messagePart), qPrintable(read.error.message));
    // A refused file leaves no partial table behind.
    QVERIFY(read.table.headers.isEmpty());
    QVERIFY(read.table.rows.empty());
}

#include "CsvReaderTest.moc"

ROTA_TEST_APPLESS(CsvReaderTest);
