// TrovaAutomezzi: the vehicle search window (TfrmTrovaAutomezzi).

#include "vehicles/TrovaAutomezzi.h"

#include "platform/UiPort.h"
#include "shared/WindowRegistry.h"
#include "shared/core/ListLines.h"
#include "storage/FieldText.h"
#include "storage/TSchedaVeicolo.h"
#include "vehicles/Autoparco.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using V = TSchedaVeicolo;

// Each box entry ties a text box and its label to the TSchedaVeicolo field it filters; the ten
// entries come in the same order as the boxes passed to takeBoxes in the constructor.
constexpr SearchSetup kSetup{
    .windowName = "TfrmTrovaAutomezzi",
    .caption = " Trova schede veicoli in archivio",
    .boxes = {{
        {"txtTipo", "lblCampo01", "Tipo veicolo:", "effCampo01", V::Tipo},
        {"txtDestinazione", "lblCampo02", "Destinazione ed uso:", "effCampo02", V::Destinazione},
        {"txtMarca", "lblCampo09", "Marca:", "effCampo09", V::Marca},
        {"txtModello", "lblCampo10", "Modello:", "effCampo10", V::Modello},
        {"txtTarga", "lblCampo05", "Targa:", "effCampo05", V::Targa},
        {"txtStato", "lblCampo06", "Stato veicolo:", "effCampo06", V::Stato},
        {"txtAutista", "lblCampo07", "Autista:", "effCampo07", V::Autista},
        {"txtMeccanico", "lblCampo08", "Meccanico:", "effCampo08", V::Meccanico},
        {"txtProprietario", "lblCampo03", "Proprietario:", "effCampo03", V::Proprietario},
        {"txtNote", "lblCampo04", "Note:", "effCampo04", V::Note},
    }},
    .archive = kArchivioVeicoli,
    .recordLength = V::Length,
    .fieldText = &recordField<V>,
    .lineOf = [](const char* raw) { return vehicleSearchLine(raw); },
    .counterFullStop = false,
    .printTitle = "Riepilogo schede veicoli in archivio",
    .buttonIcons = QSize(20, 20),
};

// The caller tags that applyPicked compares with the text of lblMemory; a tag matching none of the
// three leaves the pick only in picked_.
const QString kTagAutoparco = QStringLiteral("autoparco");
const QString kTagServizi = QStringLiteral("servizi");
const QString kTagRiepCosti = QStringLiteral("riepcosti");

// A text box of a window built elsewhere, reached by its name.
void setBoxText(QWidget* window, const char* name, const QString& text)
{
    // The target window may not be there; then nothing is written.
    if (!window)
        return;
    // A window without a box of that name is skipped the same way.
    if (auto* box = window->findChild<QLineEdit*>(QLatin1String(name)))
        box->setText(text);
}

} // namespace

TfrmTrovaAutomezzi::TfrmTrovaAutomezzi(QWidget* parent) : SearchDialog(kSetup, parent)
{
    // Passed in the same order as the entries of kSetup.boxes, which name them.
    takeBoxes(txtTipo, txtDestinazione, txtMarca, txtModello, txtTarga, txtStato, txtAutista, txtMeccanico,
              txtProprietario, txtNote);
}

void TfrmTrovaAutomezzi::applyPicked(const char* raw, int position)
{
    // The whole record, V::Length bytes, is kept whatever the tag, so openVehicleSearch can return
    // it after the window has closed.
    picked_ = QByteArray(raw, V::Length);
    const V record = V::decode(raw);
    const QString tag = lblMemory->text();
    if (tag == kTagAutoparco) {
        // The vehicle card loads the record only when its window is open and mayLeaveCard returns
        // true; otherwise the card is left as it is.
        auto* card = qobject_cast<TfrmAutoparco*>(windows::find(AppWindow::Autoparco));
        if (card && card->mayLeaveCard())
            card->loadStored(QByteArray(raw, V::Length), position);
    } else if (tag == kTagServizi) {
        QWidget* card = windows::find(AppWindow::Servizi);
        // The trip card gets make and model, each trimmed and joined by one space ("Fiat" and
        // "Panda" give "Fiat Panda"), and the plate in its own box.
        setBoxText(card, "txtVeicolo",
                   fieldtext::trimmed(record[V::Marca]) + u' ' + fieldtext::trimmed(record[V::Modello]));
        setBoxText(card, "txtTarga", fieldtext::trimmed(record[V::Targa]));
    } else if (tag == kTagRiepCosti) {
        // The summary request receives the trimmed plate in its txtCliente box.
        setBoxText(windows::find(AppWindow::MenuRiepCosti), "txtCliente", fieldtext::trimmed(record[V::Targa]));
    }
}

QByteArray openVehicleSearch(QWidget* owner, const QString& tag)
{
    // The window lives on the stack, so it is destroyed on return; the picked record is copied
    // into the return value first.
    TfrmTrovaAutomezzi search(owner);
    // The tag is set before the window runs, so applyPicked finds it there on a double click.
    search.lblMemory->setText(tag);
    ui::runModal(search);
    // Empty when the window closed without a pick.
    return search.picked();
}
