// StampaIstruttore: the trip sheet print window (TfrmStampaIstruttore).

#include "trips/StampaIstruttore.h"

#include "platform/Look.h"
#include "platform/UiPort.h"
#include "reports/TripSheet.h"
#include "shared/PictureButton.h"
#include "shared/core/Environment.h"
#include "storage/FieldText.h"
#include "trips/Servizi.h"
#include "trips/core/TripFields.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

// The parent is also kept as card_: its boxes are read when the sheet is printed, and the dialog
// is centred on it when shown.
TfrmStampaIstruttore::TfrmStampaIstruttore(TfrmServizi* parent) : QDialog(parent), card_(parent)
{
    setObjectName(QStringLiteral("TfrmStampaIstruttore"));
    setWindowTitle(QStringLiteral(" Stampa documento"));
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without the default system
    // buttons, so the window is normally left through Stampa or Annulla.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::sheet(QStringLiteral("#TfrmStampaIstruttore { background: @page; }")));

    // The picture explains it: the sheet is printed on paper with the data of the
    // card's fields; Stampa starts the print, Annulla gives up.
    imgSpiegazione = new PictureButton(QStringLiteral("imgSpiegazione"), QStringLiteral(":/stampa_banner.svg"), this);
    imgSpiegazione->setClickable(false);
    imgSpiegazione->setFixedSize(300, 200);

    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnStampa = new QPushButton(QStringLiteral("Stampa"), this);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    for (QPushButton* b : {btnAnnulla, btnStampa}) {
        // With auto-default off, a focused button does not become the default, so Enter does not
        // start a print by accident.
        b->setAutoDefault(false);
        b->setMinimumSize(110, 32);
        b->setCursor(Qt::PointingHandCursor);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAnnulla);
    buttons->addWidget(btnStampa);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 14);
    column->setSpacing(14);
    column->addWidget(imgSpiegazione, 0, Qt::AlignHCenter);
    column->addLayout(buttons);
    // The size is the layout's hint, widened to at least 340 pixels, and is then fixed so the
    // dialog cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));

    connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaIstruttore::btnStampaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmStampaIstruttore::btnAnnullaClick);
}

void TfrmStampaIstruttore::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restore, so only the
    // program's own show re-centres the dialog; with no card there is nothing to centre on.
    if (event->spontaneous() || !card_)
        return;
    // The frame geometry includes the window frame only once the card is visible, so a hidden card
    // falls back to its plain geometry.
    const QRect cardArea = card_->isVisible() ? card_->frameGeometry() : card_->geometry();
    // Example: a card area centred at (500,400) and a 340×250 dialog give a top-left corner at
    // (330,275).
    move(cardArea.center() - QPoint(width() / 2, height() / 2));
}

report::PreparedReport TfrmStampaIstruttore::prepareDocument() const
{
    using F = TSchedaViaggio::Field;
    report::ReportLayout sheet = tripsheet::layout();
    sheet.setOrientation(QPageLayout::Portrait);

    // The card's current box texts are read, trimmed, so edits that have not been saved are
    // printed too.
    const auto cardText = [this](F field) { return fieldtext::trimmed(card_->box(field)->text()); };
    const F plainRows[]
        = {F::DataPartenza, F::OraPartenza, F::DataRientro, F::OraRientro,    F::Luogo,     F::Itinerario,     F::Scopo,
           F::Veicolo,      F::Targa,       F::Conduttore,  F::Supplementare, F::Persone,   F::TotViaggiatori, F::Merce,
           F::LitriTot,     F::ImportoTot,  F::KmPartenza,  F::KmRientro,     F::KmPercorsi};
    // Each field fills the text object named "txt" plus the field name, for example txtLuogo.
    for (F field : plainRows)
        sheet.text(QStringLiteral("txt") + QLatin1String(TSchedaViaggio::fieldName(field))).setText(cardText(field));
    for (int row = 0; row < servizi::kRefuellingRows; ++row) {
        const auto column = [&](int c) { return cardText(servizi::refuellingField(row, c)); };
        // Row 0 maps to "txtRifornimento01": the number is one-based and padded to two digits with
        // zeros.
        sheet.text(QStringLiteral("txtRifornimento%1").arg(row + 1, 2, 10, QLatin1Char('0')))
            .setText(tripsheet::refuellingLine(column(0), column(1), column(2), column(3), column(4)));
    }
    sheet.text(QStringLiteral("txtCalce")).setText(tripsheet::footerText(env::now()));
    return report::prepare(sheet);
}

void TfrmStampaIstruttore::btnStampaClick()
{
    // A cancelled print dialog prints nothing and is not reported.
    try {
        // A std::exception thrown while preparing or printing gets the same warning as a Failed
        // outcome.
        if (report::print(this, prepareDocument()) == PrintOutcome::Failed)
            ui::warning(this, report::printFailedMessage());
    } catch (const std::exception&) {
        ui::warning(this, report::printFailedMessage());
    }
    // The dialog closes after success, failure and cancel alike.
    close();
}

void TfrmStampaIstruttore::btnAnnullaClick()
{
    close();
}
