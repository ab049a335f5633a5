/*
 * Table-driven tests of the summary's rules, with no windows: month names to a "/MM/" piece,
 * building and checking dd/MM/yyyy dates, day text, the keys and contents of the day and month
 * pick boxes, whether a departure falls in the interval, totals and averages, the warning about
 * unreadable trips, and the printed labels and lines. Each _data slot builds the rows, and the
 * slot of the same name fetches them and compares a single call of the rule with the expected
 * text. All expected figures use the comma as the decimal separator.
 */
#include "summary/core/SummaryRules.h"
#include "TestMain.h"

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
    void dayText_data();
    void dayText();
    void pickBoxKeys_data();
    void pickBoxKeys();
    void pickBoxItems_data();
    void pickBoxItems();
    void pickBoxKeeps_data();
    void pickBoxKeeps();
    void departureInInterval_data();
    void departureInInterval();
    void totals_data();
    void totals();
    void unreadableTripAddsNothing();
    void unreadableTripsMessage_data();
    void unreadableTripsMessage();
    void unreadableTripWithoutDateOrDestination();
    void averagedTripsNote_data();
    void averagedTripsNote();
    void labelsAndPrint();
};

void SummaryRulesTest::monthPiece_data()
{
    // clang-format off
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("piece");

    // Row i expects month number i + 1 padded to two digits: names[2], Marzo, gives "/03/".
    const char* names[] = {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno",
                           "Luglio", "Agosto", "Settembre", "Ottobre", "Novembre", "Dicembre"};
    for (int i = 0; i < 12; ++i)
        QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << QStringLiteral("/%1/").arg(i + 1, 2, 10, QChar(u'0'));
    // Case and surrounding blanks are ignored, but the whole name must match: "Mars" and "marzo."
    // both give an empty piece.
    QTest::newRow("lower case") << "marzo" << "/03/";
    QTest::newRow("upper case, blanks") << "  DICEMBRE " << "/12/";
    QTest::newRow("not a month") << "Mars" << "";
    QTest::newRow("with a full stop") << "marzo." << "";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void SummaryRulesTest::monthPiece()
{
    QFETCH(QString, month);
    QFETCH(QString, piece);
    // The :: prefix calls the free rule function instead of this slot, which has the same name.
    QCOMPARE(::monthPiece(month), piece);
}

void SummaryRulesTest::composeDate_data()
{
    // clang-format off
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("date");

    QTest::newRow("plain") << "05" << "Marzo" << "2024" << "05/03/2024";
    // Each part is trimmed before joining, and the day is not checked here: 29/02/2023 is built
    // even though isValidDate rejects it.
    QTest::newRow("trimmed") << " 29 " << " febbraio" << " 2023 " << "29/02/2023";
    // An unknown month empties the whole result rather than leaving a gap in the date.
    QTest::newRow("unknown month") << "05" << "Mars" << "2024" << "";
    // The year goes through as text, so an unfilled year label shows up in the date; isValidDate
    // then rejects "01/01/ANNO".
    QTest::newRow("year label not set") << "01" << "Gennaio" << "ANNO" << "01/01/ANNO";
    // clang-format on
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
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    // 2024 is a leap year and 2023 is not, so only 29/02/2024 is valid; April's 31st is refused as
    // well.
    QTest::newRow("29/02/2023") << "29/02/2023" << false;
    QTest::newRow("29/02/2024") << "29/02/2024" << true;
    QTest::newRow("31/04/2024") << "31/04/2024" << false;
    QTest::newRow("31/12/2024") << "31/12/2024" << true;
    QTest::newRow("year label not set") << "01/01/ANNO" << false;
    QTest::newRow("empty") << "" << false;
    // clang-format on
}

void SummaryRulesTest::isValidDate()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(::isValidDate(text), valid);
}

void SummaryRulesTest::dayText_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("day");
    // After trimming, the text must be exactly two digits from 01 to 31, so "5" and "00" are both
    // refused.
    QTest::newRow("01") << "01" << true;
    QTest::newRow("31, blanks around") << " 31 " << true;
    QTest::newRow("00") << "00" << false;
    QTest::newRow("32") << "32" << false;
    QTest::newRow("one digit") << "5" << false;
    QTest::newRow("not digits") << "1a" << false;
    QTest::newRow("empty") << "" << false;
    // clang-format on
}

void SummaryRulesTest::dayText()
{
    QFETCH(QString, text);
    QFETCH(bool, day);
    QCOMPARE(isDayText(text), day);
}

void SummaryRulesTest::pickBoxKeys_data()
{
    // clang-format off
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<PickBoxKey>("verdict");
    // Both Enter keys move on, Backspace and Delete clear, navigation and list-opening keys pass
    // through to the box, and anything else is swallowed.
    QTest::newRow("Enter") << int(Qt::Key_Return) << false << PickBoxKey::NextField;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false << PickBoxKey::NextField;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << PickBoxKey::Clear;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << false << PickBoxKey::Clear;
    QTest::newRow("Left") << int(Qt::Key_Left) << false << PickBoxKey::Pass;
    QTest::newRow("Right") << int(Qt::Key_Right) << false << PickBoxKey::Pass;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << false << PickBoxKey::Pass;
    QTest::newRow("F4 opens the list") << int(Qt::Key_F4) << false << PickBoxKey::Pass;
    // The alt flag tells the two Down rows apart: with Alt, Down passes through and opens the
    // list; plain Down is swallowed.
    QTest::newRow("Alt+Down opens the list") << int(Qt::Key_Down) << true << PickBoxKey::Pass;
    QTest::newRow("Down") << int(Qt::Key_Down) << false << PickBoxKey::Swallow;
    QTest::newRow("a digit") << int(Qt::Key_1) << false << PickBoxKey::Swallow;
    QTest::newRow("a letter") << int(Qt::Key_M) << false << PickBoxKey::Swallow;
    QTest::newRow("Home") << int(Qt::Key_Home) << false << PickBoxKey::Swallow;
    // clang-format on
}

void SummaryRulesTest::pickBoxKeys()
{
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(PickBoxKey, verdict);
    QCOMPARE(pickBoxKey(key, alt), verdict);
}

// Each box offers its values in calendar order, and keeps every one of them
// when left, while the other box empties it.
void SummaryRulesTest::pickBoxItems_data()
{
    // clang-format off
    QTest::addColumn<PickBox>("box");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("day") << PickBox::Day << 31 << "01" << "31";
    QTest::newRow("month") << PickBox::Month << 12 << "Gennaio" << "Dicembre";
    // clang-format on
}

void SummaryRulesTest::pickBoxItems()
{
    QFETCH(PickBox, box);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QStringList items = ::pickBoxItems(box);
    QCOMPARE(items.size(), count);
    QCOMPARE(items.first(), first);
    QCOMPARE(items.last(), last);
    // Each value of one box must be refused by the other: day numbers by the month box, month
    // names by the day box.
    const PickBox other = box == PickBox::Day ? PickBox::Month : PickBox::Day;
    for (int i = 0; i < items.size(); ++i) {
        QVERIFY2(::pickBoxKeeps(box, items[i]), qPrintable(items[i]));
        QVERIFY2(!::pickBoxKeeps(other, items[i]), qPrintable(items[i]));
        // A month item's number comes from its piece, "/03/".mid(1, 2) = "03", so item i must be
        // month i + 1; this checks calendar order.
        const QString number = box == PickBox::Day ? items[i] : ::monthPiece(items[i]).mid(1, 2);
        QCOMPARE(number.toInt(), i + 1);
    }
}

void SummaryRulesTest::pickBoxKeeps_data()
{
    // clang-format off
    QTest::addColumn<PickBox>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    // Blanks and case are ignored, but only a whole, known value is kept: "Marz" and "32" are not.
    QTest::newRow("day, blanks around") << PickBox::Day << " 07 " << true;
    QTest::newRow("day 32") << PickBox::Day << "32" << false;
    QTest::newRow("month name in the day box") << PickBox::Day << "Marzo" << false;
    QTest::newRow("empty day box") << PickBox::Day << "" << false;
    QTest::newRow("month, any case, blanks") << PickBox::Month << " mARZO " << true;
    QTest::newRow("month cut short") << PickBox::Month << "Marz" << false;
    QTest::newRow("day in the month box") << PickBox::Month << "03" << false;
    QTest::newRow("empty month box") << PickBox::Month << "" << false;
    // clang-format on
}

void SummaryRulesTest::pickBoxKeeps()
{
    QFETCH(PickBox, box);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    QCOMPARE(::pickBoxKeeps(box, text), kept);
}

void SummaryRulesTest::departureInInterval_data()
{
    // clang-format off
    QTest::addColumn<QString>("departure");
    QTest::addColumn<IntervalCheck>("check");

    // Interval 01/03/2024 - 31/03/2024.
    QTest::newRow("start day") << "01/03/2024" << IntervalCheck::Inside;
    QTest::newRow("end day") << "31/03/2024" << IntervalCheck::Inside;
    QTest::newRow("inside") << "15/03/2024" << IntervalCheck::Inside;
    // Both ends of the interval are inclusive, so the day before the start and the day after the
    // end fall outside.
    QTest::newRow("day before") << "29/02/2024" << IntervalCheck::Outside;
    QTest::newRow("day after") << "01/04/2024" << IntervalCheck::Outside;
    QTest::newRow("other year") << "15/03/2023" << IntervalCheck::Outside;
    // A date that cannot be read comes back as Unreadable rather than Outside, so the caller can
    // tell bad data apart from trips outside the interval.
    QTest::newRow("unreadable") << "15-03-2024" << IntervalCheck::Unreadable;
    QTest::newRow("empty") << "" << IntervalCheck::Unreadable;
    // clang-format on
}

void SummaryRulesTest::departureInInterval()
{
    QFETCH(QString, departure);
    QFETCH(IntervalCheck, check);
    // The interval is fixed here; the rows only change the departure.
    QCOMPARE(checkDeparture(departure, QDate(2024, 3, 1), QDate(2024, 3, 31)), check);
}

void SummaryRulesTest::totals_data()
{
    // clang-format off
    // Each row: the LitriTot, KmPercorsi and ImportoTot of the trips, and the three labels.
    QTest::addColumn<QStringList>("litres");
    QTest::addColumn<QStringList>("km");
    QTest::addColumn<QStringList>("costs");
    QTest::addColumn<QString>("litresTotal");
    QTest::addColumn<QString>("kmTotal");
    QTest::addColumn<QString>("runningCost");
    QTest::addColumn<QString>("finalCost");
    QTest::addColumn<QString>("consumption");
    QTest::addColumn<QString>("costPerKm");
    // averaged counts the trips that enter consumption and cost per km; the rows show that trips
    // with zero or negative km are left out.
    QTest::addColumn<int>("averaged");

    // With no trips the totals read "0" and the final cost reads "0,00", and with no km both
    // averages show "- - -".
    QTest::newRow("no trips") << QStringList{} << QStringList{} << QStringList{} << "0" << "0" << "0" << "0,00"
                              << "- - -" << "- - -" << 0;
    // The running cost drops trailing zeros ("30,5"), the final cost keeps two places ("30,50"),
    // consumption is rounded to two places and cost per km to three.
    QTest::newRow("litres and costs") << QStringList{"40", "35"} << QStringList{"120", "80,5"}
                                      << QStringList{"10,50", "20,00"} << "75" << "200,5" << "30,5" << "30,50"
                                      << "37,41" << "0,152" << 2; // 7500 / 200,5 = 37,406; 30,5 / 200,5 = 0,1521
    // Costs keep four decimal places even in the final cost, 12,3456 + 1,00 = 13,3456; 2 l over 2
    // km gives 100,00, and 13,3456 / 2 = 6,6728 gives 6,673.
    QTest::newRow("four places") << QStringList{"1", "1"} << QStringList{"1", "1"}
                                 << QStringList{"12,3456", "1,00"} << "2" << "2" << "13,3456" << "13,3456"
                                 << "100,00" << "6,673" << 2;
    // 0,1 + 0,2 must print as exactly 0,3 and 0,30, with no rounding residue in the text.
    QTest::newRow("binary noise") << QStringList{"0", "0"} << QStringList{"0", "0"}
                                  << QStringList{"0,1", "0,2"} << "0" << "0" << "0,3" << "0,30" << "- - -" << "- - -" << 0;
    // 55 l over 750 km: 7,333 l/100 km; 96,25 euro over 750 km: 0,1283 euro/km.
    QTest::newRow("two trips of one car") << QStringList{"30", "25"} << QStringList{"400", "350"}
                                          << QStringList{"52,50", "43,75"} << "55" << "750" << "96,25" << "96,25"
                                          << "7,33" << "0,128" << 2;
    // A negative km total is still summed and shown, but it counts for no average.
    QTest::newRow("a return reading below the departure one") << QStringList{"30"} << QStringList{"-150"}
                                                              << QStringList{"50,00"} << "30" << "-150" << "50"
                                                              << "50,00" << "- - -" << "- - -" << 0;
    // Decimal litres add up, 32,5 + 40,25 = 72,75; then 72,75 × 100 / 700 = 10,393 gives 10,39,
    // and 109,15 / 700 = 0,1559 gives 0,156.
    QTest::newRow("litres from fuel receipts") << QStringList{"32,5", "40,25"} << QStringList{"300", "400"}
                                               << QStringList{"48,75", "60,40"} << "72,75" << "700" << "109,15"
                                               << "109,15" << "10,39" << "0,156" << 2;
    // 30 l over 450 km, and a trip still out that bought 60 l and has driven
    // nothing yet: 6,67 l/100 km, not 90 l over 450 km (20,00).
    QTest::newRow("a trip in progress") << QStringList{"30", "60"} << QStringList{"450", "0"}
                                        << QStringList{"45,00", "90,00"} << "90" << "450" << "135" << "135,00"
                                        << "6,67" << "0,100" << 1;
    // clang-format on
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
    QFETCH(QString, consumption);
    QFETCH(QString, costPerKm);
    QFETCH(int, averaged);

    SummaryTotals totals;
    for (int i = 0; i < litres.size(); ++i)
        QVERIFY(totals.add(litres[i], km[i], costs[i]));
    QCOMPARE(totals.litriText(), litresTotal);
    QCOMPARE(totals.kmText(), kmTotal);
    QCOMPARE(totals.costText(), runningCost);
    QCOMPARE(totals.finalCostText(), finalCost);
    QCOMPARE(totals.consumptionText(), consumption);
    QCOMPARE(totals.costPerKmText(), costPerKm);
    // trips() counts every trip added, including those left out of the averages.
    QCOMPARE(totals.trips(), litres.size());
    // In the in-progress row, cost per km is 45,00 / 450 = 0,100: a trip without km is left out of
    // the per-km cost even though its 90,00 is in the 135 total.
    QCOMPARE(totals.averagedTrips(), averaged);
}

void SummaryRulesTest::averagedTripsNote_data()
{
    // clang-format off
    QTest::addColumn<int>("averaged");
    QTest::addColumn<int>("trips");
    QTest::addColumn<QString>("note");
    // The note is empty when every trip was counted or when there are no trips; it uses the
    // singular "viaggio" when one was counted, and a different sentence when none was.
    QTest::newRow("every trip counted") << 4 << 4 << "";
    QTest::newRow("no trips") << 0 << 0 << "";
    QTest::newRow("some left out")
        << 3 << 4 << "Consumo e costo per km calcolati su 3 viaggi su 4: esclusi i viaggi senza chilometri percorsi.";
    QTest::newRow("one counted")
        << 1 << 2 << "Consumo e costo per km calcolati su 1 viaggio su 2: esclusi i viaggi senza chilometri percorsi.";
    QTest::newRow("none counted")
        << 0 << 2 << "Consumo e costo per km non calcolati: nessun viaggio con chilometri percorsi.";
    // clang-format on
}

void SummaryRulesTest::averagedTripsNote()
{
    QFETCH(int, averaged);
    QFETCH(int, trips);
    QFETCH(QString, note);
    QCOMPARE(averagedTripsText(averaged, trips), note);
}

void SummaryRulesTest::unreadableTripsMessage_data()
{
    // clang-format off
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("named");
    QTest::addColumn<QString>("message");

    // Lines in the message end with "\n\r", and a blank line is two of them.
    const QString why = QStringLiteral("la data di partenza, i litri, i chilometri o il costo non risultano "
                                       "leggibili.\n\r\n\r");
    const QString totals = QStringLiteral("\n\rI totali si riferiscono ai soli viaggi elencati: correggere i dati nel "
                                          "Registro Viaggi per includerli.");
    QString ten;
    // For i = 10, i % 10 is 0, so the tenth departure reads 00/03/2024; the message shows the
    // stored text as it is.
    for (int i = 1; i <= 10; ++i)
        ten += QStringLiteral("Scheda n. %1: partenza 0%2/03/2024, destinazione Luogo %1\n\r").arg(i * 3).arg(i % 10);
    QTest::newRow("one trip")
        << 1 << 1
        << "Attenzione: 1 viaggio non è stato incluso nel riepilogo perché " + why
               + "Scheda n. 3: partenza 01/03/2024, destinazione Luogo 3\n\r" + totals;
    QTest::newRow("ten trips, all named")
        << 10 << 10 << "Attenzione: 10 viaggi non sono stati inclusi nel riepilogo perché " + why + ten + totals;
    // At most ten trips are listed, and the rest are counted: 11 gives "un altro viaggio", 25
    // gives "altri 15".
    QTest::newRow("eleven: one more")
        << 11 << 10
        << "Attenzione: 11 viaggi non sono stati inclusi nel riepilogo perché " + why + ten
               + "... e un altro viaggio.\n\r" + totals;
    QTest::newRow("twenty-five: fifteen more")
        << 25 << 10
        << "Attenzione: 25 viaggi non sono stati inclusi nel riepilogo perché " + why + ten
               + "... e altri 15 viaggi.\n\r" + totals;
    // Even with twelve trips named, only the first ten are listed and 12 − 10 = 2 are counted.
    QTest::newRow("named beyond ten are not shown")
        << 12 << 12
        << "Attenzione: 12 viaggi non sono stati inclusi nel riepilogo perché " + why + ten
               + "... e altri 2 viaggi.\n\r" + totals;
    // clang-format on
}

void SummaryRulesTest::unreadableTripsMessage()
{
    QFETCH(int, count);
    QFETCH(int, named);
    QFETCH(QString, message);
    QList<UnreadableTrip> trips;
    // The card numbers are i × 3, so the message is shown to use each trip's own number rather
    // than its place in the list.
    for (int i = 1; i <= named; ++i)
        trips.append({i * 3, QStringLiteral("0%1/03/2024").arg(i % 10), QStringLiteral("Luogo %1").arg(i * 3)});
    QCOMPARE(::unreadableTripsMessage(count, trips), message);
}

void SummaryRulesTest::unreadableTripWithoutDateOrDestination()
{
    // A departure of blanks only and a null destination are both written as "non indicata".
    QCOMPARE(::unreadableTripsMessage(1, {{7, QStringLiteral("  "), QString()}}),
             QStringLiteral("Attenzione: 1 viaggio non è stato incluso nel riepilogo perché la data di partenza, i "
                            "litri, i chilometri o il costo non risultano leggibili.\n\r\n\r"
                            "Scheda n. 7: partenza non indicata, destinazione non indicata\n\r\n\r"
                            "I totali si riferiscono ai soli viaggi elencati: correggere i dati nel Registro Viaggi "
                            "per includerli."));
}

void SummaryRulesTest::unreadableTripAddsNothing()
{
    SummaryTotals totals;
    // A dot is refused as a thousands separator in "1.000", and empty litres are refused too; a
    // refused trip changes none of the totals, which stay at 40, 100 and 10,5.
    QVERIFY(totals.add(u"40", u"100", u"10,50"));
    QVERIFY(!totals.add(u"35", u"1.000", u"20,00"));
    QVERIFY(!totals.add(u"", u"100", u"20,00"));
    QCOMPARE(totals.litriText(), QStringLiteral("40"));
    QCOMPARE(totals.kmText(), QStringLiteral("100"));
    QCOMPARE(totals.costText(), QStringLiteral("10,5"));
}

void SummaryRulesTest::labelsAndPrint()
{
    // A blank plate shows "- - -"; any other plate is trimmed.
    QCOMPARE(plateLabelText(u"  "), QStringLiteral("- - -"));
    QCOMPARE(plateLabelText(u" AB123CD "), QStringLiteral("AB123CD"));
    // Both dates are trimmed and joined with three blanks on each side of "al".
    QCOMPARE(intervalText(u"01/03/2024 ", u" 31/03/2024"), QStringLiteral("Dal   01/03/2024   al   31/03/2024"));
    QCOMPARE(summaryPrintTitle(u"- - -"),
             QStringLiteral("Riepilogo consumi carburante e km percorsi   -   Targa veicolo:  - - -"));

    // The values are passed in already formatted, and they are trimmed: " 75 " becomes "75".
    const QStringList lines = summaryClosingLines(u"Dal   01/03/2024   al   31/03/2024", u" 75 ", u"200,5", u"30,50");
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("- - - - - - - - - - - - - - - -"));
    // The separator is 16 dashes joined by single blanks.
    QCOMPARE(lines[0].count(u'-'), 16);
    QCOMPARE(lines[1], QStringLiteral("INTERVALLO SELEZIONATO:            Dal   01/03/2024   al   31/03/2024"));
    QCOMPARE(lines[2], QStringLiteral("TOTALE LITRI CARBURANTE:           75"));
    QCOMPARE(lines[3], QStringLiteral("KM PERCORSI:                       200,5"));
    QCOMPARE(lines[4], QStringLiteral("TOTALE COSTI CARBURANTE:           \u20AC 30,50"));
    // Values in column 36; the cost after the euro sign, in column 38.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(lines[i][34] == u' ' && lines[i][35] != u' ');
    // The euro sign and one blank take indexes 35 and 36, so the cost starts at index 37.
    QCOMPARE(lines[4].mid(35, 2), QStringLiteral("\u20AC "));
    QCOMPARE(lines[4].mid(37), QStringLiteral("30,50"));

    // The two figures beyond the totals keep the same columns.
    const QStringList averages = summaryAverageLines(u"7,33", u" 0,128 ");
    QCOMPARE(averages,
             (QStringList{QStringLiteral("CONSUMO MEDIO (LITRI/100 KM):      7,33"),
                          QStringLiteral("COSTO CARBURANTE PER KM:           \u20AC 0,128")}));
    // The average lines follow the same padding: the value, or the euro sign before the trimmed
    // cost per km, starts at index 35.
    QCOMPARE(averages[0].indexOf(u'7'), 35);
    QCOMPARE(averages[1].indexOf(u'\u20AC'), 35);
}

ROTA_TEST_APPLESS(SummaryRulesTest);
#include "SummaryRulesTest.moc"
