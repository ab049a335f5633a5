// StampaIstruttore: the trip sheet print window (TfrmStampaIstruttore).
#pragma once

#include "reports/Report.h"

#include <QDialog>

class PictureButton;
class QPushButton;
class TfrmServizi;

// Prints the trip shown on the trip card as the one-page trip sheet, saved or not.
class TfrmStampaIstruttore : public QDialog {
    Q_OBJECT
public:
    // `parent` is the trip card whose texts are printed.
    explicit TfrmStampaIstruttore(TfrmServizi* parent);

    PictureButton* imgSpiegazione;
    QPushButton* btnAnnulla;
    QPushButton* btnStampa;

    // The sheet filled with the card's texts and the current moment, laid out.
    report::PreparedReport prepareDocument() const;

    void btnStampaClick();
    void btnAnnullaClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfrmServizi* card_;
};
