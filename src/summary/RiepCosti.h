// RiepCosti: the fuel and distance summary result window (TfrmRiepCosti).
#pragma once

#include "shared/RecordList.h"
#include "storage/ArchiveError.h"
#include "summary/core/SummaryMonths.h"
#include "summary/core/SummaryRules.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class PictureButton;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmMenuRiepCosti;

// The fuel and distance summary: the trips of the register that departed in
// the interval of the request window and match its plate and destination,
// one line each, with the total litres, kilometres and fuel cost, the average
// consumption and the fuel cost per km. The lines can be searched and printed.
class TfrmRiepCosti : public QDialog {
    Q_OBJECT
public:
    // `request` is the window whose filters and dates the summary reads.
    explicit TfrmRiepCosti(TfrmMenuRiepCosti* request);

    // Reads the trip register for the request's input and fills the list and
    // the totals. Called before the window is shown: an archive failure is
    // returned and the window is not to be shown.
    ArchiveError buildSummary();

    RecordList* lstRecords;
    QLabel* lblTipologia;
    QLabel* titTipologia; // the plate filter used, or "- - -"
    QLabel* infIntervallo;
    QLabel* lblIntervallo;
    QLabel* infLitriTot;
    QLabel* lblLitriTot;
    QLabel* infKmPercorsi;
    QLabel* lblKmPercorsi;
    QLabel* infTotCosti;
    QLabel* lblTotCosti;
    QLabel* infConsumoMedio;
    QLabel* lblConsumoMedio; // litres per 100 km
    QLabel* infCostoKm;
    QLabel* lblCostoKm; // fuel cost per km
    QLabel* lblMedie;   // how many trips the two averages count, when not all of them
    QLineEdit* txtTrova;
    QPushButton* btnTrova;
    QLabel* lblRigo01;
    QLabel* lblRigo02;
    QPushButton* cmdGrafici;
    QPushButton* btnStampa;
    QPushButton* btnEsci;
    PictureButton* imgGuida;
    QLabel* lblConta; // hidden: how many filters a trip had to match

    void FormShow();
    void FormClose();
    // F5: the summary built again from the register as it is now, the
    // selection kept on the same trip when it is still listed.
    void rebuildSummary();
    void btnEsciClick();
    void btnTrovaClick();
    void btnStampaClick();
    // The charts of the trips the summary counted.
    void cmdGraficiClick();
    void imgGuidaClick();

    // What the print holds: its title, and the lines followed by the closing lines.
    QString printTitle() const;
    QStringList printedLines() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildTotals();
    // Tells the user about the trips left out, once the list shows.
    void warnUnreadable();

    TfrmMenuRiepCosti* request_;
    ListFinder finder_;
    int unreadable_ = 0;
    QList<UnreadableTrip> unreadableTrips_; // the first of them, named in the warning
    FleetFigures figures_;                  // the listed trips by month and plate, for the charts
};
