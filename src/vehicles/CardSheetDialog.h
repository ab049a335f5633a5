// CardSheetDialog: what the print and preview windows of the vehicle card sheet share.
#pragma once

#include "reports/Report.h"

#include <QDialog>

class PhotoBox;
class PictureButton;
class QLineEdit;
class QPushButton;
class TfrmAutoparco;

// The twin windows of the vehicle card sheet: filled from the vehicle card as
// it is on screen (saved or not) and its photo, the sheet is either printed
// through the print dialog or shown in the preview. TfrmStampaAutomezzo and
// TfrmAnteprimaAutomezzo are its two settings.
class CardSheetDialog : public QDialog {
    Q_OBJECT
public:
    enum class Output { Print, Preview };

    Output output() const { return output_; }

    PictureButton* imgIllustrazione; // decorative
    PhotoBox* imgLogo;               // the photo that is printed; empty when the card has none
    QPushButton* btnAnnulla;
    QPushButton* btnStampa;

    // The sheet filled with the card's trimmed texts and the picture of imgLogo
    // ("Nessuna foto" when it holds none), laid out.
    report::PreparedReport prepareDocument() const;

    void FormShow();
    void btnStampaClick();
    void btnAnnullaClick();

    // The warning shown when the sheet cannot be printed or previewed.
    QString failureMessage() const;

protected:
    // `card` is the vehicle card whose boxes and photo are printed.
    CardSheetDialog(TfrmAutoparco* card, Output output, const QString& objectName);

    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* cardBox(const QString& object) const;

    TfrmAutoparco* card_;
    Output output_;
};
