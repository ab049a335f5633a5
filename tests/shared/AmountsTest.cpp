/*
 * Checks the amount helpers with table-driven Qt tests. It covers normalising typed amounts to two
 * or four places with a decimal comma, reading numbers from text with parseNumber and from stored
 * bytes with parseStoredNumber, printing with formatGeneral, the key verdicts of amount and
 * whole-number boxes, and the blank rule. Each _data slot fills a table, and its twin slot fetches
 * one row at a time and compares it with the helper's result. Two slots instead build thousands of
 * texts from a fixed-seed generator and compare results bit for bit, one against the C library's
 * strtod and the other against parseNumber itself.
 */
#include "shared/core/Amounts.h"

#include "TestMain.h"
#include "storage/FieldText.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstdlib>
#include <cstring>

// The private slots pair up as QtTest expects: a slot named X_data builds the rows, and X runs
// once per row. A slot with no _data twin runs once.
class AmountsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalizeAmount_data();
    void normalizeAmount();
    void parseNumber_data();
    void parseNumber();
    void parseNumberIsCorrectlyRounded();
    void storedNumberReadsAsItsText();
    void formatGeneral_data();
    void formatGeneral();
    void keyFilters_data();
    void keyFilters();
    void blankRule_data();
    void blankRule();
};

void AmountsTest::normalizeAmount_data()
{
    // clang-format off
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("twoPlaces");
    // The four-place column keeps between two and four decimals. For example, 12,5 becomes 12,50,
    // 12,999 stays 12,999, and 12,34567 rounds to 12,3457.
    QTest::addColumn<QString>("fourPlaces");

    // The reference table of the amount rule.
    QTest::newRow("empty") << "" << "0,00" << "0,00";
    QTest::newRow("zero") << "0" << "0,00" << "0,00";
    QTest::newRow("whole") << "12" << "12,00" << "12,00";
    QTest::newRow("leading zeros") << "0012" << "12,00" << "12,00";
    QTest::newRow("one decimal") << "12,5" << "12,50" << "12,50";
    QTest::newRow("trailing zero kept two") << "12,10" << "12,10" << "12,10";
    QTest::newRow("two decimals") << "12,05" << "12,05" << "12,05";
    QTest::newRow("four decimals") << "12,3456" << "12,35" << "12,3456";
    QTest::newRow("five decimals") << "12,34567" << "12,35" << "12,3457";
    // Rounding 12,999 to two places carries into the whole part, giving 13,00. At four places
    // nothing needs rounding, so its three decimals stay.
    QTest::newRow("rounds up a whole") << "12,999" << "13,00" << "12,999";
    QTest::newRow("no whole part") << ",5" << "0,50" << "0,50";
    QTest::newRow("no decimals after comma") << "5," << "5,00" << "5,00";
    // A text that does not read as a number normalises to 0,00 instead of failing. The same holds
    // for the unreadable rows below.
    QTest::newRow("two commas") << "1,2,3" << "0,00" << "0,00";
    QTest::newRow("pi") << "3,14159" << "3,14" << "3,1416";

    // Unreadable or unusual texts.
    QTest::newRow("blank") << "   " << "0,00" << "0,00";
    // A point is not a decimal separator here, so 1.234 is unreadable rather than 1,234 or 1234.
    QTest::newRow("point") << "1.234" << "0,00" << "0,00";
    QTest::newRow("letters") << "abc" << "0,00" << "0,00";
    QTest::newRow("digits then letters") << "12a" << "0,00" << "0,00";
    QTest::newRow("lone comma") << "," << "0,00" << "0,00";
    QTest::newRow("lone sign") << "-" << "0,00" << "0,00";
    // Exponents are read in either letter case, with an optional sign, and may follow a comma.
    QTest::newRow("exponent") << "1e2" << "100,00" << "100,00";
    QTest::newRow("exponent with sign") << "15E-1" << "1,50" << "1,50";
    QTest::newRow("comma and exponent") << "1,25e+1" << "12,50" << "12,50";
    QTest::newRow("exponent without digits") << "1e" << "0,00" << "0,00";
    QTest::newRow("bare exponent") << "e5" << "0,00" << "0,00";
    // 1e400 overflows a double, so it counts as unreadable and becomes 0,00.
    QTest::newRow("exponent out of range") << "1e400" << "0,00" << "0,00";
    QTest::newRow("spaces around") << "  7,5  " << "7,50" << "7,50";
    QTest::newRow("space inside") << "1 000" << "0,00" << "0,00";
    QTest::newRow("plus sign") << "+7" << "7,00" << "7,00";
    QTest::newRow("large") << "123456789012" << "123456789012,00" << "123456789012,00";
    QTest::newRow("tiny rounds to zero") << "0,00001" << "0,00" << "0,00";
    QTest::newRow("10^15") << "1000000000000000" << "1000000000000000,00" << "1000000000000000,00";
    QTest::newRow("10^15 as an exponent") << "1e15" << "1000000000000000,00" << "1000000000000000,00";
    // 15 significant digits: the cents of 10^15 are past them.
    QTest::newRow("10^15 and cents") << "1000000000000000,25" << "1000000000000000,00" << "1000000000000000,00";
    // Past 15 significant digits the rest become zeros: 123456789012345678 keeps 123456789012346
    // and pads the remaining places with 0.
    QTest::newRow("beyond 15 digits")
        << "123456789012345678" << "123456789012346000,00" << "123456789012346000,00";
    QTest::newRow("10^22") << "1e22" << "10000000000000000000000,00" << "10000000000000000000000,00";

    // Pasted negative values: rounded half away from zero, the mirror of positives.
    QTest::newRow("negative whole") << "-45" << "-45,00" << "-45,00";
    QTest::newRow("negative half") << "-12,125" << "-12,13" << "-12,125";
    QTest::newRow("positive half") << "12,125" << "12,13" << "12,125";
    // A tiny negative that rounds to zero is written 0,00, with no minus sign.
    QTest::newRow("negative to zero") << "-0,00001" << "0,00" << "0,00";
    // -0,001 rounds to zero at two places and loses its sign, but at four places it keeps its
    // three decimals and its sign.
    QTest::newRow("negative small") << "-0,001" << "0,00" << "-0,001";
    // clang-format on
}

void AmountsTest::normalizeAmount()
{
    QFETCH(QString, typed);
    QFETCH(QString, twoPlaces);
    QFETCH(QString, fourPlaces);
    QCOMPARE(::normalizeAmount(typed, 2), twoPlaces);
    QCOMPARE(::normalizeAmount(typed, 4), fourPlaces);

    // Leaving a box: the same, except that a pasted text that is not a number
    // is kept as typed instead of becoming "0,00".
    bool readable = false;
    ::parseNumber(typed, readable);
    // A text is kept as typed only when it is neither blank nor readable. So abc and 1.234 come
    // back unchanged, while the empty and blank rows still give 0,00.
    const bool kept = !typed.trimmed().isEmpty() && !readable;
    QCOMPARE(::normalizeTypedAmount(typed, 2), kept ? typed : twoPlaces);
    QCOMPARE(::normalizeTypedAmount(typed, 4), kept ? typed : fourPlaces);
    // What is written reads back as the same amount: normalising again changes nothing.
    QCOMPARE(::normalizeAmount(twoPlaces, 2), twoPlaces);
    QCOMPARE(::normalizeAmount(fourPlaces, 4), fourPlaces);
}

void AmountsTest::parseNumber_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");

    QTest::newRow("comma") << " 12,5 " << true << 12.5;
    QTest::newRow("leading comma") << ",25" << true << 0.25;
    QTest::newRow("trailing comma") << "5," << true << 5.0;
    // A lone comma counts as readable with value 0, unlike an empty text or a lone sign.
    QTest::newRow("lone comma") << "," << true << 0.0;
    QTest::newRow("negative") << "-150" << true << -150.0;
    QTest::newRow("exponent") << "2,5e-1" << true << 0.25;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "  " << false << 0.0;
    QTest::newRow("sign only") << "+" << false << 0.0;
    QTest::newRow("point") << "1.5" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    QTest::newRow("exponent sign only") << "1e+" << false << 0.0;
    QTest::newRow("thousands with point") << "1.234,5" << false << 0.0;
    // Only spaces are trimmed, so a leading tab makes the text unreadable.
    QTest::newRow("tab is not a space") << "\t5" << false << 0.0;
    QTest::newRow("overflow") << "1e999" << false << 0.0;
    // clang-format on
}

void AmountsTest::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, value);
    // ok starts out opposite to the expected answer, so the comparison proves parseNumber set it
    // rather than leaving it untouched.
    bool ok = !readable;
    const double got = ::parseNumber(text, ok);
    QCOMPARE(ok, readable);
    // The value is compared only for readable rows; what an unreadable text returns is not
    // checked.
    if (readable)
        QCOMPARE(got, value);
}

// Every readable amount gives the double nearest to its decimal value, bit
// for bit, as the C library's own reading gives it: short amounts, long ones,
// amounts at the edge of the exact integers (2^53), many places, exponents,
// signs and zeros.
void AmountsTest::parseNumberIsCorrectlyRounded()
{
    // The fixed seed gives the same 20000 texts on every run, so any failure can be reproduced.
    QRandomGenerator random(4242);
    const auto digits = [&random](int count) {
        QString text;
        for (int k = 0; k < count; ++k)
            text += QChar(u'0' + random.bounded(10));
        return text;
    };
    // 9007199254740992 is 2^53. The next integer has no exact double, so its reading must land on
    // the same neighbour strtod picks. The -0 rows check that the sign of zero survives, which the
    // byte comparison below can see.
    QStringList texts = {"9007199254740992",
                         "9007199254740993",
                         "9007199254740993,0",
                         "900719925474099,3",
                         "-0",
                         "-0,0",
                         "0,1",
                         "0,3",
                         "1234567890123456789",
                         "12345678901234567890",
                         ",0000000000000000000001",
                         ",00000000000000000000001",
                         "4,35",
                         "99999999999999999999999"};
    // Each random text gets a minus sign one time in four and 0 to 20 whole digits. Two times in
    // three it also gets a comma and 0 to 24 decimals, and one time in ten an exponent from -30 to
    // 29.
    for (int i = 0; i < 20000; ++i) {
        QString text = random.bounded(4) == 0 ? QStringLiteral("-") : QString();
        text += digits(random.bounded(21));
        if (random.bounded(3) > 0)
            text += u',' + digits(random.bounded(25));
        if (random.bounded(10) == 0)
            text += u'e' + QString::number(random.bounded(-30, 30));
        texts << text;
    }
    for (const QString& text : std::as_const(texts)) {
        bool ok = false;
        const double got = ::parseNumber(text, ok);
        // The reference text swaps the comma for a point, because strtod reads a point, not a
        // comma.
        QByteArray c = text.toLatin1().replace(',', '.');
        if (c.isEmpty() || c == "-" || c == "." || c == "-." || c.startsWith("-e") || c.startsWith('e'))
            continue; // nothing to read: tried in the table above
        // A text that opens with its comma gets a 0 before the point, so ,5 is compared as 0.5 and
        // -,5 as -0.5.
        if (c.startsWith('.') || c.startsWith("-."))
            c.insert(c.indexOf('.'), '0');
        const double expected = std::strtod(c.constData(), nullptr);
        QVERIFY2(ok, qPrintable(text));
        // memcmp compares the bytes of both doubles, so a -0 read as +0 fails, which == would
        // accept. The message prints both values with 17 significant digits, enough to tell any
        // two doubles apart.
        QVERIFY2(std::memcmp(&got, &expected, sizeof got) == 0,
                 qPrintable(
                     QStringLiteral("%1: %2 instead of %3").arg(text).arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }
}

// A stored field read straight from its bytes gives what its text gives,
// value and readability alike, bit for bit: plain amounts, the forms that
// take the long road (exponents, a lone comma, tabs, too many digits) and
// texts that do not read.
void AmountsTest::storedNumberReadsAsItsText()
{
    QRandomGenerator random(99);
    // Between one and five pieces are glued together, so texts mix digits, commas, signs, blanks,
    // tabs, exponents, points and letters in any order.
    const QString pieces[] = {
        "0", "7", "12", "9007199254740993",        "1234567890123456789", ",", ",5", "-", "+", " ", "\t", "e3", "E-2",
        "x", ".", "00", "000000000000000000000001"};
    QStringList texts = {"", " ", ",", "-,", "+5", "  12,50  ", "\t5", "5\t", "1,2,3", "-0", "1e999"};
    for (int i = 0; i < 5000; ++i) {
        QString text;
        const int count = random.bounded(1, 6);
        for (int k = 0; k < count; ++k)
            text += pieces[random.bounded(int(std::size(pieces)))];
        texts << text;
    }
    for (const QString& text : std::as_const(texts)) {
        // A field of 30 characters, as the archives store it.
        char field[31] = {};
        // Texts longer than 30 characters are cut to 30 so they fit the field.
        const QByteArray bytes = text.left(30).toLatin1();
        // The first byte holds the length and the text follows it. The bytes past the text stay
        // zero from the array's initialiser.
        field[0] = char(bytes.size());
        std::memcpy(field + 1, bytes.constData(), std::size_t(bytes.size()));
        bool okText = false;
        // The expected result is parseNumber applied to the same 30 characters after
        // fieldtext::trimmed.
        const double fromText = ::parseNumber(fieldtext::trimmed(text.left(30)), okText);
        // As in parseNumber, the flag starts opposite to the expected answer so a flag left unset
        // is caught.
        bool okStored = !okText;
        const double stored = parseStoredNumber(field, 30, okStored);
        QVERIFY2(okStored == okText, qPrintable(text));
        if (okText)
            QVERIFY2(std::memcmp(&stored, &fromText, sizeof stored) == 0, qPrintable(text));
    }
}

void AmountsTest::formatGeneral_data()
{
    // clang-format off
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero prints as 0, with no minus sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("one decimal") << 12.5 << "12,5";
    QTest::newRow("below one") << 0.25 << "0,25";
    QTest::newRow("four decimals") << 1234.5678 << "1234,5678";
    // 0.1 + 0.2 is not exactly 0.3 as a double, but rounded to 15 significant digits it prints as
    // 0,3.
    QTest::newRow("binary noise dropped") << 0.1 + 0.2 << "0,3";
    QTest::newRow("negative") << -500.0 << "-500";
    QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
    // 1e15 has 16 digits yet is printed in full, not in exponent form.
    QTest::newRow("16 digits") << 1e15 << "1000000000000000";
    // Past 15 significant digits the remaining places print as zeros rather than as an exponent.
    QTest::newRow("beyond 15 digits") << 123456789012345678.0 << "123456789012346000";
    QTest::newRow("third") << 1.0 / 3.0 << "0,333333333333333";
    QTest::newRow("rounded to 15 digits") << 2.0 / 3.0 << "0,666666666666667";
    // Small values stay in fixed notation with a decimal comma.
    QTest::newRow("small fixed") << 0.00001 << "0,00001";
    QTest::newRow("smaller") << 0.0000015 << "0,0000015";
    QTest::newRow("no thousands separator") << 1234567.0 << "1234567";
    // clang-format on
}

void AmountsTest::formatGeneral()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(::formatGeneral(value), text);
}

void AmountsTest::keyFilters_data()
{
    // clang-format off
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    // The verdict for an amount box, whose check also sees the kept text; the whole-number box
    // gets no kept text.
    QTest::addColumn<KeyVerdict>("amount");
    QTest::addColumn<KeyVerdict>("wholeNumber");
    QTest::addColumn<QString>("kept"); // the field's text less its selection

    using K = KeyVerdict;
    QTest::newRow("Return") << int(Qt::Key_Return) << "\r" << K::NextField << K::NextField << "";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "\r" << K::NextField << K::NextField << "";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b" << K::Pass << K::Pass << "";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << "" << K::Pass << K::Pass << "";
    QTest::newRow("Left") << int(Qt::Key_Left) << "" << K::Pass << K::Pass << "";
    QTest::newRow("Right") << int(Qt::Key_Right) << "" << K::Pass << K::Pass << "";
    QTest::newRow("digit 0") << int(Qt::Key_0) << "0" << K::Pass << K::Pass << "";
    QTest::newRow("digit 9") << int(Qt::Key_9) << "9" << K::Pass << K::Pass << "";
    // A comma passes in an amount box while the kept text has none, and it never passes in a
    // whole-number box.
    QTest::newRow("comma") << int(Qt::Key_Comma) << "," << K::Pass << K::Swallow << "";
    // One decimal comma: a second one would make the amount unreadable.
    QTest::newRow("second comma") << int(Qt::Key_Comma) << "," << K::Swallow << K::Swallow << "195,21";
    // The selection holds the only comma, so the kept text 19521 has none and the typed comma
    // passes.
    QTest::newRow("comma over a selected comma") << int(Qt::Key_Comma) << "," << K::Pass << K::Swallow << "19521";
    QTest::newRow("digit after a comma") << int(Qt::Key_8) << "8" << K::Pass << K::Pass << "195,21";
    // The point, minus, space and letters are swallowed, so amounts are typed with digits and at
    // most one comma.
    QTest::newRow("point") << int(Qt::Key_Period) << "." << K::Swallow << K::Swallow << "";
    QTest::newRow("minus") << int(Qt::Key_Minus) << "-" << K::Swallow << K::Swallow << "";
    QTest::newRow("space") << int(Qt::Key_Space) << " " << K::Swallow << K::Swallow << "";
    QTest::newRow("letter") << int(Qt::Key_A) << "a" << K::Swallow << K::Swallow << "";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << "\t" << K::Swallow << K::Swallow << "";
    // Home, End and Up are swallowed, while Left, Right, Delete and Backspace pass.
    QTest::newRow("Home") << int(Qt::Key_Home) << "" << K::Swallow << K::Swallow << "";
    QTest::newRow("End") << int(Qt::Key_End) << "" << K::Swallow << K::Swallow << "";
    QTest::newRow("Up") << int(Qt::Key_Up) << "" << K::Swallow << K::Swallow << "";
    // Ctrl+V arrives with its control character as the text and is swallowed by both filters.
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << "\x16" << K::Swallow << K::Swallow << "";
    // A superscript two is a number sign but not one of 0 to 9, and both filters swallow it.
    QTest::newRow("superscript two") << int(Qt::Key_twosuperior) << "\u00B2" << K::Swallow << K::Swallow << "";
    // clang-format on
}

void AmountsTest::keyFilters()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(KeyVerdict, amount);
    QFETCH(KeyVerdict, wholeNumber);
    QFETCH(QString, kept);
    QCOMPARE(amountKey(key, typed, kept), amount);
    QCOMPARE(wholeNumberKey(key, typed), wholeNumber);
}

// An empty or all-space text becomes 0. Any other text is returned as it stands, neither trimmed
// nor stripped of leading zeros.
void AmountsTest::blankRule_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");

    QTest::newRow("empty") << "" << "0";
    QTest::newRow("spaces") << "   " << "0";
    QTest::newRow("kept as typed") << "007" << "007";
    QTest::newRow("not trimmed") << " 5 " << " 5 ";
    // clang-format on
}

void AmountsTest::blankRule()
{
    QFETCH(QString, text);
    QFETCH(QString, left);
    QCOMPARE(::blankRule(text), left);
}

#include "AmountsTest.moc"

ROTA_TEST_GUILESS(AmountsTest);
