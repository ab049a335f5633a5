/*
 * Table-driven Qt tests for the import value parsers: importDate, importSerialDate, importAmount,
 * importDecimal and importWholeNumber. Each test follows the QtTest pattern. A _data slot adds
 * named rows of raw input, expected text and an expected problem fragment, and the matching slot
 * fetches each row and hands the parser's ValueResult to check. A row expects either accepted text
 * or a refusal, never both, so the columns mark where each parser draws its lines between
 * accepting, converting and refusing.
 */
#include "transfer/core/ImportValues.h"

#include "TestMain.h"

#include <QtTest>

using namespace transfer;

// QtTest runs each test slot once per row that its _data slot added, before the next slot. check
// holds no state and is shared by all five tests.
class ImportValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dates_data();
    void dates();
    void serialDates_data();
    void serialDates();
    void amounts_data();
    void amounts();
    void decimals_data();
    void decimals();
    void wholeNumbers_data();
    void wholeNumbers();

private:
    // The common check: the text, or a problem whose text holds `problemPart`.
    static void check(const ValueResult& result, const QString& expected, const QString& problemPart);
};

// A result passes only if it fits one mode exactly. With an empty problemPart it must be ok and
// its text must equal expected, which for blank input is the empty string. Otherwise it must be
// refused, carry no text, and its problem must contain the fragment. Rows therefore name a stable
// part of the message rather than the whole of it.
void ImportValuesTest::check(const ValueResult& result, const QString& expected, const QString& problemPart)
{
    if (problemPart.isEmpty()) {
        // The problem text is printed on failure, so a wrongly refused value shows why it was
        // refused.
        QVERIFY2(result.ok(), qPrintable(result.problem));
        QCOMPARE(result.text, expected);
    } else {
        // On a wrong acceptance, the failure message shows the text that was produced.
        QVERIFY2(!result.ok(), qPrintable(QStringLiteral("taken as ") + result.text));
        // A refusal must not leave a partial value behind.
        QVERIFY(result.text.isEmpty());
        QVERIFY2(result.problem.contains(problemPart), qPrintable(result.problem));
    }
}

void ImportValuesTest::dates_data()
{
    // clang-format off
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("problem"); // a part of the problem text; empty when the date is taken

    // Blank input is accepted as an empty date, not refused.
    QTest::newRow("blank") << "  " << "" << "";
    QTest::newRow("program's form") << "05/03/2024" << "05/03/2024" << "";
    QTest::newRow("one-digit day and month") << "5/3/2024" << "05/03/2024" << "";
    QTest::newRow("blanks around") << " 5/3/2024 " << "05/03/2024" << "";
    // Two-digit years pivot at 50: 00 to 49 become 2000 to 2049, and 50 to 99 become 1950 to 1999.
    QTest::newRow("two-digit year 00") << "1/2/00" << "01/02/2000" << "";
    QTest::newRow("two-digit year 49") << "1/2/49" << "01/02/2049" << "";
    QTest::newRow("two-digit year 50") << "1/2/50" << "01/02/1950" << "";
    QTest::newRow("two-digit year 69") << "1/2/69" << "01/02/1969" << "";
    QTest::newRow("two-digit year 99") << "31/12/99" << "31/12/1999" << "";
    // Dots and dashes may replace slashes, but one separator must be used throughout; the mixed
    // row is refused as a format error, not as a bad date.
    QTest::newRow("dots") << "24.12.2023" << "24/12/2023" << "";
    QTest::newRow("dashes day first") << "24-12-2023" << "24/12/2023" << "";
    QTest::newRow("mixed separators") << "24/12.2023" << "" << "gg/mm/aaaa";
    // Year-first dates are reordered to day/month/year, and a trailing time, whether ISO or after
    // a blank, is dropped.
    QTest::newRow("year first") << "2023-12-24" << "24/12/2023" << "";
    QTest::newRow("year first with time") << "2023-12-24T08:30:00" << "24/12/2023" << "";
    QTest::newRow("with a time") << "24/12/2023 08:30" << "24/12/2023" << "";
    QTest::newRow("leap day") << "29/02/2024" << "29/02/2024" << "";
    // Dates that fit the pattern but name no real day get the non esiste problem. Month 13 shows
    // that the order is day first and is not retried as month/day.
    QTest::newRow("no leap day") << "29/02/2023" << "" << "non esiste";
    QTest::newRow("31 April") << "31/04/2024" << "" << "non esiste";
    QTest::newRow("month 13") << "01/13/2024" << "" << "non esiste";
    QTest::newRow("day 0") << "0/1/2024" << "" << "non esiste";
    // The accepted range is 1900 to 2100 inclusive: 31/12/1899 and 01/01/2101 fail, while
    // 31/12/2100 passes.
    QTest::newRow("before 1900") << "31/12/1899" << "" << "1900-2100";
    QTest::newRow("after 2100") << "01/01/2101" << "" << "1900-2100";
    QTest::newRow("last day") << "31/12/2100" << "31/12/2100" << "";
    // A plain number is read as a spreadsheet serial day, and its fraction after the decimal comma
    // is ignored; 99999 falls past 2100. A four-digit 2024, though all digits, is expected to be
    // refused as a format rather than read as a serial.
    QTest::newRow("serial") << "45366" << "15/03/2024" << "";
    QTest::newRow("serial with time") << "45366,75" << "15/03/2024" << "";
    QTest::newRow("serial beyond 2100") << "99999" << "" << "1900-2100";
    QTest::newRow("a year alone") << "2024" << "" << "gg/mm/aaaa";
    QTest::newRow("words") << "marzo 2024" << "" << "gg/mm/aaaa";
    // Partial dates are refused rather than completed with a default day.
    QTest::newRow("month and year") << "03/2024" << "" << "gg/mm/aaaa";
    // clang-format on
}

void ImportValuesTest::dates()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QFETCH(QString, problem);
    check(importDate(raw), expected, problem);
}

// Serials count days in the 1900 system: 1 is 01/01/1900 and 59 is 28/02/1900.
void ImportValuesTest::serialDates_data()
{
    // clang-format off
    QTest::addColumn<double>("serial");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("problem");

    QTest::newRow("0") << 0.0 << "" << "1900-2100";
    QTest::newRow("1") << 1.0 << "01/01/1900" << "";
    QTest::newRow("59") << 59.0 << "28/02/1900" << "";
    // Serial 60 sits between 28/02/1900 and 01/03/1900, as a 29 February that 1900 did not have,
    // so it is refused. From 61 on, the numbering runs one ahead of a plain day count, which makes
    // 36162 fall on 02/01/1999 and 73415 on the last day of 2100.
    QTest::newRow("60, the day that never was") << 60.0 << "" << "non esiste";
    QTest::newRow("61") << 61.0 << "01/03/1900" << "";
    // The fractional part is cut off, not rounded: 61.999 still gives 01/03/1900.
    QTest::newRow("with a time") << 61.999 << "01/03/1900" << "";
    QTest::newRow("1999") << 36162.0 << "02/01/1999" << "";
    QTest::newRow("2024 leap day") << 45351.0 << "29/02/2024" << "";
    QTest::newRow("31/12/2100") << 73415.0 << "31/12/2100" << "";
    QTest::newRow("01/01/2101") << 73416.0 << "" << "1900-2100";
    // Zero and negative serials get the range problem rather than a format problem.
    QTest::newRow("negative") << -5.0 << "" << "1900-2100";
    // clang-format on
}

void ImportValuesTest::serialDates()
{
    QFETCH(double, serial);
    QFETCH(QString, expected);
    QFETCH(QString, problem);
    check(importSerialDate(serial), expected, problem);
}

void ImportValuesTest::amounts_data()
{
    // clang-format off
    QTest::addColumn<QString>("raw");
    // places sets the decimals of the result. At two places, short values are padded and long ones
    // rounded: 12 gives 12,00, and 12,345 rounds up to 12,35.
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("problem");

    QTest::newRow("blank") << "" << 2 << "" << "";
    QTest::newRow("whole") << "12" << 2 << "12,00" << "";
    QTest::newRow("decimal comma") << "12,5" << 2 << "12,50" << "";
    QTest::newRow("decimal point") << "12.5" << 2 << "12,50" << "";
    // When both separators appear, either order reads as 1234,50. The output carries no grouping
    // and always uses a decimal comma.
    QTest::newRow("Italian thousands") << "1.234,50" << 2 << "1234,50" << "";
    QTest::newRow("English thousands") << "1,234.50" << 2 << "1234,50" << "";
    // Blanks, no-break blanks and apostrophes also work as thousands separators.
    QTest::newRow("blank thousands") << "1 234,50" << 2 << "1234,50" << "";
    QTest::newRow("no-break blank thousands") << "1\u00A0234,50" << 2 << "1234,50" << "";
    QTest::newRow("apostrophe thousands") << "1'234.50" << 2 << "1234,50" << "";
    QTest::newRow("millions") << "1.234.567,89" << 2 << "1234567,89" << "";
    // A single separator followed by exactly three digits is resolved by its kind. A dot means
    // thousands, so 1.500 gives 1500,00; a comma means decimals, so 1,500 gives 1,50 at two
    // places.
    QTest::newRow("dot and three digits is thousands") << "1.500" << 2 << "1500,00" << "";
    QTest::newRow("comma and three digits is decimals") << "1,500" << 2 << "1,50" << "";
    // At four places, 1,234 comes back with its three decimals and is not padded to four.
    QTest::newRow("workbook number, three decimals") << "1,234" << 4 << "1,234" << "";
    QTest::newRow("four places") << "12.3456" << 4 << "12,3456" << "";
    QTest::newRow("rounded to two") << "12,345" << 2 << "12,35" << "";
    // The euro sign and EUR, in any case and on either side, are removed. Any other letters, even
    // a unit such as l, refuse the value under lettere.
    QTest::newRow("euro sign before") << "€ 45,50" << 2 << "45,50" << "";
    QTest::newRow("euro sign after") << "45,50€" << 2 << "45,50" << "";
    QTest::newRow("EUR after") << "1.234,50 EUR" << 2 << "1234,50" << "";
    QTest::newRow("eur before, lower case") << "eur 7" << 2 << "7,00" << "";
    // A missing integer part is filled with 0.
    QTest::newRow("leading comma") << ",5" << 2 << "0,50" << "";
    QTest::newRow("negative") << "-12,5" << 2 << "-12,50" << "";
    QTest::newRow("letters") << "12 euri" << 2 << "" << "lettere";
    QTest::newRow("only letters") << "gratis" << 2 << "" << "lettere";
    QTest::newRow("a unit is no currency") << "12 l" << 2 << "" << "lettere";
    // Separators that cannot form a valid grouping with at most one decimal mark give the non si
    // può leggere problem.
    QTest::newRow("two decimal commas") << "1,2,3" << 2 << "" << "non si può leggere";
    QTest::newRow("commas then decimal point, groups wrong") << "12,34.5" << 2 << "" << "non si può leggere";
    QTest::newRow("decimal point twice") << "1.234.5" << 2 << "" << "non si può leggere";
    QTest::newRow("a group of two") << "1.23.456,00" << 2 << "" << "non si può leggere";
    QTest::newRow("lone separator") << "," << 2 << "" << "non si può leggere";
    // Symbols other than currency are reported under segni, apart from letters.
    QTest::newRow("signs") << "12%" << 2 << "" << "segni";
    // clang-format on
}

void ImportValuesTest::amounts()
{
    QFETCH(QString, raw);
    QFETCH(int, places);
    QFETCH(QString, expected);
    QFETCH(QString, problem);
    check(importAmount(raw, places), expected, problem);
}

void ImportValuesTest::decimals_data()
{
    // clang-format off
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("problem");

    // importDecimal takes no places argument and drops trailing zeros, so 45.50 gives 45,5.
    QTest::newRow("whole") << "45" << "45" << "";
    QTest::newRow("comma") << "45,5" << "45,5" << "";
    QTest::newRow("point") << "45.50" << "45,5" << "";
    // Here units of measure such as l, litri and km are removed, and a dot before three digits
    // means thousands.
    QTest::newRow("litres unit") << "45,5 l" << "45,5" << "";
    QTest::newRow("litres word") << "45,5 litri" << "45,5" << "";
    QTest::newRow("kilometres") << "1.200 km" << "1200" << "";
    QTest::newRow("negative distance") << "-40" << "-40" << "";
    // The euro sign, which importAmount accepts, is refused here under segni, while words are
    // refused under lettere.
    QTest::newRow("currency is letters here") << "45 €" << "" << "segni";
    QTest::newRow("letters") << "circa 40" << "" << "lettere";
    // clang-format on
}

void ImportValuesTest::decimals()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QFETCH(QString, problem);
    check(importDecimal(raw), expected, problem);
}

void ImportValuesTest::wholeNumbers_data()
{
    // clang-format off
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("problem");

    QTest::newRow("blank") << " " << "" << "";
    QTest::newRow("digits") << "12500" << "12500" << "";
    // Leading zeros are dropped, but a lone zero stays 0.
    QTest::newRow("leading zeros") << "007" << "7" << "";
    QTest::newRow("zero") << "0" << "0" << "";
    // A dot before three digits means thousands, but a comma before three digits means decimals,
    // so 12,500 is refused as not whole.
    QTest::newRow("dot thousands") << "12.500" << "12500" << "";
    QTest::newRow("comma is decimals") << "12,500" << "" << "non è intero";
    QTest::newRow("workbook number, three decimals") << "1,234" << "" << "non è intero";
    QTest::newRow("blank thousands") << "1 234 567" << "1234567" << "";
    // The units km, Km. and cc are stripped, whether separated by a blank or glued on. An unknown
    // word such as posti is refused under lettere.
    QTest::newRow("km") << "12500 km" << "12500" << "";
    QTest::newRow("Km with a point") << "12.500 Km." << "12500" << "";
    QTest::newRow("cc") << "1.600 cc" << "1600" << "";
    QTest::newRow("cc glued") << "1600cc" << "1600" << "";
    // Decimals are accepted only when they are all zeros, in either convention: 12,00, 12500.0 and
    // 1,234.00 all become whole numbers.
    QTest::newRow("zero decimals") << "12,00" << "12" << "";
    QTest::newRow("spreadsheet zero decimals") << "12500.0" << "12500" << "";
    QTest::newRow("English thousands and decimals") << "1,234.00" << "1234" << "";
    QTest::newRow("decimals") << "12,5" << "" << "non è intero";
    QTest::newRow("thousands and decimals") << "1.234,56" << "" << "non è intero";
    // Negative values are refused here, unlike for amounts and decimals.
    QTest::newRow("negative") << "-5" << "" << "negativo";
    QTest::newRow("letters") << "dodici" << "" << "lettere";
    QTest::newRow("unknown unit") << "5 posti" << "" << "lettere";
    QTest::newRow("bad grouping") << "12.50.0" << "" << "non si può leggere";
    // Twenty-one digits are more than a 64-bit integer or a double holds exactly. The expected
    // text can therefore come out whole only if the digits are carried as text.
    QTest::newRow("long number kept exact") << "123456789012345678901" << "123456789012345678901" << "";
    // clang-format on
}

void ImportValuesTest::wholeNumbers()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QFETCH(QString, problem);
    check(importWholeNumber(raw), expected, problem);
}

#include "ImportValuesTest.moc"

ROTA_TEST_APPLESS(ImportValuesTest);
