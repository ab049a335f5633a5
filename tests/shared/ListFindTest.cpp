/*
 * Tests findInList, the search behind a list window's find button. It takes the lines, the current
 * selection (-1 for none), the typed text and the previous search's text, and returns the new
 * selection, whether a line matched, the text to remember and whether the list was empty. Each
 * table row runs both on a QStringList and on ListEntry values carrying record positions, and the
 * two outcomes must be identical. Further tests press find repeatedly, feeding each outcome back,
 * and search empty lists.
 */
#include "shared/core/ListFind.h"
#include "TestMain.h"

#include <QtTest>

namespace {

// The entries spell the same make in different ASCII case ("FIAT", "Fiat"), and entry 4 begins
// with a capital accented letter, so the table can show that accented letters match only as typed.
const QStringList kLines{
    QStringLiteral("Autobus  FIAT  Ducato"),   // 0
    QStringLiteral("Autocarro  Iveco Daily"),  // 1
    QStringLiteral("Furgone  Fiat"),           // 2
    QStringLiteral("Moto  Ducati"),            // 3
    QStringLiteral("\u00C8 veicolo speciale"), // 4
};

// The lines as the entries of a list window, each with its record's position.
QList<ListEntry> entriesOf(const QStringList& lines)
{
    // Each entry's position is its index plus one, so positions here are 1-based.
    QList<ListEntry> entries;
    for (const QString& line : lines)
        entries.append(ListEntry{line, int(entries.size()) + 1});
    return entries;
}

} // namespace

class ListFindTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void find_data();
    void find();
    void repeatedFindCyclesAndWraps();
    void emptyList();
};

// The rows follow one rule. When the typed text equals the last one apart from letter case (FIAT
// against fiat), the search continues after the selection and wraps to the top. Otherwise it
// starts at the first entry. With no hit the selection stays, except that -1 becomes 0.
void ListFindTest::find_data()
{
    // clang-format off
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("findText");
    QTest::addColumn<QString>("lastFindText");
    QTest::addColumn<int>("newSelection");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("newLastFindText");

    QTest::newRow("first hit from the top") << -1 << "fiat" << "" << 0 << true << "fiat";
    QTest::newRow("new text starts from the top") << 3 << "fiat" << "" << 0 << true << "fiat";
    QTest::newRow("new text, first hit below the top") << 3 << "iveco" << "fiat" << 1 << true << "iveco";
    QTest::newRow("same text moves to the next") << 0 << "fiat" << "fiat" << 2 << true << "fiat";
    QTest::newRow("same text wraps to the top") << 2 << "fiat" << "fiat" << 0 << true << "fiat";
    QTest::newRow("same text in other letters") << 0 << "FIAT" << "fiat" << 2 << true << "fiat";
    QTest::newRow("only hit stays selected") << 1 << "iveco" << "iveco" << 1 << true << "iveco";
    QTest::newRow("changed text restarts") << 2 << "du" << "fiat" << 0 << true << "du";
    QTest::newRow("no hit keeps selection") << 3 << "xyz" << "" << 3 << false << "xyz";
    QTest::newRow("no hit, no selection: first entry") << -1 << "xyz" << "" << 0 << false << "xyz";
    QTest::newRow("trailing space") << 0 << "fiat " << "fiat " << 0 << true << "fiat ";
    QTest::newRow("leading space not trimmed") << -1 << " daily" << "" << 1 << true << " daily";
    QTest::newRow("small accented does not find capital") << -1 << "\u00E8" << "" << 0 << false << "\u00E8";
    QTest::newRow("capital accented kept as typed") << -1 << "\u00C8 v" << "" << 4 << true << "\u00C8 v";
    QTest::newRow("empty text finds nothing") << 1 << "" << "" << 1 << false << "";
    QTest::newRow("emptied text finds nothing") << 3 << "" << "fiat" << 3 << false << "";
    // Selection 9 lies outside the five entries but does no harm here, because a new text searches
    // from the top and reaches "Moto  Ducati" at 3.
    QTest::newRow("selection out of range") << 9 << "moto" << "" << 3 << true << "moto";
    // clang-format on
}

void ListFindTest::find()
{
    QFETCH(int, selected);
    QFETCH(QString, findText);
    QFETCH(QString, lastFindText);
    QFETCH(int, newSelection);
    QFETCH(bool, found);
    QFETCH(QString, newLastFindText);

    const FindOutcome outcome = findInList(kLines, selected, findText, lastFindText);
    QVERIFY(!outcome.listEmpty);
    QCOMPARE(outcome.selected, newSelection);
    QCOMPARE(outcome.found, found);
    QCOMPARE(outcome.lastFindText, newLastFindText);

    // The list windows look through their entries in place: the same outcome.
    const FindOutcome inEntries = findInList(entriesOf(kLines), selected, findText, lastFindText);
    QCOMPARE(inEntries.listEmpty, outcome.listEmpty);
    QCOMPARE(inEntries.selected, outcome.selected);
    QCOMPARE(inEntries.found, outcome.found);
    QCOMPARE(inEntries.lastFindText, outcome.lastFindText);
}

void ListFindTest::repeatedFindCyclesAndWraps()
{
    // "at" occurs in entries 0, 2 and 3; pressing Trova again and again visits
    // them in order and starts over at the top.
    int selected = -1;
    QString last;
    QList<int> visited;
    for (int press = 0; press < 7; ++press) {
        const FindOutcome outcome = findInList(kLines, selected, QStringLiteral("at"), last);
        // Feeding back both the selection and the remembered text is what lets later presses
        // continue; with an empty last text each time, every press would land on 0 again.
        selected = outcome.selected;
        last = outcome.lastFindText;
        visited.append(selected);
    }
    QCOMPARE(visited, (QList<int>{0, 2, 3, 0, 2, 3, 0}));
}

void ListFindTest::emptyList()
{
    // Both overloads on an empty list set listEmpty, keep selection -1 and leave the remembered
    // text "old". A non-empty list without a hit stores the new text instead.
    for (const FindOutcome& outcome :
         {findInList(QStringList{}, -1, QStringLiteral("Fiat"), QStringLiteral("old")),
          findInList(QList<ListEntry>{}, -1, QStringLiteral("Fiat"), QStringLiteral("old"))}) {
        QVERIFY(outcome.listEmpty);
        QVERIFY(!outcome.found);
        QCOMPARE(outcome.selected, -1);
        QCOMPARE(outcome.lastFindText, QStringLiteral("old"));
    }
}

#include "ListFindTest.moc"

ROTA_TEST_GUILESS(ListFindTest);
