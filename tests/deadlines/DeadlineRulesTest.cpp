#include "deadlines/core/DeadlineRules.h"
#include "TestMain.h"

#include <QtTest>

class DeadlineRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkDeadline_data();
    void checkDeadline();
    void kinds_data();
    void kinds();
};

void DeadlineRulesTest::checkDeadline_data()
{
    // clang-format off
    QTest::addColumn<QString>("field");
    QTest::addColumn<DeadlineCheck>("check");
    QTest::addColumn<bool>("listed");

    // Today is 10/03/2025. A text that is not a date is listed: the card may
    // be overdue, and someone must look at it.
    QTest::newRow("seven days ahead") << "17/03/2025" << DeadlineCheck::List << true;
    QTest::newRow("today") << "10/03/2025" << DeadlineCheck::List << true;
    QTest::newRow("long past") << "01/01/2020" << DeadlineCheck::List << true;
    QTest::newRow("yesterday") << "09/03/2025" << DeadlineCheck::List << true;
    QTest::newRow("eight days ahead") << "18/03/2025" << DeadlineCheck::Skip << false;
    QTest::newRow("next year") << "10/03/2026" << DeadlineCheck::Skip << false;
    QTest::newRow("blanks around") << "  17/03/2025 " << DeadlineCheck::List << true;
    QTest::newRow("empty") << "" << DeadlineCheck::Skip << false;
    QTest::newRow("blank") << "    " << DeadlineCheck::Skip << false;
    QTest::newRow("not a date") << "presto" << DeadlineCheck::Unreadable << true;
    QTest::newRow("impossible date") << "30/02/2025" << DeadlineCheck::Unreadable << true;
    QTest::newRow("short form, two-digit year") << "9/3/25" << DeadlineCheck::List << true;
    QTest::newRow("short form, far ahead") << "1/1/49" << DeadlineCheck::Skip << false;
    QTest::newRow("wrong separator") << "17.03.2025" << DeadlineCheck::Unreadable << true;
    // clang-format on
}

void DeadlineRulesTest::checkDeadline()
{
    QFETCH(QString, field);
    QFETCH(DeadlineCheck, check);
    QFETCH(bool, listed);
    QCOMPARE(::checkDeadline(field, QDate(2025, 3, 10)), check);
    QCOMPARE(::deadlineListed(field, QDate(2025, 3, 10)), listed);
}

void DeadlineRulesTest::kinds_data()
{
    // clang-format off
    QTest::addColumn<DeadlineKind>("kind");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("printTitle");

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
    // clang-format on
}

void DeadlineRulesTest::kinds()
{
    QFETCH(DeadlineKind, kind);
    QFETCH(int, field);
    QFETCH(QString, windowClass);
    QFETCH(QString, menuButton);
    QFETCH(QString, caption);
    QFETCH(QString, note);
    QFETCH(QString, printTitle);

    const DeadlineInfo& info = deadlineInfo(kind);
    QCOMPARE(info.kind, kind);
    QCOMPARE(int(info.field), field);
    QCOMPARE(info.windowClass, windowClass);
    QCOMPARE(info.menuButton, menuButton);
    QCOMPARE(info.caption, caption);
    QCOMPARE(info.note, note);
    QCOMPARE(info.printTitle, printTitle);
}

ROTA_TEST_APPLESS(DeadlineRulesTest);
#include "DeadlineRulesTest.moc"
