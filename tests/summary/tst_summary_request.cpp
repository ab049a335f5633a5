/*
 * Drives the summary request window through SummaryFixture. The fixture's ask fills in the year,
 * the plate, the destination and the four day and month boxes. Its environment takes expected
 * messages and handlers for modal dialogs. init gives each slot a fresh fixture, so one test's
 * window state cannot reach the next. The tests press keys and move the focus to check the input
 * rules, click Visualizza to check the order of the validations and the message, focus and date
 * labels each failure leaves, and catch the summary and vehicle search dialogs when they open
 * modally.
 */
#include "SummaryFixture.h"

#include "TestMain.h"
#include "shared/PictureButton.h"
#include "storage/ArchiveFile.h"
#include "storage/TSchedaVeicolo.h"
#include "summary/RiepCosti.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <optional>

namespace {

// Closes both impossible-date messages; the \n\r pairs stand for the break the window puts before
// the advice.
const QString kAdvice
    = QStringLiteral("\n\r\n\rPer poter visualizzare il riepilogo è necessario indicare una data valida.");

// Expected notice when the start day does not exist in its month, such as 29 February of a common
// year.
QString missingStart(const QString& date)
{
    return QStringLiteral("Attenzione: la data ") + date + QStringLiteral(" di inizio intervallo non esiste.")
        + kAdvice;
}

// The same notice for the end of the interval, such as 31 April.
QString missingEnd(const QString& date)
{
    return QStringLiteral("Attenzione: la data ") + date + QStringLiteral(" di fine intervallo non esiste.") + kAdvice;
}

} // namespace

// The summary request: its reset, its key rules, its checks and the opening of the summary.
class TestSummaryRequest : public QObject {
    Q_OBJECT

    std::unique_ptr<SummaryFixture> fx;

private Q_SLOTS:
    // A new fixture for every slot, so each test starts from a newly opened request window.
    void init() { fx = std::make_unique<SummaryFixture>(); }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    // Fills every field, changes the end month, then closes the window and opens it again. Opening
    // must clear the plate, the destination and all four boxes to no choice, and put the year back
    // to 2025 rather than the 1999 typed. It must also hide the wait and date labels and give the
    // focus to the plate field.
    void showingResetsTheRequest()
    {
        auto* w = fx->request;
        QCOMPARE(w->windowTitle(), QStringLiteral(" Rotamondo - Riepilogo consumi carburante e chilometri percorsi"));
        // The arguments go year, plate, destination, start day, start month, end day, end month.
        fx->ask(QStringLiteral("1999"), QStringLiteral("AB1"), QStringLiteral("Roma"), QStringLiteral("01"),
                QStringLiteral("Marzo"), QStringLiteral("31"), QStringLiteral("Marzo"));
        w->txtMeseFine->setCurrentIndex(2);
        w->close();
        w->open();
        QVERIFY(QTest::qWaitForWindowActive(w));

        QCOMPARE(w->txtAnno->text(), QStringLiteral("2025"));
        QCOMPARE(w->lblAnnoInizio->text(), QStringLiteral("2025"));
        QCOMPARE(w->lblAnnoFine->text(), QStringLiteral("2025"));
        QCOMPARE(w->txtCliente->text(), QString());
        QCOMPARE(w->txtTarga->text(), QString());
        for (QComboBox* box : {w->txtGiornoInizio, w->txtMeseInizio, w->txtGiornoFine, w->txtMeseFine}) {
            QCOMPARE(box->currentText(), QString());
            QCOMPARE(box->currentIndex(), -1);
        }
        QVERIFY(!w->lblAttendere->isVisible());
        QVERIFY(!w->lblDataInizio->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->txtCliente);

        // The limits and the lists to pick from.
        QCOMPARE(w->txtAnno->maxLength(), 4);
        QCOMPARE(w->txtCliente->maxLength(), 30);
        QCOMPARE(w->txtTarga->maxLength(), 120);
        QCOMPARE(w->txtGiornoInizio->lineEdit()->maxLength(), 2);
        QCOMPARE(w->txtMeseFine->lineEdit()->maxLength(), 9);
        // The day lists hold 01 to 31 and the month lists hold the twelve month names, so index 8
        // is the ninth month.
        QCOMPARE(w->txtGiornoFine->count(), 31);
        QCOMPARE(w->txtGiornoFine->itemText(0), QStringLiteral("01"));
        QCOMPARE(w->txtGiornoFine->itemText(30), QStringLiteral("31"));
        QCOMPARE(w->txtMeseInizio->count(), 12);
        QCOMPARE(w->txtMeseInizio->itemText(8), QStringLiteral("Settembre"));
        QCOMPARE(w->grpDataInizio->title(), QStringLiteral(" Data inizio intervallo: "));
        QCOMPARE(w->grpDataFine->title(), QStringLiteral(" Data fine intervallo: "));
    }

    // The start and end year labels copy the year field on every edit. Backspace on 2025 leaves
    // 202, and of the keys "a4" only the digit is taken.
    void yearLabelsFollowTheYear()
    {
        auto* w = fx->request;
        w->txtAnno->setFocus();
        QTest::keyClick(w->txtAnno, Qt::Key_Backspace);
        QCOMPARE(w->lblAnnoInizio->text(), QStringLiteral("202"));
        QTest::keyClicks(w->txtAnno, QStringLiteral("a4"));
        QCOMPARE(w->txtAnno->text(), QStringLiteral("2024")); // the letter is swallowed
        QCOMPARE(w->lblAnnoFine->text(), QStringLiteral("2024"));
    }

    // The plate field turns letters to upper case and refuses spaces, both before the text and
    // after it.
    void plateIsKeptInUpperCase()
    {
        auto* w = fx->request;
        w->txtCliente->setFocus();
        QTest::keyClicks(w->txtCliente, QStringLiteral(" ab12cd"));
        QCOMPARE(w->txtCliente->text(), QStringLiteral("AB12CD"));
        QTest::keyClick(w->txtCliente, Qt::Key_Space);
        QCOMPARE(w->txtCliente->text(), QStringLiteral("AB12CD"));
    }

    // Return moves the focus one field along the order below. QTRY_COMPARE waits because the focus
    // change may arrive after the key event has been handled.
    void enterWalksTheRequest()
    {
        auto* w = fx->request;
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->txtAnno->setFocus();
        const QList<QWidget*> order{w->txtAnno,       w->txtCliente,    w->txtTarga,    w->txtGiornoInizio,
                                    w->txtMeseInizio, w->txtGiornoFine, w->txtMeseFine, w->btnVisualizza};
        for (int i = 0; i + 1 < order.size(); ++i) {
            QTRY_COMPARE(QApplication::focusWidget(), order[i]);
            QTest::keyClick(order[i], Qt::Key_Return);
            QTRY_COMPARE(QApplication::focusWidget(), order[i + 1]);
        }
        // Enter on the button runs it: the year is there, the first day is not.
        fx->env.ui.expectMessage(
            MessageKind::Warning,
            QStringLiteral(
                "Attenzione: indicare il giorno di inizio intervallo selezionandolo dall'elenco a cascata."));
        // The expectation is registered before the key, so the warning raised by the button is
        // matched; the focus then goes to the field the warning names.
        QTest::keyClick(w->btnVisualizza, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->txtGiornoInizio);
    }

    // A value comes only from the list: typing does nothing, Backspace empties,
    // leaving with a text that is no day or month empties the box.
    void dayAndMonthBoxesTakeOnlyListValues()
    {
        auto* w = fx->request;
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->txtGiornoInizio->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->txtGiornoInizio);
        // Index 4 is day 05. Typing "7x" must leave it unchanged, and Backspace clears the whole
        // box instead of deleting one character.
        w->txtGiornoInizio->setCurrentIndex(4);
        QTest::keyClicks(w->txtGiornoInizio, QStringLiteral("7x"));
        QCOMPARE(w->txtGiornoInizio->currentText(), QStringLiteral("05"));
        QTest::keyClick(w->txtGiornoInizio, Qt::Key_Backspace);
        QCOMPARE(w->txtGiornoInizio->currentText(), QString());

        // Leaving: a text that is not a day or a month is emptied.
        w->txtGiornoInizio->setEditText(QStringLiteral("32"));
        w->txtMeseInizio->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->txtMeseInizio);
        QCOMPARE(w->txtGiornoInizio->currentText(), QString());
        // A month given in lower case and with a leading space is kept as typed, while "Marz" is
        // not a month and is emptied once the focus leaves.
        w->txtMeseInizio->setEditText(QStringLiteral(" marzo"));
        w->txtGiornoFine->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->txtGiornoFine);
        QCOMPARE(w->txtMeseInizio->currentText(), QStringLiteral(" marzo"));
        w->txtGiornoFine->setEditText(QStringLiteral("31"));
        w->txtMeseFine->setEditText(QStringLiteral("Marz"));
        w->txtMeseFine->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->txtMeseFine);
        w->txtGiornoFine->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->txtGiornoFine);
        QCOMPARE(w->txtGiornoFine->currentText(), QStringLiteral("31"));
        QCOMPARE(w->txtMeseFine->currentText(), QString());

        // Taking the focus: no item of the list stays chosen, the text stays.
        w->txtMeseFine->setCurrentIndex(3);
        w->txtMeseFine->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->txtMeseFine);
        QCOMPARE(w->txtMeseFine->currentIndex(), -1);
        QCOMPARE(w->txtMeseFine->currentText(), QStringLiteral("Aprile"));
    }

    // Each failing input: the kind, text and focus of its message, nothing opened.
    void requestChecks_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("input"); // year, start day, start month, end day, end month
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus"); // empty: the focus stays where it was
        QTest::addColumn<QString>("dataInizio");
        QTest::addColumn<QString>("dataFine");

        // Missing fields give warnings; dates that do not exist and a reversed interval give
        // notices.
        const int warning = int(MessageKind::Warning);
        const int notice = int(MessageKind::Notice);
        const QString year = QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre.");
        QTest::newRow("empty year, nothing else either")
            << QStringList{"", "", "", "", ""} << warning << year << "txtAnno" << "" << "";
        QTest::newRow("three-digit year") << QStringList{"202", "01", "Marzo", "31", "Marzo"} << warning << year
                                          << "txtAnno" << "" << "";
        QTest::newRow("a year with a letter pasted in")
            << QStringList{"2O24", "01", "Marzo", "31", "Marzo"} << warning << year << "txtAnno" << "" << "";
        // The rows show the order of the checks: year, start day, start month, end day, end month.
        // Only the first failure is reported, so with both the start day and the end month
        // missing, only the start day is named.
        QTest::newRow("no start day, no end month")
            << QStringList{"2024", "", "Marzo", "31", ""} << warning
            << "Attenzione: indicare il giorno di inizio intervallo selezionandolo dall'elenco a cascata."
            << "txtGiornoInizio" << "" << "";
        // A start month of a single space counts as missing.
        QTest::newRow("no start month")
            << QStringList{"2024", "01", " ", "31", "Marzo"} << warning
            << "Attenzione: indicare il mese di inizio intervallo selezionandolo dall'elenco a cascata."
            << "txtMeseInizio" << "" << "";
        QTest::newRow("no end day")
            << QStringList{"2024", "01", "Marzo", "", "Marzo"} << warning
            << "Attenzione: indicare il giorno di fine intervallo selezionandolo dall'elenco a cascata."
            << "txtGiornoFine" << "" << "";
        // Every field is checked for presence before any date is built, so the missing end month
        // is reported although the start date does not exist.
        QTest::newRow("no end month, start date impossible")
            << QStringList{"2023", "29", "Febbraio", "31", ""} << warning
            << "Attenzione: indicare il mese di fine intervallo selezionandolo dall'elenco a cascata."
            << "txtMeseFine" << "" << "";
        // For an impossible date the labels show the date as typed. The end label stays empty when
        // the start already fails, and both labels are filled when only the end fails.
        QTest::newRow("29 February of a common year")
            << QStringList{"2023", "29", "Febbraio", "31", "Dicembre"} << notice << missingStart("29/02/2023")
            << "txtGiornoInizio" << "29/02/2023" << "";
        QTest::newRow("31 April as the end")
            << QStringList{"2024", "01", "Aprile", "31", "Aprile"} << notice << missingEnd("31/04/2024")
            << "txtGiornoFine" << "01/04/2024" << "31/04/2024";
        // A reversed interval names both dates and leaves the focus on the button, which the empty
        // focus column stands for.
        QTest::newRow("reversed interval")
            << QStringList{"2024", "15", "Marzo", "14", "Marzo"} << notice
            << "Attenzione: la data di fine intervallo (14/03/2024) non può essere anteriore a quella di inizio "
               "intervallo (15/03/2024).\n\r\n\rPer poter visualizzare il riepilogo è necessario indicare un "
               "intervallo di tempo valido."
            << "" << "15/03/2024" << "14/03/2024";
        // clang-format on
    }
    void requestChecks()
    {
        QFETCH(QStringList, input);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, dataInizio);
        QFETCH(QString, dataFine);
        auto* w = fx->request;
        fx->ask(input[0], {}, {}, input[1], input[2], input[3], input[4]);
        // A leftover label from an earlier click. Rows that fail on a missing field expect it
        // emptied, so the click clears the labels before it checks.
        w->lblDataInizio->setText(QStringLiteral("01/01/2000")); // from an earlier click
        w->btnVisualizza->setFocus();
        // Mouse-down and then click, as a real press runs them. The expected message is set in
        // between, so it covers only the click.
        w->btnVisualizzaMouseDown();

        fx->env.ui.expectMessage(static_cast<MessageKind>(kind), message);
        w->btnVisualizzaClick(); // a modal opened here would fail the test

        // The focus must be on the field the row names, found by object name, or still on the
        // button.
        QCOMPARE(w->focusWidget(), focus.isEmpty() ? w->btnVisualizza : w->findChild<QWidget*>(focus));
        QCOMPARE(w->lblDataInizio->text(), dataInizio);
        QCOMPARE(w->lblDataFine->text(), dataFine);
        QVERIFY(!w->lblAttendere->isVisible());
    }

    void acceptedRequestOpensTheSummary_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QString>("interval");
        // Month names are matched whatever their case, and the interval label puts three spaces on
        // each side of the dates.
        QTest::newRow("29 February of a leap year to the end of the year")
            << QStringList{"2024", "29", "Febbraio", "31", "Dicembre"} << "Dal   29/02/2024   al   31/12/2024";
        QTest::newRow("one day") << QStringList{"2024", "05", "marzo", "05", "MARZO"}
                                 << "Dal   05/03/2024   al   05/03/2024";
        // clang-format on
    }
    void acceptedRequestOpensTheSummary()
    {
        QFETCH(QStringList, input);
        QFETCH(QString, interval);
        auto* w = fx->request;
        fx->ask(input[0], QStringLiteral("AB1"), {}, input[1], input[2], input[3], input[4]);
        // The wait label appears on the press, before the release runs the checks.
        QTest::mousePress(w->btnVisualizza, Qt::LeftButton);
        QVERIFY(w->lblAttendere->isVisible()); // shown on the mouse-down

        bool opened = false;
        // The handler runs while the summary is shown modally, so this is where its labels and the
        // still-visible wait label can be checked.
        fx->env.ui.onModal([&](QDialog& dialog) {
            auto* result = qobject_cast<TfrmRiepCosti*>(&dialog);
            QVERIFY(result);
            opened = true;
            QCOMPARE(result->lblIntervallo->text(), interval);
            QCOMPARE(result->titTipologia->text(), QStringLiteral("AB1"));
            QVERIFY(w->lblAttendere->isVisible()); // while the summary is open
        });
        QTest::mouseRelease(w->btnVisualizza, Qt::LeftButton);
        QVERIFY(opened);
        // Once the summary has closed, the wait label must be hidden again.
        QVERIFY(!w->lblAttendere->isVisible());
        QCOMPARE(w->txtCliente->text(), QStringLiteral("AB1")); // the request keeps its input
    }

    // A register whose file will not open (the folder's alone), or that is
    // there but cannot be opened (a folder in its place, a table gone from the server).
    void unreadableArchiveIsReportedAndNothingOpens_data()
    {
        // The open-failure row is added only when testserver::given() is false; the broken-archive
        // row always runs.
        QTest::addColumn<bool>("broken");
        // clang-format off
        if (!testserver::given())
            QTest::newRow("open fails") << false;
        QTest::newRow("archive broken") << true;
        // clang-format on
    }
    void unreadableArchiveIsReportedAndNothingOpens()
    {
        QFETCH(bool, broken);
        auto* w = fx->request;
        std::optional<platform::FaultInjector> fault;
        if (broken) {
            // breakArchive spoils the register where it lies. In the other case a valid trip is
            // written and the injector, kept in the optional until the slot ends, makes the open
            // fail.
            QVERIFY(fx->env.breakArchive(QString::fromLatin1(kArchivioViaggi)));
        } else {
            fx->writeTrips(
                {SummaryFixture::trip(QStringLiteral("02/03/2024"), QStringLiteral("Roma"), QStringLiteral("AB123CD"),
                                      QStringLiteral("40"), QStringLiteral("100"), QStringLiteral("70,00"))});
            fault.emplace(platform::FaultInjector::OpenFails);
        }
        fx->ask(QStringLiteral("2024"), {}, {}, QStringLiteral("01"), QStringLiteral("Marzo"), QStringLiteral("31"),
                QStringLiteral("Marzo"));
        // Both cases expect the same notice. Afterwards the window stays shown, with its button
        // enabled and no wait label.
        fx->env.ui.expectMessage(MessageKind::Notice,
                                 QStringLiteral("Attenzione: il file di archivio non risulta accessibile."));
        w->btnVisualizzaMouseDown();
        w->btnVisualizzaClick();
        QVERIFY(!w->lblAttendere->isVisible());
        QVERIFY(w->isVisible());
        QVERIFY(w->btnVisualizza->isEnabled());
    }

    // The vehicle register holds one vehicle whose plate is padded with spaces. Picking it in the
    // search must put the trimmed plate into the plate field and leave the other fields as ask set
    // them.
    void vehicleSearchFillsThePlate()
    {
        using V = TSchedaVeicolo;
        V vehicle;
        vehicle[V::Tipo] = QStringLiteral("Autovettura");
        vehicle[V::Marca] = QStringLiteral("FIAT");
        vehicle[V::Modello] = QStringLiteral("Panda");
        vehicle[V::Targa] = QStringLiteral(" EF456GH ");
        fx->env.writeFile(QString::fromLatin1(kArchivioVeicoli), vehicle.encode());
        auto* w = fx->request;
        fx->ask(QStringLiteral("2024"), QStringLiteral("XX"), QStringLiteral("Roma"), QStringLiteral("01"),
                QStringLiteral("Marzo"), {}, {});

        fx->env.ui.onModal([](QDialog& dialog) {
            auto* search = qobject_cast<TfrmTrovaAutomezzi*>(&dialog);
            QVERIFY(search);
            // The search opened from this window must show riepcosti in lblMemory.
            QCOMPARE(search->lblMemory->text(), QStringLiteral("riepcosti"));
            // Search, select the only row and double-click it, the steps that hand the plate back
            // to the request.
            search->btnCercaClick();
            search->lstRecords->selectRow(0);
            search->lstRecordsDblClick();
        });
        // Clicking impCliente opens the search dialog that the handler above drives.
        w->impCliente->click();
        QCOMPARE(w->txtCliente->text(), QStringLiteral("EF456GH"));
        QCOMPARE(w->txtTarga->text(), QStringLiteral("Roma"));
        QCOMPARE(w->txtAnno->text(), QStringLiteral("2024"));
        QCOMPARE(w->txtMeseInizio->currentText(), QStringLiteral("Marzo"));
    }
};

ROTA_TEST(TestSummaryRequest);

#include "tst_summary_request.moc"
