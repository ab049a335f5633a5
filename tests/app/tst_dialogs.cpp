/*
 * Drives the calendar, attachments, help, information, credits and instructions dialogs through
 * the app's UI port. onModal runs a hook while a modal dialog is shown so the test can inspect and
 * click it, answerOpenFile gives the file picker its answer, expectMessage names the warning a
 * step must raise, and openedUrls records what was handed to the desktop. Every test function runs
 * between the fixture's setUp and tearDown. Card controls the windows lack are made on demand by
 * control(), so the dialogs have boxes and labels to write into. Pure helpers such as
 * attachment::checkName, isInsideFolder and TMisc::urlFor are checked directly against data
 * tables.
 */
#include "AttachmentFixture.h"
#include "TestMain.h"
#include "app/Avvio.h"
#include "app/Info.h"
#include "app/Splash.h"
#include "app/Windows.h"
#include "app/core/Maker.h"
#include "shared/AllegaCartella.h"
#include "shared/Calendario.h"
#include "shared/Guida.h"
#include "shared/Istruzioni.h"
#include "shared/LinkLabel.h"
#include "shared/OpenURL.h"
#include "shared/PictureButton.h"
#include "shared/core/AttachmentName.h"
#include "trips/Servizi.h"
#include "vehicles/Autoparco.h"

#include <QCalendarWidget>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(HelpTopic)
Q_DECLARE_METATYPE(attachment::NameProblem)

namespace {

// Every file under a folder, by its path inside it, with its bytes.
using Files = QMap<QString, QByteArray>;

// Walks the folder recursively, hidden and system entries included, and keys each file by its path
// relative to the folder; a file inside a subfolder appears as "fattura.pdf/dentro.txt". Only
// files are listed, so an empty subfolder leaves no trace.
Files filesIn(const QString& folder)
{
    Files files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}
// These are the exact warning texts, with CRLF line breaks, that expectMessage compares against
// when opening or picking fails.
const QString kBadName
    = QStringLiteral("Attenzione: il nome del file allegato non è valido.\r\n\r\nIl file non può essere aperto.");
const QString kOutside = QStringLiteral(
    "Attenzione: il file allegato rimanda a una posizione esterna alla cartella dei documenti allegati."
    "\r\n\r\nIl file non può essere aperto.");
const QString kBadPick
    = QStringLiteral("Attenzione: il nome del file scelto non può essere usato per un allegato.\r\n\r\n"
                     "Rinominare il file e ripetere l'operazione.");

// Any name other than "autoparco" selects the trips card, so a misspelt window in a data row lands
// on frmServizi.
QWidget* card(const QString& which)
{
    return which == QLatin1String("autoparco") ? static_cast<QWidget*>(app::frmAutoparco)
                                               : static_cast<QWidget*>(app::frmServizi);
}

// The named control of a card window. The cards are built piece by piece:
// where a control is not there yet, a stand-in with its name takes its place.
template <typename T>
T* control(QWidget* window, const QString& name)
{
    // A control that is found is returned as it is. Otherwise a hidden control of that type and
    // name is made, parented to the window, and later lookups of the same name find it instead of
    // making another.
    if (auto* existing = window->findChild<T*>(name))
        return existing;
    auto* standIn = new T(window);
    standIn->setObjectName(name);
    standIn->hide();
    return standIn;
}

QString numbered(const char* prefix, int n)
{
    // Builds two-digit slot names, so numbered("txtFile", 3) gives "txtFile03".
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// The calendar, the attachments, and the information and help windows.
class TestDialogs : public QObject, private AttachmentFolders {
    Q_OBJECT

private Q_SLOTS:
    // The fixture's setUp and tearDown run around every test function and every data row.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // ---- calendar ------------------------------------------------------

    void calendarTagsNameTheirBoxes_data()
    {
        // clang-format off
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        // Each row holds the calendar tag, the card it belongs to, and the date box on that card
        // the tag writes to.
        const char* rows[][3] = {
            {"autoparco_lettura", "autoparco", "txtLettura"},
            {"autoparco_scadrevisione", "autoparco", "txtScadRevisione"},
            {"autoparco_scadtagliando", "autoparco", "txtScadTagliando"},
            {"autoparco_scadassicurazione", "autoparco", "txtScadAssicurazione"},
            {"autoparco_scadbollo", "autoparco", "txtScadBollo"},
            {"datapartenza", "servizi", "txtDataPartenza"},
            {"datarientro", "servizi", "txtDataRientro"},
            {"datarif01", "servizi", "txtDataRif01"},
            {"datarif02", "servizi", "txtDataRif02"},
            {"datarif03", "servizi", "txtDataRif03"},
            {"datarif04", "servizi", "txtDataRif04"},
            {"datarif05", "servizi", "txtDataRif05"},
        };
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]) << QString::fromLatin1(r[2]);
        // clang-format on
    }
    // Importa writes the chosen day as dd/mm/yyyy into the tag's box only, and closes.
    void calendarTagsNameTheirBoxes()
    {
        QFETCH(QString, tag);
        QFETCH(QString, window);
        QFETCH(QString, box);
        QList<QLineEdit*> all;
        // Every calendar box on both cards is first filled with 01/01/2020. Any box other than the
        // target that changes then shows that the tag wrote too widely.
        for (const CalendarTarget& t : calendarTargets()) {
            QLineEdit* b = control<QLineEdit>(
                card(t.card == CalendarCard::Autoparco ? QStringLiteral("autoparco") : QStringLiteral("servizi")),
                QLatin1String(t.box));
            b->setText(QStringLiteral("01/01/2020"));
            all << b;
        }
        QLineEdit* target = control<QLineEdit>(card(window), box);

        bool closed = false;
        // The hook runs while the calendar is modal. Whether it closed is recorded here, right
        // after the click, and checked once openCalendar returns.
        app->ui.onModal([&](QDialog& d) {
            auto& cal = static_cast<TfrmCalendario&>(d);
            QCOMPARE(cal.lblMemory->text(), tag);
            // 5 March 2025 must arrive as 05/03/2025: day first, zero-padded.
            cal.calAppuntamenti->setSelectedDate(QDate(2025, 3, 5));
            cal.btnImportaData->click();
            closed = !cal.isVisible();
        });
        openCalendar(card(window), tag);
        QVERIFY(closed);
        QCOMPARE(target->text(), QStringLiteral("05/03/2025"));
        for (QLineEdit* b : all)
            if (b != target)
                QCOMPARE(b->text(), QStringLiteral("01/01/2020"));
    }

    void calendarAnnullaChangesNothing()
    {
        // Annulla must leave the box alone even though a new date was selected first.
        QLineEdit* box = control<QLineEdit>(app::frmAutoparco, QStringLiteral("txtScadBollo"));
        box->setText(QStringLiteral("01/01/2020"));
        bool closed = false;
        app->ui.onModal([&](QDialog& d) {
            auto& cal = static_cast<TfrmCalendario&>(d);
            cal.calAppuntamenti->setSelectedDate(QDate(2025, 3, 5));
            cal.btnAnnulla->click();
            closed = !cal.isVisible();
        });
        openCalendar(app::frmAutoparco, QStringLiteral("autoparco_scadbollo"));
        QVERIFY(closed);
        QCOMPARE(box->text(), QStringLiteral("01/01/2020"));
    }

    void calendarUnknownTagStaysOpen_data()
    {
        // clang-format off
        QTest::addColumn<QString>("tag");
        // Tags are matched exactly. A different case, a leading blank, a sixth refuelling and the
        // attachments' own tag all leave the calendar open and the box unchanged.
        QTest::newRow("empty") << QString();
        QTest::newRow("other case") << QStringLiteral("Autoparco_Lettura");
        QTest::newRow("blank before") << QStringLiteral(" datapartenza");
        QTest::newRow("sixth refuelling") << QStringLiteral("datarif06");
        QTest::newRow("attachments tag") << QStringLiteral("autoparco");
        // clang-format on
    }
    void calendarUnknownTagStaysOpen()
    {
        QFETCH(QString, tag);
        QLineEdit* box = control<QLineEdit>(app::frmServizi, QStringLiteral("txtDataPartenza"));
        box->setText(QStringLiteral("10/03/2025"));
        bool open = false;
        app->ui.onModal([&](QDialog& d) {
            auto& cal = static_cast<TfrmCalendario&>(d);
            cal.calAppuntamenti->setSelectedDate(QDate(2025, 3, 5));
            cal.btnImportaData->click();
            // Visibility is read right after Importa: with an unknown tag the dialog must stay
            // open.
            open = cal.isVisible();
        });
        openCalendar(app::frmServizi, tag);
        QVERIFY(open);
        QCOMPARE(box->text(), QStringLiteral("10/03/2025"));
    }

    // The calendar opens on the date its box holds; on today when the box holds none.
    void calendarOpensOnTheBoxDate_data()
    {
        // clang-format off
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("vehicle date") << "autoparco" << "txtScadBollo" << "autoparco_scadbollo" << "24/12/2019"
                                      << QDate(2019, 12, 24);
        QTest::newRow("trip date") << "servizi" << "txtDataRif03" << "datarif03" << "05/01/2024" << QDate(2024, 1, 5);
        // An empty box or unreadable text falls back to 10 March 2025, the fixture's current date,
        // which calendarOpensOnToday also expects before setNow moves it.
        QTest::newRow("empty box") << "autoparco" << "txtLettura" << "autoparco_lettura" << "" << QDate(2025, 3, 10);
        QTest::newRow("not a date") << "servizi" << "txtDataRientro" << "datarientro" << "presto"
                                    << QDate(2025, 3, 10);
        // clang-format on
    }
    void calendarOpensOnTheBoxDate()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, tag);
        QFETCH(QString, held);
        QFETCH(QDate, shown);
        control<QLineEdit>(card(window), box)->setText(held);
        QDate selected;
        app->ui.onModal([&](QDialog& d) {
            selected = static_cast<TfrmCalendario&>(d).calAppuntamenti->selectedDate();
            static_cast<TfrmCalendario&>(d).btnAnnulla->click();
        });
        openCalendar(card(window), tag);
        QCOMPARE(selected, shown);
        // Cancelling keeps the held text, even "presto", which could not be read as a date.
        QCOMPARE(control<QLineEdit>(card(window), box)->text(), held);
    }

    // A calendar not yet told its box starts on today; the week starts on Monday.
    void calendarOpensOnToday()
    {
        // The box holds a date, yet a calendar built directly, with no tag, ignores it and starts
        // on today.
        control<QLineEdit>(app::frmAutoparco, QStringLiteral("txtLettura"))->setText(QStringLiteral("24/12/2019"));
        TfrmCalendario first(app::frmAutoparco);
        QCOMPARE(first.windowTitle(), QStringLiteral(" Importazione data"));
        QCOMPARE(first.calAppuntamenti->selectedDate(), QDate(2025, 3, 10));
        QCOMPARE(first.calAppuntamenti->firstDayOfWeek(), Qt::Monday);
        // The calendar's locale gives Italian month names, so month 3 reads "marzo".
        QCOMPARE(first.calAppuntamenti->locale().standaloneMonthName(3), QStringLiteral("marzo"));
        // The title bar offers no close button, and the tag label stays hidden.
        QVERIFY(!first.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!first.lblMemory->isVisible());
        // Moving the test clock to 23:59 on 31 January 2026 shows that the start day follows the
        // clock rather than being fixed.
        app->setNow(QDateTime(QDate(2026, 1, 31), QTime(23, 59)));
        TfrmCalendario second(app::frmAutoparco);
        QCOMPARE(second.calAppuntamenti->selectedDate(), QDate(2026, 1, 31));
    }

    // ---- attachments: picking --------------------------------------------

    void attachCopiesTheFileUnderItsBareName_data()
    {
        // clang-format off
        QTest::addColumn<int>("slot");
        QTest::newRow("slot 1") << 1;
        QTest::newRow("slot 2") << 2;
        QTest::newRow("slot 3") << 3;
        // clang-format on
    }
    void attachCopiesTheFileUnderItsBareName()
    {
        QFETCH(int, slot);
        // The picked file sits two folders deep, but only its bare name "fattura.pdf" reaches the
        // slot and the folder.
        const QString picked = source(QStringLiteral("fatture/marzo/fattura.pdf"), "PDF-1");
        TfrmAllegaCartella d;
        auto* file = d.findChild<QLineEdit*>(numbered("txtFile", slot));
        auto* open = d.findChild<QPushButton*>(numbered("btnApri", slot));
        QVERIFY(!open->isEnabled());
        // The attachments folder does not exist before the pick, and the open button stays
        // disabled while the slot is empty.
        QVERIFY(!QFileInfo::exists(attachments()));
        app->ui.answerOpenFile(picked);
        d.findChild<QPushButton*>(numbered("btnSfoglia", slot))->click();
        QCOMPARE(file->text(), QStringLiteral("fattura.pdf"));
        QVERIFY(open->isEnabled());
        QCOMPARE(storedDocument(QStringLiteral("fattura.pdf")), QByteArray("PDF-1"));
        // The file is copied, not moved, so its bytes are still at the picked path.
        QCOMPARE(readFile(picked), QByteArray("PDF-1"));
    }

    // A copy some card points to is never replaced: a different file of the
    // same name takes a numbered name, the same bytes are not copied twice.
    void attachKeepsEveryCopyAlreadyThere_data()
    {
        // clang-format off
        QTest::addColumn<Files>("before");
        // Each row gives the folder's contents before the pick, the picked name, the name the slot
        // must show afterwards and the contents after.
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<Files>("after");
        // A different file takes the lowest free " (n)" suffix, starting at 2 and placed before
        // the extension. Equal bytes reuse the existing name, so nothing is written twice.
        QTest::newRow("different file")
            << Files{{"fattura.pdf", "OLD"}} << "fattura.pdf"
            << "fattura (2).pdf" << Files{{"fattura.pdf", "OLD"}, {"fattura (2).pdf", "NEW"}};
        QTest::newRow("second name taken too")
            << Files{{"fattura.pdf", "OLD"}, {"fattura (2).pdf", "OLDER"}} << "fattura.pdf"
            << "fattura (3).pdf" << Files{{"fattura.pdf", "OLD"}, {"fattura (2).pdf", "OLDER"}, {"fattura (3).pdf", "NEW"}};
        QTest::newRow("same file again")
            << Files{{"fattura.pdf", "NEW"}} << "fattura.pdf"
            << "fattura.pdf" << Files{{"fattura.pdf", "NEW"}};
        QTest::newRow("same file under its second name")
            << Files{{"fattura.pdf", "OLD"}, {"fattura (2).pdf", "NEW"}} << "fattura.pdf"
            << "fattura (2).pdf" << Files{{"fattura.pdf", "OLD"}, {"fattura (2).pdf", "NEW"}};
        // Contents are compared, not just lengths: "WEN" and "NEW" have the same size, yet the new
        // file still gets "fattura (2).pdf".
        QTest::newRow("same length, other bytes")
            << Files{{"fattura.pdf", "WEN"}} << "fattura.pdf"
            << "fattura (2).pdf" << Files{{"fattura.pdf", "WEN"}, {"fattura (2).pdf", "NEW"}};
        // A name with no extension takes the suffix at its end: "LEGGIMI (2)".
        QTest::newRow("name without extension")
            << Files{{"LEGGIMI", "OLD"}} << "LEGGIMI"
            << "LEGGIMI (2)" << Files{{"LEGGIMI", "OLD"}, {"LEGGIMI (2)", "NEW"}};
        // A folder with the picked name also counts as taken, so the copy goes to "fattura
        // (2).pdf".
        if (!testserver::given()) // the server keeps files, not folders
            QTest::newRow("a folder of that name")
                << Files{{"fattura.pdf/dentro.txt", "X"}} << "fattura.pdf"
                << "fattura (2).pdf" << Files{{"fattura.pdf/dentro.txt", "X"}, {"fattura (2).pdf", "NEW"}};
        // clang-format on
    }
    void attachKeepsEveryCopyAlreadyThere()
    {
        QFETCH(Files, before);
        QFETCH(QString, picked);
        QFETCH(QString, slot);
        QFETCH(Files, after);
        // Seeding through storage::files::write lets the same rows serve both stores. The result
        // is read back with storedDocuments on the server or filesIn on disk.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY(storage::files::write(QStringLiteral("Documenti_Allegati/") + it.key(), it.value()).ok());
        TfrmAllegaCartella d;
        // Slot 2 starts with another name, which shows that the pick replaces it.
        d.txtFile02->setText(QStringLiteral("vecchia.pdf"));
        app->ui.answerOpenFile(source(picked, "NEW"));
        d.btnSfoglia02->click();
        QCOMPARE(d.txtFile02->text(), slot);
        QCOMPARE(app->onServer() ? storedDocuments() : filesIn(attachments()), after);
    }

    // Picking the copy that is already in the folder keeps it and its name.
    void attachingTheCopyItselfKeepsIt()
    {
        // The picked file is already inside the folder, so it must be neither copied onto itself
        // nor given a numbered twin.
        const QString copy = attachments() + QStringLiteral("/fattura.pdf");
        writeFile(copy, "ONLY COPY");
        TfrmAllegaCartella d;
        app->ui.answerOpenFile(copy);
        d.btnSfoglia01->click();
        QCOMPARE(d.txtFile01->text(), QStringLiteral("fattura.pdf"));
        QCOMPARE(filesIn(attachments()), (Files{{QStringLiteral("fattura.pdf"), "ONLY COPY"}}));
    }

    // A link in the folder with the picked name is left alone, never written through.
    void aLinkWithThePickedNameIsSteppedOver()
    {
        if (app->onServer())
            QSKIP("links are the folder's alone");
        const QString outside = source(QStringLiteral("importante.txt"), "DO NOT TOUCH");
        QDir().mkpath(attachments());
        // A link named fattura.pdf points outside the folder, so writing through it would change
        // importante.txt.
        QVERIFY(QFile::link(outside, attachments() + QStringLiteral("/fattura.pdf")));
        const QString picked = source(QStringLiteral("nuova/fattura.pdf"), "NEW");
        TfrmAllegaCartella d;
        app->ui.answerOpenFile(picked);
        d.btnSfoglia01->click();
        // The link counts as a taken name: the new file goes to "fattura (2).pdf" and the link
        // stays a link.
        QCOMPARE(d.txtFile01->text(), QStringLiteral("fattura (2).pdf"));
        QCOMPARE(readFile(outside), QByteArray("DO NOT TOUCH"));
        QVERIFY(QFileInfo(attachments() + QStringLiteral("/fattura.pdf")).isSymLink());
        QCOMPARE(readFile(attachments() + QStringLiteral("/fattura (2).pdf")), QByteArray("NEW"));
    }

    void cancellingThePickerChangesNothing()
    {
        TfrmAllegaCartella d;
        d.txtFile01->setText(QStringLiteral("vecchia.pdf"));
        // With an empty answer from the picker, the slot keeps its text, its open button stays
        // enabled because the slot is filled, and the folder is still not created.
        app->ui.answerOpenFile(QString());
        d.btnSfoglia01->click();
        QCOMPARE(d.txtFile01->text(), QStringLiteral("vecchia.pdf"));
        QVERIFY(d.btnApri01->isEnabled());
        QVERIFY(!QFileInfo::exists(attachments()));
    }

    // A picked file whose name could not be opened later is not attached.
    void pickedNameThatCannotBeStoredIsRefused()
    {
        // A tab is a control character that checkName refuses. The slot keeps "vecchia.pdf", and
        // no file of that name is stored.
        const QString picked = source(QStringLiteral("tab\there.pdf"), "X");
        TfrmAllegaCartella d;
        d.txtFile03->setText(QStringLiteral("vecchia.pdf"));
        app->ui.answerOpenFile(picked);
        app->ui.expectMessage(MessageKind::Warning, kBadPick);
        d.btnSfoglia03->click();
        QCOMPARE(d.txtFile03->text(), QStringLiteral("vecchia.pdf"));
        QVERIFY(!documentStored(QStringLiteral("tab\there.pdf")));
    }

    // ---- attachments: handing back ------------------------------------------

    void applyHandsTheSixTextsBack_data()
    {
        // clang-format off
        QTest::addColumn<QString>("tag");
        QTest::newRow("vehicle card") << QStringLiteral("autoparco");
        QTest::newRow("trip card") << QStringLiteral("servizi");
        // clang-format on
    }
    // Clearing slot 2 empties the card's file name but keeps its description.
    void applyHandsTheSixTextsBack()
    {
        QFETCH(QString, tag);
        QWidget* window = card(tag);
        // other is the card not under test. Its labels are pre-filled so any write that reaches it
        // shows up below.
        QWidget* other
            = card(tag == QLatin1String("autoparco") ? QStringLiteral("servizi") : QStringLiteral("autoparco"));
        for (int n = 1; n <= 3; ++n)
            control<QLabel>(other, numbered("lblFile", n))->setText(QStringLiteral("altro.pdf"));
        // AttachmentTexts alternates file name and description per slot (file 1, description 1,
        // file 2, and so on). The checks in the hook show that blanks around them are trimmed when
        // the dialog opens.
        const AttachmentTexts texts = {QStringLiteral("  uno.pdf "),
                                       QStringLiteral("Fattura "),
                                       QStringLiteral("due.pdf"),
                                       QStringLiteral("Libretto"),
                                       QString(),
                                       QString()};
        bool closed = false;
        app->ui.onModal([&](QDialog& d) {
            auto& w = static_cast<TfrmAllegaCartella&>(d);
            QCOMPARE(w.lblMemory->text(), tag);
            QCOMPARE(w.txtFile01->text(), QStringLiteral("uno.pdf"));
            QCOMPARE(w.txtDesc01->text(), QStringLiteral("Fattura"));
            QVERIFY(w.btnApri01->isEnabled());
            QVERIFY(!w.btnApri03->isEnabled());
            // Clearing slot 2 disables its open button at once.
            w.imgCancella02->click();
            QVERIFY(!w.btnApri02->isEnabled());
            // Slot 3 gets a description with no file, and Applica hands it back trimmed to "Foto
            // del danno".
            w.txtDesc03->setText(QStringLiteral("  Foto del danno  "));
            w.btnApplica->click();
            closed = !w.isVisible();
        });
        openAttachments(window, tag, texts);
        QVERIFY(closed);
        const QStringList expected = {QStringLiteral("uno.pdf"),
                                      QStringLiteral("Fattura"),
                                      QString(),
                                      QStringLiteral("Libretto"),
                                      QString(),
                                      QStringLiteral("Foto del danno")};
        // expected[2 * (n - 1)] is slot n's file name and the next entry is its description; for n
        // = 2 these are indexes 2 and 3.
        for (int n = 1; n <= 3; ++n) {
            QCOMPARE(control<QLabel>(window, numbered("lblFile", n))->text(), expected[2 * (n - 1)]);
            QCOMPARE(control<QLabel>(window, numbered("lblDesc", n))->text(), expected[2 * (n - 1) + 1]);
            QCOMPARE(control<QLabel>(other, numbered("lblFile", n))->text(), QStringLiteral("altro.pdf"));
        }
    }

    void applyWithAnUnknownTagStaysOpen()
    {
        // "riepcosti" is not a tag Applica can hand back to, so the dialog stays open and the card
        // label is untouched even after slot 1 was cleared.
        QLabel* label = control<QLabel>(app::frmAutoparco, QStringLiteral("lblFile01"));
        label->setText(QStringLiteral("uno.pdf"));
        bool open = false;
        app->ui.onModal([&](QDialog& d) {
            auto& w = static_cast<TfrmAllegaCartella&>(d);
            w.imgCancella01->click();
            w.btnApplica->click();
            open = w.isVisible();
        });
        openAttachments(app::frmAutoparco, QStringLiteral("riepcosti"), {QStringLiteral("uno.pdf")});
        QVERIFY(open);
        QCOMPARE(label->text(), QStringLiteral("uno.pdf"));
    }

    // Annulla leaves the card as it was, but the copy made meanwhile stays.
    void annullaAfterAttachingKeepsTheCopy()
    {
        QLabel* file = control<QLabel>(app::frmServizi, QStringLiteral("lblFile01"));
        file->setText(QStringLiteral("vecchia.pdf"));
        const QString picked = source(QStringLiteral("ricevuta.jpg"), "JPG");
        app->ui.answerOpenFile(picked);
        // The pick happens inside the hook, so the copy is made before Annulla is pressed.
        app->ui.onModal([&](QDialog& d) {
            auto& w = static_cast<TfrmAllegaCartella&>(d);
            w.btnSfoglia01->click();
            QCOMPARE(w.txtFile01->text(), QStringLiteral("ricevuta.jpg"));
            w.btnAnnulla->click();
        });
        openAttachments(app::frmServizi, QStringLiteral("servizi"), {QStringLiteral("vecchia.pdf")});
        QCOMPARE(file->text(), QStringLiteral("vecchia.pdf"));
        QCOMPARE(storedDocument(QStringLiteral("ricevuta.jpg")), QByteArray("JPG"));
    }

    // ---- attachments: opening -------------------------------------------------

    void openHandsTheCopyAsAFileUrl_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        // Every row must open a file URL for the trimmed name inside the folder, whether or not
        // the file exists. Text such as "mailto:..." or "-verbale.pdf" is still read as a local
        // name, never as a link or an option.
        QTest::newRow("present") << QStringLiteral("fattura.pdf") << true;
        QTest::newRow("blanks around") << QStringLiteral("  fattura.pdf  ") << true;
        QTest::newRow("missing: left to the desktop") << QStringLiteral("fattura.pdf") << false;
        QTest::newRow("looks like a link") << QStringLiteral("mailto:x@y.example") << true;
        QTest::newRow("dots inside") << QStringLiteral("..fattura..pdf") << true;
        QTest::newRow("leading dash") << QStringLiteral("-verbale.pdf") << true;
        // clang-format on
    }
    void openHandsTheCopyAsAFileUrl()
    {
        QFETCH(QString, text);
        QFETCH(bool, present);
        // The expected path is computed from the trimmed text before anything is written.
        const QString path = openedPath(text.trimmed());
        if (present)
            QVERIFY(storage::files::write(QStringLiteral("Documenti_Allegati/") + text.trimmed(), "X").ok());
        TfrmAllegaCartella d;
        d.txtFile02->setText(text);
        d.btnApri02->click();
        // Exactly one URL is opened, and it must be a local file URL.
        QCOMPARE(app->ui.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(app->ui.openedUrls().constFirst().isLocalFile());
    }

    void unsafeNamesAreNeverOpened_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        // Every row names a path outside the folder, the folder itself, its parent, a web address
        // or a name with a line feed. Each must raise kBadName and open nothing.
        QTest::newRow("parent path") << QStringLiteral("../x");
        QTest::newRow("sub folder") << QStringLiteral("a/b");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("folder itself") << QStringLiteral(".");
        QTest::newRow("windows path") << QStringLiteral("C:\\x");
        QTest::newRow("line feed") << QStringLiteral("x\n");
        QTest::newRow("web address") << QStringLiteral("https://e.example");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
        // clang-format on
    }
    void unsafeNamesAreNeverOpened()
    {
        QFETCH(QString, name);
        // A real file "x" is written beside the folder so that "../x" points at something that
        // exists.
        writeFile(app->path(QStringLiteral("x")), "outside the folder");
        QDir().mkpath(attachments());
        TfrmAllegaCartella d;
        d.txtFile01->setText(name);
        app->ui.expectMessage(MessageKind::Warning, kBadName);
        d.btnApri01->click();
        QVERIFY(app->ui.openedUrls().isEmpty());
    }

    void linksOutOfTheFolderAreRefused_data()
    {
        // clang-format off
        QTest::addColumn<QString>("target"); // relative to the program folder; empty: dangling
        QTest::addColumn<bool>("opens");
        // Only the link that resolves to a file inside the attachments folder opens. A link to the
        // program folder itself and a dangling link are refused with kOutside, like a link to a
        // file outside.
        QTest::newRow("file outside") << QStringLiteral("segreto.txt") << false;
        QTest::newRow("folder outside") << QStringLiteral(".") << false;
        QTest::newRow("dangling") << QString() << false;
        QTest::newRow("file inside") << QStringLiteral("Documenti_Allegati/vero.pdf") << true;
        // clang-format on
    }
    void linksOutOfTheFolderAreRefused()
    {
        QFETCH(QString, target);
        QFETCH(bool, opens);
        if (app->onServer())
            QSKIP("links are the folder's alone");
        writeFile(app->path(QStringLiteral("segreto.txt")), "S");
        writeFile(attachments() + QStringLiteral("/vero.pdf"), "V");
        const QString link = attachments() + QStringLiteral("/link.pdf");
        // "sparito.txt" is never written, so this link dangles.
        QVERIFY(QFile::link(target.isEmpty() ? app->path(QStringLiteral("sparito.txt")) : app->path(target), link));
        TfrmAllegaCartella d;
        d.txtFile01->setText(QStringLiteral("link.pdf"));
        if (!opens)
            app->ui.expectMessage(MessageKind::Warning, kOutside);
        d.btnApri01->click();
        QCOMPARE(app->ui.openedUrls().size(), opens ? 1 : 0);
    }

    void attachmentNameCheck_data()
    {
        // clang-format off
        using attachment::NameProblem;
        QTest::addColumn<QString>("name");
        QTest::addColumn<NameProblem>("problem");
        // Blanks around a name are ignored: "  x.pdf " passes, and " .. " is still a dot name,
        // while "..x" is an ordinary name.
        QTest::newRow("plain") << QStringLiteral("fattura.pdf") << NameProblem::None;
        QTest::newRow("spaces and brackets") << QStringLiteral("Fattura 2024 (copia).pdf") << NameProblem::None;
        QTest::newRow("accents") << QStringLiteral("ricevuta è.jpg") << NameProblem::None;
        QTest::newRow("dash inside") << QStringLiteral("a-b") << NameProblem::None;
        QTest::newRow("leading dots") << QStringLiteral("..x") << NameProblem::None;
        QTest::newRow("spaces around") << QStringLiteral("  x.pdf ") << NameProblem::None;
        // An empty or all-blank name is Empty.
        QTest::newRow("empty") << QString() << NameProblem::Empty;
        QTest::newRow("blanks") << QStringLiteral("   ") << NameProblem::Empty;
        // A slash or backslash anywhere is Separator, which is why "../x" is reported as Separator
        // rather than as a dot name.
        QTest::newRow("slash") << QStringLiteral("a/b") << NameProblem::Separator;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << NameProblem::Separator;
        QTest::newRow("parent path") << QStringLiteral("../x") << NameProblem::Separator;
        QTest::newRow("dot") << QStringLiteral(".") << NameProblem::DotName;
        QTest::newRow("dot dot") << QStringLiteral("..") << NameProblem::DotName;
        QTest::newRow("dot dot with spaces") << QStringLiteral(" .. ") << NameProblem::DotName;
        // Control characters are found anywhere in the untrimmed text, even a trailing line feed
        // that trimming would drop. C0, C1 (0x85) and the Unicode line separator all count.
        QTest::newRow("trailing line feed") << QStringLiteral("x\n") << NameProblem::Control;
        QTest::newRow("tab") << QStringLiteral("a\tb") << NameProblem::Control;
        QTest::newRow("nul") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << NameProblem::Control;
        QTest::newRow("C1 control") << QString(QStringLiteral("a") + QChar(0x85)) << NameProblem::Control;
        QTest::newRow("line separator") << QString(QChar(0x2028) + QStringLiteral("x")) << NameProblem::Control;
        // Opened by file URL, a name starting with "-" is harmless.
        QTest::newRow("leading dash") << QStringLiteral("-verbale.pdf") << NameProblem::None;
        QTest::newRow("leading dash after spaces") << QStringLiteral("  -x") << NameProblem::None;
        // clang-format on
    }
    void attachmentNameCheck()
    {
        QFETCH(QString, name);
        QFETCH(attachment::NameProblem, problem);
        QCOMPARE(attachment::checkName(name), problem);
    }

    void insideFolder_data()
    {
        // clang-format off
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("inside");
        // Containment is decided by whole path components, so "/p/D2/a.pdf" is not inside "/p/D"
        // despite the shared prefix. A trailing slash on the folder makes no difference, the
        // folder is not inside itself, and an empty path or folder is never inside.
        QTest::newRow("file in folder") << QStringLiteral("/p/Documenti_Allegati/a.pdf") << QStringLiteral("/p/Documenti_Allegati") << true;
        QTest::newRow("folder with slash") << QStringLiteral("/p/D/a.pdf") << QStringLiteral("/p/D/") << true;
        QTest::newRow("deeper") << QStringLiteral("/p/D/s/a.pdf") << QStringLiteral("/p/D") << true;
        QTest::newRow("the folder itself") << QStringLiteral("/p/D") << QStringLiteral("/p/D") << false;
        QTest::newRow("sibling with same prefix") << QStringLiteral("/p/D2/a.pdf") << QStringLiteral("/p/D") << false;
        QTest::newRow("parent") << QStringLiteral("/p/a.pdf") << QStringLiteral("/p/D") << false;
        QTest::newRow("unresolved") << QString() << QStringLiteral("/p/D") << false;
        QTest::newRow("no folder") << QStringLiteral("/p/D/a.pdf") << QString() << false;
        // clang-format on
    }
    void insideFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(bool, inside);
        QCOMPARE(attachment::isInsideFolder(path, folder), inside);
    }

    // ---- help --------------------------------------------------------------

    void helpShowsTheTopicOfItsOpener_data()
    {
        // clang-format off
        QTest::addColumn<HelpTopic>("topic");
        QTest::addColumn<QString>("title");
        QTest::newRow("launcher") << HelpTopic::Avvio << QStringLiteral("Uno sguardo a Rotamondo");
        QTest::newRow("vehicles") << HelpTopic::Autoparco << QStringLiteral("App Parco Automezzi");
        QTest::newRow("deadlines") << HelpTopic::Scadenze << QStringLiteral("App Scadenze Imminenti");
        QTest::newRow("trips") << HelpTopic::Servizi << QStringLiteral("App Registro Viaggi");
        QTest::newRow("summary") << HelpTopic::RiepCosti
                                 << QStringLiteral("App Riepilogo consumi carburante e chilometri percorsi");
        QTest::newRow("vehicle export") << HelpTopic::ExpAutoparco
                                        << QStringLiteral("Esportazione archivio veicoli in Microsoft Excel");
        QTest::newRow("trip export") << HelpTopic::ExpServizi
                                     << QStringLiteral("Esportazione registro viaggi in Microsoft Excel");
        // clang-format on
    }
    void helpShowsTheTopicOfItsOpener()
    {
        QFETCH(HelpTopic, topic);
        QFETCH(QString, title);
        // help::text separates paragraphs with a doubled CRLF. Each topic needs at least three
        // paragraphs, each non-empty, on one line and without surrounding blanks.
        const QString text = help::text(topic);
        // Plain paragraphs, each on one line, separated by an empty line.
        const QStringList paragraphs = text.split(QStringLiteral("\r\n\r\n"));
        QVERIFY(paragraphs.size() >= 3);
        for (const QString& p : paragraphs) {
            QVERIFY2(!p.trimmed().isEmpty() && !p.contains(QLatin1Char('\n')) && !p.contains(QLatin1Char('\r')),
                     qPrintable(p));
            QCOMPARE(p, p.trimmed());
        }
        QWidget* owner = app::frmAutoparco;
        app->ui.onModal([&](QDialog& d) {
            auto& g = static_cast<TfrmGuida&>(d);
            QCOMPARE(g.windowTitle(), QStringLiteral(" Guida all'utilizzo del software"));
            // The guide is parented to the window that opened it.
            QCOMPARE(g.parentWidget(), owner);
            QCOMPARE(g.lblTitolo->text(), title);
            // The shown text must equal the help text with each CRLF turned into LF.
            QCOMPARE(g.txtGuida->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            QVERIFY(g.txtGuida->isReadOnly());
            g.btnChiudi->click();
            QVERIFY(!g.isVisible());
        });
        showHelp(owner, topic);
        QVERIFY(owner->findChildren<TfrmGuida*>().isEmpty()); // destroyed after closing
    }

    void launcherHelpNamesTheFirstPassword()
    {
        QVERIFY(help::text(HelpTopic::Avvio).contains(QStringLiteral("primoingressox")));
    }

    void helpDefaultsBeforeTheOpenerFillsIt()
    {
        TfrmGuida g;
        // These are the title and fonts the guide has before any topic is set: a 16-point bold
        // title and 12-point bold text.
        QCOMPARE(g.lblTitolo->text(), QStringLiteral("Argomento della guida."));
        QVERIFY(g.lblTitolo->font().bold());
        QCOMPARE(g.lblTitolo->font().pointSize(), 16);
        QVERIFY(g.txtGuida->font().bold());
        QCOMPARE(g.txtGuida->font().pointSize(), 12);
        QCOMPARE(g.lnkWeb->text(), QStringLiteral("Visualizza guida in formato PDF"));
    }

    // ---- links ----------------------------------------------------------

    void manualLinkOpensGuidaPdfBesideTheProgram_data()
    {
        // clang-format off
        QTest::addColumn<bool>("byPicture");
        QTest::newRow("link text") << false;
        QTest::newRow("picture") << true;
        // clang-format on
    }
    void manualLinkOpensGuidaPdfBesideTheProgram()
    {
        QFETCH(bool, byPicture);
        const QString pdf = app->folder() + QStringLiteral("/Guida.pdf");
        // manualCommand is the quoted path to Guida.pdf in the program folder. Clicking either the
        // link or its picture opens that same file as a file URL.
        QCOMPARE(TfrmGuida::manualCommand(), QLatin1Char('"') + pdf + QLatin1Char('"'));
        TfrmGuida g;
        g.show();
        if (byPicture)
            QTest::mouseClick(g.imgPDF, Qt::LeftButton);
        else
            QTest::mouseClick(g.lnkWeb, Qt::LeftButton);
        QCOMPARE(app->ui.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(pdf)});
        // After the click the link is back to its normal colour.
        QCOMPARE(g.lnkWeb->colour(), LinkLabel::normalColour());
    }

    void contactLinkWritesAMailToTheMaker()
    {
        const QString command = TfrmInfo::mailCommand();
        // The command is one quoted mailto string with its subject and body in plain text. urlFor
        // turns it into a URL whose query decodes back to the same words.
        QCOMPARE(command,
                 QStringLiteral("\"mailto:%1?subject=Software Rotamondo&body=Salve, desidererei avere le seguenti "
                                "informazioni sul software in oggetto:\"")
                     .arg(maker::email()));
        TfrmInfo info;
        QCOMPARE(info.lnkWeb->text(), maker::email());
        info.show();
        QTest::mouseClick(info.imgEmail, Qt::LeftButton);
        QCOMPARE(app->ui.openedUrls().size(), 1);
        const QUrl url = app->ui.openedUrls().constFirst();
        QCOMPARE(url, TMisc::urlFor(command));
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), maker::email());
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Software Rotamondo"));
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 QStringLiteral("Salve, desidererei avere le seguenti informazioni sul software in oggetto:"));
    }

    void creditsLinkOpensTheWebSite()
    {
        TfrmSplash splash;
        // The title begins with a blank, like the other dialog titles here.
        QVERIFY(splash.windowTitle().startsWith(QLatin1Char(' ')));
        QVERIFY(splash.windowTitle().contains(maker::name()));
        QCOMPARE(splash.lnkWeb->text(), maker::webAddress());
        splash.show();
        QTest::mouseClick(splash.lnkWeb, Qt::LeftButton);
        QCOMPARE(app->ui.openedUrls(), QList<QUrl>{QUrl(maker::webAddress())});
        QCOMPARE(QUrl(maker::webAddress()).scheme(), QStringLiteral("https"));
    }

    // Orange while the button is held on the link or its picture, dark blue after.
    void linkTurnsOrangeWhileHeld()
    {
        TfrmSplash splash;
        splash.show();
        QCOMPARE(splash.lnkWeb->colour(), QColor(0xFF00008Bu));
        // A press turns the link orange and a release restores dark blue, on the text and on
        // imgWeb alike. Each release opens the site, which accounts for the two URLs.
        QTest::mousePress(splash.lnkWeb, Qt::LeftButton);
        QCOMPARE(splash.lnkWeb->colour(), QColor(0xFFFFA500u));
        QTest::mouseRelease(splash.lnkWeb, Qt::LeftButton);
        QCOMPARE(splash.lnkWeb->colour(), QColor(0xFF00008Bu));
        QTest::mousePress(splash.imgWeb, Qt::LeftButton);
        QCOMPARE(splash.lnkWeb->colour(), QColor(0xFFFFA500u));
        QTest::mouseRelease(splash.imgWeb, Qt::LeftButton);
        QCOMPARE(splash.lnkWeb->colour(), QColor(0xFF00008Bu));
        QCOMPARE(app->ui.openedUrls().size(), 2);
    }

    void shellOpenReadsLinksAndPaths_data()
    {
        // clang-format off
        QTest::addColumn<QString>("command");
        QTest::addColumn<QUrl>("url");
        // Quotes around the whole command are stripped, and a relative path resolves against the
        // current folder. A path containing "mailto:" after a slash stays a file, while http,
        // https and mailto commands become URLs as written. Empty text and empty quotes give an
        // invalid URL.
        QTest::newRow("quoted path") << QStringLiteral("\"/tmp/Documenti Allegati/a b.pdf\"")
                                     << QUrl::fromLocalFile(QStringLiteral("/tmp/Documenti Allegati/a b.pdf"));
        QTest::newRow("bare path") << QStringLiteral("/tmp/Viaggi.xls") << QUrl::fromLocalFile(QStringLiteral("/tmp/Viaggi.xls"));
        QTest::newRow("relative path") << QStringLiteral("\"Viaggi.xls\"")
                                       << QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("Viaggi.xls")));
        QTest::newRow("path with colon") << QStringLiteral("/tmp/mailto:x") << QUrl::fromLocalFile(QStringLiteral("/tmp/mailto:x"));
        QTest::newRow("web") << QStringLiteral("https://www.officineventura.example")
                             << QUrl(QStringLiteral("https://www.officineventura.example"));
        QTest::newRow("quoted web") << QStringLiteral("\"http://e.example/a\"") << QUrl(QStringLiteral("http://e.example/a"));
        QTest::newRow("mail") << QStringLiteral("\"mailto:a@b.example?subject=x y\"")
                              << QUrl(QStringLiteral("mailto:a@b.example?subject=x y"));
        QTest::newRow("empty") << QString() << QUrl();
        QTest::newRow("empty quotes") << QStringLiteral("\"\"") << QUrl();
        // clang-format on
    }
    void shellOpenReadsLinksAndPaths()
    {
        QFETCH(QString, command);
        QFETCH(QUrl, url);
        QCOMPARE(TMisc::urlFor(command), url);
        TMisc::Open(command);
        // An invalid URL must reach nothing, so the opened list stays empty.
        QCOMPARE(app->ui.openedUrls(), url.isValid() ? QList<QUrl>{url} : QList<QUrl>{});
    }

    // ---- the launcher's pictures -----------------------------------------------

    void launcherPicturesOpenTheirWindows_data()
    {
        // clang-format off
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        // Each row gives the launcher picture's object name, the class name of the dialog it
        // opens, and that dialog's title, which begins with a blank.
        QTest::newRow("information") << QStringLiteral("imgInfo") << QStringLiteral("TfrmInfo")
                                     << QStringLiteral(" Informazioni su Rotamondo");
        QTest::newRow("help") << QStringLiteral("imgGuida") << QStringLiteral("TfrmGuida")
                              << QStringLiteral(" Guida all'utilizzo del software");
        QTest::newRow("credits") << QStringLiteral("imgCopyright") << QStringLiteral("TfrmSplash")
                                 << QLatin1Char(' ') + maker::name();
        // clang-format on
    }
    void launcherPicturesOpenTheirWindows()
    {
        QFETCH(QString, picture);
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        bool seen = false;
        app->ui.onModal([&](QDialog& d) {
            seen = true;
            QCOMPARE(d.objectName(), dialog);
            QCOMPARE(d.windowTitle(), caption);
            // Every dialog is parented to the launcher, and once btnChiudi is clicked none is left
            // among its children.
            QCOMPARE(d.parentWidget(), static_cast<QWidget*>(app::frmAvvio));
            if (picture == QLatin1String("imgGuida"))
                QCOMPARE(static_cast<TfrmGuida&>(d).lblTitolo->text(), QStringLiteral("Uno sguardo a Rotamondo"));
            d.findChild<QPushButton*>(QStringLiteral("btnChiudi"))->click();
            QVERIFY(!d.isVisible());
        });
        app::frmAvvio->findChild<PictureButton*>(picture)->click();
        QVERIFY(seen);
        QVERIFY(app::frmAvvio->findChildren<QDialog*>().isEmpty());
        // None of the pictures opens a URL.
        QVERIFY(app->ui.openedUrls().isEmpty());
    }

    void launcherBannerOpensTheWebSite()
    {
        // The banner opens the web address directly, without a dialog.
        app::frmAvvio->icoSito->click();
        QCOMPARE(app->ui.openedUrls(), QList<QUrl>{QUrl(maker::webAddress())});
    }

    void instructionsShowThePictureAndClose()
    {
        QWidget* owner = app::frmServizi;
        app->ui.onModal([&](QDialog& d) {
            auto& w = static_cast<TfrmIstruzioni&>(d);
            QCOMPARE(w.windowTitle(), QStringLiteral(" Istruzioni per l'uso"));
            // The instructions picture keeps a fixed 620×420 size.
            QCOMPARE(w.imgIstruzioni->size(), QSize(620, 420));
            w.btnChiudi->click();
            QVERIFY(!w.isVisible());
        });
        showInstructions(owner);
        // Like the guide, the instructions dialog is no longer a child of its owner once closed.
        QVERIFY(owner->findChildren<TfrmIstruzioni*>().isEmpty());
    }
};

ROTA_TEST(TestDialogs);
#include "tst_dialogs.moc"
