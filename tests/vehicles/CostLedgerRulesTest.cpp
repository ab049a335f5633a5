#include "vehicles/CostLedgerRules.h"

#include <QtTest>

class CostLedgerRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void total_data();
    void total();
    void unreadableAmountStopsTheTotal();
    void titleAndPrint();
};

void CostLedgerRulesTest::total_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no costs") << QStringList{} << "0" << QStringLiteral("\u20AC 0,00");
    QTest::newRow("three costs") << QStringList{"10", "2,5", "0,25"} << "12,75" << QStringLiteral("\u20AC 12,75");
    QTest::newRow("rounded to two places") << QStringList{"1234,5", "0,004"} << "1234,504"
                                           << QStringLiteral("\u20AC 1234,50");
    QTest::newRow("binary noise") << QStringList{"0,1", "0,2"} << "0,3" << QStringLiteral("\u20AC 0,30");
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

void CostLedgerRulesTest::unreadableAmountStopsTheTotal()
{
    CostTotal total;
    QVERIFY(total.add(u"10"));
    QVERIFY(total.add(u"2,5"));
    QVERIFY(!total.add(u"1.000"));
    QCOMPARE(total.runningText(), QStringLiteral("12,5"));
}

void CostLedgerRulesTest::titleAndPrint()
{
    QCOMPARE(ledgerTitle(u" Fiat ", u"Ducato ", u" AB123CD"), QStringLiteral("Fiat Ducato targata AB123CD"));
    QCOMPARE(ledgerPrintTitle(u"Fiat", u"Ducato", u"AB123CD"),
             QStringLiteral("Riepilogo costi sostenuti per Fiat Ducato targata AB123CD"));
    const QStringList closing = ledgerClosingLines(QStringLiteral(" \u20AC 12,75 "));
    QCOMPARE(closing,
             (QStringList{QString(26, u'-'), QStringLiteral("TOTALE COSTI:      \u20AC 12,75")}));
}

QTEST_APPLESS_MAIN(CostLedgerRulesTest)
#include "CostLedgerRulesTest.moc"
