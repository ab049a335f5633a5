// Rinnovo: the renewal of one deadline of one vehicle (TfrmRinnovo), opened from a deadline list.
#pragma once

#include "deadlines/core/DeadlineRules.h"
#include "deadlines/core/Renewal.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Shows the vehicle and its current deadline and proposes the next date in a
// date box that works as the vehicle card's: digits are typed in the form
// gg/mm/aaaa, Backspace or Delete empty it, Enter confirms, any other key (or
// the calendar button) opens the calendar. Conferma checks the date and
// closes the window accepted; the caller stores it. A tagliando serviced by
// kilometres also shows the reading at the last service and the current
// reading that takes its place (lblKm); its date may then be left blank.
class TfrmRinnovo : public QDialog {
    Q_OBJECT
public:
    // `record`: the vehicle record as read; `proposed`: the date the box starts with.
    TfrmRinnovo(QWidget* parent, DeadlineKind kind, const QByteArray& record, const QDate& proposed,
                std::optional<KmRenewal> km = std::nullopt);

    QLabel* lblVeicolo;
    QLabel* lblAttuale;
    QLabel* lblNuova;
    QLabel* lblKm; // null unless the service goes by kilometres
    QLineEdit* txtNuovaScadenza;
    QPushButton* btnApriCalendario;
    QPushButton* btnConferma;
    QPushButton* btnAnnulla;

    // The date confirmed (valid once the window closed accepted; invalid when
    // left blank for a service by kilometres).
    QDate date() const { return date_; }

    void btnConfermaClick();
    void btnAnnullaClick();
    void btnApriCalendarioClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QDate date_;
    bool byKm_ = false;
};
