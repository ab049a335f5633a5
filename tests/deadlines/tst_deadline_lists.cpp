#include "PrintedText.h"
#include "TestApp.h"
#include "TestMain.h"
#include "app/Windows.h"
#include "deadlines/MenuScadenze.h"
#include "deadlines/ScadenzeList.h"
#include "deadlines/core/DeadlineScan.h"
#include "shared/CardChanges.h"
#include "shared/Guida.h"
#include "shared/PictureButton.h"
#include "shared/RecordList.h"
#include "shared/core/ListLines.h"
#include "shared/core/Settings.h"
#include "storage/ArchiveFile.h"
#include "storage/TSchedaVeicolo.h"
#include "vehicles/Autoparco.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <optional>

using V = TSchedaVeicolo;

namespace {

// A vehicle card with the fields the deadline lists show.
struct Card {
    QString tipo{}, marca{}, modello{}, targa{};
    QString revisione{}, tagliando{}, assicurazione{}, bollo{};
    QString km = QStringLiteral("12000");
    QString titolare = QStringLiteral("Rossi Srl");

    V record() const
    {
        V r;
        r[V::Tipo] = tipo;
        r[V::Marca] = marca;
        r[V::Modello] = modello;
        r[V::Targa] = targa;
        r[V::ScadRevisione] = revisione;
        r[V::ScadTagliando] = tagliando;
        r[V::ScadAssicurazione] = assicurazione;
        r[V::ScadBollo] = bollo;
        r[V::Chilometri] = km;
        r[V::Proprietario] = titolare;
        r[V::Note] = QStringLiteral("note di ") + targa;
        return r;
    }
};

// One card due on `date` for the inspection, nothing else.
Card inspection(const QString& targa, const QString& date)
{
    return {QStringLiteral("Autovettura"), QStringLiteral("FIAT"), QStringLiteral("Panda"), targa, date, {}, {}, {}};
}

// The line a deadline list shows for `card`, with today 10/03/2025.
QString listLine(const Card& card, DeadlineKind kind)
{
    return deadlineListLine(card.record().encode().constData(), kind, QDate(2025, 3, 10));
}

QString plateOf(const QString& line)
{
    return line.mid(kStandingWidth + 2 + 61, 12).trimmed(); // the plate column of a deadline line
}

QStringList platesOf(const QStringList& lines)
{
    QStringList plates;
    for (const QString& line : lines)
        plates << plateOf(line);
    return plates;
}

} // namespace

Q_DECLARE_METATYPE(DeadlineKind)

// The deadline menu and its four list windows over a vehicle archive, with
// today 10/03/2025.
class TestDeadlineLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    void writeArchive(const QList<Card>& cards)
    {
        QByteArray bytes;
        for (const Card& c : cards)
            bytes += c.record().encode();
        app->writeFile(QString::fromLatin1(kArchivioVeicoli), bytes);
    }

    PictureButton* menuButton(DeadlineKind kind)
    {
        auto* b = app::frmMenuScadenze->findChild<PictureButton*>(deadlineInfo(kind).menuButton);
        if (!b)
            qFatal("menu button missing");
        return b;
    }

    // Opens the list of `kind` from its menu button; `act` sees the open window.
    void withList(DeadlineKind kind, const std::function<void(DeadlineListWindow&)>& act)
    {
        bool opened = false;
        app->ui.onModal([&](QDialog& dialog) {
            auto* list = qobject_cast<DeadlineListWindow*>(&dialog);
            QVERIFY(list);
            opened = true;
            act(*list);
        });
        menuButton(kind)->click();
        QVERIFY(opened);
    }

    // The lines of the list of `kind` as the window shows them.
    QStringList listed(DeadlineKind kind)
    {
        QStringList lines;
        withList(kind, [&](DeadlineListWindow& w) { lines = w.lstRecords->lines(); });
        return lines;
    }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<TestApp>();
        app::createWindows();
    }
    void cleanup()
    {
        app::destroyWindows();
        ROTA_CLEANUP(app, *app);
    }

    void menuShowsFourButtonsOneUnderTheOther()
    {
        auto* menu = app::frmMenuScadenze;
        QCOMPARE(menu->lblIstruzioni->text(),
                 QStringLiteral("Premi il pulsante relativo al tipo di scadenze imminenti da riepilogare."));
        menu->open();
        int lastY = -1;
        for (DeadlineKind kind : kDeadlineKinds) {
            PictureButton* b = menuButton(kind);
            QVERIFY(b->isVisible());
            const int y = b->mapTo(menu, QPoint(0, 0)).y();
            QVERIFY2(y > lastY, qPrintable(b->objectName()));
            lastY = y;
        }
        QVERIFY(menu->findChild<PictureButton*>(QStringLiteral("imgGuida")));
        QVERIFY(menu->findChild<PictureButton*>(QStringLiteral("imgEsci")));
    }

    void menuHelpAndExit()
    {
        auto* menu = app::frmMenuScadenze;
        menu->open();
        QString title;
        app->ui.onModal([&](QDialog& dialog) {
            auto* guida = qobject_cast<TfrmGuida*>(&dialog);
            QVERIFY(guida);
            title = guida->lblTitolo->text();
        });
        menu->imgGuida->click();
        QCOMPARE(title, help::title(HelpTopic::Scadenze));

        menu->imgEsci->click();
        QVERIFY(!menu->isVisible());
    }

    // The menu from the keyboard: 1 to 4, or Tab to a button and Enter or Space.
    void menuKeysOpenTheLists_data()
    {
        // clang-format off
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("way");
        for (int n = 1; n <= 4; ++n) {
            QTest::addRow("list %d digit", n) << n << "digit";
            QTest::addRow("list %d tab enter", n) << n << "enter";
            QTest::addRow("list %d tab space", n) << n << "space";
        }
        // clang-format on
    }
    void menuKeysOpenTheLists()
    {
        QFETCH(int, list);
        QFETCH(QString, way);
        auto* menu = app::frmMenuScadenze;
        menu->open();
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        const DeadlineKind kind = kDeadlineKinds[std::size_t(list - 1)];
        QString opened;
        app->ui.onModal([&](QDialog& dialog) { opened = dialog.objectName(); });
        if (way == QLatin1String("digit")) {
            QTest::keyClick(menu, Qt::Key(Qt::Key_0 + list));
        } else {
            QCOMPARE(QApplication::focusWidget(), menuButton(DeadlineKind::Revisione));
            for (int i = 1; i < list; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), menuButton(kind));
            QTest::keyClick(menuButton(kind), way == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Space);
        }
        QCOMPARE(opened, deadlineInfo(kind).windowClass);
    }

    void listWindowOfEachKind_data()
    {
        // clang-format off
        QTest::addColumn<DeadlineKind>("kind");
        for (DeadlineKind kind : kDeadlineKinds)
            QTest::newRow(qPrintable(deadlineInfo(kind).windowClass)) << kind;
        // clang-format on
    }
    void listWindowOfEachKind()
    {
        QFETCH(DeadlineKind, kind);
        const DeadlineInfo& info = deadlineInfo(kind);
        withList(kind, [&](DeadlineListWindow& w) {
            QCOMPARE(w.objectName(), info.windowClass);
            QCOMPARE(QString::fromLatin1(w.metaObject()->className()), info.windowClass);
            QCOMPARE(w.windowTitle(), info.caption);
            QCOMPARE(w.size(), QSize(930, 632));
            QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
            // It can be maximised, to give the list the whole screen.
            QVERIFY(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            QCOMPARE(w.lblRigo03->text(), deadlineNote(kind, 7));
            QCOMPARE(w.btnChiudi->text(), QStringLiteral("Chiudi"));
            QCOMPARE(w.btnStampa->text(), QStringLiteral("Stampa"));
            // The note sits under the list.
            QVERIFY(w.lblRigo03->geometry().top() >= w.lstRecords->geometry().bottom());
        });
    }

    // Listed when the deadline is past, today or at most seven days ahead.
    void selectionByDate_data()
    {
        // clang-format off
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<bool>("shown");
        QTest::newRow("seven days ahead") << "17/03/2025" << true;
        QTest::newRow("today") << "10/03/2025" << true;
        QTest::newRow("five years past") << "01/01/2020" << true;
        QTest::newRow("eight days ahead") << "18/03/2025" << false;
        QTest::newRow("empty") << "" << false;
        // clang-format on
    }
    void selectionByDate()
    {
        QFETCH(QString, deadline);
        QFETCH(bool, shown);
        writeArchive({inspection(QStringLiteral("AA111AA"), deadline)});
        const QStringList lines = listed(DeadlineKind::Revisione);
        QCOMPARE(lines.size(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(lines[0], listLine(inspection(QStringLiteral("AA111AA"), deadline), DeadlineKind::Revisione));
    }

    // A card whose date cannot be read may be overdue: it is listed first, in
    // red, showing the stored text, and hides neither the cards before it nor
    // those after it. The short form with a two-digit year reads as a date.
    void unreadableDateIsListedWithItsText()
    {
        writeArchive({
            inspection(QStringLiteral("AA111AA"), QStringLiteral("12/03/2025")),
            inspection(QStringLiteral("BB222BB"), QStringLiteral("32/13/2025")),
            inspection(QStringLiteral("CC333CC"), QStringLiteral("presto")),
            inspection(QStringLiteral("DD444DD"), QStringLiteral("1/2/25")),
            inspection(QStringLiteral("EE555EE"), QStringLiteral("1/2/26")),
        });
        const QStringList lines = listed(DeadlineKind::Revisione);
        QCOMPARE(platesOf(lines), (QStringList{"BB222BB", "CC333CC", "DD444DD", "AA111AA"}));
        QCOMPARE(
            lines[0],
            listLine(inspection(QStringLiteral("BB222BB"), QStringLiteral("32/13/2025")), DeadlineKind::Revisione));
        QVERIFY(lines[1].startsWith(QStringLiteral("data non leggibile ")));
        QVERIFY(lines[1].contains(QStringLiteral("Scad. presto ")));
        QVERIFY(lines[2].startsWith(QStringLiteral("scaduta da 37 giorni ")));
        QVERIFY(lines[2].contains(QStringLiteral("Scad. 1/2/25 ")));
    }

    // Each list watches its own date: a card near several deadlines is in each of those lists, once.
    void eachListWatchesItsOwnDeadline_data()
    {
        // clang-format off
        QTest::addColumn<DeadlineKind>("kind");
        QTest::addColumn<QStringList>("plates");
        QTest::addColumn<QString>("dueText"); // the date in the first line's "Scad." column
        QTest::newRow("revisione") << DeadlineKind::Revisione << QStringList{"AA111AA"} << "11/03/2025";
        QTest::newRow("tagliando") << DeadlineKind::Tagliando << QStringList{"AA111AA", "BB222BB"} << "12/03/2025";
        QTest::newRow("assicurazione") << DeadlineKind::Assicurazione << QStringList{"BB222BB"} << "14/03/2025";
        QTest::newRow("bollo") << DeadlineKind::Bollo << QStringList{"AA111AA"} << "17/03/2025";
        // clang-format on
    }
    void eachListWatchesItsOwnDeadline()
    {
        QFETCH(DeadlineKind, kind);
        QFETCH(QStringList, plates);
        QFETCH(QString, dueText);
        const QString car = QStringLiteral("Autovettura");
        writeArchive({
            {car, QStringLiteral("FIAT"), QStringLiteral("Panda"), QStringLiteral("AA111AA"),
             QStringLiteral("11/03/2025"), QStringLiteral("12/03/2025"), QStringLiteral("30/03/2025"),
             QStringLiteral("17/03/2025")},
            {car, QStringLiteral("FIAT"), QStringLiteral("Tipo"), QStringLiteral("BB222BB"),
             QStringLiteral("20/03/2025"), QStringLiteral("13/03/2025"), QStringLiteral("14/03/2025"), QString()},
        });
        const QStringList lines = listed(kind);
        QCOMPARE(platesOf(lines), plates);
        QCOMPARE(lines[0].mid(kStandingWidth + 2 + 73, 18), QStringLiteral("  Scad. ") + dueText);
    }

    // By date, the most overdue first; on the same date by the text of the
    // lines: type (a-z taken as A-Z), then make and model, then plate. A past
    // deadline is red and tells how long ago, one ahead how long is left.
    void linesTellOverdueFromDueByDate()
    {
        writeArchive({
            {QStringLiteral("furgone"), QStringLiteral("IVECO"), QStringLiteral("Daily"), QStringLiteral("F1"),
             QStringLiteral("15/03/2025")},
            {QStringLiteral("Autovettura"), QStringLiteral("Lancia"), QStringLiteral("Ypsilon"), QStringLiteral("L1"),
             QStringLiteral("10/03/2025")},
            {QStringLiteral("Autovettura"), QStringLiteral("FIAT"), QStringLiteral("Tipo"), QStringLiteral("T1"),
             QStringLiteral("26/02/2025")},
            {QStringLiteral("Furgone"), QStringLiteral("FIAT"), QStringLiteral("Ducato"), QStringLiteral("D1"),
             QStringLiteral("11/03/2025")},
            {QStringLiteral("Autovettura"), QStringLiteral("FIAT"), QStringLiteral("Panda"), QStringLiteral("P1"),
             QStringLiteral("15/03/2025")},
            {QStringLiteral("Autocarro"), QStringLiteral("FIAT"), QStringLiteral("Panda"), QStringLiteral("Y1"),
             QStringLiteral("09/03/2025")},
            {QStringLiteral("Autovettura"), QStringLiteral("FIAT"), QStringLiteral("Panda"), QStringLiteral("N1"),
             QStringLiteral("18/03/2025")},
        });
        const struct {
            const char* plate;
            const char* standing;
            bool red;
        } expected[] = {
            {"T1", "scaduta da 12 giorni", true}, {"Y1", "scaduta ieri", true},
            {"L1", "scade oggi", false},          {"D1", "scade domani", false},
            {"P1", "scade tra 5 giorni", false},  {"F1", "scade tra 5 giorni", false},
        };
        withList(DeadlineKind::Revisione, [&](DeadlineListWindow& w) {
            QCOMPARE(w.lstRecords->count(), int(std::size(expected)));
            for (int row = 0; row < w.lstRecords->count(); ++row) {
                const QString line = w.lstRecords->line(row);
                QCOMPARE(plateOf(line), QLatin1String(expected[row].plate));
                QCOMPARE(line.left(kStandingWidth + 2),
                         fit(QString::fromUtf8(expected[row].standing), kStandingWidth) + QStringLiteral("  "));
                QCOMPARE(w.lstRecords->alert(row), expected[row].red);
                QCOMPARE(w.lstRecords->model()->index(row, 0).data(RecordList::AlertRole).toBool(), expected[row].red);
            }
        });
    }

    // The lead time of the menu's spin box is stored in rotamondo.ini and
    // used by the lists it opens: day N is listed, day N + 1 is not.
    void leadTimeFromTheMenu_data()
    {
        // clang-format off
        QTest::addColumn<int>("lead");
        QTest::addColumn<QStringList>("plates");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("printTitle");
        QTest::newRow("1 day") << 1 << QStringList{"OGGI", "DOMANI"}
            << "Il presente riepilogo visualizza le revisioni scadute o in scadenza entro domani"
            << "Veicoli con revisione in scadenza o scadute entro domani";
        QTest::newRow("7 days, as always") << 7 << QStringList{"OGGI", "DOMANI", "DAY7"}
            << "Il presente riepilogo visualizza le revisioni scadute o in scadenza nei prossimi 7 giorni"
            << "Veicoli con revisione in scadenza o scadute";
        QTest::newRow("30 days") << 30 << QStringList{"OGGI", "DOMANI", "DAY7", "DAY8", "DAY30"}
            << "Il presente riepilogo visualizza le revisioni scadute o in scadenza nei prossimi 30 giorni"
            << "Veicoli con revisione in scadenza o scadute nei prossimi 30 giorni";
        // clang-format on
    }
    void leadTimeFromTheMenu()
    {
        QFETCH(int, lead);
        QFETCH(QStringList, plates);
        QFETCH(QString, note);
        QFETCH(QString, printTitle);
        writeArchive({
            inspection(QStringLiteral("DAY31"), QStringLiteral("10/04/2025")),
            inspection(QStringLiteral("DAY30"), QStringLiteral("09/04/2025")),
            inspection(QStringLiteral("DAY8"), QStringLiteral("18/03/2025")),
            inspection(QStringLiteral("DAY7"), QStringLiteral("17/03/2025")),
            inspection(QStringLiteral("DOMANI"), QStringLiteral("11/03/2025")),
            inspection(QStringLiteral("OGGI"), QStringLiteral("10/03/2025")),
        });
        auto* menu = app::frmMenuScadenze;
        menu->open();
        QCOMPARE(menu->spnPreavviso->value(), 7);
        QCOMPARE(menu->spnPreavviso->minimum(), 1);
        QCOMPARE(menu->spnPreavviso->maximum(), 365);
        menu->spnPreavviso->setValue(lead);
        QCOMPARE(settings::leadDays(), lead);
        app->ui.answerPrint(true);
        withList(DeadlineKind::Revisione, [&](DeadlineListWindow& w) {
            QCOMPARE(platesOf(w.lstRecords->lines()), plates);
            QCOMPARE(w.lblRigo03->text(), note);
            w.btnStampa->click();
        });
        QVERIFY(PrintedText::of(app->ui.printed().front()).contains(printTitle));
    }

    // The menu shows the lead time stored meanwhile (by another workstation)
    // each time it opens; digits typed in the spin box are days, not the keys
    // that open the lists.
    void leadTimeIsReadAgainAndTyped()
    {
        auto* menu = app::frmMenuScadenze;
        QVERIFY(settings::setLeadDays(45));
        menu->open();
        QCOMPARE(menu->spnPreavviso->value(), 45);
        QVERIFY(QTest::qWaitForWindowActive(menu));
        menu->spnPreavviso->setFocus();
        menu->spnPreavviso->selectAll();
        QTest::keyClicks(menu->spnPreavviso, QStringLiteral("21")); // a list opened would find no answer queued
        QCOMPARE(menu->spnPreavviso->value(), 21);
        QCOMPARE(settings::leadDays(), 21);
    }

    // A double click or Enter on a line shows the vehicle card of that line's
    // record (not another card whose line reads the same) in place of the menu.
    void pickingALineOpensItsCard_data()
    {
        // clang-format off
        QTest::addColumn<bool>("enter");
        QTest::newRow("double click") << false;
        QTest::newRow("enter") << true;
        // clang-format on
    }
    void pickingALineOpensItsCard()
    {
        QFETCH(bool, enter);
        Card twin = inspection(QStringLiteral("AA111AA"), QStringLiteral("01/03/2025"));
        writeArchive({twin, inspection(QStringLiteral("BB222BB"), QStringLiteral("05/03/2025")), twin});
        auto* card = app::frmAutoparco;
        auto* menu = app::frmMenuScadenze;
        menu->open();
        withList(DeadlineKind::Revisione, [&](DeadlineListWindow& w) {
            QCOMPARE(platesOf(w.lstRecords->lines()), (QStringList{"AA111AA", "AA111AA", "BB222BB"}));
            w.lstRecords->selectRow(1);
            if (enter) {
                QTest::keyClick(w.lstRecords, Qt::Key_Return);
            } else {
                const QRect cell = w.lstRecords->visualRect(w.lstRecords->model()->index(1, 0));
                QTest::mouseClick(w.lstRecords->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(w.lstRecords->viewport(), Qt::LeftButton, {}, cell.center());
            }
            QVERIFY(!w.isVisible());
        });
        QVERIFY(card->isVisible());
        QVERIFY(!menu->isVisible());
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("3"));
        QCOMPARE(card->box(V::Targa)->text(), QStringLiteral("AA111AA"));
        QCOMPARE(card->box(V::ScadRevisione)->text(), QStringLiteral("01/03/2025"));
    }

    // The card holds unsaved changes: Annulla keeps them and the list stays open.
    void pickingALineAsksAboutUnsavedChanges()
    {
        writeArchive({inspection(QStringLiteral("AA111AA"), QStringLiteral("01/03/2025"))});
        auto* card = app::frmAutoparco;
        card->open();
        card->box(V::Targa)->setText(QStringLiteral("ZZ999ZZ"));
        auto* menu = app::frmMenuScadenze;
        menu->open();
        app->ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::Cancel);
        withList(DeadlineKind::Revisione, [&](DeadlineListWindow& w) {
            w.lstRecords->selectRow(0);
            QTest::keyClick(w.lstRecords, Qt::Key_Return);
            QVERIFY(w.isVisible());
            w.btnChiudi->click();
        });
        QCOMPARE(card->box(V::Targa)->text(), QStringLiteral("ZZ999ZZ"));
        QVERIFY(menu->isVisible());
    }

    void missingArchiveIsCreatedEmptyAndListStaysEmpty()
    {
        QCOMPARE(listed(DeadlineKind::Bollo).size(), 0);
        QVERIFY(app->archiveExists(QString::fromLatin1(kArchivioVeicoli)));
        QCOMPARE(app->readFile(QString::fromLatin1(kArchivioVeicoli)).size(), 0);
    }

    // An archive that cannot be read leaves the window open and usable, with
    // no message: a failing file call (the folder's alone), or an archive
    // there that cannot be opened (a folder in the file's place, a table gone
    // from the server). Only the server going away is told.
    void unreadableArchiveGivesAnEmptyListSilently_data()
    {
        QTest::addColumn<int>("fault"); // -1: the archive is broken
        // clang-format off
        if (!testserver::given()) {
            QTest::newRow("open fails") << int(platform::FaultInjector::OpenFails);
            QTest::newRow("read fails") << int(platform::FaultInjector::ReadFails);
        }
        QTest::newRow("archive broken") << -1;
        QTest::newRow("archives out of reach") << -2;
        // clang-format on
    }
    void unreadableArchiveGivesAnEmptyListSilently()
    {
        QFETCH(int, fault);
        std::optional<platform::FaultInjector> injector;
        std::optional<testserver::ArchiveOutage> outage;
        if (fault == -1) {
            QVERIFY(app->breakArchive(QString::fromLatin1(kArchivioVeicoli)));
        } else {
            writeArchive({inspection(QStringLiteral("AA111AA"), QStringLiteral("10/03/2025"))});
            if (fault == -2)
                outage.emplace();
            else
                injector.emplace(static_cast<platform::FaultInjector::Fault>(fault));
        }
        // A server that does not answer is told, once the list is on screen:
        // an empty list would read as nothing due.
        const bool told = outage && testserver::given();
        if (told)
            app->ui.expectMessage(MessageKind::Error, outage->message());
        app->ui.answerPrint(true);
        withList(DeadlineKind::Revisione, [&](DeadlineListWindow& w) {
            QCOMPARE(w.lstRecords->count(), 0);
            QVERIFY(w.isVisible());
            w.btnStampa->click();
            w.btnChiudi->click();
            QVERIFY(!w.isVisible());
        });
        QCOMPARE(app->ui.printed().size(), 1);
        QCOMPARE(app->ui.messages().size(), told ? 1 : 0);
    }

    void printSendsTitleAndLines()
    {
        QStringList lines;
        writeArchive({
            {QStringLiteral("Autovettura"),
             QStringLiteral("FIAT"),
             QStringLiteral("Panda"),
             QStringLiteral("AA111AA"),
             {},
             QStringLiteral("10/03/2025")},
            {QStringLiteral("Autovettura"),
             QStringLiteral("FIAT"),
             QStringLiteral("Panda"),
             QStringLiteral("BB222BB"),
             {},
             QStringLiteral("09/03/2025")},
        });
        app->ui.answerPrint(true);
        withList(DeadlineKind::Tagliando, [&](DeadlineListWindow& w) {
            lines = w.lstRecords->lines();
            w.btnStampa->click();
        });
        QCOMPARE(app->ui.printed().size(), 1);
        const QStringList printed = PrintedText::of(app->ui.printed().front());
        QVERIFY(printed.contains(QStringLiteral("Veicoli con tagliando in scadenza o scaduto")));
        QCOMPARE(lines.size(), 2);
        const qsizetype first = printed.indexOf(lines[0]);
        QVERIFY2(first >= 0, qPrintable(printed.join(u'\n')));
        QCOMPARE(printed.value(first + 1), lines[1]);
    }

    void closingEmptiesTheList()
    {
        writeArchive({inspection(QStringLiteral("AA111AA"), QStringLiteral("10/03/2025"))});
        DeadlineListWindow* window = nullptr;
        withList(DeadlineKind::Revisione, [&](DeadlineListWindow& w) {
            window = &w;
            QCOMPARE(w.lstRecords->count(), 1);
            w.btnChiudi->click();
            QCOMPARE(w.lstRecords->count(), 0);
        });
        QVERIFY(window);
    }

    // Every opening reads the archive and the date of that moment.
    void eachOpeningReflectsTodaysDate()
    {
        writeArchive({inspection(QStringLiteral("AA111AA"), QStringLiteral("20/03/2025"))});
        QCOMPARE(listed(DeadlineKind::Revisione).size(), 0);
        app->setNow(QDateTime(QDate(2025, 3, 13), QTime(8, 0)));
        QCOMPARE(listed(DeadlineKind::Revisione).size(), 1);
    }
};

ROTA_TEST(TestDeadlineLists);
#include "tst_deadline_lists.moc"
