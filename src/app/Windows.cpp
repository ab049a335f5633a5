/*
 * Keeps the program's long-lived windows in global pointers. Each window is created at most once
 * (a null pointer means it is not made yet), and its controls are given accessible names. At
 * start-up the password window is shown at once, and the others are built from the event loop
 * after its first paint, through a filter object that removes itself. destroyWindows deletes them
 * in reverse order and nulls the pointers. Two flags, set by noteSignedIn and skipBackupAtClose,
 * decide whether backupAtClose runs, and a handler can redirect terminate.
 */
#include "app/Windows.h"

#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Password.h"
#include "backup/core/BackupSchedule.h"
#include "charts/Grafici.h"
#include "deadlines/MenuScadenze.h"
#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/AccessibleNames.h"
#include "shared/WindowRegistry.h"
#include "summary/MenuRiepCosti.h"
#include "trips/Servizi.h"
#include "vehicles/Autoparco.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace app {

TfrmPassword* frmPassword = nullptr;
TfrmCambiaPassword* frmCambiaPassword = nullptr;
TfrmAvvio* frmAvvio = nullptr;
TfrmAutoparco* frmAutoparco = nullptr;
TfrmMenuScadenze* frmMenuScadenze = nullptr;
TfrmServizi* frmServizi = nullptr;
TfrmMenuRiepCosti* frmMenuRiepCosti = nullptr;

void createWindows()
{
    createPasswordWindow();
    createOtherWindows();
}

void createPasswordWindow()
{
    // Runs on every call, even when the password window already exists.
    accessible::nameControlsOfShownWindows();
    if (!frmPassword) {
        frmPassword = new TfrmPassword;
        accessible::nameControls(frmPassword);
    }
}

template <typename T>
static void create(T*& window)
{
    if (!window) {
        window = new T;
        accessible::nameControls(window);
    }
}

// This overload also registers the window under its AppWindow slot; the change-password window is
// made with the plain overload and is not registered.
template <typename T>
static void create(T*& window, AppWindow which)
{
    create(window);
    windows::put(which, window);
}

void createOtherWindows()
{
    create(frmAvvio, AppWindow::Avvio);
    create(frmCambiaPassword);
    create(frmAutoparco, AppWindow::Autoparco);
    create(frmServizi, AppWindow::Servizi);
    create(frmMenuScadenze, AppWindow::MenuScadenze);
    create(frmMenuRiepCosti, AppWindow::MenuRiepCosti);
    windows::putChartsOpener(&openChartsWindow);
}

namespace {

// Waits for the first paint of a window, then asks for the other windows from
// the event loop (after the paint has reached the screen) and goes away.
class AfterFirstPaint final : public QObject {
public:
    using QObject::QObject;

protected:
    // On the first Paint the filter detaches itself and schedules createOtherWindows with a zero
    // timer, which runs only after the current paint is done; returning false lets the paint
    // proceed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] { createOtherWindows(); });
            deleteLater();
        }
        return false;
    }
};

} // namespace

void createOtherWindowsAfterFirstPaint(QWidget* window)
{
    // The filter is parented to the window, so it is deleted with the window even if no paint ever
    // arrives.
    window->installEventFilter(new AfterFirstPaint(window));
}

void showAccessWindow()
{
    createPasswordWindow();
    // checkServer runs before show, so the window first appears with the layout and size that fit
    // the server's state.
    frmPassword->checkServer();
    createOtherWindowsAfterFirstPaint(frmPassword);
    frmPassword->show();
}

template <typename T>
static void destroy(T*& window)
{
    delete window;
    window = nullptr;
}

// Deletes the windows in the reverse of their creation order, the password window last; a second
// call deletes nothing, because each pointer is left null.
void destroyWindows()
{
    destroy(frmMenuRiepCosti);
    destroy(frmMenuScadenze);
    destroy(frmServizi);
    destroy(frmAutoparco);
    destroy(frmCambiaPassword);
    destroy(frmAvvio);
    destroy(frmPassword);
}

static bool g_signedIn = false;
static bool g_skipBackup = false;

void noteSignedIn()
{
    g_signedIn = true;
}

void skipBackupAtClose(bool skip)
{
    g_skipBackup = skip;
}

void backupAtClose()
{
    if (!g_signedIn || g_skipBackup)
        return;
    // The progress goes over the launcher when it is visible, otherwise over whichever window is
    // active, which may be none.
    QWidget* over = frmAvvio && frmAvvio->isVisible() ? static_cast<QWidget*>(frmAvvio) : QApplication::activeWindow();
    backup::Outcome outcome;
    {
        const ui::WaitCursor busy;
        ProgressNotice progress(over, QStringLiteral("Copia di sicurezza automatica in corso..."));
        outcome = backup::automaticBackup(nullptr, progress.callback());
    }
    if (!outcome.ok())
        ui::error(over,
                  QStringLiteral("La copia di sicurezza automatica non è riuscita.\n%1\n\nIl programma si chiude "
                                 "comunque: eseguire una copia dalla finestra Copia di sicurezza del menu "
                                 "principale alla prossima apertura.")
                      .arg(outcome.message));
}

static std::function<void()> g_terminate;

void setTerminateHandler(std::function<void()> handler)
{
    g_terminate = std::move(handler);
}

void terminate()
{
    if (g_terminate) {
        g_terminate();
        return;
    }
    QApplication::quit();
}

} // namespace app
