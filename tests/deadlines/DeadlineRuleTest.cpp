/*
 * Tests the deadline rule from deadlines/DeadlineRule.h with Qt's data-driven tests. checkDeadline
 * sorts a raw date field into list, skip or unreadable against a fixed today. deadlineInfo returns
 * the fixed identifiers and texts of one deadline kind. Each _data slot builds a table of named
 * rows, and its matching slot runs once per row, fetching columns by name and type, so names and
 * types must agree between the two.
 */
#include "deadlines/DeadlineRule.h"

#include <QtTest>

class DeadlineRuleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkDeadline_data();
    void checkDeadline();
    void kinds_data();
    void kinds();
};

void DeadlineRuleTest::checkDeadline_data()
{
    // field is the raw deadline text as typed; check is the outcome expected for it.
    QTest::addColumn<QString>("field");
    QTest::addColumn<DeadlineCheck>("check");

    // Today is 10/03/2025.
    QTest::newRow("seven days ahead") << "17/03/2025" << DeadlineCheck::List;
    // Today and every past date are listed, however old, so the window has no lower bound.
    QTest::newRow("today") << "10/03/2025" << DeadlineCheck::List;
    QTest::newRow("long past") << "01/01/2020" << DeadlineCheck::List;
    QTest::newRow("yesterday") << "09/03/2025" << DeadlineCheck::List;
    // The window ends at today plus seven: 10/03 + 7 = 17/03 is listed, 18/03 is day 8 and
    // skipped.
    QTest::newRow("eight days ahead") << "18/03/2025" << DeadlineCheck::Skip;
    QTest::newRow("next year") << "10/03/2026" << DeadlineCheck::Skip;
    // Blanks around the date are trimmed before parsing, so this row reads as 17/03/2025.
    QTest::newRow("blanks around") << "  17/03/2025 " << DeadlineCheck::List;
    // An empty or all-blank field means no deadline and is skipped, not reported as unreadable.
    QTest::newRow("empty") << "" << DeadlineCheck::Skip;
    QTest::newRow("blank") << "    " << DeadlineCheck::Skip;
    // Text that is not a dd/MM/yyyy date, a day the calendar lacks, or another separator all give
    // Unreadable.
    QTest::newRow("not a date") << "presto" << DeadlineCheck::Unreadable;
    QTest::newRow("impossible date") << "30/02/2025" << DeadlineCheck::Unreadable;
    QTest::newRow("wrong separator") << "17.03.2025" << DeadlineCheck::Unreadable;
}

void DeadlineRuleTest::checkDeadline()
{
    QFETCH(QString, field);
    QFETCH(DeadlineCheck, check);
    // The :: prefix calls the free function rather than this slot of the same name; today is
    // passed in so the rows never depend on the clock.
    QCOMPARE(::checkDeadline(field, QDate(2025, 3, 10)), check);
}

void DeadlineRuleTest::kinds_data()
{
    QTest::addColumn<DeadlineKind>("kind");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("printTitle");

    // Strings are compared exactly, including the caption's leading blank and each word ending, so
    // any rewording of these texts fails here.
    QTest::newRow("revisione") << DeadlineKind::Revisione << int(TSchedaVeicolo::ScadRevisione)
                               << "TfrmScadRevisione" << "btnRevisione"
                               << " Veicoli con revisione in scadenza o scaduta"
                               << "Il presente riepilogo visualizza le revisioni scadute o in scadenza nei prossimi 7 giorni"
                               << "Veicoli con revisione in scadenza o scadute";
    QTest::newRow("tagliando") << DeadlineKind::Tagliando << int(TSchedaVeicolo::ScadTagliando)
                               << "TfrmScadTagliando" << "btnTagliando"
                               << " Veicoli con tagliando in scadenza o scaduto"
                               << "Il presente riepilogo visualizza i tagliandi scaduti o in scadenza nei prossimi 7 giorni"
                               << "Veicoli con tagliando in scadenza o scaduto";
    QTest::newRow("assicurazione") << DeadlineKind::Assicurazione << int(TSchedaVeicolo::ScadAssicurazione)
                                   << "TfrmScadAssicurazione" << "btnAssicurazione"
                                   << " Veicoli con assicurazione in scadenza o scaduta"
                                   << "Il presente riepilogo visualizza le assicurazioni scadute o in scadenza nei prossimi 7 giorni"
                                   << "Veicoli con assicurazione in scadenza o scadute";
    QTest::newRow("bollo") << DeadlineKind::Bollo << int(TSchedaVeicolo::ScadBollo)
                           << "TfrmScadBollo" << "btnBollo"
                           << " Veicoli con bollo in scadenza o scaduto"
                           << "Il presente riepilogo visualizza i bolli scaduti o in scadenza nei prossimi 7 giorni"
                           << "Veicoli con bollo in scadenza o scaduto";
}

void DeadlineRuleTest::kinds()
{
    QFETCH(DeadlineKind, kind);
    QFETCH(int, field);
    QFETCH(QString, windowClass);
    QFETCH(QString, menuButton);
    QFETCH(QString, caption);
    QFETCH(QString, note);
    QFETCH(QString, printTitle);

    // Bound by const reference, so deadlineInfo must return an object that outlives the call for
    // the checks below.
    const DeadlineInfo& info = deadlineInfo(kind);
    QCOMPARE(info.kind, kind);
    QCOMPARE(int(info.field), field);
    QCOMPARE(info.windowClass, windowClass);
    QCOMPARE(info.menuButton, menuButton);
    QCOMPARE(info.caption, caption);
    QCOMPARE(info.note, note);
    QCOMPARE(info.printTitle, printTitle);
}

// QTEST_APPLESS_MAIN builds main without a QApplication, and the .moc include supplies the
// meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_APPLESS_MAIN(DeadlineRuleTest)
#include "DeadlineRuleTest.moc"
