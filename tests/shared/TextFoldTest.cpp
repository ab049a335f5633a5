/*
 * Checks the text rules in TextFold.h, using Qt's table-driven tests. Each *_data slot builds
 * named rows, and the slot of the same name fetches one row at a time with QFETCH and checks a
 * single free function against it. The rules covered are folding that changes only the ASCII
 * letters, substring search on folded text, the ordering of list text, plate normalisation and the
 * characters refused in a plate. foldOnlyAZ has no table and checks both fold directions on one
 * mixed string.
 */
#include "shared/core/TextFold.h"
#include "TestMain.h"

#include <QtTest>

class TextFoldTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void foldOnlyAZ();
    void containsFolded_data();
    void containsFolded();
    void compareListText_data();
    void compareListText();
    void normalizePlate_data();
    void normalizePlate();
    void refusedPlateChars_data();
    void refusedPlateChars();
};

void TextFoldTest::foldOnlyAZ()
{
    // The string mixes ASCII letters with accented Latin-1 capitals and small letters, digits and
    // punctuation, so both directions show that only A–Z and a–z ever change.
    const QString text = QStringLiteral("Fiat \u00C8\u00E8 \u00C0\u00E0 Zz 12-_");
    QCOMPARE(foldAZLower(text), QStringLiteral("fiat \u00C8\u00E8 \u00C0\u00E0 zz 12-_"));
    QCOMPARE(foldAZUpper(text), QStringLiteral("FIAT \u00C8\u00E8 \u00C0\u00E0 ZZ 12-_"));
}

void TextFoldTest::containsFolded_data()
{
    // clang-format off
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("found");

    QTest::newRow("lower in upper") << "FIAT Panda" << "fi" << true;
    QTest::newRow("upper in mixed") << "Alfiere" << "FI" << true;
    QTest::newRow("absent") << "FERRARI" << "fi" << false;
    // A space in the needle is matched literally: the start of the field does not count as a
    // space, so " fiat" is found only after a real space, as in "Gruppo FIAT".
    QTest::newRow("leading space, none in field") << "FIAT" << " fiat" << false;
    QTest::newRow("leading space present") << "Gruppo FIAT" << " fiat" << true;
    QTest::newRow("trailing space present") << "fiat panda" << "fiat " << true;
    QTest::newRow("trailing space at end") << "panda fiat" << "fiat " << false;
    // Accented letters are compared by code unit without folding, so È and è differ while the same
    // è is found.
    QTest::newRow("accented not folded") << "\u00C8" << "\u00E8" << false;
    QTest::newRow("accented same") << "perch\u00E8" << "\u00E8" << true;
    // An empty needle counts as not found, whatever the haystack.
    QTest::newRow("empty needle") << "anything" << "" << false;
    QTest::newRow("empty haystack") << "" << "a" << false;
    QTest::newRow("needle longer") << "ab" << "abc" << false;
    // The first "a" starts a match that fails at the second "a"; the search has to try again one
    // character later to find "ab" at index 1.
    QTest::newRow("partial then full") << "aab" << "ab" << true;
    QTest::newRow("at the end") << "xyzAB" << "ab" << true;
    // clang-format on
}

void TextFoldTest::containsFolded()
{
    QFETCH(QString, haystack);
    QFETCH(QString, needle);
    QFETCH(bool, found);
    // The global function is reached through :: because the slot of the same name hides it inside
    // the class.
    QCOMPARE(::containsFolded(haystack, needle), found);
}

void TextFoldTest::compareListText_data()
{
    // clang-format off
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");

    QTest::newRow("case ignored") << "fiat" << "FIAT" << 0;
    QTest::newRow("lower before upper Z") << "a" << "Z" << -1;
    // This row holds only if letters fold to capitals: "A" (0x41) lies below "_" (0x5F), while "a"
    // (0x61) lies above it.
    QTest::newRow("folded letters before underscore") << "ax" << "_x" << -1;
    // When one string is a prefix of the other after folding, the shorter sorts first: "AB" before
    // "ab c".
    QTest::newRow("prefix first") << "AB" << "ab c" << -1;
    QTest::newRow("longer after prefix") << "ABC" << "ab" << 1;
    // Accented letters are not folded and sort by code, so È (U+00C8) comes after every ASCII
    // letter, and è (U+00E8) comes after È.
    QTest::newRow("accented after Z") << "\u00C8rcole" << "Zeta" << 1;
    QTest::newRow("accented by code") << "\u00E8" << "\u00C8" << 1;
    QTest::newRow("empty first") << "" << " " << -1;
    // Dates are compared as plain text, character by character, so "02/01/2024" sorts before
    // "15/12/2023" despite its later year.
    QTest::newRow("digits before letters") << "02/01/2024" << "15/12/2023" << -1;
    // clang-format on
}

void TextFoldTest::compareListText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int got = ::compareListText(a, b);
    // Only the sign of compareListText matters: (got > 0) - (got < 0) turns any result into -1, 0
    // or 1. listTextLess must agree with it, including false for strings that compare equal.
    QCOMPARE((got > 0) - (got < 0), sign);
    QCOMPARE(listTextLess(a, b), sign < 0);
}

void TextFoldTest::normalizePlate_data()
{
    // clang-format off
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("lower to upper") << "ab12cd" << "AB12CD";
    // Only the outer spaces are trimmed; the space inside the plate stays.
    QTest::newRow("trimmed") << "  ab 12 " << "AB 12";
    // Only a–z are raised to capitals, so à stays small while b becomes B.
    QTest::newRow("accented untouched") << "\u00E0b" << "\u00E0B";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void TextFoldTest::normalizePlate()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(::normalizePlate(typed), shown);
}

void TextFoldTest::refusedPlateChars_data()
{
    // clang-format off
    QTest::addColumn<QString>("characters");
    QTest::addColumn<bool>("refused");

    // Every character in a row must give the same answer; the check below tests them one at a
    // time.
    QTest::newRow("symbols") << "&/<>\u20AC\u00A3\u00B0" << true;
    QTest::newRow("capital accented")
        << "\u00C0\u00C1\u00C2\u00C4\u00C7\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF"
           "\u00D1\u00D2\u00D3\u00D4\u00D6\u00D9\u00DA\u00DB\u00DC"
        << true;
    QTest::newRow("small accented")
        << "\u00E0\u00E1\u00E2\u00E4\u00E7\u00E8\u00E9\u00EA\u00EB\u00EC\u00ED\u00EE\u00EF"
           "\u00F1\u00F2\u00F3\u00F4\u00F6\u00F9\u00FA\u00FB\u00FC"
        << true;
    QTest::newRow("plate characters") << "AZaz09 -." << false;
    // Other Latin-1 letters are accepted, so the refused set is a fixed list rather than every
    // non-ASCII letter.
    QTest::newRow("other Latin-1 letters") << "\u00C3\u00D5\u00D8\u00DF\u00E3\u00FF" << false;
    QTest::newRow("other symbols") << "$%#\\" << false;
    // clang-format on
}

void TextFoldTest::refusedPlateChars()
{
    QFETCH(QString, characters);
    QFETCH(bool, refused);
    // Each character is checked on its own and named in the failure message, so a wrong entry in a
    // row of many is easy to spot.
    for (QChar c : characters)
        QVERIFY2(isRefusedPlateChar(c) == refused, qPrintable(QString(c)));
}

#include "TextFoldTest.moc"

ROTA_TEST_GUILESS(TextFoldTest);
