// TrovaServizi: the trip search window (TfrmTrovaServizi).
#pragma once

#include "shared/SearchDialog.h"

// The trip search: a filter page of ten partial keys, then a result page
// listing the trips that match them all. A double click loads the chosen trip
// into the trip card when the caller tag in lblMemory is "servizi".
class TfrmTrovaServizi : public SearchDialog {
    Q_OBJECT
public:
    explicit TfrmTrovaServizi(QWidget* parent = nullptr);

    // The boxes of the filter page, in tab and Enter order.
    QLineEdit* txtDataPartenza;
    QLineEdit* txtDataRientro;
    QLineEdit* txtLuogo;
    QLineEdit* txtItinerario;
    QLineEdit* txtScopo;
    QLineEdit* txtMerce;
    QLineEdit* txtVeicolo;
    QLineEdit* txtTarga;
    QLineEdit* txtConduttore;
    QLineEdit* txtPersone;

protected:
    void applyPicked(const char* raw, int position) override;
};

// Loads a picked trip (raw record at `position`) into the trip card: the pick
// of the trip search and of the trips in progress.
void loadPickedTrip(const char* raw, int position);
