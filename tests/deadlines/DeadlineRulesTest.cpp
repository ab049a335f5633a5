/*
 * Tests the deadline rules from deadlines/core/DeadlineRules.h. The rows cover how a date field is
 * classified and listed against a lead time, and the standing text for past and coming deadlines.
 * They also cover the report texts that vary with the lead time, the proposed renewal date, the
 * renewal intervals read from the settings file, and the fixed per-kind data. Every rule receives
 * today as an argument rather than reading the clock, so each row repeats exactly. Only the
 * settings test touches the file system, pointing the environment at a fresh temporary folder for
 * each row.
 */
#include "deadlines/core/DeadlineRules.h"
#include "TestMain.h"
#include "shared/core/Environment.h"

#include <QFile>
#include <QTemporaryDir>

#include <QtTest>

// Registers DeadlineKind with Qt's metatype system so it can serve as a column type and be read
// back by QFETCH.
Q_DECLARE_METATYPE(DeadlineKind)

class DeadlineRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkDeadline_data();
    void checkDeadline();
    void leadTimeEdges_data();
    void leadTimeEdges();
    void standing_data();
    void standing();
    void textsFollowTheLeadTime_data();
    void textsFollowTheLeadTime();
    void renewalProposal_data();
    void renewalProposal();
    void renewalIntervalsFromTheSettings_data();
    void renewalIntervalsFromTheSettings();
    void kinds_data();
    void kinds();
};

void DeadlineRulesTest::checkDeadline_data()
{
    // clang-format off
    QTest::addColumn<QString>("field");
    QTest::addColumn<DeadlineCheck>("check");
    // listed matches check == List except for Unreadable, which is also listed, so both functions
    // are checked on the same rows.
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
    // Single-digit day and month with a two-digit year read as 09/03/2025, yesterday, so the field
    // is listed. 1/1/49 is skipped, so 49 must become 2049, because 1949 would be past and listed.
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
    // Called without a lead time, so the default lead must give the seven-day window these rows
    // expect.
    QCOMPARE(::deadlineListed(field, QDate(2025, 3, 10)), listed);
}

// The last day listed is today + N; the day after is not, across month,
// year and leap-day boundaries.
void DeadlineRulesTest::leadTimeEdges_data()
{
    // clang-format off
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("lead");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("listed");

    // The window is inclusive at both ends: with lead 1, today and tomorrow are listed, and the
    // day after is not.
    QTest::newRow("1 day: today") << QDate(2025, 3, 10) << 1 << "10/03/2025" << true;
    QTest::newRow("1 day: tomorrow") << QDate(2025, 3, 10) << 1 << "11/03/2025" << true;
    QTest::newRow("1 day: in two days") << QDate(2025, 3, 10) << 1 << "12/03/2025" << false;
    QTest::newRow("7 days: day 7") << QDate(2025, 3, 10) << 7 << "17/03/2025" << true;
    QTest::newRow("7 days: day 8") << QDate(2025, 3, 10) << 7 << "18/03/2025" << false;
    // From 10/03/2025, 21 more days reach 31/03 and 9 more reach 09/04, which is day 30.
    QTest::newRow("30 days: day 30") << QDate(2025, 3, 10) << 30 << "09/04/2025" << true;
    QTest::newRow("30 days: day 31") << QDate(2025, 3, 10) << 30 << "10/04/2025" << false;
    QTest::newRow("30 days: long past") << QDate(2025, 3, 10) << 30 << "01/01/2001" << true;
    // 28/02/2024 + 1 is 29/02, so 01/03 is day 2, while in 2025 01/03 is day 1. The count must
    // step through real calendar days.
    QTest::newRow("leap year: 28/02 + 1 is 29/02") << QDate(2024, 2, 28) << 1 << "29/02/2024" << true;
    QTest::newRow("leap year: 01/03 is day 2") << QDate(2024, 2, 28) << 1 << "01/03/2024" << false;
    QTest::newRow("common year: 28/02 + 1 is 01/03") << QDate(2025, 2, 28) << 1 << "01/03/2025" << true;
    // 01/03/2023 + 365 days lands on 29/02/2024 because the span holds the leap day; 01/03/2024 is
    // day 366.
    QTest::newRow("365 days over a leap day: day 365") << QDate(2023, 3, 1) << 365 << "29/02/2024" << true;
    QTest::newRow("365 days over a leap day: day 366") << QDate(2023, 3, 1) << 365 << "01/03/2024" << false;
    QTest::newRow("year end: 31/12 + 1") << QDate(2025, 12, 31) << 1 << "01/01/2026" << true;
    QTest::newRow("year end: 31/12 + 2") << QDate(2025, 12, 31) << 1 << "02/01/2026" << false;
    // 28/12/2025 + 7: three days reach 31/12, and four more reach 04/01/2026.
    QTest::newRow("year end: 7 days into January") << QDate(2025, 12, 28) << 7 << "04/01/2026" << true;
    QTest::newRow("year end: 8 days into January") << QDate(2025, 12, 28) << 7 << "05/01/2026" << false;
    QTest::newRow("365 days: a year ahead") << QDate(2025, 3, 10) << 365 << "10/03/2026" << true;
    QTest::newRow("365 days: a year and a day") << QDate(2025, 3, 10) << 365 << "11/03/2026" << false;
    // clang-format on
}

void DeadlineRulesTest::leadTimeEdges()
{
    QFETCH(QDate, today);
    QFETCH(int, lead);
    QFETCH(QString, field);
    QFETCH(bool, listed);
    QCOMPARE(::deadlineListed(field, today, lead), listed);
}

void DeadlineRulesTest::standing_data()
{
    // clang-format off
    QTest::addColumn<DeadlineKind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overdue");

    // Today is 10/03/2025.
    QTest::newRow("revisione, 12 days past") << DeadlineKind::Revisione << "26/02/2025" << "scaduta da 12 giorni" << true;
    QTest::newRow("bollo, 12 days past") << DeadlineKind::Bollo << "26/02/2025" << "scaduto da 12 giorni" << true;
    QTest::newRow("assicurazione, two days past") << DeadlineKind::Assicurazione << "08/03/2025" << "scaduta da 2 giorni" << true;
    // One day past reads ieri instead of a count and is overdue, while today and tomorrow are not
    // overdue.
    QTest::newRow("revisione, yesterday") << DeadlineKind::Revisione << "09/03/2025" << "scaduta ieri" << true;
    QTest::newRow("tagliando, yesterday") << DeadlineKind::Tagliando << "09/03/2025" << "scaduto ieri" << true;
    QTest::newRow("today") << DeadlineKind::Revisione << "10/03/2025" << "scade oggi" << false;
    QTest::newRow("tomorrow") << DeadlineKind::Bollo << "11/03/2025" << "scade domani" << false;
    QTest::newRow("in five days") << DeadlineKind::Tagliando << "15/03/2025" << "scade tra 5 giorni" << false;
    // 31/12/2024 to 10/03/2025 is 31 January days, plus 28 February days, plus 10, giving 69.
    QTest::newRow("over a year end") << DeadlineKind::Revisione << "31/12/2024" << "scaduta da 69 giorni" << true;
    // Five years of 365 days plus one leap day, 29/02/2024, gives 1826; 29/02/2020 falls before
    // the start date.
    QTest::newRow("years past") << DeadlineKind::Bollo << "10/03/2020" << "scaduto da 1826 giorni" << true;
    // An unreadable field reports overdue true and its own wording, with no day count.
    QTest::newRow("not a date") << DeadlineKind::Revisione << "presto" << "data non leggibile" << true;
    // clang-format on
}

void DeadlineRulesTest::standing()
{
    QFETCH(DeadlineKind, kind);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, overdue);
    // deadlineStanding takes no kind; the kind only picks wording inside standingText, so one
    // standing can be rendered for any kind.
    const DeadlineStanding s = deadlineStanding(field, QDate(2025, 3, 10));
    QCOMPARE(standingText(s, kind), text);
    QCOMPARE(s.overdue(), overdue);
    // Every expected text, the longest being the 1826-day one, must fit within kStandingWidth
    // characters.
    QVERIFY(text.size() <= kStandingWidth);
}

// The texts that name the lead time read as before at seven days.
void DeadlineRulesTest::textsFollowTheLeadTime_data()
{
    // clang-format off
    QTest::addColumn<DeadlineKind>("kind");
    QTest::addColumn<int>("lead");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("printTitle");
    QTest::addColumn<QString>("heading");

    // At seven days, print title and heading differ in their last word, so the two functions
    // cannot return one shared string at this lead.
    QTest::newRow("revisione, 7") << DeadlineKind::Revisione << 7
        << "Il presente riepilogo visualizza le revisioni scadute o in scadenza nei prossimi 7 giorni"
        << "Veicoli con revisione in scadenza o scadute" << "Veicoli con revisione in scadenza o scaduta";
    // At other leads all three texts gain nei prossimi N giorni, and print title and heading
    // become equal.
    QTest::newRow("bollo, 30") << DeadlineKind::Bollo << 30
        << "Il presente riepilogo visualizza i bolli scaduti o in scadenza nei prossimi 30 giorni"
        << "Veicoli con bollo in scadenza o scaduto nei prossimi 30 giorni"
        << "Veicoli con bollo in scadenza o scaduto nei prossimi 30 giorni";
    // A lead of one day reads entro domani in place of a count.
    QTest::newRow("tagliando, 1") << DeadlineKind::Tagliando << 1
        << "Il presente riepilogo visualizza i tagliandi scaduti o in scadenza entro domani"
        << "Veicoli con tagliando in scadenza o scaduto entro domani"
        << "Veicoli con tagliando in scadenza o scaduto entro domani";
    // clang-format on
}

void DeadlineRulesTest::textsFollowTheLeadTime()
{
    QFETCH(DeadlineKind, kind);
    QFETCH(int, lead);
    QFETCH(QString, note);
    QFETCH(QString, printTitle);
    QFETCH(QString, heading);
    QCOMPARE(deadlineNote(kind, lead), note);
    QCOMPARE(deadlinePrintTitle(kind, lead), printTitle);
    QCOMPARE(deadlineReportHeading(kind, lead), heading);
}

void DeadlineRulesTest::renewalProposal_data()
{
    // clang-format off
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("proposed");

    // Today is 10/03/2025.
    QTest::newRow("inspection, two years") << "01/03/2025" << 24 << QDate(2027, 3, 1);
    QTest::newRow("a year") << "15/06/2024" << 12 << QDate(2025, 6, 15);
    // Adding months keeps the day but cuts it to the month's last day. 29/02/2024 + 12 gives
    // 28/02/2025, and + 48 reaches leap 2028 and keeps 29. Each offset is applied to the start
    // date, not chained.
    QTest::newRow("leap day, a year: 28/02") << "29/02/2024" << 12 << QDate(2025, 2, 28);
    QTest::newRow("leap day, two years: 28/02") << "29/02/2024" << 24 << QDate(2026, 2, 28);
    QTest::newRow("leap day, four years: 29/02") << "29/02/2024" << 48 << QDate(2028, 2, 29);
    QTest::newRow("28/02 to a leap year stays 28/02") << "28/02/2023" << 12 << QDate(2024, 2, 28);
    // 31/01/2025 + 1 month is cut to 28/02, while 31/08/2023 + 6 reaches leap February 2024 and
    // stops at 29/02.
    QTest::newRow("end of January, a month: end of February") << "31/01/2025" << 1 << QDate(2025, 2, 28);
    QTest::newRow("end of August, six months: end of February") << "31/08/2023" << 6 << QDate(2024, 2, 29);
    QTest::newRow("31/12 over the year end") << "31/12/2025" << 12 << QDate(2026, 12, 31);
    QTest::newRow("short form") << "1/2/25" << 12 << QDate(2026, 2, 1);
    // A blank or unreadable field counts from today: 10/03/2025 + 12 months gives 10/03/2026.
    QTest::newRow("blank: from today") << "" << 12 << QDate(2026, 3, 10);
    QTest::newRow("unreadable: from today") << "presto" << 24 << QDate(2027, 3, 10);
    // clang-format on
}

void DeadlineRulesTest::renewalProposal()
{
    QFETCH(QString, current);
    QFETCH(int, months);
    QFETCH(QDate, proposed);
    QCOMPARE(proposedRenewal(current, QDate(2025, 3, 10), months), proposed);
}

void DeadlineRulesTest::renewalIntervalsFromTheSettings_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QList<int>>("months"); // revisione, tagliando, assicurazione, bollo
    // With no settings file, revisione renews every 24 months and the other kinds every 12.
    QTest::newRow("no file") << QByteArray() << QList<int>{24, 12, 12, 12};
    QTest::newRow("service every six months") << QByteArray("[Scadenze]\nMesiTagliando=6\n") << QList<int>{24, 6, 12, 12};
    // Section and key names match regardless of case, and keys left out keep their defaults.
    QTest::newRow("all set") << QByteArray("[scadenze]\nmesirevisione=12\nMesiAssicurazione=6\nMesiBollo=24\n")
                             << QList<int>{12, 12, 6, 24};
    // A non-numeric value and a zero are both ignored, leaving the default in place.
    QTest::newRow("unreadable and zero") << QByteArray("[Scadenze]\nMesiRevisione=due anni\nMesiBollo=0\n")
                                         << QList<int>{24, 12, 12, 12};
    // A value above 120 months is cut to 120.
    QTest::newRow("capped at ten years") << QByteArray("[Scadenze]\nMesiRevisione=600\n") << QList<int>{120, 12, 12, 12};
    // clang-format on
}

void DeadlineRulesTest::renewalIntervalsFromTheSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QList<int>, months);
    QTemporaryDir dir;
    // The override lives for the whole slot, so renewalMonths reads from the temporary folder.
    // QTemporaryDir removes that folder on exit, so no row sees another row's file.
    const EnvironmentOverride folder(dir.path());
    // An empty ini writes nothing, which exercises the no-file path.
    if (!ini.isEmpty()) {
        // The inner block closes the QFile when it leaves scope, flushing the data before
        // renewalMonths reads it.
        QFile file(dir.filePath(QStringLiteral("rotamondo.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    // months is indexed in kDeadlineKinds order, so each row's list must follow that order and
    // have an entry for every kind.
    for (std::size_t i = 0; i < kDeadlineKinds.size(); ++i)
        QCOMPARE(renewalMonths(kDeadlineKinds[i]), months[qsizetype(i)]);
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
    // The note is taken from deadlineNote at lead 7 because the note text depends on the lead
    // time, as textsFollowTheLeadTime shows.
    QCOMPARE(deadlineNote(kind, 7), note);
    QCOMPARE(info.printTitle, printTitle);
}

ROTA_TEST_APPLESS(DeadlineRulesTest);
#include "DeadlineRulesTest.moc"
