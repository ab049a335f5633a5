#include "vehicles/core/CostLedgerRules.h"

#include "TestMain.h"
#include "storage/TVoceCosto.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class CostLedgerRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void total_data();
    void total();
    void unreadableAmountCountsZero();
    void titleAndPrint();
    void ledgerReadOnSeveralThreads_data();
    void ledgerReadOnSeveralThreads();
    void ledgerLinesReadFromTheFileAsShown();
};

void CostLedgerRulesTest::total_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no costs") << QStringList{} << "0" << QStringLiteral("\u20AC 0,00");
    QTest::newRow("three costs") << QStringList{"10", "2,5", "0,25"} << "12,75" << QStringLiteral("\u20AC 12,75");
    QTest::newRow("rounded to two places") << QStringList{"1234,5", "0,004"} << "1234,504"
                                           << QStringLiteral("\u20AC 1234,50");
    QTest::newRow("binary noise") << QStringList{"0,1", "0,2"} << "0,3" << QStringLiteral("\u20AC 0,30");
    // clang-format on
}

void CostLedgerRulesTest::total()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, running);
    QFETCH(QString, shown);
    CostTotal total;
    for (const QString& amount : amounts)
        QVERIFY(total.add(amount));
    QCOMPARE(total.runningText(), running);
    QCOMPARE(total.finalText(), shown);
}

// An amount that does not read counts 0; the costs after it still add up,
// and the unreadable ones are counted for the warning.
void CostLedgerRulesTest::unreadableAmountCountsZero()
{
    CostTotal total;
    QVERIFY(total.add(u"10"));
    QVERIFY(total.add(u"2,5"));
    QVERIFY(!total.add(u"1.000"));
    QVERIFY(total.add(u"7"));
    QVERIFY(!total.add(u"abc"));
    QCOMPARE(total.runningText(), QStringLiteral("19,5"));
    QCOMPARE(total.finalText(), QStringLiteral("\u20AC 19,50"));
    QCOMPARE(total.unreadable(), 2);

    QVERIFY(unreadableAmountsText(1).startsWith(QStringLiteral("Attenzione: l'importo di 1 costo in elenco ")));
    QVERIFY(unreadableAmountsText(2).startsWith(QStringLiteral("Attenzione: gli importi di 2 costi in elenco ")));
}

void CostLedgerRulesTest::ledgerReadOnSeveralThreads_data()
{
    // clang-format off
    QTest::addColumn<int>("threads");
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
    QTest::newRow("eight") << 8;
    // clang-format on
}

// However many threads read the file, the ledger is the same: the costs in
// file order, blank amounts left out, and a total added in file order (these
// amounts, added part by part, would give another last digit).
void CostLedgerRulesTest::ledgerReadOnSeveralThreads()
{
    QFETCH(int, threads);
    const QStringList amounts = {"0,35",  "2,5E14", "",     "0,35", "0,05",       "3E14",   "2,5E14", "abc",
                                 "-1E15", "0,05",   "1E15", " ",    "123456,789", "2,5E14", "-1E15"};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Costi_Veicolo_1.pro"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    CostTotal expected;
    QStringList lines;
    QList<int> positions;
    for (int i = 0; i < amounts.size(); ++i) {
        TVoceCosto cost;
        cost[TVoceCosto::Data] = QStringLiteral("01/02/2025");
        cost[TVoceCosto::Causale] = QStringLiteral("Voce %1").arg(i + 1);
        cost[TVoceCosto::Importo] = amounts[i];
        out.write(cost.encode());
        if (!amounts[i].trimmed().isEmpty()) {
            expected.add(amounts[i]);
            lines << costLine(cost);
            positions << i + 1;
        }
    }
    out.close();

    const ListScanOverride split(threads, 1);
    const CostLedger ledger = loadCostLedger(file);
    QVERIFY(ledger.error.ok());
    QCOMPARE(ledger.lines.count(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(ledger.lines.line(i), lines[i]);
        QCOMPARE(ledger.lines.position(i), positions[i]);
    }
    QCOMPARE(ledger.total.runningText(), expected.runningText());
    QCOMPARE(ledger.total.finalText(), expected.finalText());
    QCOMPARE(ledger.total.unreadable(), 1);
}

// The ledger keeps only the positions of its costs: a line is read from the
// file when it is asked for, a block of neighbours at a time, in whatever
// order the rows are asked. A file that has become shorter since (another
// copy of the program replaced it) gives empty lines past its end.
void CostLedgerRulesTest::ledgerLinesReadFromTheFileAsShown()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Costi_Veicolo_1.pro"));
    // Five blocks of records and a half, more than are kept at once; every
    // seventh cost has no amount and is not listed.
    const int costs = StoredLines::kBlockRecords * 5 + StoredLines::kBlockRecords / 2;
    QByteArray bytes;
    QStringList lines;
    for (int i = 1; i <= costs; ++i) {
        TVoceCosto cost;
        cost[TVoceCosto::Data] = QStringLiteral("01/02/2025");
        cost[TVoceCosto::Causale] = QStringLiteral("Voce %1").arg(i);
        cost[TVoceCosto::Importo] = i % 7 == 0 ? QString() : QString::number(i);
        bytes += cost.encode();
        if (i % 7 != 0)
            lines << costLine(cost);
    }
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
    out.close();

    CostLedger ledger = loadCostLedger(file);
    QVERIFY(ledger.error.ok());
    QCOMPARE(ledger.lines.count(), lines.size());
    const qsizetype last = lines.size() - 1;
    for (const qsizetype row : {qsizetype(0), last, last / 2, qsizetype(219), qsizetype(220), last - 1, qsizetype(1),
                                last / 3, qsizetype(0), last}) {
        QCOMPARE(ledger.lines.line(row), lines.at(row));
        QCOMPARE(ledger.lines.position(row), int(row + row / 6 + 1));
    }

    // Cut to 300 costs before the ledger reads again: rows of the costs kept
    // read as before, the others are empty.
    CostLedger again = loadCostLedger(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(out.write(bytes.first(300 * TVoceCosto::Length)), 300 * TVoceCosto::Length);
    out.close();
    for (const qsizetype row : {qsizetype(0), qsizetype(250), qsizetype(257), qsizetype(258), last}) {
        const bool kept = again.lines.position(row) <= 300;
        QCOMPARE(again.lines.line(row), kept ? lines.at(row) : QString());
    }
}

void CostLedgerRulesTest::titleAndPrint()
{
    QCOMPARE(ledgerTitle(u" Fiat ", u"Ducato ", u" AB123CD"), QStringLiteral("Fiat Ducato targata AB123CD"));
    QCOMPARE(ledgerPrintTitle(u"Fiat", u"Ducato", u"AB123CD"),
             QStringLiteral("Riepilogo costi sostenuti per Fiat Ducato targata AB123CD"));
    const QStringList closing = ledgerClosingLines(QStringLiteral(" \u20AC 12,75 "));
    QCOMPARE(closing, (QStringList{QString(26, u'-'), QStringLiteral("TOTALE COSTI:      \u20AC 12,75")}));
}

ROTA_TEST_APPLESS(CostLedgerRulesTest);
#include "CostLedgerRulesTest.moc"
