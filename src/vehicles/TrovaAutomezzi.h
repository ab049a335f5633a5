#pragma once

#include "shared/RecordList.h"
#include "storage/TSchedaVeicolo.h"

#include <QDialog>

#include <array>

class FocusFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// The vehicle search: a filter page of ten partial keys, then a result page
// listing the vehicles that match them all. A double click hands the chosen
// vehicle to the window named by the caller tag in lblMemory: "autoparco"
// (the vehicle card), "servizi" (the trip card), "riepcosti" (the summary
// request).
class TfrmTrovaAutomezzi : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTrovaAutomezzi(QWidget* parent = nullptr);

    // Filter page.
    QWidget* panAvvio;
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
    QPushButton* btnCerca;
    QPushButton* btnAnnulla;
    QLabel* lblAttendere;
    QLabel* lblConta;  // hidden: how many boxes must match
    QLabel* lblMemory; // hidden: the caller tag

    // Result page.
    QWidget* panContainer;
    RecordList* lstRecords;
    QLabel* lblRigo03;
    QLabel* lblTrovate;
    QLineEdit* txtTrova;
    QPushButton* btnTrova;
    QPushButton* btnStampa;
    QPushButton* btnChiudi;

    // The ten boxes in the order of the filter page (tab and Enter order) and
    // the record field each one searches.
    static constexpr int BoxCount = 10;
    const std::array<QLineEdit*, BoxCount>& boxes() const { return boxes_; }
    static TSchedaVeicolo::Field boxField(int box);

    void FormShow();
    void FormClose();
    void btnCercaMouseDown();
    void btnCercaClick();
    void btnAnnullaClick();
    void btnChiudiClick();
    void btnTrovaClick();
    void btnStampaClick();
    void lstRecordsDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFilterPage();
    QWidget* buildResultPage();
    // The effect of the caller tag for one picked record.
    void applyPicked(const TSchedaVeicolo& record, int position);

    std::array<QLineEdit*, BoxCount> boxes_{};
    std::array<FocusFrame*, BoxCount> frames_{};
    QStackedLayout* pages_ = nullptr;
    ListFinder finder_;
};

// Opens the vehicle search for the window named by `tag` ("autoparco",
// "servizi", "riepcosti"): creates it over `owner`, shows it modally, destroys it.
void openVehicleSearch(QWidget* owner, const QString& tag);
