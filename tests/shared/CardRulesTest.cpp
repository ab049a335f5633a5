/*
 * Checks the card rules: which card a First, Previous, Next or Last move reaches, how the plate
 * box upper-cases its text and moves the caret, and what each key does in a date box under two key
 * settings. It also checks which box is the first blank one, how typed digits build a dd/mm/yyyy
 * date, and which date and time texts a box accepts. Every test reads a _data table one row at a
 * time, so each new case is one more newRow line. Card positions count from 1.
 */
#include "shared/core/CardRules.h"
#include "TestMain.h"

#include <QtTest>

using namespace cardrules;

namespace {

// The date keys of the vehicle card (caret keys pass, Enter moves on) and of the trip card (neither).
constexpr DateBoxKeys kLenient{true, true};
constexpr DateBoxKeys kStrict{false, false};

} // namespace

class CardRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void navigation_data();
    void navigation();
    void onlyPreviousOnTheFirstCardGoesNowhere_data();
    void onlyPreviousOnTheFirstCardGoesNowhere();
    void plateKeepsTheCaret_data();
    void plateKeepsTheCaret();
    void dateBoxKeys_data();
    void dateBoxKeys();
    void firstBlankBox_data();
    void firstBlankBox();
    void digitsTypedInADateBox_data();
    void digitsTypedInADateBox();
    void dateBoxHoldsOnlyDatesThatExist_data();
    void dateBoxHoldsOnlyDatesThatExist();
    void timeBoxHoldsOnlyTimesThatExist_data();
    void timeBoxHoldsOnlyTimesThatExist();
};

void CardRulesTest::navigation_data()
{
    // clang-format off
    QTest::addColumn<int>("move");
    QTest::addColumn<int>("current"); // 0: a new card
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("target");  // 0: the card stays
    QTest::addColumn<bool>("emptyArchive");
    // clearPosition tells whether a move on an empty archive also empties the position shown.
    QTest::addColumn<bool>("clearPosition");
    const int first = int(CardMove::First), previous = int(CardMove::Previous), next = int(CardMove::Next),
              last = int(CardMove::Last);

    // From a new card, First, Previous and Next all go to card 1, and Last goes to the last card.
    QTest::newRow("new card, first") << first << 0 << 5 << 1 << false << false;
    QTest::newRow("new card, previous") << previous << 0 << 5 << 1 << false << false;
    QTest::newRow("new card, next") << next << 0 << 5 << 1 << false << false;
    QTest::newRow("new card, last") << last << 0 << 5 << 5 << false << false;
    QTest::newRow("middle, first") << first << 3 << 5 << 1 << false << false;
    QTest::newRow("middle, previous") << previous << 3 << 5 << 2 << false << false;
    QTest::newRow("middle, next") << next << 3 << 5 << 4 << false << false;
    QTest::newRow("middle, last") << last << 3 << 5 << 5 << false << false;
    QTest::newRow("second, previous reaches the first") << previous << 2 << 5 << 1 << false << false;
    // A move that cannot go further gives target 0, leaving the card where it is.
    QTest::newRow("first, previous stays") << previous << 1 << 5 << 0 << false << false;
    QTest::newRow("last, next stays") << next << 5 << 5 << 0 << false << false;
    QTest::newRow("past the end, next stays") << next << 7 << 5 << 0 << false << false;
    // From position 7 of 5, Next stays, but Previous goes to 6, one back from 7, not to the last
    // card 5.
    QTest::newRow("past the end, previous steps back") << previous << 7 << 5 << 6 << false << false;
    QTest::newRow("only card, previous stays") << previous << 1 << 1 << 0 << false << false;
    QTest::newRow("only card, next stays") << next << 1 << 1 << 0 << false << false;
    QTest::newRow("only card, last") << last << 1 << 1 << 1 << false << false;
    // With a count of 0, every move gives target 0 and flags the archive as empty. Only Next also
    // asks to clear the position.
    QTest::newRow("empty, first") << first << 2 << 0 << 0 << true << false;
    QTest::newRow("empty, previous keeps the position") << previous << 2 << 0 << 0 << true << false;
    QTest::newRow("empty, next empties the position") << next << 2 << 0 << 0 << true << true;
    QTest::newRow("empty, last") << last << 0 << 0 << 0 << true << false;
    QTest::newRow("empty, previous on the first") << previous << 1 << 0 << 0 << true << false;
    // clang-format on
}

void CardRulesTest::navigation()
{
    QFETCH(int, move);
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(int, target);
    QFETCH(bool, emptyArchive);
    QFETCH(bool, clearPosition);
    // The move is stored as an int in the table and cast back to CardMove here.
    const MoveOutcome outcome = moveOutcome(static_cast<CardMove>(move), current, count);
    QCOMPARE(outcome.target, target);
    QCOMPARE(outcome.emptyArchive, emptyArchive);
    QCOMPARE(outcome.clearPosition, clearPosition);
}

void CardRulesTest::onlyPreviousOnTheFirstCardGoesNowhere_data()
{
    // clang-format off
    QTest::addColumn<int>("move");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("nowhere");
    // Only Previous on card 1 goes nowhere. A new card (0), card 2, and the other moves on card 1
    // do not.
    QTest::newRow("previous on the first") << int(CardMove::Previous) << 1 << true;
    QTest::newRow("previous on a new card") << int(CardMove::Previous) << 0 << false;
    QTest::newRow("previous on the second") << int(CardMove::Previous) << 2 << false;
    QTest::newRow("first on the first") << int(CardMove::First) << 1 << false;
    QTest::newRow("next on the first") << int(CardMove::Next) << 1 << false;
    // clang-format on
}

void CardRulesTest::onlyPreviousOnTheFirstCardGoesNowhere()
{
    QFETCH(int, move);
    QFETCH(int, current);
    QFETCH(bool, nowhere);
    QCOMPARE(goesNowhere(static_cast<CardMove>(move), current), nowhere);
}

void CardRulesTest::plateKeepsTheCaret_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<int>("newCaret");
    QTest::newRow("already a plate") << "AB123CD" << 3 << "AB123CD" << 3;
    QTest::newRow("small letters") << "ab12" << 2 << "AB12" << 2;
    // Leading blanks, tabs included, are removed, and the caret moves back by the characters
    // removed before it. In '  ab' with the caret at 4, two blanks go, so it lands at 2; a caret
    // inside the blanks lands at 0.
    QTest::newRow("caret after leading blanks") << "  ab" << 4 << "AB" << 2;
    QTest::newRow("caret inside leading blanks") << "  ab" << 1 << "AB" << 0;
    QTest::newRow("tab and space in front") << "\t x9" << 4 << "X9" << 2;
    // Trailing blanks removed after the caret pull it back to the new end: 'ab  ' with the caret
    // at 4 becomes 'AB' with the caret at 2.
    QTest::newRow("trailing blanks clamp the caret") << "ab  " << 4 << "AB" << 2;
    QTest::newRow("caret at the start") << " ab" << 0 << "AB" << 0;
    // The accented è is left as it is, while the a after it is upper-cased.
    QTest::newRow("accented letters stay") << QStringLiteral("\u00E8a") << 2 << QStringLiteral("\u00E8A") << 2;
    // A box of only blanks empties, and the caret goes to 0.
    QTest::newRow("only blanks") << "   " << 3 << "" << 0;
    // clang-format on
}

void CardRulesTest::plateKeepsTheCaret()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, plate);
    QFETCH(int, newCaret);
    const PlateBox box = plateAfterChange(text, caret);
    QCOMPARE(box.text, plate);
    QCOMPARE(box.caret, newCaret);
}

void CardRulesTest::dateBoxKeys_data()
{
    // clang-format off
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("lenient"); // the verdict with caret keys passing and Enter moving on
    QTest::addColumn<int>("strict");  // the verdict with neither
    const int pass = int(DateKeyVerdict::Pass), clear = int(DateKeyVerdict::Clear),
              next = int(DateKeyVerdict::NextField), calendar = int(DateKeyVerdict::Calendar),
              digit = int(DateKeyVerdict::Digit);
    // In both settings, Backspace and Delete clear the box, while Tab, Shift+Tab and lone modifier
    // keys pass.
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << clear << clear;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << clear << clear;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << pass << pass;
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << pass << pass;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << pass << pass;
    QTest::newRow("Control alone") << int(Qt::Key_Control) << pass << pass;
    QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << pass << pass;
    // The settings differ on Enter and on the caret keys and Escape. With the lenient keys Enter
    // moves on and the others pass; with the strict keys every one of them opens the calendar.
    QTest::newRow("Return") << int(Qt::Key_Return) << next << calendar;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << next << calendar;
    QTest::newRow("Left") << int(Qt::Key_Left) << pass << calendar;
    QTest::newRow("Down") << int(Qt::Key_Down) << pass << calendar;
    QTest::newRow("Home") << int(Qt::Key_Home) << pass << calendar;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << pass << calendar;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << pass << calendar;
    // Letters, the slash, space and F2 open the calendar in both settings, and every digit goes to
    // the digit rule.
    QTest::newRow("a letter") << int(Qt::Key_A) << calendar << calendar;
    QTest::newRow("a digit") << int(Qt::Key_5) << digit << digit;
    QTest::newRow("0") << int(Qt::Key_0) << digit << digit;
    QTest::newRow("9") << int(Qt::Key_9) << digit << digit;
    QTest::newRow("slash") << int(Qt::Key_Slash) << calendar << calendar;
    QTest::newRow("space") << int(Qt::Key_Space) << calendar << calendar;
    QTest::newRow("F2") << int(Qt::Key_F2) << calendar << calendar;
    // clang-format on
}

void CardRulesTest::dateBoxKeys()
{
    QFETCH(int, key);
    QFETCH(int, lenient);
    QFETCH(int, strict);
    // The verdict enum is compared as an int, matching how the table stores it.
    QCOMPARE(int(dateBoxKey(key, kLenient)), lenient);
    QCOMPARE(int(dateBoxKey(key, kStrict)), strict);
}

void CardRulesTest::firstBlankBox_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("blank");
    // -1 means that no box is blank.
    QTest::newRow("all filled") << QStringList{"Fiat", "Panda", "AB123CD"} << -1;
    QTest::newRow("first blank") << QStringList{"", "Panda", ""} << 0;
    QTest::newRow("spaces are blank") << QStringList{"Fiat", "   ", ""} << 1;
    // Tabs, carriage returns and newlines count as blank, like spaces.
    QTest::newRow("control characters are blank") << QStringList{"Fiat", "Panda", "\t\r\n"} << 2;
    QTest::newRow("a zero is filled") << QStringList{"0", " x "} << -1;
    // A no-break space counts as filled, unlike ordinary spaces and control characters.
    QTest::newRow("a no-break space is filled") << QStringList{QStringLiteral("\u00A0")} << -1;
    QTest::newRow("no boxes") << QStringList{} << -1;
    // clang-format on
}

void CardRulesTest::firstBlankBox()
{
    QFETCH(QStringList, texts);
    QFETCH(int, blank);
    QCOMPARE(firstBlank(texts), blank);
}

void CardRulesTest::digitsTypedInADateBox_data()
{
    // clang-format off
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("digit");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty box") << "" << "0" << "0";
    // The second day digit brings its slash, so the next digit starts the month: 0 then 5 gives
    // 05/.
    QTest::newRow("day complete") << "0" << "5" << "05/";
    QTest::newRow("month begun") << "05/" << "0" << "05/0";
    QTest::newRow("month complete") << "05/0" << "3" << "05/03/";
    QTest::newRow("year begun") << "05/03/" << "2" << "05/03/2";
    QTest::newRow("year under way") << "05/03/202" << "5" << "05/03/2025";
    // Typing into a box that already holds a whole date, a short stored date or words throws the
    // old text away and starts again from the digit.
    QTest::newRow("a whole date starts again") << "05/03/2025" << "1" << "1";
    QTest::newRow("a calendar date starts again") << "31/12/2024" << "7" << "7";
    QTest::newRow("a short stored date starts again") << "5/3/25" << "1" << "1";
    QTest::newRow("text starts again") << "domani" << "2" << "2";
    // '12' lacks the slash the rule would have added, so it is not taken as a day in progress and
    // is replaced.
    QTest::newRow("a day without its slash starts again") << "12" << "3" << "3";
    // clang-format on
}

void CardRulesTest::digitsTypedInADateBox()
{
    QFETCH(QString, before);
    QFETCH(QString, digit);
    QFETCH(QString, after);
    // digit.at(0) passes the single typed character; each row's digit column holds exactly one.
    QCOMPARE(dateAfterDigit(before, digit.at(0)), after);
}

void CardRulesTest::dateBoxHoldsOnlyDatesThatExist_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    // An empty or blank box is acceptable; any other text must be a whole date that exists.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("a date") << "05/03/2025" << true;
    QTest::newRow("31 February") << "31/02/2024" << false;
    QTest::newRow("29 February of a leap year") << "29/02/2024" << true;
    QTest::newRow("29 February of a common year") << "29/02/2023" << false;
    // 2000 is a leap year because it divides by 400, while 1900 divides by 100 but not by 400, so
    // it is not.
    QTest::newRow("29 February 2000") << "29/02/2000" << true;
    QTest::newRow("29 February 1900") << "29/02/1900" << false;
    QTest::newRow("31 April") << "31/04/2025" << false;
    QTest::newRow("day 0") << "00/01/2025" << false;
    QTest::newRow("month 0") << "10/00/2025" << false;
    QTest::newRow("month 13") << "10/13/2025" << false;
    // Years from 1900 to 2100 inclusive are accepted; 1899 and 2101 are not.
    QTest::newRow("first day of 1900") << "01/01/1900" << true;
    QTest::newRow("last day of 2100") << "31/12/2100" << true;
    QTest::newRow("1899") << "31/12/1899" << false;
    QTest::newRow("2101") << "01/01/2101" << false;
    QTest::newRow("year 0") << "01/01/0000" << false;
    // Dates still being typed are refused until all three parts are complete.
    QTest::newRow("partial: day") << "05/" << false;
    QTest::newRow("partial: month") << "05/03/" << false;
    QTest::newRow("partial: year") << "05/03/202" << false;
    QTest::newRow("a digit") << "5" << false;
    QTest::newRow("a word") << "domani" << false;
    // clang-format on
}

void CardRulesTest::dateBoxHoldsOnlyDatesThatExist()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    QCOMPARE(dateBoxAcceptable(text), acceptable);
}

void CardRulesTest::timeBoxHoldsOnlyTimesThatExist_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("midnight") << "00:00" << true;
    QTest::newRow("last minute") << "23:59" << true;
    // A one-digit hour is accepted, but the minutes need two digits.
    QTest::newRow("one-digit hour") << "9:30" << true;
    QTest::newRow("blanks around") << " 09:30 " << true;
    // Hours run from 0 to 23 and minutes from 0 to 59.
    QTest::newRow("hour 24") << "24:00" << false;
    QTest::newRow("25:99") << "25:99" << false;
    QTest::newRow("minute 60") << "12:60" << false;
    QTest::newRow("one-digit minute") << "12:5" << false;
    QTest::newRow("no colon") << "1230" << false;
    QTest::newRow("a point") << "12.30" << false;
    QTest::newRow("hour only") << "12:" << false;
    QTest::newRow("a word") << "sera" << false;
    // clang-format on
}

void CardRulesTest::timeBoxHoldsOnlyTimesThatExist()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    QCOMPARE(timeBoxAcceptable(text), acceptable);
}

#include "CardRulesTest.moc"

ROTA_TEST_APPLESS(CardRulesTest);
