/*
 * Checks SearchFilter, which keeps one search text per box and accepts a record only when every
 * box whose text is not blank finds that text inside the field of the same position. The accepts
 * table fixes the matching rules by example. neededMatches and isActive count and name the boxes
 * that filter. The callback form of accepts asks for fields one box index at a time. filterPasses
 * takes (box text, field) pairs directly.
 */
#include "shared/core/SearchFilter.h"
#include "TestMain.h"

#include <QtTest>

class SearchFilterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void accepts_data();
    void accepts();
    void neededMatches();
    void onlyActiveBoxesAreRead();
    void pairs();
};

void SearchFilterTest::accepts_data()
{
    // clang-format off
    // Two boxes: make and plate.
    QTest::addColumn<QString>("marcaBox");
    QTest::addColumn<QString>("targaBox");
    QTest::addColumn<QString>("marca");
    QTest::addColumn<QString>("targa");
    QTest::addColumn<bool>("listed");

    // Plain letters match in any case: "fi" is found in "FIAT" and inside "Alfiere", but nowhere
    // in "FERRARI".
    QTest::newRow("fi finds FIAT") << "fi" << "" << "FIAT" << "AB123CD" << true;
    QTest::newRow("fi finds Alfiere") << "fi" << "" << "Alfiere" << "AB123CD" << true;
    QTest::newRow("fi misses FERRARI") << "fi" << "" << "FERRARI" << "AB123CD" << false;
    QTest::newRow("both boxes match") << "fiat" << "AB" << "Fiat" << "xab99" << true;
    QTest::newRow("one box of two misses") << "fiat" << "AB" << "FIAT" << "XY999" << false;
    // The box text is not trimmed, so " fiat" needs a blank before the word: it fails on "FIAT"
    // alone and passes on "Gruppo FIAT".
    QTest::newRow("leading space, make alone") << " fiat" << "" << "FIAT" << "AB123CD" << false;
    QTest::newRow("leading space, space before") << " fiat" << "" << "Gruppo FIAT" << "AB123CD" << true;
    // Accented letters match only in the case typed: a small accented e misses the capital one,
    // while the same capital matches.
    QTest::newRow("accented capital vs small") << "\u00E8" << "" << "\u00C8LITE" << "" << false;
    QTest::newRow("accented same") << "\u00C8" << "" << "\u00C8LITE" << "" << true;
    // With no active box, every record passes, even one whose fields are all empty.
    QTest::newRow("all boxes empty") << "" << "" << "" << "" << true;
    QTest::newRow("box of spaces, field without spaces") << "   " << "" << "FIAT" << "AB1" << true;
    QTest::newRow("box of spaces, field with spaces") << "   " << "" << "A   B" << "AB1" << true;
    // A box of only blanks is inactive, so it neither passes nor fails a record by itself; the
    // "zz" box still has to match.
    QTest::newRow("box of spaces cannot stand in for a miss") << "  " << "zz" << "A  B" << "AB1" << false;
    QTest::newRow("plate partial") << "" << "AB1" << "" << "XAB1" << true;
    QTest::newRow("plate lower-case") << "" << "ab1" << "" << "AB123CD" << true;
    // clang-format on
}

void SearchFilterTest::accepts()
{
    QFETCH(QString, marcaBox);
    QFETCH(QString, targaBox);
    QFETCH(QString, marca);
    QFETCH(QString, targa);
    QFETCH(bool, listed);
    const SearchFilter filter({marcaBox, targaBox});
    QCOMPARE(filter.accepts(QStringList{marca, targa}), listed);
}

void SearchFilterTest::neededMatches()
{
    // Of these five boxes only "fi" and "x " count: empty, all-blank and tab-only texts are
    // inactive, while a trailing blank after a letter keeps "x " active.
    const SearchFilter filter({"", "   ", "fi", "x ", "\t"});
    QCOMPARE(filter.boxCount(), 5);
    QCOMPARE(filter.neededMatches(), 2);
    QVERIFY(!filter.isActive(1));
    QVERIFY(filter.isActive(3));
    // A default-built filter has no boxes and accepts an empty field list.
    QVERIFY(SearchFilter().accepts(QStringList{}));
}

void SearchFilterTest::onlyActiveBoxesAreRead()
{
    // A scan decodes only the fields of the boxes that filter, and stops at the first miss.
    const SearchFilter filter({"", "fi", "", "ab", "cd"});
    QList<int> read;
    // The callback records each box index it is asked for. Box 3 gets "XY", so "ab" misses there
    // and the scan ends before box 4.
    const bool listed = filter.accepts([&](int box) {
        read.append(box);
        return box == 1 ? QStringLiteral("Fiat") : QStringLiteral("XY");
    });
    QVERIFY(!listed);
    // Only boxes 1 and 3 are read: boxes 0 and 2 are empty and are skipped, and box 4 comes after
    // the first miss.
    QCOMPARE(read, (QList<int>{1, 3}));
}

void SearchFilterTest::pairs()
{
    QVERIFY(filterPasses({{"AB1", "AB123CD"}, {"mil", "Milano"}}));
    QVERIFY(!filterPasses({{"AB1", "AB123CD"}, {"rom", "Milano"}}));
    // A blank box in a pair does not filter, so only the plate pair decides.
    QVERIFY(filterPasses({{"AB1", "AB123CD"}, {"   ", "Milano"}}));
    QVERIFY(filterPasses({{"", "AB123CD"}, {"", "Milano"}}));
}

#include "SearchFilterTest.moc"

ROTA_TEST_GUILESS(SearchFilterTest);
