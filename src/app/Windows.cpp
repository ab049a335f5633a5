#include "app/Windows.h"

#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Password.h"
#include "deadlines/MenuScadenze.h"
#include "summary/MenuRiepCosti.h"
#include "trips/Servizi.h"
#include "vehicles/Autoparco.h"

#include <QApplication>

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
    frmPassword = new TfrmPassword;
    frmAvvio = new TfrmAvvio;
    frmCambiaPassword = new TfrmCambiaPassword;
    frmAutoparco = new TfrmAutoparco;
    frmServizi = new TfrmServizi;
    frmMenuScadenze = new TfrmMenuScadenze;
    frmMenuRiepCosti = new TfrmMenuRiepCosti;
}

template <typename T>
static void destroy(T*& window)
{
    delete window;
    window = nullptr;
}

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
