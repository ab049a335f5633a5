// CardSheetDialog: what the print and preview windows of the vehicle card sheet share.

#include "vehicles/CardSheetDialog.h"

#include "platform/Look.h"
#include "platform/UiPort.h"
#include "reports/CardSheet.h"
#include "shared/PictureButton.h"
#include "storage/FieldText.h"
#include "storage/TSchedaVeicolo.h"
#include "vehicles/Autoparco.h"
#include "vehicles/Photo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

// The card is both the Qt parent and the source of the printed texts and photo. card_ may be null:
// showEvent and FormShow then skip it, and cardBox throws.
CardSheetDialog::CardSheetDialog(TfrmAutoparco* card, Output output, const QString& objectName)
    : QDialog(card),
      card_(card),
      output_(output)
{
    setObjectName(objectName);
    setWindowTitle(output == Output::Print ? QStringLiteral(" Stampa documento")
                                           : QStringLiteral(" Anteprima di stampa"));
    // Only a title hint with CustomizeWindowHint, so the title bar carries no buttons and the two
    // push buttons are the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Lets the style sheet's background rule paint the dialog itself.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::sheet(QStringLiteral("CardSheetDialog { background: @page; }"
                                             "#panFoto { background: white; border: 1px solid @fieldBorder; }")));

    imgIllustrazione
        = new PictureButton(QStringLiteral("imgIllustrazione"), QStringLiteral(":/scheda_veicolo.svg"), this);
    imgIllustrazione->setClickable(false);
    imgIllustrazione->setFixedSize(150, 200);

    auto* photoFrame = new QFrame(this);
    photoFrame->setObjectName(QStringLiteral("panFoto"));
    imgLogo = new PhotoBox(QStringLiteral("imgLogo"), photoFrame);
    // The same size as the card's photo box (308 by 173).
    imgLogo->setFixedSize(photo::kDefaultSize);
    imgLogo->setEmptyText(QStringLiteral("Nessuna foto"));
    auto* framed = new QVBoxLayout(photoFrame);
    framed->setContentsMargins(6, 6, 6, 6);
    framed->addWidget(imgLogo);

    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnStampa = new QPushButton(output == Output::Print ? QStringLiteral("Stampa") : QStringLiteral("Mostra anteprima"),
                                this);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    // No button becomes default on focus, so Enter always goes to btnStampa, which is made default
    // below.
    for (QPushButton* b : {btnAnnulla, btnStampa}) {
        b->setAutoDefault(false);
        b->setMinimumSize(130, 32);
        b->setCursor(Qt::PointingHandCursor);
    }
    btnStampa->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAnnulla);
    buttons->addWidget(btnStampa);
    auto* right = new QVBoxLayout;
    right->setSpacing(14);
    right->addWidget(photoFrame, 0, Qt::AlignHCenter);
    right->addStretch(1);
    right->addLayout(buttons);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 18, 18, 14);
    row->setSpacing(18);
    row->addWidget(imgIllustrazione, 0, Qt::AlignTop);
    row->addLayout(right);
    // Fixed to what the layout asks for, so the window cannot be resized.
    setFixedSize(sizeHint());

    connect(btnStampa, &QPushButton::clicked, this, &CardSheetDialog::btnStampaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &CardSheetDialog::btnAnnullaClick);
}

void CardSheetDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system, such as a restore from minimised, neither move the
    // window nor refresh the photo.
    if (event->spontaneous())
        return;
    if (card_) {
        // frameGeometry includes the title bar of a visible card; a hidden card has only its
        // geometry. The dialog's centre is placed on that area's centre.
        const QRect cardArea = card_->isVisible() ? card_->frameGeometry() : card_->geometry();
        move(cardArea.center() - QPoint(width() / 2, height() / 2));
    }
    FormShow();
}

void CardSheetDialog::FormShow()
{
    // The card's photo at its full resolution (shared, not copied); nothing
    // when the card shows the default picture, which is no photo of the vehicle.
    imgLogo->setPicture(card_ && card_->hasPhoto() ? card_->imgFoto->picture() : QImage());
}

QLineEdit* CardSheetDialog::cardBox(const QString& object) const
{
    // Linear search for the data field whose box name is "txt" followed by its field name. With no
    // card or no match it throws, and btnStampaClick turns that into the failure warning.
    for (int f = 0; card_ && f < SchedaVeicoloDef::DataFieldCount; ++f) {
        const auto field = static_cast<TSchedaVeicolo::Field>(f);
        if (object == QLatin1String("txt") + QLatin1String(TSchedaVeicolo::fieldName(field)))
            return card_->box(field);
    }
    throw std::invalid_argument("no card box for " + object.toStdString());
}

report::PreparedReport CardSheetDialog::prepareDocument() const
{
    report::ReportLayout sheet = cardsheet::layout();
    // Portrait is set here whatever the layout holds.
    sheet.setOrientation(QPageLayout::Portrait);
    cardsheet::setPhoto(sheet, imgLogo->picture());
    for (int i = 0; i < cardsheet::kFields; ++i)
        cardsheet::setValue(sheet, i, fieldtext::trimmed(cardBox(cardsheet::valueObject(i))->text()));
    return report::prepare(sheet);
}

QString CardSheetDialog::failureMessage() const
{
    const QString advice = QStringLiteral("\n\r\n\rSi consiglia di ridurre le dimensioni della foto.");
    // Same advice for both outputs; only the first sentence depends on print or preview.
    return output_ == Output::Print
        ? QStringLiteral("Attenzione: la stampa del documento non è andata a buon fine.") + advice
        : QStringLiteral("Attenzione: la visualizzazione dell'anteprima di stampa del documento non è andata "
                         "a buon fine.")
            + advice;
}

void CardSheetDialog::btnStampaClick()
{
    // A cancelled print dialog prints nothing and is not reported.
    try {
        const report::PreparedReport document = prepareDocument();
        // The preview's outcome is not checked; only a print that reports Failed, or any exception
        // from preparing or printing, brings the warning.
        if (output_ == Output::Preview)
            report::preview(this, document);
        else if (report::print(this, document) == PrintOutcome::Failed)
            ui::warning(this, failureMessage());
    } catch (const std::exception&) {
        ui::warning(this, failureMessage());
    }
    // The window closes after success, failure or exception alike.
    close();
}

void CardSheetDialog::btnAnnullaClick()
{
    close();
}
