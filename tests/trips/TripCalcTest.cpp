/*
 * Table-driven checks of the trip card's arithmetic. calculateRefuelling totals five rows of
 * litres and amounts, calculateDistance subtracts the odometer readings, and inProgress reads the
 * in-progress flag. The helpers in the anonymous namespace build a RefuellingTexts from short
 * lists and read its rows back as lists, so one QCOMPARE shows a whole column. Each _data slot
 * pairs typed texts with what the card should hold afterwards, and the matching slot runs the
 * function and compares every output text.
 */
#include "trips/TripCalc.h"

#include "shared/Amounts.h"

#include <QtTest>

namespace {

// Builds the five refuelling rows. QStringList::value returns an empty string past the end of the
// list, so a short or empty list leaves the remaining rows blank.
RefuellingTexts rows(const QStringList& litres, const QStringList& amounts)
{
    RefuellingTexts fields;
    for (int i = 0; i < 5; ++i) {
        fields.litri[i] = litres.value(i);
        fields.importi[i] = amounts.value(i);
    }
    return fields;
}

QStringList litresOf(const RefuellingTexts& f)
{
    return QStringList(f.litri.begin(), f.litri.end());
}

QStringList amountsOf(const RefuellingTexts& f)
{
    return QStringList(f.importi.begin(), f.importi.end());
}

} // namespace

class TripCalcTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refuelling_data();
    void refuelling();
    void typedAmountsLeftThenTotalled();
    void distance_data();
    void distance();
    void inProgress_data();
    void inProgress();
};

void TripCalcTest::refuelling_data()
{
    QTest::addColumn<QStringList>("litres");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QStringList>("litresAfter");
    QTest::addColumn<QStringList>("amountsAfter");
    QTest::addColumn<QString>("litresTotal");
    QTest::addColumn<QString>("amountTotal");

    // After totalling, blank or zero rows read "0" for litres and "0,00" for amounts.
    const QStringList zeros{"0", "0", "0", "0", "0"};
    const QStringList zeroAmounts{"0,00", "0,00", "0,00", "0,00", "0,00"};

    QTest::newRow("new card") << zeros << zeroAmounts << zeros << zeroAmounts << "0" << "0,00";
    QTest::newRow("all blank") << QStringList{} << QStringList{} << zeros << zeroAmounts << "0" << "0,00";
    // 0,1 plus 0,2 must total exactly "0,30", so any binary rounding in the sum must not reach the
    // text.
    QTest::newRow("binary noise does not show")
        << zeros << QStringList{"0,1", "0,2"} << zeros
        << QStringList{"0,1", "0,2", "0,00", "0,00", "0,00"} << "0" << "0,30";
    QTest::newRow("blank litre row becomes 0")
        << QStringList{"40", "", "15"} << zeroAmounts << QStringList{"40", "0", "15", "0", "0"}
        << zeroAmounts << "55" << "0,00";
    // 12,3456 + 1,00 gives 13,3456. Up to four decimals survive in the row and in the total, while
    // a shorter total is padded to two, as "5,50" in the next row shows.
    QTest::newRow("four places kept")
        << zeros << QStringList{"12,3456", "1,00"} << zeros
        << QStringList{"12,3456", "1,00", "0,00", "0,00", "0,00"} << "0" << "13,3456";
    // Rows keep their blanks, yet " 12 " and "3" still add up to 15.
    QTest::newRow("texts kept as they are")
        << QStringList{" 12 ", "3"} << QStringList{" 5,5 "} << QStringList{" 12 ", "3", "0", "0", "0"}
        << QStringList{" 5,5 ", "0,00", "0,00", "0,00", "0,00"} << "15" << "5,50";
    // Five rows of 99999 sum to 499995, six digits, and that total is still shown in full.
    QTest::newRow("total longer than the field")
        << QStringList{"99999", "99999", "99999", "99999", "99999"} << zeroAmounts
        << QStringList{"99999", "99999", "99999", "99999", "99999"} << zeroAmounts << "499995" << "0,00";
    // A litres total keeps only the decimals it needs: 10,5 + 2 gives "12,5", not "12,50".
    QTest::newRow("pasted comma in litres") << QStringList{"10,5", "2"} << zeroAmounts
                                            << QStringList{"10,5", "2", "0", "0", "0"} << zeroAmounts
                                            << "12,5" << "0,00";
    // A single unreadable text resets the whole group: every row returns to zero and both totals
    // become zero, replacing the "123" and "9,99" that refuelling() sets beforehand.
    QTest::newRow("pasted text in litres resets the group")
        << QStringList{"40", "abc"} << QStringList{"10,50", "20,00"} << zeros << zeroAmounts << "0" << "0,00";
    QTest::newRow("pasted point in an amount resets the group")
        << QStringList{"40", "15"} << QStringList{"10.50", "20,00"} << zeros << zeroAmounts << "0" << "0,00";
}

void TripCalcTest::refuelling()
{
    QFETCH(QStringList, litres);
    QFETCH(QStringList, amounts);
    QFETCH(QStringList, litresAfter);
    QFETCH(QStringList, amountsAfter);
    QFETCH(QString, litresTotal);
    QFETCH(QString, amountTotal);

    RefuellingTexts fields = rows(litres, amounts);
    // Each row expects totals other than these, so a result that kept the old totals would fail.
    fields.litriTot = QStringLiteral("123");     // whatever the totals held before
    fields.importoTot = QStringLiteral("9,99");
    const RefuellingTexts out = calculateRefuelling(fields);
    QCOMPARE(litresOf(out), litresAfter);
    QCOMPARE(amountsOf(out), amountsAfter);
    QCOMPARE(out.litriTot, litresTotal);
    QCOMPARE(out.importoTot, amountTotal);
}

void TripCalcTest::typedAmountsLeftThenTotalled()
{
    // 10,5 and 20 typed in the first two rows, each field left, then CALCOLA.
    RefuellingTexts fields = rows({}, {"10,5", "20"});
    // Normalizing each amount as its field is left turns "10,5" into "10,50" and "20" into
    // "20,00". The totalling then keeps those texts and sums them to 30,50.
    for (int i = 0; i < 2; ++i)
        fields.importi[i] = normalizeAmount(fields.importi[i], 4);
    QCOMPARE(fields.importi[0], QStringLiteral("10,50"));
    QCOMPARE(fields.importi[1], QStringLiteral("20,00"));
    const RefuellingTexts out = calculateRefuelling(fields);
    QCOMPARE(amountsOf(out), (QStringList{"10,50", "20,00", "0,00", "0,00", "0,00"}));
    QCOMPARE(out.importoTot, QStringLiteral("30,50"));
}

void TripCalcTest::distance_data()
{
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("departureAfter");
    QTest::addColumn<QString>("arrivalAfter");
    QTest::addColumn<QString>("distance");

    QTest::newRow("forward") << "12000" << "12500" << "12000" << "12500" << "500";
    // A lower return reading gives a negative distance, -500, rather than an error.
    QTest::newRow("reverse") << "12500" << "12000" << "12500" << "12000" << "-500";
    // An arrival of two blanks counts as blank, so both readings become "0".
    QTest::newRow("blank") << "" << "  " << "0" << "0" << "0";
    QTest::newRow("departure blank") << "" << "150" << "0" << "150" << "150";
    // " 100 " is kept as typed but still read as 100, giving 250 - 100 = 150.
    QTest::newRow("not trimmed") << " 100 " << "250" << " 100 " << "250" << "150";
    // A point is not accepted as a thousands separator. Any unreadable reading resets both
    // readings and the distance to "0".
    QTest::newRow("pasted point resets") << "12.000" << "12500" << "0" << "0" << "0";
    QTest::newRow("pasted letters reset") << "100" << "km 200" << "0" << "0" << "0";
}

void TripCalcTest::distance()
{
    QFETCH(QString, departure);
    QFETCH(QString, arrival);
    QFETCH(QString, departureAfter);
    QFETCH(QString, arrivalAfter);
    QFETCH(QString, distance);
    const DistanceTexts out = calculateDistance(departure, arrival);
    QCOMPARE(out.kmPartenza, departureAfter);
    QCOMPARE(out.kmRientro, arrivalAfter);
    QCOMPARE(out.kmPercorsi, distance);
}

void TripCalcTest::inProgress_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("running");

    // After trimming, only the exact text "Sì" counts as running. The case and the accent both
    // matter, so "Si", "sì" and "SÌ" are all false.
    QTest::newRow("S\u00EC") << QStringLiteral("S\u00EC") << true;
    QTest::newRow("blanks around") << QStringLiteral(" S\u00EC ") << true;
    QTest::newRow("No") << "No" << false;
    QTest::newRow("Si without accent") << "Si" << false;
    QTest::newRow("small s") << QStringLiteral("s\u00EC") << false;
    QTest::newRow("capital accented I") << QStringLiteral("S\u00CC") << false;
    QTest::newRow("empty") << "" << false;
}

void TripCalcTest::inProgress()
{
    QFETCH(QString, flag);
    QFETCH(bool, running);
    // The leading :: reaches the free function, which the slot of the same name would otherwise
    // hide.
    QCOMPARE(::inProgress(flag), running);
}

QTEST_APPLESS_MAIN(TripCalcTest)
#include "TripCalcTest.moc"
