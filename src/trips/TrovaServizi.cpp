// TrovaServizi: the trip search window (TfrmTrovaServizi).

#include "trips/TrovaServizi.h"

#include "shared/WindowRegistry.h"
#include "shared/core/ListLines.h"
#include "storage/TSchedaViaggio.h"
#include "trips/Servizi.h"

#include <QLabel>

namespace {

using V = TSchedaViaggio;

// Each row ties a filter box and its label to a field of the trip record. The base dialog reads
// records of V::Length bytes from kArchivioViaggi.
constexpr SearchSetup kSetup{
    .windowName = "TfrmTrovaServizi",
    .caption = " Trova viaggi in archivio",
    .boxes = {{
        {"txtDataPartenza", "lblCampo01", "Data partenza (gg/mm/aaaa):", "effDataPartenza", V::DataPartenza},
        {"txtDataRientro", "lblCampo02", "Data rientro (gg/mm/aaaa):", "effDataRientro", V::DataRientro},
        {"txtLuogo", "lblCampo03", "Luogo destinazione:", "effLuogo", V::Luogo},
        {"txtItinerario", "lblCampo04", "Itinerario:", "effItinerario", V::Itinerario},
        {"txtScopo", "lblCampo05", "Scopo del viaggio:", "effScopo", V::Scopo},
        {"txtMerce", "lblCampo06", "Merce trasportata:", "effMerce", V::Merce},
        {"txtVeicolo", "lblCampo07", "Marca e modello veicolo:", "effVeicolo", V::Veicolo},
        {"txtTarga", "lblCampo08", "Targa:", "effTarga", V::Targa},
        {"txtConduttore", "lblCampo09", "Conduttore:", "effConduttore", V::Conduttore},
        {"txtPersone", "lblCampo10", "Altre persone a bordo:", "effPersone", V::Persone},
    }},
    .archive = kArchivioViaggi,
    .recordLength = V::Length,
    .fieldText = &recordField<V>,
    .lineOf = [](const char* raw) { return tripLine(raw); },
    .counterFullStop = true,
    .printTitle = "Registro viaggi",
    .buttonIcons = QSize(), // the style's size, as in the trips in progress
};

} // namespace

TfrmTrovaServizi::TfrmTrovaServizi(QWidget* parent) : SearchDialog(kSetup, parent)
{
    // The members are listed here in the same order as the rows of kSetup.boxes.
    takeBoxes(txtDataPartenza, txtDataRientro, txtLuogo, txtItinerario, txtScopo, txtMerce, txtVeicolo, txtTarga,
              txtConduttore, txtPersone);
}

void TfrmTrovaServizi::applyPicked(const char* raw, int position)
{
    // Picks are applied only when the caller tag is "servizi"; picks from any other caller are
    // ignored.
    if (lblMemory->text() == QLatin1String("servizi"))
        loadPickedTrip(raw, position);
}

void loadPickedTrip(const char* raw, int position)
{
    // Nothing is loaded when the trip card is not found in the window registry or when
    // mayLeaveCard returns false.
    auto* card = qobject_cast<TfrmServizi*>(windows::find(AppWindow::Servizi));
    if (card && card->mayLeaveCard())
        card->loadStored(QByteArray(raw, V::Length), position);
}
