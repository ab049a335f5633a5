#pragma once

#include "shared/RecordList.h"
#include "storage/TSchedaViaggio.h"

#include <QDialog>

#include <array>

class FocusFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// The trip search: a filter page of ten partial keys, then a result page
// listing the trips that match them all. A double click loads the chosen trip
// into the trip card when the caller tag in lblMemory is "servizi".
class TfrmTrovaServizi : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTrovaServizi(QWidget* parent = nullptr);

    // Filter page.
    QWidget* panAvvio;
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
    static TSchedaViaggio::Field boxField(int box);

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

    std::array<QLineEdit*, BoxCount> boxes_{};
    QStackedLayout* pages_ = nullptr;
    ListFinder finder_;
};

// The parts shared by the trip search and the list of trips in progress.
namespace tripwindows {

// The look of the two trip list windows: 862 x 560, fixed, without title-bar buttons.
void setUpDialog(QDialog* dialog, const QString& objectName, const QString& caption);
// Centres `dialog` on its screen.
void centreOnScreen(QDialog* dialog);

// The result page: the find row, the list, the double-click note, optionally the
// counter, and the print and close buttons.
struct ResultPage {
    QWidget* page;
    RecordList* lstRecords;
    QLabel* lblRigo03;
    QLabel* lblTrovate; // nullptr without a counter
    QLineEdit* txtTrova;
    QPushButton* btnTrova;
    QPushButton* btnStampa;
    QPushButton* btnChiudi;
};
ResultPage buildResultPage(QWidget* parent, const QString& objectName, bool withCounter);

// Loads into the trip card every trip whose line equals `pickedLine` (both
// trimmed), in file order, so that of identical lines the last one stays;
// with `load` false the archive is read but nothing is loaded. A failure
// ends the scan silently: what was loaded stays loaded.
void loadPickedTrip(const QString& pickedLine, bool load);

} // namespace tripwindows
