#include "TestApp.h"
#include "TestMain.h"
#include "app/CambiaPassword.h"
#include "app/Windows.h"
#include "deadlines/ScadenzeList.h"
#include "platform/UiPort.h"
#include "shared/AllegaCartella.h"
#include "shared/ButtonKeys.h"
#include "storage/TSchedaVeicolo.h"
#include "trips/InCorso.h"
#include "trips/TrovaServizi.h"
#include "vehicles/AllegaExcel.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(MessageKind)

namespace {

QColor backgroundOf(QLineEdit* box)
{
    box->repaint();
    const QImage image = box->grab().toImage();
    return image.pixelColor(3, image.height() - 4); // inside the border, below any text
}

bool activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

// What every window shares: message box titles, Enter on a button, Esc in the
// list windows, styles kept to their own controls, the attachments' picker.
class TestConventions : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    void startApp()
    {
        app = std::make_unique<TestApp>();
        app::createWindows();
    }

private Q_SLOTS:
    void initTestCase()
    {
        installEnterPressesButtons(*QCoreApplication::instance());
        installCommandKeysBeforeBoxes(*QCoreApplication::instance());
    }
    void cleanup()
    {
        if (!app)
            return;
        app::destroyWindows();
        ROTA_CLEANUP(app, *app);
    }

    // The real message boxes: each kind has its own title.
    void messageBoxTitles_data()
    {
        // clang-format off
        QTest::addColumn<MessageKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("warning") << MessageKind::Warning << "Attenzione";
        QTest::newRow("information") << MessageKind::Information << "Informazione";
        QTest::newRow("error") << MessageKind::Error << "Errore";
        QTest::newRow("confirmation") << MessageKind::Confirmation << "Conferma";
        QTest::newRow("question") << MessageKind::Question << "Conferma";
        QTest::newRow("dilemma") << MessageKind::Dilemma << "Attenzione";
        QTest::newRow("notice") << MessageKind::Notice << "Rotamondo";
        // clang-format on
    }
    void messageBoxTitles()
    {
        QFETCH(MessageKind, kind);
        QFETCH(QString, title);
        QCOMPARE(messageTitle(kind), title);
        QString shown;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->windowTitle();
                box->buttons().constFirst()->click();
            }
        });
        poll.start();
        UiPort::current().message(nullptr, kind, QStringLiteral("Testo"));
        QCOMPARE(shown, title);
    }

    // Esc does nothing in the list, search and ledger windows; in the
    // ledger's entry panel the typed cost stays.
    void escapeDoesNotCloseListWindows_data()
    {
        // clang-format off
        QTest::addColumn<QString>("window");
        QTest::newRow("cost ledger, list") << "ledger";
        QTest::newRow("cost ledger, entry") << "ledger entry";
        QTest::newRow("vehicle search") << "vehicle search";
        QTest::newRow("trip search") << "trip search";
        QTest::newRow("trips in progress") << "in progress";
        QTest::newRow("deadline list") << "deadlines";
        // clang-format on
    }
    void escapeDoesNotCloseListWindows()
    {
        QFETCH(QString, window);
        startApp();
        std::unique_ptr<QDialog> dialog;
        QLineEdit* typed = nullptr;
        if (window.startsWith(QLatin1String("ledger"))) {
            auto* ledger = new TfrmAllegaExcel;
            dialog.reset(ledger);
            QVERIFY(activate(*dialog));
            if (window == QLatin1String("ledger entry")) {
                ledger->btnAggiungi->click();
                typed = ledger->txtCausale;
                typed->setFocus();
                QTest::keyClicks(typed, QStringLiteral("Tagliando"));
            }
        } else if (window == QLatin1String("vehicle search")) {
            dialog = std::make_unique<TfrmTrovaAutomezzi>();
        } else if (window == QLatin1String("trip search")) {
            dialog = std::make_unique<TfrmTrovaServizi>();
        } else if (window == QLatin1String("in progress")) {
            dialog = std::make_unique<TfrmInCorso>();
        } else {
            dialog = makeDeadlineList(DeadlineKind::Revisione, nullptr, settings::kDefaultLeadDays);
        }
        QVERIFY(activate(*dialog));
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        if (typed)
            QCOMPARE(typed->text(), QStringLiteral("Tagliando"));
    }

    // Enter in the find box moves to "Trova"; Enter there presses it.
    void enterPressesTheFocusedButton()
    {
        startApp();
        QByteArray bytes;
        for (const char* make : {"FIAT", "IVECO", "FIAT"}) {
            TSchedaVeicolo v;
            v[TSchedaVeicolo::Tipo] = QStringLiteral("Autovettura");
            v[TSchedaVeicolo::Marca] = QLatin1String(make);
            bytes += v.encode();
        }
        app->writeFile(QString::fromLatin1(kArchivioVeicoli), bytes);
        TfrmTrovaAutomezzi search;
        QVERIFY(activate(search));
        search.btnCerca->setFocus();
        QTest::keyClick(search.btnCerca, Qt::Key_Return); // runs the search
        QCOMPARE(search.lstRecords->count(), 3);
        QVERIFY(search.txtTrova->hasFocus());
        QTest::keyClicks(search.txtTrova, QStringLiteral("iveco"));
        QTest::keyClick(search.txtTrova, Qt::Key_Return);
        QVERIFY(search.btnTrova->hasFocus());
        QCOMPARE(search.lstRecords->selectedRow(), -1);
        QTest::keyClick(search.btnTrova, Qt::Key_Enter);
        QVERIFY(search.lstRecords->selectedText().contains(QStringLiteral("IVECO")));
        search.btnChiudi->setFocus();
        QTest::keyClick(search.btnChiudi, Qt::Key_Return);
        QVERIFY(!search.isVisible());
    }

    // The password window's bold captions do not reach its message boxes.
    // A box that wants a command's keys for itself (on X11 a text box takes
    // Ctrl+E and Ctrl+K; a date box opens the calendar on any key) does not get
    // them: the command runs. Keys no command is bound to stay the box's.
    void commandKeysReachTheCommandFromABox_data()
    {
        // clang-format off
        QTest::addColumn<QKeySequence>("pressed");
        QTest::addColumn<bool>("runsTheCommand");
        QTest::newRow("the command's keys") << QKeySequence(Qt::CTRL | Qt::Key_E) << true;
        QTest::newRow("other keys stay the box's") << QKeySequence(Qt::CTRL | Qt::Key_A) << false;
        // clang-format on
    }
    void commandKeysReachTheCommandFromABox()
    {
        QFETCH(QKeySequence, pressed);
        QFETCH(bool, runsTheCommand);
        // Stands for a box that claims every key, as X11's key bindings and
        // the date boxes do.
        struct GreedyBox : QLineEdit {
            using QLineEdit::QLineEdit;
            bool event(QEvent* e) override
            {
                if (e->type() == QEvent::ShortcutOverride) {
                    e->accept();
                    return true;
                }
                return QLineEdit::event(e);
            }
        };
        QWidget window;
        auto* box = new GreedyBox(&window);
        auto* command = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), &window);
        int runs = 0;
        connect(command, &QShortcut::activated, this, [&runs] { ++runs; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QTest::keyClick(box, pressed[0].key(), pressed[0].keyboardModifiers());
        QCOMPARE(runs, runsTheCommand ? 1 : 0);
    }

    void passwordWindowStyleKeepsToItsCaptions()
    {
        TfrmCambiaPassword window;
        window.show();
        QLabel* caption = nullptr;
        for (QLabel* label : window.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (label->text() == QStringLiteral("Vecchia password:"))
                caption = label;
        QVERIFY(caption);
        QVERIFY(caption->font().bold());
        QMessageBox box(&window);
        box.setText(QStringLiteral("La password è stata modificata."));
        box.show();
        auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(text);
        QVERIFY(!text->font().bold());
    }

    // The attachments window's boxes keep their look to themselves: the name
    // box of the file picker is neither reshaped nor painted yellow.
    void attachmentsStyleKeepsToItsSlots()
    {
        QFileDialog plain(nullptr);
        plain.setOption(QFileDialog::DontUseNativeDialog);
        plain.show();
        TfrmAllegaCartella window;
        window.show();
        QFileDialog picker(&window);
        picker.setOption(QFileDialog::DontUseNativeDialog);
        QVERIFY(activate(picker));
        auto* name = picker.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* plainName = plain.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name && plainName);
        QCOMPARE(name->sizeHint(), plainName->sizeHint());
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        QVERIFY(backgroundOf(name) != QColor(Qt::yellow));
        // The slots themselves still turn yellow with the focus.
        QVERIFY(activate(window));
        window.txtDesc01->setFocus();
        QTRY_VERIFY(window.txtDesc01->hasFocus());
        QCOMPARE(backgroundOf(window.txtDesc01), QColor(Qt::yellow));
    }

    // The attachments' picker offers one filter reading "Tutti i file (*.*)",
    // which lists every file, with or without a dot in its name.
    void attachmentsPickerFilter()
    {
        startApp();
        TfrmAllegaCartella window;
        app->ui.answerOpenFile(QString());
        window.btnSfoglia01->click();
        QCOMPARE(app->ui.openFilters(), QStringList{QStringLiteral("Tutti i file (*.*)")});
        QCOMPARE(filterListingEveryFile(QStringLiteral("Tutti i file (*.*)")),
                 QStringLiteral("Tutti i file (*.*) (*)"));
        QCOMPARE(filterListingEveryFile(QStringLiteral("Immagine JPEG (*.jpg *.jpeg);;Immagine Bitmap (*.bmp)")),
                 QString());
    }
};

ROTA_TEST(TestConventions);
#include "tst_conventions.moc"
