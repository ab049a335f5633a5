/*
 * Tests renewing a vehicle deadline from its list, with today 10/03/2025. Each test writes an
 * archive of fixed-length records, and init opens the deadline menu. A menu button then opens the
 * list as a modal window, a plate's line is selected, Rinnova is pressed and the nested renewal
 * window is driven through onModal handlers queued before each click. Results are read back from
 * the archive record by record through stored. changeElsewhere rewrites a record between loading
 * and Conferma, while storeRenewal is also called directly on stale bytes.
 */
#include "TestApp.h"
#include "TestMain.h"
#include "app/Windows.h"
#include "deadlines/MenuScadenze.h"
#include "deadlines/Rinnovo.h"
#include "deadlines/ScadenzeList.h"
#include "deadlines/core/Renewal.h"
#include "shared/Calendario.h"
#include "shared/PictureButton.h"
#include "shared/RecordList.h"
#include "storage/TSchedaVeicolo.h"
#include "vehicles/Autoparco.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

using V = TSchedaVeicolo;

// Lets DeadlineKind travel as a QTest data column, read back through QFETCH.
Q_DECLARE_METATYPE(DeadlineKind)

namespace {

// Only the deadline field of `kind` gets a date, so the other lists of the same card stay empty
// and cannot disturb the checks.
V vehicle(const QString& plate, DeadlineKind kind, const QString& date)
{
    V r;
    r[V::Tipo] = QStringLiteral("Autovettura");
    r[V::Marca] = QStringLiteral("FIAT");
    r[V::Modello] = QStringLiteral("Panda");
    r[V::Targa] = plate;
    r[V::Chilometri] = QStringLiteral("12000");
    // deadlineInfo maps the kind to its record field, so one helper serves all four lists.
    r[deadlineInfo(kind).field] = date;
    return r;
}

const QString kArchive = QString::fromLatin1(kArchivioVeicoli);
// Compared as a whole by expectMessage, so it must match the shown warning exactly, line breaks
// included.
const QString kChangedElsewhere = QStringLiteral(
    "Attenzione: la scheda del veicolo è stata modificata da un'altra postazione.\r\n\r\nLa nuova scadenza non è stata "
    "registrata: controllare la scheda e ripetere il rinnovo.");

} // namespace

// The renewal of a deadline from its list, with today 10/03/2025.
class TestDeadlineRenewal : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    // Records are laid end to end, so the card at position n starts at byte (n - 1) * V::Length.
    void writeArchive(const QList<V>& cards) { app->writeFile(kArchive, recordBytes(cards)); }
    V stored(int position) const
    {
        // Positions start at 1: position 2 reads bytes V::Length up to 2 * V::Length.
        return V::decode(app->readFile(kArchive).mid((position - 1) * V::Length, V::Length));
    }
    // Another workstation rewrites the record at `position`.
    void changeElsewhere(int position, const std::function<void(V&)>& change)
    {
        QByteArray bytes = app->readFile(kArchive);
        V record = stored(position);
        change(record);
        // Only that record's slice is overwritten, so the other records and the file length stay
        // as they were.
        bytes.replace((position - 1) * V::Length, V::Length, record.encode());
        app->writeFile(kArchive, bytes);
    }

    // Opens the list of `kind`, selects the line of `plate` and presses
    // Rinnova; `renew` sees the renewal window; `after` the list once it closed.
    void renew(DeadlineKind kind, const QString& plate, const std::function<void(TfrmRinnovo&)>& renewWindow,
               const std::function<void(DeadlineListWindow&)>& after = {})
    {
        // Queued before the menu click below, because the list opens modally and this handler runs
        // inside it.
        app->ui.onModal([&](QDialog& dialog) {
            auto* list = qobject_cast<DeadlineListWindow*>(&dialog);
            QVERIFY(list);
            int row = -1;
            // The plate column starts after the standing text, its two spaces and 61 more
            // characters; if a plate repeats, the last matching row is the one selected.
            for (int r = 0; r < list->lstRecords->count(); ++r)
                if (list->lstRecords->line(r).mid(kStandingWidth + 2 + 61, 12).trimmed() == plate)
                    row = r;
            QVERIFY2(row >= 0, qPrintable(plate));
            list->lstRecords->selectRow(row);
            // Queued before Rinnova is clicked, since the renewal window is modal and blocks that
            // click until it closes.
            app->ui.onModal([&](QDialog& inner) {
                auto* window = qobject_cast<TfrmRinnovo*>(&inner);
                QVERIFY(window);
                renewWindow(*window);
            });
            list->btnRinnova->click();
            // Runs once the renewal window has closed but while the list is still open, so it sees
            // the list as rebuilt.
            if (after)
                after(*list);
        });
        app::frmMenuScadenze->findChild<PictureButton*>(deadlineInfo(kind).menuButton)->click();
    }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<TestApp>();
        app::createWindows();
        // Every test starts from the menu's buttons, so the menu is open before each one.
        app::frmMenuScadenze->open();
    }
    void cleanup()
    {
        // Windows go before the app, so none of them outlives the TestApp they were built on.
        app::destroyWindows();
        ROTA_CLEANUP(app, *app);
    }

    // The window proposes the next date; Conferma stores it (or the date the
    // user typed instead) and the list is built again: a vehicle whose new
    // date is beyond the lead time leaves it, one still due stays selected.
    void renewalProposesAndStores_data()
    {
        // clang-format off
        QTest::addColumn<DeadlineKind>("kind");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("typed"); // digits typed over the proposal; empty: none
        QTest::addColumn<QString>("storedDate");
        QTest::addColumn<bool>("staysListed");
        // 01/03/2025 plus two years is 01/03/2027, far beyond the seven days, so the card leaves
        // the list.
        QTest::newRow("revisione: two years") << DeadlineKind::Revisione << "01/03/2025" << "01/03/2027" << ""
                                              << "01/03/2027" << false;
        QTest::newRow("assicurazione: a year") << DeadlineKind::Assicurazione << "12/03/2025" << "12/03/2026" << ""
                                               << "12/03/2026" << false;
        // 2025 has no 29 February, so the proposal falls back to 28/02/2025, which is still before
        // today, so the card stays.
        QTest::newRow("bollo: leap day to 28/02, still past") << DeadlineKind::Bollo << "29/02/2024" << "28/02/2025"
                                                              << "" << "28/02/2025" << true;
        // The typed digits are stored as 15/03/2025, five days ahead, so the card stays listed in
        // place of the proposal.
        QTest::newRow("tagliando: a date typed") << DeadlineKind::Tagliando << "05/03/2025" << "05/03/2026"
                                                 << "15032025" << "15/03/2025" << true;
        // clang-format on
    }
    void renewalProposesAndStores()
    {
        QFETCH(DeadlineKind, kind);
        QFETCH(QString, current);
        QFETCH(QString, proposed);
        QFETCH(QString, typed);
        QFETCH(QString, storedDate);
        QFETCH(bool, staysListed);
        // AA111AA is past and CC333CC six days ahead, so both stay in every case and the list
        // holds two or three lines.
        writeArchive({vehicle(QStringLiteral("AA111AA"), kind, QStringLiteral("01/01/2025")),
                      vehicle(QStringLiteral("BB222BB"), kind, current),
                      vehicle(QStringLiteral("CC333CC"), kind, QStringLiteral("16/03/2025"))});
        renew(
            kind, QStringLiteral("BB222BB"),
            [&](TfrmRinnovo& w) {
                QCOMPARE(w.txtNuovaScadenza->text(), proposed);
                QVERIFY(w.lblVeicolo->text().contains(QStringLiteral("BB222BB")));
                QVERIFY(w.lblAttuale->text().contains(current));
                if (!typed.isEmpty()) {
                    QTest::keyClick(w.txtNuovaScadenza, Qt::Key_Backspace);
                    QTest::keyClicks(w.txtNuovaScadenza, typed);
                }
                w.btnConferma->click();
            },
            [&](DeadlineListWindow& list) {
                QStringList plates;
                for (const QString& line : list.lstRecords->lines())
                    plates << line.mid(kStandingWidth + 2 + 61, 12).trimmed();
                QCOMPARE(plates.contains(QStringLiteral("BB222BB")), staysListed);
                QCOMPARE(plates.size(), staysListed ? 3 : 2);
                if (staysListed)
                    QCOMPARE(list.lstRecords->selectedPosition(), 2);
                else
                    QCOMPARE(list.lstRecords->selectedRow(), -1); // gone from the list
            });
        // Only the renewed record changes; the first card keeps its date.
        QCOMPARE(stored(2)[deadlineInfo(kind).field], storedDate);
        QCOMPARE(stored(1)[deadlineInfo(kind).field], QStringLiteral("01/01/2025"));
    }

    // The calendar of the window writes into its date box.
    void calendarFillsTheDateBox()
    {
        writeArchive({vehicle(QStringLiteral("AA111AA"), DeadlineKind::Bollo, QStringLiteral("01/03/2025"))});
        renew(DeadlineKind::Bollo, QStringLiteral("AA111AA"), [&](TfrmRinnovo& w) {
            // Space in the date box opens the calendar modally, so its handler is queued first; it
            // starts on the proposal, 01/03/2025 plus a year.
            app->ui.onModal([](QDialog& dialog) {
                auto* calendar = qobject_cast<TfrmCalendario*>(&dialog);
                QVERIFY(calendar);
                QCOMPARE(calendar->calAppuntamenti->selectedDate(), QDate(2026, 3, 1)); // the proposal
                calendar->calAppuntamenti->setSelectedDate(QDate(2026, 4, 30));
                calendar->btnImportaData->click();
            });
            QTest::keyClick(w.txtNuovaScadenza, Qt::Key_Space);
            QCOMPARE(w.txtNuovaScadenza->text(), QStringLiteral("30/04/2026"));
            w.btnConferma->click();
        });
        QCOMPARE(stored(1)[V::ScadBollo], QStringLiteral("30/04/2026"));
    }

    // Annulla, an empty or impossible date: nothing is stored.
    void nothingStoredWithoutAGoodDate()
    {
        writeArchive({vehicle(QStringLiteral("AA111AA"), DeadlineKind::Revisione, QStringLiteral("01/03/2025"))});
        const QByteArray before = app->readFile(kArchive);
        // Expected in this order: first for the emptied box, then for 31/02/2026, a day that does
        // not exist.
        app->ui.expectMessage(MessageKind::Warning, QStringLiteral("Indicare la nuova data di scadenza."));
        app->ui.expectMessage(MessageKind::Warning,
                              QStringLiteral("La data indicata non è valida: indicare la nuova scadenza nella forma "
                                             "gg/mm/aaaa."));
        renew(DeadlineKind::Revisione, QStringLiteral("AA111AA"), [&](TfrmRinnovo& w) {
            QTest::keyClick(w.txtNuovaScadenza, Qt::Key_Delete);
            w.btnConferma->click();
            // A rejected date keeps the window open, so the user can correct it.
            QVERIFY(w.isVisible());
            QTest::keyClicks(w.txtNuovaScadenza, QStringLiteral("31022026"));
            w.btnConferma->click();
            QVERIFY(w.isVisible());
            w.btnAnnulla->click();
        });
        // Compared byte for byte: neither warning nor Annulla may write anything.
        QCOMPARE(app->readFile(kArchive), before);
    }

    void renewalNeedsAVehicleSelected()
    {
        writeArchive({vehicle(QStringLiteral("AA111AA"), DeadlineKind::Revisione, QStringLiteral("01/03/2025"))});
        app->ui.expectMessage(MessageKind::Warning,
                              QStringLiteral("Selezionare nell'elenco il veicolo di cui rinnovare la scadenza."));
        // Rinnova is clicked with no line selected; the queued warning is what the test checks.
        app->ui.onModal([](QDialog& dialog) { qobject_cast<DeadlineListWindow*>(&dialog)->btnRinnova->click(); });
        app::frmMenuScadenze->btnRevisione->click();
    }

    // Another workstation rewrote the card while the renewal window was open:
    // a change of another field is kept beside the new date; a change of the
    // same deadline wins, and the user is told nothing was stored.
    void renewalOverACardChangedElsewhere_data()
    {
        // clang-format off
        QTest::addColumn<bool>("sameDeadline");
        QTest::addColumn<QString>("deadline"); // as stored in the end
        QTest::newRow("kilometres changed: stored") << false << "01/03/2027";
        QTest::newRow("deadline changed: refused") << true << "15/03/2027";
        // clang-format on
    }
    void renewalOverACardChangedElsewhere()
    {
        QFETCH(bool, sameDeadline);
        QFETCH(QString, deadline);
        writeArchive({vehicle(QStringLiteral("AA111AA"), DeadlineKind::Revisione, QStringLiteral("01/03/2025"))});
        if (sameDeadline)
            app->ui.expectMessage(MessageKind::Warning, kChangedElsewhere);
        renew(DeadlineKind::Revisione, QStringLiteral("AA111AA"), [&](TfrmRinnovo& w) {
            // Runs while the renewal window is open, after it has read the card and before
            // Conferma.
            changeElsewhere(1, [&](V& r) {
                r[V::Chilometri] = QStringLiteral("15500");
                if (sameDeadline)
                    r[V::ScadRevisione] = QStringLiteral("15/03/2027");
            });
            w.btnConferma->click();
        });
        // With kilometres changed, the two-year renewal 01/03/2027 is stored next to 15500; with
        // the deadline changed, the other workstation's 15/03/2027 is kept.
        QCOMPARE(stored(1)[V::ScadRevisione], deadline);
        QCOMPARE(stored(1)[V::Chilometri], QStringLiteral("15500"));
    }

    // Changed elsewhere in another field: written once more on the fresh bytes;
    // a position the archive does not hold: the archive's failure, nothing written.
    void storeRenewalRetriesOnTheFreshBytes()
    {
        writeArchive({vehicle(QStringLiteral("AA111AA"), DeadlineKind::Bollo, QStringLiteral("01/03/2025"))});
        // The snapshot taken before the change below, so storeRenewal works from stale bytes.
        const QByteArray loaded = app->readFile(kArchive);
        changeElsewhere(1, [](V& r) { r[V::Note] = QStringLiteral("prima"); });
        // Although the stale bytes differ from the file, the renewal is stored, the other
        // workstation's note survives and result.stored equals the file on disk.
        RenewalResult result = storeRenewal(1, loaded, DeadlineKind::Bollo, QDate(2026, 3, 1));
        QCOMPARE(int(result.outcome), int(RenewalOutcome::Stored));
        QCOMPARE(stored(1)[V::Note], QStringLiteral("prima"));
        QCOMPARE(result.stored, app->readFile(kArchive));
        // The archive holds one record, so position 5 fails.
        result = storeRenewal(5, loaded, DeadlineKind::Bollo, QDate(2026, 3, 1));
        QCOMPARE(int(result.outcome), int(RenewalOutcome::Failed));
    }

    // The vehicle card showing the renewed vehicle shows the new date, unless
    // it holds typing of its own.
    void openCardFollowsUnlessItHoldsChanges_data()
    {
        // clang-format off
        QTest::addColumn<bool>("typing");
        QTest::newRow("nothing typed: refreshed") << false;
        QTest::newRow("typing: left alone") << true;
        // clang-format on
    }
    void openCardFollowsUnlessItHoldsChanges()
    {
        QFETCH(bool, typing);
        const V card = vehicle(QStringLiteral("AA111AA"), DeadlineKind::Tagliando, QStringLiteral("01/03/2025"));
        writeArchive({card});
        TfrmAutoparco* form = app::frmAutoparco;
        // The form shows the same record at position 1, the one the renewal rewrites.
        form->loadRecord(card, 1);
        if (typing)
            form->box(V::Note)->setText(QStringLiteral("da lavare"));
        renew(DeadlineKind::Tagliando, QStringLiteral("AA111AA"), [](TfrmRinnovo& w) { w.btnConferma->click(); });
        QCOMPARE(stored(1)[V::ScadTagliando], QStringLiteral("01/03/2026"));
        // A service is proposed a year on, 01/03/2025 to 01/03/2026; the form shows the new date
        // only when it holds no typing of its own.
        QCOMPARE(form->box(V::ScadTagliando)->text(),
                 typing ? QStringLiteral("01/03/2025") : QStringLiteral("01/03/2026"));
        QCOMPARE(form->holdsUnsavedChanges(), typing);
    }
};

ROTA_TEST(TestDeadlineRenewal);
#include "tst_deadline_renewal.moc"
