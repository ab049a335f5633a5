#include "summary/SummaryRules.h"

#include <QtTest>

class SummaryRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void monthPiece_data();
    void monthPiece();
    void composeDate_data();
    void composeDate();
    void isValidDate_data();
    void isValidDate();
    void departureInInterval_data();
    void departureInInterval();
    void totals_data();
    void totals();
    void unreadableTripAddsNothing();
    void labelsAndPrint();
};

void SummaryRulesTest::monthPiece_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("piece");

    const char* names[] = {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno",
                           "Luglio", "Agosto", "Settembre", "Ottobre", "Novembre", "Dicembre"};
    for (int i = 0; i < 12; ++i)
        QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << QStringLiteral("/%1/").arg(i + 1, 2, 10, QChar(u'0'));
    QTest::newRow("lower case") << "marzo" << "/03/";
    QTest::newRow("upper case, blanks") << "  DICEMBRE " << "/12/";
    QTest::newRow("not a month") << "Mars" << "";
    QTest::newRow("with a full stop") << "marzo." << "";
    QTest::newRow("empty") << "" << "";
}

void SummaryRulesTest::monthPiece()
{
    QFETCH(QString, month);
    QFETCH(QString, piece);
    QCOMPARE(::monthPiece(month), piece);
}

void SummaryRulesTest::composeDate_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("date");

    QTest::newRow("plain") << "05" << "Marzo" << "2024" << "05/03/2024";
    QTest::newRow("trimmed") << " 29 " << " febbraio" << " 2023 " << "29/02/2023";
    QTest::newRow("unknown month") << "05" << "Mars" << "2024" << "";
    QTest::newRow("year label not set") << "01" << "Gennaio" << "ANNO" << "01/01/ANNO";
}

void SummaryRulesTest::composeDate()
{
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, date);
    QCOMPARE(::composeDate(day, month, year), date);
}

void SummaryRulesTest::isValidDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("29/02/2023") << "29/02/2023" << false;
    QTest::newRow("29/02/2024") << "29/02/2024" << true;
    QTest::newRow("31/04/2024") << "31/04/2024" << false;
    QTest::newRow("31/12/2024") << "31/12/2024" << true;
    QTest::newRow("year label not set") << "01/01/ANNO" << false;
    QTest::newRow("empty") << "" << false;
}

void SummaryRulesTest::isValidDate()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(::isValidDate(text), valid);
}

void SummaryRulesTest::departureInInterval_data()
{
    QTest::addColumn<QString>("departure");
    QTest::addColumn<IntervalCheck>("check");

    // Interval 01/03/2024 - 31/03/2024.
    QTest::newRow("start day") << "01/03/2024" << IntervalCheck::Inside;
    QTest::newRow("end day") << "31/03/2024" << IntervalCheck::Inside;
    QTest::newRow("inside") << "15/03/2024" << IntervalCheck::Inside;
    QTest::newRow("day before") << "29/02/2024" << IntervalCheck::Outside;
    QTest::newRow("day after") << "01/04/2024" << IntervalCheck::Outside;
    QTest::newRow("other year") << "15/03/2023" << IntervalCheck::Outside;
    QTest::newRow("unreadable") << "15-03-2024" << IntervalCheck::Unreadable;
    QTest::newRow("empty") << "" << IntervalCheck::Unreadable;
}

void SummaryRulesTest::departureInInterval()
{
    QFETCH(QString, departure);
    QFETCH(IntervalCheck, check);
    QCOMPARE(checkDeparture(departure, QDate(2024, 3, 1), QDate(2024, 3, 31)), check);
}

void SummaryRulesTest::totals_data()
{
    // Each row: the LitriTot, KmPercorsi and ImportoTot of the trips, and the three labels.
    QTest::addColumn<QStringList>("litres");
    QTest::addColumn<QStringList>("km");
    QTest::addColumn<QStringList>("costs");
    QTest::addColumn<QString>("litresTotal");
    QTest::addColumn<QString>("kmTotal");
    QTest::addColumn<QString>("runningCost");
    QTest::addColumn<QString>("finalCost");

    QTest::newRow("no trips") << QStringList{} << QStringList{} << QStringList{} << "0" << "0" << "0" << "0,00";
    QTest::newRow("litres and costs") << QStringList{"40", "35"} << QStringList{"120", "80,5"}
                                      << QStringList{"10,50", "20,00"} << "75" << "200,5" << "30,5" << "30,50";
    QTest::newRow("four places") << QStringList{"1", "1"} << QStringList{"1", "1"}
                                 << QStringList{"12,3456", "1,00"} << "2" << "2" << "13,3456" << "13,3456";
    QTest::newRow("binary noise") << QStringList{"0", "0"} << QStringList{"0", "0"}
                                  << QStringList{"0,1", "0,2"} << "0" << "0" << "0,3" << "0,30";
}

void SummaryRulesTest::totals()
{
    QFETCH(QStringList, litres);
    QFETCH(QStringList, km);
    QFETCH(QStringList, costs);
    QFETCH(QString, litresTotal);
    QFETCH(QString, kmTotal);
    QFETCH(QString, runningCost);
    QFETCH(QString, finalCost);

    SummaryTotals totals;
    for (int i = 0; i < litres.size(); ++i)
        QVERIFY(totals.add(litres[i], km[i], costs[i]));
    QCOMPARE(totals.litriText(), litresTotal);
    QCOMPARE(totals.kmText(), kmTotal);
    QCOMPARE(totals.costText(), runningCost);
    QCOMPARE(totals.finalCostText(), finalCost);
}

void SummaryRulesTest::unreadableTripAddsNothing()
{
    SummaryTotals totals;
    QVERIFY(totals.add(u"40", u"100", u"10,50"));
    QVERIFY(!totals.add(u"35", u"1.000", u"20,00"));
    QVERIFY(!totals.add(u"", u"100", u"20,00"));
    QCOMPARE(totals.litriText(), QStringLiteral("40"));
    QCOMPARE(totals.kmText(), QStringLiteral("100"));
    QCOMPARE(totals.costText(), QStringLiteral("10,5"));
}

void SummaryRulesTest::labelsAndPrint()
{
    QCOMPARE(plateLabelText(u"  "), QStringLiteral("- - -"));
    QCOMPARE(plateLabelText(u" AB123CD "), QStringLiteral("AB123CD"));
    QCOMPARE(intervalText(u"01/03/2024 ", u" 31/03/2024"), QStringLiteral("Dal   01/03/2024   al   31/03/2024"));
    QCOMPARE(summaryPrintTitle(u"- - -"),
             QStringLiteral("Riepilogo consumi carburante e km percorsi   -   Targa veicolo:  - - -"));

    const QStringList lines = summaryClosingLines(u"Dal   01/03/2024   al   31/03/2024", u" 75 ", u"200,5", u"30,50");
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("- - - - - - - - - - - - - - - -"));
    QCOMPARE(lines[0].count(u'-'), 16);
    QCOMPARE(lines[1], QStringLiteral("INTERVALLO SELEZIONATO:            Dal   01/03/2024   al   31/03/2024"));
    QCOMPARE(lines[2], QStringLiteral("TOTALE LITRI CARBURANTE:           75"));
    QCOMPARE(lines[3], QStringLiteral("KM PERCORSI:                       200,5"));
    QCOMPARE(lines[4], QStringLiteral("TOTALE COSTI CARBURANTE:           \u20AC 30,50"));
    // Values in column 36; the cost after the euro sign, in column 38.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(lines[i][34] == u' ' && lines[i][35] != u' ');
    QCOMPARE(lines[4].mid(35, 2), QStringLiteral("\u20AC "));
    QCOMPARE(lines[4].mid(37), QStringLiteral("30,50"));
}

QTEST_APPLESS_MAIN(SummaryRulesTest)
#include "SummaryRulesTest.moc"
