/*
 * Checks the trip card's rules that report problems rather than silently resetting.
 * calculateRefuelling and calculateDistance return a TripProblem alongside the texts, holding the
 * kind and the box at fault, and tripProblemText turns that into an Italian warning. litreKey
 * judges each key pressed in a litres box from the key, the typed text and what the box would hold
 * afterwards. leftLitres gives what the box holds once it is left. Each _data slot pairs inputs
 * with the expected texts, problem kind and box.
 */
#include "trips/core/TripRules.h"

#include "TestMain.h"
#include "shared/core/Amounts.h"

#include <QtTest>

namespace {

// Builds the five refuelling rows. QStringList::value returns an empty string past the end of the
// list, so the missing rows stay blank.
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

using F = TSchedaViaggio::Field;

} // namespace

// QTest::addColumn and QFETCH can carry these enum types only once they are registered as
// meta-types.
Q_DECLARE_METATYPE(TripProblem::Kind)
Q_DECLARE_METATYPE(TSchedaViaggio::Field)
Q_DECLARE_METATYPE(KeyVerdict)

class TripRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refuelling_data();
    void refuelling();
    void typedAmountsLeftThenTotalled();
    void distance_data();
    void distance();
    void problemTexts_data();
    void problemTexts();
    void inProgress_data();
    void inProgress();
    void litreKey_data();
    void litreKey();
    void leftLitres_data();
    void leftLitres();
};

void TripRulesTest::refuelling_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("litres");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QStringList>("litresAfter");
    QTest::addColumn<QStringList>("amountsAfter");
    QTest::addColumn<QString>("litresTotal");
    QTest::addColumn<QString>("amountTotal");
    QTest::addColumn<TripProblem::Kind>("problem");
    QTest::addColumn<F>("problemBox");

    const auto none = TripProblem::None;
    const auto unreadable = TripProblem::Unreadable;
    const F noBox = F::DataPartenza;
    const QStringList zeros{"0", "0", "0", "0", "0"};
    const QStringList zeroAmounts{"0,00", "0,00", "0,00", "0,00", "0,00"};

    // Blank or zero rows come back as "0" for litres and "0,00" for amounts.
    QTest::newRow("new card") << zeros << zeroAmounts << zeros << zeroAmounts << "0" << "0,00" << none << noBox;
    QTest::newRow("all blank") << QStringList{} << QStringList{} << zeros << zeroAmounts << "0" << "0,00" << none
                               << noBox;
    // 0,1 plus 0,2 must total exactly "0,30", so binary rounding in the sum must not show.
    QTest::newRow("binary noise does not show")
        << zeros << QStringList{"0,1", "0,2"} << zeros
        << QStringList{"0,1", "0,2", "0,00", "0,00", "0,00"} << "0" << "0,30" << none << noBox;
    QTest::newRow("blank litre row becomes 0")
        << QStringList{"40", "", "15"} << zeroAmounts << QStringList{"40", "0", "15", "0", "0"}
        << zeroAmounts << "55" << "0,00" << none << noBox;
    // 12,3456 + 1,00 gives 13,3456. Four decimals survive, while a shorter amount total is padded
    // to two, as "5,50" in the next row shows.
    QTest::newRow("four places kept")
        << zeros << QStringList{"12,3456", "1,00"} << zeros
        << QStringList{"12,3456", "1,00", "0,00", "0,00", "0,00"} << "0" << "13,3456" << none << noBox;
    QTest::newRow("texts kept as they are")
        << QStringList{" 12 ", "3"} << QStringList{" 5,5 "} << QStringList{" 12 ", "3", "0", "0", "0"}
        << QStringList{" 5,5 ", "0,00", "0,00", "0,00", "0,00"} << "15" << "5,50" << none << noBox;
    QTest::newRow("pasted comma in litres") << QStringList{"10,5", "2"} << zeroAmounts
                                            << QStringList{"10,5", "2", "0", "0", "0"} << zeroAmounts
                                            << "12,5" << "0,00" << none << noBox;
    // Litres totals show only the decimals they need: 32,5 + 10,25 + 7 gives "49,75", and 10,5 + 2
    // gives "12,5".
    QTest::newRow("litres from fuel receipts") << QStringList{"32,5", "10,25", "7"} << zeroAmounts
                                               << QStringList{"32,5", "10,25", "7", "0", "0"} << zeroAmounts
                                               << "49,75" << "0,00" << none << noBox;
    // 99,99 twice is 199,98, six characters counting the comma. The sum is shown, but it is
    // reported as too long for LitriTot.
    QTest::newRow("decimal litres total longer than its field")
        << QStringList{"99,99", "99,99"} << zeroAmounts << QStringList{"99,99", "99,99", "0", "0", "0"}
        << zeroAmounts << "199,98" << "0,00" << TripProblem::TotalTooLong << F::LitriTot;
    // The true sum is shown; it cannot be stored in five characters.
    QTest::newRow("litres total longer than its field")
        << QStringList{"99999", "99999", "99999", "99999", "99999"} << zeroAmounts
        << QStringList{"99999", "99999", "99999", "99999", "99999"} << zeroAmounts << "499995" << "0,00"
        << TripProblem::TotalTooLong << F::LitriTot;
    // Unreadable pasted texts: nothing typed is lost, the totals keep what
    // they held, and the first such box in card order is named.
    QTest::newRow("pasted point in litres")
        << QStringList{"12.5"} << QStringList{"30,00"} << QStringList{"12.5", "0", "0", "0", "0"}
        << QStringList{"30,00", "0,00", "0,00", "0,00", "0,00"} << "123" << "9,99" << unreadable << F::Litri01;
    QTest::newRow("pasted text in litres")
        << QStringList{"40", "abc"} << QStringList{"10,50", "20,00"} << QStringList{"40", "abc", "0", "0", "0"}
        << QStringList{"10,50", "20,00", "0,00", "0,00", "0,00"} << "123" << "9,99" << unreadable << F::Litri02;
    // Row 2's litres "x" is also unreadable, yet Importo01 is named. So row 1's amount comes
    // before row 2's litres in the order the boxes are checked.
    QTest::newRow("pasted point in an amount")
        << QStringList{"40", "x"} << QStringList{"10.50", "20,00"} << QStringList{"40", "x", "0", "0", "0"}
        << QStringList{"10.50", "20,00", "0,00", "0,00", "0,00"} << "123" << "9,99" << unreadable << F::Importo01;
    // clang-format on
}

void TripRulesTest::refuelling()
{
    QFETCH(QStringList, litres);
    QFETCH(QStringList, amounts);
    QFETCH(QStringList, litresAfter);
    QFETCH(QStringList, amountsAfter);
    QFETCH(QString, litresTotal);
    QFETCH(QString, amountTotal);
    QFETCH(TripProblem::Kind, problem);
    QFETCH(F, problemBox);

    RefuellingTexts fields = rows(litres, amounts);
    // Rows with an unreadable text expect these values back unchanged, and every other row expects
    // them replaced by the new sums.
    fields.litriTot = QStringLiteral("123"); // whatever the totals held before
    fields.importoTot = QStringLiteral("9,99");
    const RefuellingTexts out = calculateRefuelling(fields);
    QCOMPARE(litresOf(out), litresAfter);
    QCOMPARE(amountsOf(out), amountsAfter);
    QCOMPARE(out.litriTot, litresTotal);
    QCOMPARE(out.importoTot, amountTotal);
    QCOMPARE(out.problem.kind, problem);
    // The box is compared only when a problem is expected, so the box column of the other rows
    // goes unchecked.
    if (problem != TripProblem::None)
        QCOMPARE(out.problem.field, problemBox);
}

void TripRulesTest::typedAmountsLeftThenTotalled()
{
    // 10,5 and 20 typed in the first two rows, each field left, then CALCOLA.
    RefuellingTexts fields = rows({}, {"10,5", "20"});
    for (int i = 0; i < 2; ++i)
        fields.importi[i] = normalizeAmount(fields.importi[i], 4);
    // Normalizing each amount as it is left gives "10,50" and "20,00", and the totalling then sums
    // them to 30,50.
    QCOMPARE(fields.importi[0], QStringLiteral("10,50"));
    QCOMPARE(fields.importi[1], QStringLiteral("20,00"));
    const RefuellingTexts out = calculateRefuelling(fields);
    QCOMPARE(amountsOf(out), (QStringList{"10,50", "20,00", "0,00", "0,00", "0,00"}));
    QCOMPARE(out.importoTot, QStringLiteral("30,50"));
}

void TripRulesTest::distance_data()
{
    // clang-format off
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("departureAfter");
    QTest::addColumn<QString>("arrivalAfter");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<TripProblem::Kind>("problem");
    QTest::addColumn<F>("problemBox");

    const auto none = TripProblem::None;
    const F noBox = F::DataPartenza;
    QTest::newRow("forward") << "12000" << "12500" << "12000" << "12500" << "500" << none << noBox;
    // Equal readings give a distance of 0 with no problem.
    QTest::newRow("equal readings") << "12000" << "12000" << "12000" << "12000" << "0" << none << noBox;
    QTest::newRow("blank") << "" << "  " << "0" << "0" << "0" << none << noBox;
    QTest::newRow("departure blank") << "" << "150" << "0" << "150" << "150" << none << noBox;
    QTest::newRow("not trimmed") << " 100 " << "250" << " 100 " << "250" << "150" << none << noBox;
    // A trip not back yet has driven nothing, not minus the departure reading.
    QTest::newRow("not back yet") << "42100" << "0" << "42100" << "0" << "0" << none << noBox;
    // A blank return reading also becomes "0", and the distance is 0 rather than -42100.
    QTest::newRow("not back yet, blank") << "42100" << "" << "42100" << "0" << "0" << none << noBox;
    // Stopped: the readings stay as typed, the distance as it was.
    QTest::newRow("return below departure")
        << "12500" << "12000" << "12500" << "12000" << "7" << TripProblem::ReturnBelowDeparture << F::KmRientro;
    QTest::newRow("pasted point in departure")
        << "12.000" << "12500" << "12.000" << "12500" << "7" << TripProblem::Unreadable << F::KmPartenza;
    QTest::newRow("pasted letters in return")
        << "100" << "km 200" << "100" << "km 200" << "7" << TripProblem::Unreadable << F::KmRientro;
    // clang-format on
}

void TripRulesTest::distance()
{
    QFETCH(QString, departure);
    QFETCH(QString, arrival);
    QFETCH(QString, departureAfter);
    QFETCH(QString, arrivalAfter);
    QFETCH(QString, distance);
    QFETCH(TripProblem::Kind, problem);
    QFETCH(F, problemBox);
    // The third argument is the distance the card held before. Every row with a problem expects
    // "7" back.
    const DistanceTexts out = calculateDistance(departure, arrival, QStringLiteral("7"));
    QCOMPARE(out.kmPartenza, departureAfter);
    QCOMPARE(out.kmRientro, arrivalAfter);
    QCOMPARE(out.kmPercorsi, distance);
    QCOMPARE(out.problem.kind, problem);
    if (problem != TripProblem::None)
        QCOMPARE(out.problem.field, problemBox);
}

void TripRulesTest::problemTexts_data()
{
    // clang-format off
    QTest::addColumn<TripProblem::Kind>("kind");
    QTest::addColumn<F>("box");
    QTest::addColumn<QString>("names");

    // A refuelling box is named by its role and row number, so Litri03 reads as the 3rd refuelling
    // and Importo05 as the 5th.
    QTest::newRow("litres") << TripProblem::Unreadable << F::Litri03 << QStringLiteral("i litri del 3° rifornimento");
    QTest::newRow("amount") << TripProblem::Unreadable << F::Importo05
                            << QStringLiteral("l'importo del 5° rifornimento");
    QTest::newRow("departure") << TripProblem::Unreadable << F::KmPartenza
                               << QStringLiteral("chilometri alla partenza");
    QTest::newRow("return") << TripProblem::Unreadable << F::KmRientro << QStringLiteral("chilometri al rientro");
    // The text names the five-digit limit of the litres total.
    QTest::newRow("litres total") << TripProblem::TotalTooLong << F::LitriTot
                                  << QStringLiteral("totale dei litri supera le 5 cifre");
    QTest::newRow("return below departure") << TripProblem::ReturnBelowDeparture << F::KmRientro
                                            << QStringLiteral("al rientro non possono essere inferiori");
    // clang-format on
}

void TripRulesTest::problemTexts()
{
    QFETCH(TripProblem::Kind, kind);
    QFETCH(F, box);
    QFETCH(QString, names);
    const QString text = tripProblemText(TripProblem{kind, box});
    // Every warning starts with "Attenzione: " and then names the box or the rule that was broken.
    QVERIFY2(text.startsWith(QStringLiteral("Attenzione: ")), qPrintable(text));
    QVERIFY2(text.contains(names), qPrintable(text));
    // A default TripProblem yields an empty string.
    QCOMPARE(tripProblemText(TripProblem{}), QString());
}

void TripRulesTest::inProgress_data()
{
    // clang-format off
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("running");

    // After trimming, only the exact text "Sì" means running. Case and accent matter, so "Si",
    // "sì" and "SÌ" are false.
    QTest::newRow("S\u00EC") << QStringLiteral("S\u00EC") << true;
    QTest::newRow("blanks around") << QStringLiteral(" S\u00EC ") << true;
    QTest::newRow("No") << "No" << false;
    QTest::newRow("Si without accent") << "Si" << false;
    QTest::newRow("small s") << QStringLiteral("s\u00EC") << false;
    QTest::newRow("capital accented I") << QStringLiteral("S\u00CC") << false;
    QTest::newRow("empty") << "" << false;
    // clang-format on
}

void TripRulesTest::inProgress()
{
    QFETCH(QString, flag);
    QFETCH(bool, running);
    // The leading :: reaches the free function hidden by the slot of the same name.
    QCOMPARE(::inProgress(flag), running);
}

// textAfter is the box's text as it would read with the key applied. A litres box accepts digits
// and a single comma, at most two decimals and at most five characters.
void TripRulesTest::litreKey_data()
{
    // clang-format off
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<KeyVerdict>("verdict");

    const auto pass = KeyVerdict::Pass;
    const auto swallow = KeyVerdict::Swallow;
    QTest::newRow("digit") << int(Qt::Key_3) << "3" << "3" << pass;
    // A trailing comma passes because it is waiting for decimals, and a leading comma passes too.
    QTest::newRow("decimal comma") << int(Qt::Key_Comma) << "," << "32," << pass;
    QTest::newRow("first decimal") << int(Qt::Key_5) << "5" << "32,5" << pass;
    QTest::newRow("second decimal") << int(Qt::Key_0) << "0" << "32,50" << pass;
    QTest::newRow("comma first") << int(Qt::Key_Comma) << "," << "," << pass;
    // "2,507" would have three decimals, so the 7 is refused.
    QTest::newRow("third decimal") << int(Qt::Key_7) << "7" << "2,507" << swallow;
    QTest::newRow("second comma") << int(Qt::Key_Comma) << "," << "3,2,5" << swallow;
    // A comma typed into "1234" to give "1,234" is refused because it would leave three decimals.
    QTest::newRow("comma leaving three decimals") << int(Qt::Key_Comma) << "," << "1,234" << swallow;
    // "123451" is six characters, one more than the box takes.
    QTest::newRow("sixth character") << int(Qt::Key_1) << "1" << "123451" << swallow;
    // Points, letters and a minus sign are all refused, whatever their position.
    QTest::newRow("point") << int(Qt::Key_Period) << "." << "32." << swallow;
    QTest::newRow("letter") << int(Qt::Key_A) << "a" << "32a" << swallow;
    QTest::newRow("minus") << int(Qt::Key_Minus) << "-" << "-32" << swallow;
    // Backspace and Left pass through, while Home is swallowed. Return becomes a move to the next
    // field.
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << "\b" << "" << pass;
    QTest::newRow("left") << int(Qt::Key_Left) << "" << "" << pass;
    QTest::newRow("home") << int(Qt::Key_Home) << "" << "" << swallow;
    QTest::newRow("enter") << int(Qt::Key_Return) << "\r" << "" << KeyVerdict::NextField;
    // clang-format on
}

void TripRulesTest::litreKey()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, textAfter);
    QFETCH(KeyVerdict, verdict);
    // The leading :: reaches the free function rather than this slot.
    QCOMPARE(::litreKey(key, typed, textAfter), verdict);
}

void TripRulesTest::leftLitres_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");
    // A blank box is left as "0", and a trailing comma is dropped, so "32," becomes "32". Every
    // other text stays as typed, including leading zeros, a lone comma and unreadable pasted text.
    QTest::newRow("blank") << "  " << "0";
    QTest::newRow("whole litres as typed") << "007" << "007";
    QTest::newRow("decimals as typed") << "32,5" << "32,5";
    QTest::newRow("comma with no decimals") << "32," << "32";
    QTest::newRow("lone comma") << "," << ",";
    QTest::newRow("pasted text kept") << "1.5," << "1.5,";
    // clang-format on
}

void TripRulesTest::leftLitres()
{
    QFETCH(QString, text);
    QFETCH(QString, left);
    QCOMPARE(::leftLitres(text), left);
}

ROTA_TEST_APPLESS(TripRulesTest);
#include "TripRulesTest.moc"
