/*
 * Qt Test cases that drive the program's long-lived windows the way a user would: the access
 * window, the password change, the launcher with its four tiles and icons, the four working areas,
 * and every way of ending the program. Before each test, init builds a fresh TestApp, writes the
 * password store unins000.dll for the first-access password, and creates all the windows. It also
 * swaps program termination for a counter, so exits can be checked without the process ending.
 * Each expected dialog is registered on app->ui before the click that raises it.
 */
#include "TestApp.h"
#include "TestMain.h"
#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Password.h"
#include "app/Windows.h"
#include "app/core/PasswordStore.h"
#include "deadlines/MenuScadenze.h"
#include "shared/PictureButton.h"
#include "shared/WorkingWindow.h"
#include "storage/StoredFiles.h"
#include "storage/TSchedaVeicolo.h"
#include "summary/MenuRiepCosti.h"
#include "trips/Servizi.h"
#include "vehicles/Autoparco.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The long-lived windows and how the user moves between them.
class TestWindowFlow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;
    // Counts the calls to the terminate handler set in init; tests compare it with 0, 1 or 2 to
    // tell an exit from a return to the launcher.
    int terminated = 0;

    // Logs in through the access window: the lowercase text must be accepted against the store
    // written from the uppercase form in init, and Return has to bring up the launcher.
    void login()
    {
        app::frmPassword->show();
        app::frmPassword->txtPassword->setText(QStringLiteral("primoingressox"));
        QTest::keyClick(app::frmPassword->txtPassword, Qt::Key_Return);
        QVERIFY(app::frmAvvio->isVisible());
    }

private Q_SLOTS:
    void init()
    {
        // A new TestApp for every test, so no store, archive or window state carries over from the
        // previous test.
        app = std::make_unique<TestApp>();
        app->writeStored(QStringLiteral("unins000.dll"),
                         "[Accesso]\r\nValore=" + password::storedValue(QStringLiteral("PRIMOINGRESSOX")).toLatin1()
                             + "\r\n");
        terminated = 0;
        // Replaces the real termination, so an exit command only increments the counter and the
        // test keeps running.
        app::setTerminateHandler([this] { ++terminated; });
        app::createWindows();
    }
    void cleanup()
    {
        // Windows go before the handler is cleared and the app is reset, so nothing torn down can
        // still reach a handler or app that is already gone.
        app::destroyWindows();
        app::setTerminateHandler({});
        ROTA_CLEANUP(app, *app);
    }

    void everyLongLivedWindowHasItsNameAndCaption()
    {
        const QList<QPair<QWidget*, QString>> windows = {
            {app::frmPassword, QStringLiteral(" Rotamondo - Autenticazione")},
            {app::frmCambiaPassword, QStringLiteral(" Cambia password")},
            {app::frmAvvio, QStringLiteral(" Rotamondo")},
            {app::frmAutoparco, QStringLiteral(" Rotamondo - Parco Automezzi")},
            {app::frmMenuScadenze, QStringLiteral(" Rotamondo - Scadenze Imminenti")},
            {app::frmServizi, QStringLiteral(" Rotamondo - Registro Viaggi")},
            {app::frmMenuRiepCosti, QStringLiteral(" Rotamondo - Riepilogo consumi carburante e chilometri percorsi")},
        };
        for (const auto& [window, caption] : windows) {
            QCOMPARE(window->windowTitle(), caption);
            // Every window's objectName must equal its class name as reported by the meta-object.
            QCOMPARE(window->objectName(), QString::fromLatin1(window->metaObject()->className()));
            QVERIFY(!window->isVisible());
        }
        // Besides the tiles, the launcher must carry these PictureButtons by name; icoTitolo and
        // icoSottotitolo exist but are left out of the tab order checked in tabReachesTheIcons.
        for (const char* name : {"imgApp01", "btnApp01", "imgApp04", "btnApp04", "imgInfo", "imgGuida", "imgCopyright",
                                 "icoSito", "imgBackup", "imgEsci", "icoTitolo", "icoSottotitolo"})
            QVERIFY2(app::frmAvvio->findChild<PictureButton*>(QLatin1String(name)), name);
    }

    // At start-up only the access window is made; the others follow its first
    // paint. A user quicker than that still reaches them.
    void accessWindowWorksBeforeTheOthersAreMade_data()
    {
        // clang-format off
        QTest::addColumn<bool>("changePassword");
        QTest::newRow("password accepted") << false;
        QTest::newRow("change password") << true;
        // clang-format on
    }
    void accessWindowWorksBeforeTheOthersAreMade()
    {
        QFETCH(bool, changePassword);
        // Drops the windows that init made, returning to the start-up state where only the access
        // window exists.
        app::destroyWindows();
        app::createPasswordWindow();
        QVERIFY(!app::frmAvvio && !app::frmCambiaPassword && !app::frmAutoparco);
        app::frmPassword->show();
        if (changePassword) {
            app::frmPassword->btnCambiaPassword->click();
            QVERIFY(app::frmCambiaPassword && app::frmCambiaPassword->isVisible());
        } else {
            QTest::keyClicks(app::frmPassword->txtPassword, QStringLiteral("primoingressox"));
            QTest::keyClick(app::frmPassword->txtPassword, Qt::Key_Return);
            QVERIFY(app::frmAvvio && app::frmAvvio->isVisible());
        }
        // Either way, using the access window must have created the remaining working windows on
        // demand.
        QVERIFY(app::frmAutoparco && app::frmServizi && app::frmMenuScadenze && app::frmMenuRiepCosti);
    }

    void otherWindowsAreMadeAfterTheFirstPaint()
    {
        app::destroyWindows();
        app::createPasswordWindow();
        app::createOtherWindowsAfterFirstPaint(app::frmPassword);
        // Running the queued events alone must not create the windows; only a paint of the access
        // window may.
        QCoreApplication::processEvents();
        QVERIFY(!app::frmAvvio); // nothing painted yet
        app::frmPassword->show();
        app::frmPassword->repaint();
        // Creation follows the first paint through the event loop, so the check polls instead of
        // testing once.
        QTRY_VERIFY(app::frmAvvio && app::frmCambiaPassword && app::frmAutoparco && app::frmServizi
                    && app::frmMenuScadenze && app::frmMenuRiepCosti);
        // Once made, the other windows stay hidden and the access window is still the one shown.
        QVERIFY(!app::frmAvvio->isVisible());
        QVERIFY(app::frmPassword->isVisible());
    }

    void passwordOkIsEnabledOnlyByNonBlankText()
    {
        app::frmPassword->show();
        auto* field = app::frmPassword->txtPassword;
        QVERIFY(!app::frmPassword->cmdOK->isEnabled());
        QTest::keyClicks(field, QStringLiteral("   "));
        QVERIFY(!app::frmPassword->cmdOK->isEnabled());
        // Blank text keeps OK disabled, and Return does nothing; the "x" typed next is appended,
        // giving "   x", which enables OK.
        QTest::keyClick(field, Qt::Key_Return); // Enter with blanks only does nothing
        QTest::keyClicks(field, QStringLiteral("x"));
        QVERIFY(app::frmPassword->cmdOK->isEnabled());
    }

    void wrongPasswordEmptiesTheField()
    {
        app::frmPassword->show();
        app::frmPassword->txtPassword->setText(QStringLiteral("sbagliata"));
        app->ui.expectMessage(MessageKind::Notice, QStringLiteral("Attenzione: password errata."));
        app::frmPassword->cmdOK->click();
        // A refused password clears the field, keeps the access window up and never shows the
        // launcher.
        QVERIFY(app::frmPassword->txtPassword->text().isEmpty());
        QVERIFY(app::frmPassword->isVisible());
        QVERIFY(!app::frmAvvio->isVisible());
    }

    void damagedStoreGivesTheReadingError_data()
    {
        // clang-format off
        QTest::addColumn<bool>("missing");
        QTest::newRow("value not hexadecimal") << false;
        QTest::newRow("no store beside the program") << true;
        // clang-format on
    }
    void damagedStoreGivesTheReadingError()
    {
        QFETCH(bool, missing);
        // Two broken stores give the same reading error: a missing file, or a Valore that does not
        // decode.
        if (missing)
            QVERIFY(storage::files::remove(QStringLiteral("unins000.dll")).ok());
        else
            app->writeStored(QStringLiteral("unins000.dll"), "[Accesso]\r\nValore=XYZW\r\n");
        app::frmPassword->show();
        app::frmPassword->txtPassword->setText(QStringLiteral("primoingressox"));
        app->ui.expectMessage(MessageKind::Notice,
                              QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura "
                                             "della password. Si consiglia di reinstallare il software."));
        app::frmPassword->cmdOK->click();
        QVERIFY(!app::frmAvvio->isVisible());
    }

    void tilesOpenTheirAreaAndClosingReturnsToTheLauncher_data()
    {
        // clang-format off
        QTest::addColumn<int>("tile");
        QTest::addColumn<bool>("byCaption");
        // Eight rows: each of tiles 1 to 4, opened once by its picture and once by its caption.
        for (int t = 1; t <= 4; ++t) {
            QTest::addRow("tile %d picture", t) << t << false;
            QTest::addRow("tile %d caption", t) << t << true;
        }
        // clang-format on
    }
    void tilesOpenTheirAreaAndClosingReturnsToTheLauncher()
    {
        QFETCH(int, tile);
        QFETCH(bool, byCaption);
        login();
        QVERIFY(!app::frmPassword->isVisible());
        // Builds the button name, e.g. tile 3 by caption gives "btnApp03", tile 2 by picture gives
        // "imgApp02".
        const QString name
            = QStringLiteral("%1%2").arg(byCaption ? QStringLiteral("btnApp0") : QStringLiteral("imgApp0")).arg(tile);
        app::frmAvvio->findChild<PictureButton*>(name)->click();
        // Tile n opens areas[n - 1]: 1 vehicles, 2 deadlines, 3 trips, 4 cost summary.
        WorkingWindow* areas[] = {app::frmAutoparco, app::frmMenuScadenze, app::frmServizi, app::frmMenuRiepCosti};
        WorkingWindow* area = areas[tile - 1];
        QVERIFY(area->isVisible());
        QVERIFY(area->windowState() & Qt::WindowMaximized);
        QVERIFY(!app::frmAvvio->isVisible());
        // Closing an area from its title bar must show the launcher again and leave the counter at
        // 0.
        area->close(); // the title-bar button
        QVERIFY(app::frmAvvio->isVisible());
        QVERIFY(!area->isVisible());
        QCOMPARE(terminated, 0);
    }

    // The launcher from the keyboard: the digits, or Tab to a tile and Enter or Space.
    void launcherKeys_data()
    {
        // clang-format off
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("way");
        for (int t = 1; t <= 4; ++t) {
            QTest::addRow("tile %d digit", t) << t << "digit";
            QTest::addRow("tile %d tab enter", t) << t << "enter";
            QTest::addRow("tile %d tab space", t) << t << "space";
        }
        // clang-format on
    }
    void launcherKeys()
    {
        QFETCH(int, tile);
        QFETCH(QString, way);
        login();
        // Keyboard focus only moves inside an active window, so the test waits for activation
        // before checking focus.
        QVERIFY(QTest::qWaitForWindowActive(app::frmAvvio));
        PictureButton* pictures[]
            = {app::frmAvvio->imgApp01, app::frmAvvio->imgApp02, app::frmAvvio->imgApp03, app::frmAvvio->imgApp04};
        QVERIFY(pictures[0]->hasFocus()); // the first tile has the focus frame
        if (way == QLatin1String("digit")) {
            // Digit keys open tiles directly: Key_0 + 3 is Key_3 for tile 3, sent to the launcher
            // rather than to a tile.
            QTest::keyClick(app::frmAvvio, Qt::Key(Qt::Key_0 + tile));
        } else {
            // Focus starts on tile 1, so tile - 1 Tab presses land on tile n, e.g. two presses for
            // tile 3.
            for (int i = 1; i < tile; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), pictures[tile - 1]);
            QTest::keyClick(pictures[tile - 1], way == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Space);
        }
        WorkingWindow* areas[] = {app::frmAutoparco, app::frmMenuScadenze, app::frmServizi, app::frmMenuRiepCosti};
        QVERIFY(areas[tile - 1]->isVisible());
        QVERIFY(!app::frmAvvio->isVisible());
    }

    // Tab reaches the icons after the tiles; Enter on the exit icon ends the program.
    void tabReachesTheIcons()
    {
        login();
        QVERIFY(QTest::qWaitForWindowActive(app::frmAvvio));
        QStringList order;
        // Records ten focus stops; the tenth Tab must wrap from imgEsci back to imgApp01.
        for (int i = 0; i < 10; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order,
                 (QStringList{"imgApp01", "imgApp02", "imgApp03", "imgApp04", "imgInfo", "imgGuida", "imgCopyright",
                              "icoSito", "imgBackup", "imgEsci"}));
        QCOMPARE(QApplication::focusWidget(), app::frmAvvio->imgApp01); // round again
        app::frmAvvio->imgEsci->setFocus();
        // Return on the exit icon must call the terminate handler exactly once.
        QTest::keyClick(app::frmAvvio->imgEsci, Qt::Key_Return);
        QCOMPARE(terminated, 1);
    }

    // The badge on tile 2 counts the vehicles with a listed deadline each time the launcher shows.
    void badgeOnTheDeadlineTile()
    {
        // Writes the vehicle archive with one record per date given, all with the same plate,
        // replacing whatever it held before.
        const auto archive = [this](const QStringList& revisions) {
            QByteArray bytes;
            for (const QString& date : revisions) {
                TSchedaVeicolo r;
                r[TSchedaVeicolo::Targa] = QStringLiteral("AB123CD");
                r[TSchedaVeicolo::ScadRevisione] = date;
                bytes += r.encode();
            }
            app->writeFile(QString::fromLatin1(kArchivioVeicoli), bytes);
        };
        QLabel* badge = app::frmAvvio->lblScadenze;
        // Two of these three dates are counted and 30/12/2099 is not, so the badge reads 2.
        archive({QStringLiteral("01/03/2025"), QStringLiteral("30/12/2099"), QStringLiteral("17/03/2025")});
        login();
        // The count arrives from another thread, so the test polls for the badge instead of
        // checking once.
        QTRY_VERIFY(badge->isVisible()); // counted on a thread of its own
        QCOMPARE(badge->text(), QStringLiteral("2"));

        // The archive changes while the launcher is away; the badge must be recounted when the
        // launcher shows again, not kept from before.
        archive({QStringLiteral("30/12/2099")}); // all mended: no badge when the launcher comes back
        app::frmAvvio->imgApp02Click();
        app::frmMenuScadenze->close();
        QVERIFY(app::frmAvvio->isVisible());
        QTRY_VERIFY(!badge->isVisible());

        // All three records are counted, including "presto", which is not a date, so the badge
        // reads 3.
        archive({QStringLiteral("presto"), QStringLiteral("10/03/2025"), QStringLiteral("09/03/2025")});
        app::frmAvvio->imgApp01Click();
        app::frmAutoparco->close();
        QTRY_COMPARE(badge->text(), QStringLiteral("3"));
        QVERIFY(badge->isVisible());
    }

    // Each area's own exit control, reached through the launcher's click handlers, must return to
    // the launcher without calling termination.
    void exitCommandsOfTheWorkingAreas()
    {
        login();
        app::frmAvvio->imgApp01Click();
        app::frmAutoparco->cmdEsci->click();
        QVERIFY(app::frmAvvio->isVisible() && !app::frmAutoparco->isVisible());
        app::frmAvvio->imgApp02Click();
        app::frmMenuScadenze->imgEsci->click();
        QVERIFY(app::frmAvvio->isVisible() && !app::frmMenuScadenze->isVisible());
        app::frmAvvio->imgApp03Click();
        app::frmServizi->cmdEsci->click();
        QVERIFY(app::frmAvvio->isVisible() && !app::frmServizi->isVisible());
        app::frmAvvio->imgApp04Click();
        app::frmMenuRiepCosti->btnEsci->click();
        QVERIFY(app::frmAvvio->isVisible() && !app::frmMenuRiepCosti->isVisible());
        QCOMPARE(terminated, 0);
    }

    void closingTheLauncherEndsTheProgram()
    {
        login();
        // Closing the launcher ends the program once; after showing it again, its exit icon ends
        // it a second time.
        app::frmAvvio->close();
        QCOMPARE(terminated, 1);
        app::frmAvvio->show();
        app::frmAvvio->imgEsci->click();
        QCOMPARE(terminated, 2);
    }

    void passwordExitEndsTheProgram()
    {
        app::frmPassword->show();
        // The access window's exit also goes through the terminate handler.
        app::frmPassword->cmdEsci->click();
        QCOMPARE(terminated, 1);
    }

    void changingThePassword()
    {
        auto* change = app::frmCambiaPassword;
        app::frmPassword->show();
        app::frmPassword->txtPassword->setText(QStringLiteral("qualcosa"));
        // The change window replaces the access window, and its OK starts disabled while its
        // fields are empty.
        app::frmPassword->btnCambiaPassword->click();
        QVERIFY(change->isVisible());
        QVERIFY(!app::frmPassword->isVisible());
        QVERIFY(!change->cmdOK->isEnabled());

        // Wrong old password.
        QTest::keyClicks(change->txtPasswordOld, QStringLiteral("sbagliata"));
        QTest::keyClicks(change->txtPasswordNew, QStringLiteral("Nuova"));
        QTest::keyClicks(change->txtConferma, QStringLiteral("Nuova"));
        // With all three fields filled, OK becomes enabled.
        QVERIFY(change->cmdOK->isEnabled());
        app->ui.expectMessage(MessageKind::Notice, QStringLiteral("Attenzione: vecchia password errata."));
        change->cmdOK->click();
        // A wrong old password clears only the old-password field; the new password and its
        // confirmation stay as typed.
        QVERIFY(change->txtPasswordOld->text().isEmpty());
        QCOMPARE(change->txtPasswordNew->text(), QStringLiteral("Nuova"));

        // Confirmation differing in case.
        change->txtPasswordOld->setText(QStringLiteral("PrimoIngressoX"));
        change->txtConferma->setText(QStringLiteral("nuova"));
        app->ui.expectMessage(MessageKind::Notice,
                              QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                             "E' necessario reinserire entrambi i valori."));
        change->cmdOK->click();
        QVERIFY(change->txtPasswordNew->text().isEmpty() && change->txtConferma->text().isEmpty());
        QVERIFY(change->isVisible());

        // Success: back to an empty password window.
        change->txtPasswordNew->setText(QStringLiteral("Nuova"));
        change->txtConferma->setText(QStringLiteral("Nuova"));
        app->ui.expectMessage(MessageKind::Notice, QStringLiteral("Modifica della password completata con successo."));
        // On success the change window closes and the access window returns with an empty field.
        change->cmdOK->click();
        QVERIFY(!change->isVisible());
        QVERIFY(app::frmPassword->isVisible());
        QVERIFY(app::frmPassword->txtPassword->text().isEmpty());

        // The new password, stored from "Nuova", is accepted when typed as "nuova".
        app::frmPassword->txtPassword->setText(QStringLiteral("nuova"));
        app::frmPassword->cmdOKClick();
        QVERIFY(app::frmAvvio->isVisible());
    }

    void refusedNewPasswords_data()
    {
        // clang-format off
        QTest::addColumn<QString>("newPw");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("not confirmed: plain notice")
            << "Nuova" << "nuova" << int(MessageKind::Notice)
            << QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                              "E' necessario reinserire entrambi i valori.");
        // A 256-character password is one over the 255 limit, and unlike a mismatch it is reported
        // as a Warning.
        QTest::newRow("too long: warning")
            << QString(256, QLatin1Char('a')) << QString(256, QLatin1Char('a')) << int(MessageKind::Warning)
            << QStringLiteral("Attenzione: la nuova password non può superare i 255 caratteri. "
                              "E' necessario reinserire entrambi i valori.");
        // A character the program's code page cannot hold is also refused with a Warning.
        QTest::newRow("outside the code page: warning")
            << QStringLiteral("ア") << QStringLiteral("ア") << int(MessageKind::Warning)
            << QStringLiteral("Attenzione: la nuova password contiene caratteri non ammessi. "
                              "E' necessario reinserire entrambi i valori.");
        // clang-format on
    }
    void refusedNewPasswords()
    {
        QFETCH(QString, newPw);
        QFETCH(QString, confirmation);
        QFETCH(int, kind);
        QFETCH(QString, message);
        auto* change = app::frmCambiaPassword;
        app::frmPassword->btnCambiaPasswordClick();
        change->txtPasswordOld->setText(QStringLiteral("primoingressox"));
        change->txtPasswordNew->setText(newPw);
        change->txtConferma->setText(confirmation);
        // The kind is kept as an int in the data table and cast back to MessageKind here.
        app->ui.expectMessage(MessageKind(kind), message);
        change->cmdOK->click();
        QVERIFY(change->isVisible());
        QVERIFY(change->txtPasswordNew->text().isEmpty() && change->txtConferma->text().isEmpty());
        // A refused change keeps the old-password text and leaves the store still granting the
        // original password.
        QCOMPARE(change->txtPasswordOld->text(), QStringLiteral("primoingressox"));
        QCOMPARE(password::check(app->path(QStringLiteral("unins000.dll")), QStringLiteral("primoingressox")),
                 password::CheckResult::Granted);
    }

    void enterCyclesTheChangeFieldsAndChiudiReturns()
    {
        auto* change = app::frmCambiaPassword;
        app::frmPassword->btnCambiaPasswordClick();
        change->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(change));
        // Focus reaches the first field only after activation has been processed, so the check
        // polls.
        QTRY_COMPARE(QApplication::focusWidget(), change->txtPasswordOld);
        QTest::keyClick(change->txtPasswordOld, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), change->txtPasswordNew);
        QTest::keyClick(change->txtPasswordNew, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), change->txtConferma);
        QTest::keyClick(change->txtConferma, Qt::Key_Return);
        // Return on the confirmation field wraps back to the old-password field instead of
        // submitting the form.
        QCOMPARE(QApplication::focusWidget(), change->txtPasswordOld);
        // cmdEsci closes the change window and returns to the access window.
        change->cmdEsci->click();
        QVERIFY(app::frmPassword->isVisible() && !change->isVisible());
    }
};

ROTA_TEST(TestWindowFlow);
#include "tst_windowflow.moc"
