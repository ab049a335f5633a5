// PreviewDialog: the print preview window (" Anteprima di stampa").
#pragma once

#include "reports/Report.h"

#include <QDialog>
#include <QPrinter>

class QPrintPreviewWidget;
class QPushButton;

// " Anteprima di stampa": the prepared pages on screen, read-only, with print,
// zoom, fit, full screen and close as the only commands.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(const report::PreparedReport& report, QWidget* parent = nullptr);

    QPrintPreviewWidget* preview;
    QPushButton* btnStampa;
    QPushButton* btnZoomPiu;
    QPushButton* btnZoomMeno;
    QPushButton* btnAdatta;
    QPushButton* btnSchermoIntero;
    QPushButton* btnChiudi;

private:
    void paintRequested(QPrinter* printer);
    void btnStampaClick();
    void btnSchermoInteroClick();

    report::PreparedReport report_;
    QPrinter printer_;
};
