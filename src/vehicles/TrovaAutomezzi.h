// TrovaAutomezzi: the vehicle search window (TfrmTrovaAutomezzi).
#pragma once

#include "shared/SearchDialog.h"

// The vehicle search: a filter page of ten partial keys, then a result page
// listing the vehicles that match them all. A double click hands the chosen
// vehicle to the window named by the caller tag in lblMemory: "autoparco"
// (the vehicle card), "servizi" (the trip card), "riepcosti" (the summary
// request).
class TfrmTrovaAutomezzi : public SearchDialog {
    Q_OBJECT
public:
    explicit TfrmTrovaAutomezzi(QWidget* parent = nullptr);

    // The boxes of the filter page, in tab and Enter order.
    QLineEdit* txtTipo;
    QLineEdit* txtDestinazione;
    QLineEdit* txtMarca;
    QLineEdit* txtModello;
    QLineEdit* txtTarga;
    QLineEdit* txtStato;
    QLineEdit* txtAutista;
    QLineEdit* txtMeccanico;
    QLineEdit* txtProprietario;
    QLineEdit* txtNote;

    // The record of the vehicle picked last; empty when none was.
    const QByteArray& picked() const { return picked_; }

protected:
    // The effect of the caller tag for one picked vehicle.
    void applyPicked(const char* raw, int position) override;

private:
    QByteArray picked_;
};

// Opens the vehicle search for the window named by `tag` ("autoparco",
// "servizi", "riepcosti"): creates it over `owner`, shows it modally, destroys
// it. The record of the vehicle picked, empty when none was.
QByteArray openVehicleSearch(QWidget* owner, const QString& tag);
