// Rinnovo: the renewal of one deadline of one vehicle (TfrmRinnovo), opened from a deadline list.

#include "deadlines/Rinnovo.h"

#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/Calendario.h"
#include "shared/CardFields.h"
#include "shared/FieldStyle.h"
#include "shared/core/CardRules.h"
#include "shared/core/Dates.h"
#include "shared/core/Environment.h"
#include "storage/FieldText.h"
#include "storage/TSchedaVeicolo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using V = TSchedaVeicolo;

namespace {
// The options passed to cardrules::dateBoxKey for every key press in the date box.
constexpr cardrules::DateBoxKeys kDateKeys{true, true};
} // namespace

// lblKm starts null and is created only when `km` is given; byKm_ records the same choice for
// btnConfermaClick.
TfrmRinnovo::TfrmRinnovo(QWidget* parent, DeadlineKind kind, const QByteArray& record, const QDate& proposed,
                         std::optional<KmRenewal> km)
    : QDialog(parent),
      lblKm(nullptr),
      byKm_(km.has_value())
{
    const DeadlineInfo& info = deadlineInfo(kind);
    setObjectName(QStringLiteral("TfrmRinnovo"));
    setWindowTitle(QStringLiteral(" Rinnovo della scadenza"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::sheet(QStringLiteral("#TfrmRinnovo { background: @page; }"
                                             "QLabel#lblVeicolo { color: @title; }"
                                             "QLabel#lblAttuale, QLabel#lblNuova, QLabel#lblKm { color: @text; }")));

    // The record bytes are decoded once; text() then returns any field trimmed.
    const V vehicle = V::decode(record.constData());
    const auto text = [&](V::Field f) { return fieldtext::trimmed(vehicle[f]); };
    // Trimming the joined text leaves no stray space when make or model is blank: "Fiat" and ""
    // give "Fiat".
    const QString makeModel = (text(V::Marca) + u' ' + text(V::Modello)).trimmed();

    lblVeicolo = new QLabel(QStringLiteral("%1 di %2, targa %3").arg(info.name, makeModel, text(V::Targa)), this);
    lblVeicolo->setObjectName(QStringLiteral("lblVeicolo"));
    lblVeicolo->setFont(look::verdana(12, true));

    const QString current = text(info.field);
    // A blank current deadline shows "nessuna data". Otherwise the date is followed by its
    // standing against today in parentheses.
    const QString standing = current.isEmpty() ? QStringLiteral("nessuna data")
                                               : current + QStringLiteral(" (")
            + standingText(deadlineStanding(current, env::today()), kind) + QLatin1Char(')');
    lblAttuale = new QLabel(QStringLiteral("Scadenza attuale: %1").arg(standing), this);
    lblAttuale->setObjectName(QStringLiteral("lblAttuale"));
    lblAttuale->setFont(look::verdana(10, true));

    lblNuova = new QLabel(QStringLiteral("Nuova scadenza:"), this);
    lblNuova->setObjectName(QStringLiteral("lblNuova"));
    lblNuova->setFont(look::verdana(10, true));

    if (km) {
        lblKm = new QLabel(QStringLiteral("Km all'ultimo tagliando: %1, diventano %2 (lettura attuale)")
                               .arg(kmText(km->lastService), kmText(km->reading)),
                           this);
        lblKm->setObjectName(QStringLiteral("lblKm"));
        lblKm->setFont(look::verdana(10, true));
    }

    // An invalid proposed date leaves the box empty.
    txtNuovaScadenza = new QLineEdit(proposed.isValid() ? formatDate(proposed) : QString(), this);
    txtNuovaScadenza->setObjectName(QStringLiteral("txtNuovaScadenza"));
    // Read-only because eventFilter does all the editing: digits through typeDateDigit, clearing,
    // the calendar and Enter.
    txtNuovaScadenza->setReadOnly(true);
    txtNuovaScadenza->setFont(cardFieldFont());
    txtNuovaScadenza->setFixedWidth(150);
    txtNuovaScadenza->setToolTip(QStringLiteral("Digitare la data (gg/mm/aaaa) o premere un tasto per il calendario"));
    styleField(txtNuovaScadenza, FieldTint::White);
    txtNuovaScadenza->installEventFilter(this);
    lblNuova->setBuddy(txtNuovaScadenza);

    btnApriCalendario = new QPushButton(this);
    btnApriCalendario->setObjectName(QStringLiteral("btnApriCalendario"));
    btnApriCalendario->setIcon(QIcon(QStringLiteral(":/calendario.svg")));
    btnApriCalendario->setText(QStringLiteral("Calendario"));
    btnApriCalendario->setAutoDefault(false);
    btnApriCalendario->setCursor(Qt::PointingHandCursor);

    btnConferma = new QPushButton(QStringLiteral("Conferma"), this);
    btnConferma->setObjectName(QStringLiteral("btnConferma"));
    // Conferma is the only default button; Cancel and the calendar button have autoDefault off, so
    // Enter outside the date box confirms.
    btnConferma->setDefault(true);
    btnConferma->setMinimumWidth(110);
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnAnnulla->setAutoDefault(false);
    btnAnnulla->setMinimumWidth(110);

    auto* date = new QHBoxLayout;
    date->setSpacing(8);
    date->addWidget(lblNuova);
    date->addWidget(txtNuovaScadenza);
    date->addWidget(btnApriCalendario);
    date->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAnnulla);
    buttons->addWidget(btnConferma);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(10);
    column->addWidget(lblVeicolo);
    column->addWidget(lblAttuale);
    if (lblKm)
        column->addWidget(lblKm);
    column->addSpacing(6);
    column->addLayout(date);
    column->addSpacing(6);
    column->addLayout(buttons);
    // The dialog takes the size of its contents and cannot be resized; the optional lblKm row
    // changes that size.
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnConferma, &QPushButton::clicked, this, &TfrmRinnovo::btnConfermaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmRinnovo::btnAnnullaClick);
    connect(btnApriCalendario, &QPushButton::clicked, this, &TfrmRinnovo::btnApriCalendarioClick);
    setTabOrder(txtNuovaScadenza, btnApriCalendario);
    setTabOrder(btnApriCalendario, btnAnnulla);
    setTabOrder(btnAnnulla, btnConferma);
    txtNuovaScadenza->setFocus(Qt::OtherFocusReason);
}

// A blank box is accepted only for a service by kilometres, and then leaves date_ invalid. Any
// other blank box, or text that either parseDate or isAcceptedDate rejects, warns and returns the
// focus to the box. date_ is set only just before accept.
void TfrmRinnovo::btnConfermaClick()
{
    const QString typed = txtNuovaScadenza->text().trimmed();
    if (typed.isEmpty() && byKm_) { // the kilometres alone
        date_ = {};
        accept();
        return;
    }
    if (typed.isEmpty()) {
        ui::warning(this, QStringLiteral("Indicare la nuova data di scadenza."));
        txtNuovaScadenza->setFocus(Qt::OtherFocusReason);
        return;
    }
    bool ok = false;
    const QDate date = parseDate(typed, ok);
    if (!ok || !isAcceptedDate(typed)) {
        ui::warning(this,
                    QStringLiteral("La data indicata non è valida: indicare la nuova scadenza nella forma "
                                   "gg/mm/aaaa."));
        txtNuovaScadenza->setFocus(Qt::OtherFocusReason);
        return;
    }
    date_ = date;
    accept();
}

void TfrmRinnovo::btnAnnullaClick()
{
    reject();
}

void TfrmRinnovo::btnApriCalendarioClick()
{
    // The focus goes back to the box after the calendar, so typing and Enter keep working there.
    openCalendarFor(this, txtNuovaScadenza);
    txtNuovaScadenza->setFocus(Qt::OtherFocusReason);
}

bool TfrmRinnovo::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the date box are handled here; every other event goes to the base
    // filter.
    if (watched == txtNuovaScadenza && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (cardrules::dateBoxKey(key->key(), kDateKeys)) {
        // Each verdict other than Pass consumes the key by returning true, so the read-only box
        // never sees it.
        case cardrules::DateKeyVerdict::Pass: return QDialog::eventFilter(watched, event);
        case cardrules::DateKeyVerdict::Clear: txtNuovaScadenza->clear(); return true;
        // Enter confirms directly, since the box is the dialog's only field.
        case cardrules::DateKeyVerdict::NextField: btnConfermaClick(); return true;
        case cardrules::DateKeyVerdict::Digit: typeDateDigit(txtNuovaScadenza, key->key()); return true;
        case cardrules::DateKeyVerdict::Calendar: btnApriCalendarioClick(); return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRinnovo::keyPressEvent(QKeyEvent* event)
{
    // Cancel (Escape) rejects the dialog; other keys get the default handling.
    if (event->matches(QKeySequence::Cancel)) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
