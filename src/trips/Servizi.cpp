// Servizi: the trip card (TfrmServizi), working area 3.

#include "trips/Servizi.h"

#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/AccessibleNames.h"
#include "shared/AllegaCartella.h"
#include "shared/Calendario.h"
#include "shared/CardFields.h"
#include "shared/FieldStyle.h"
#include "shared/Guida.h"
#include "shared/Istruzioni.h"
#include "shared/PictureButton.h"
#include "shared/StatusHints.h"
#include "shared/core/Amounts.h"
#include "shared/core/Dates.h"
#include "shared/core/Environment.h"
#include "shared/core/Settings.h"
#include "storage/FieldText.h"
#include "storage/TSchedaVeicolo.h"
#include "transfer/Importa.h"
#include "trips/ExpServizi.h"
#include "trips/InCorso.h"
#include "trips/StampaIstruttore.h"
#include "trips/TrovaServizi.h"
#include "trips/core/TripChecks.h"
#include "trips/core/TripFields.h"
#include "trips/core/TripReadings.h"
#include "trips/core/TripRules.h"
#include "vehicles/TrovaAutomezzi.h"
#include "vehicles/core/ServiceKm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>

using namespace servizi;

namespace {

// The two stored texts of the in-progress flag. cardRecord always writes one of them; loadStored
// leaves the check box as it was for any other stored text.
const QString kInCorsoYes = QStringLiteral("Sì");
const QString kInCorsoNo = QStringLiteral("No");

// The date boxes: only focus moves and modifiers pass; Enter asks the calendar too.
constexpr cardrules::DateBoxKeys kDateKeys{false, false};

// Required on saving, in the order they are checked.
const RequiredBox<TfrmServizi> kRequired[] = {
    {&TfrmServizi::txtDataPartenza, "Attenzione: per salvare la scheda è necessario indicare la data di partenza."},
    {&TfrmServizi::txtVeicolo,
     "Attenzione: per salvare la scheda è necessario indicare la marca e il modello di veicolo."},
    {&TfrmServizi::txtLuogo, "Attenzione: per salvare la scheda è necessario indicare il luogo di destinazione."},
    {&TfrmServizi::txtTarga, "Attenzione: per salvare la scheda è necessario indicare la targa del veicolo."},
};

// The box's text as a typed `text` would leave it, replacing the selection.
QString textAfterTyping(const QLineEdit* box, const QString& text)
{
    // Starts from the text that typing would keep and inserts the typed text at the selection
    // start, or at the cursor when nothing is selected: "12" with the cursor at the end and "5"
    // typed gives "125".
    QString after = textKeptByTyping(box);
    return after.insert(box->hasSelectedText() ? box->selectionStart() : box->cursorPosition(), text);
}

bool isEnter(int key)
{
    // Accepts both the main Return key and the keypad Enter.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The date and time boxes as the warnings name them ("Data rientro", "Ora del 2° rifornimento").
QString boxCaption(F f)
{
    // Only the four departure and return boxes have fixed captions; any other box reaching the
    // code below is taken as a refuelling date or time box.
    switch (f) {
    case F::DataPartenza: return QStringLiteral("Data partenza");
    case F::OraPartenza: return QStringLiteral("Ora partenza");
    case F::DataRientro: return QStringLiteral("Data rientro");
    case F::OraRientro: return QStringLiteral("Ora rientro");
    default: break;
    }
    // refuellingRow counts from 0, so row 1 becomes "Ora del 2° rifornimento" for a time box.
    const QString row = QString::number(refuellingRow(f) + 1);
    return boxKind(f) == BoxKind::Date ? QStringLiteral("Data del %1° rifornimento").arg(row)
                                       : QStringLiteral("Ora del %1° rifornimento").arg(row);
}

// The date and time boxes, checked when left and before a save.
std::optional<BoxForm> boxForm(F f)
{
    // Only date and time boxes get a form; every other kind returns nullopt and gets no format
    // check, neither when left nor on saving.
    switch (boxKind(f)) {
    case BoxKind::Date: return BoxForm::Date;
    case BoxKind::Time: return BoxForm::Time;
    default: return std::nullopt;
    }
}

} // namespace

// The archive reports failures as errors, and a move with nowhere to go does nothing. changes_
// compares the current cardState against the last settled snapshot.
TfrmServizi::TfrmServizi(QWidget* parent)
    : WorkingWindow(QStringLiteral("TfrmServizi"), QStringLiteral(" Rotamondo - Registro Viaggi"), parent),
      hints_(new StatusHints(this)),
      archive_(this, QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length, MessageKind::Error,
               CardArchive::NowhereMove::DoesNothing),
      changes_([this] { return cardState(); })
{
    // The controls must exist before handlers are connected; settling last makes the initial texts
    // count as unchanged.
    buildControls();
    connectHandlers();
    changes_.settle();
}

void TfrmServizi::connectHandlers()
{
    // The picture commands are connected where they are made (their table holds the handlers).
    connect(btnCalcolaRif, &QPushButton::clicked, this, &TfrmServizi::btnCalcolaRifClick);
    // Both calculations can also run from saveCard, which writes the same boxes.
    connect(btnCalcolaKm, &QPushButton::clicked, this, &TfrmServizi::btnCalcolaKmClick);
    // Every edit of the plate goes through keepPlateForm, so pasted text is reshaped too, not only
    // typed text.
    connect(txtTarga, &QLineEdit::textChanged, this, &TfrmServizi::txtTargaChange);
}

// A box's index in boxes_ is taken as its F value, so boxes_ must be kept in field order.
bool TfrmServizi::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Only the line edits held in boxes_ get the key rules; any other watched object falls
        // through to the base filter.
        if (auto* field = qobject_cast<QLineEdit*>(watched)) {
            const auto it = std::find(boxes_.begin(), boxes_.end(), field);
            if (it != boxes_.end())
                return boxKeyPress(field, static_cast<F>(it - boxes_.begin()), static_cast<QKeyEvent*>(event));
        }
        break;
    case QEvent::FocusOut: {
        // Leaving the field for another control of the card; switching windows is not leaving it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const auto it = std::find(boxes_.begin(), boxes_.end(), watched);
        // Focus lost to another window or to a popup, such as the calendar, does not run the
        // leaving rules.
        if (it != boxes_.end() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            boxLeft(static_cast<F>(it - boxes_.begin()));
        break;
    }
    case QEvent::MouseButtonRelease:
        // A left click on the info title opens the instructions and is consumed.
        if (watched == titInfo && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            icoInfoClick();
            return true;
        }
        break;
    default: break;
    }
    // Events not consumed above go on to WorkingWindow.
    return WorkingWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Key and leaving rules of the boxes

bool TfrmServizi::boxKeyPress(QLineEdit* field, F f, const QKeyEvent* key)
{
    // Returns true when the key is consumed and false when the box should handle it itself.
    const BoxKind kind = boxKind(f);
    if (kind == BoxKind::Date) {
        // kDateKeys gives only focus moves and modifiers a pass; Clear empties the box and a digit
        // is typed by the date rule.
        switch (cardrules::dateBoxKey(key->key(), kDateKeys)) {
        case cardrules::DateKeyVerdict::Pass: return false;
        case cardrules::DateKeyVerdict::Clear: field->clear(); return true;
        case cardrules::DateKeyVerdict::Digit: typeDateDigit(field, key->key()); return true;
        case cardrules::DateKeyVerdict::NextField: // Enter asks the calendar here: not given by kDateKeys
        case cardrules::DateKeyVerdict::Calendar: break;
        }
        // Both NextField and Calendar reach this point, so Enter in a date box opens the calendar
        // for that box.
        openCalendar(this, calendarTag(f));
        return true;
    }
    // Enter in the plate box moves on to the driver; every other key is handled by the box.
    if (kind == BoxKind::Plate) {
        if (isEnter(key->key())) {
            txtConduttore->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    }
    // Boxes other than whole numbers and amounts take any key.
    if (kind != BoxKind::Whole && kind != BoxKind::Amount)
        return false;

    // An amount is judged against the text typing keeps, a litre value against the whole text it
    // would become, and other whole numbers by the key alone.
    const KeyVerdict verdict = kind == BoxKind::Amount ? amountKey(key->key(), key->text(), textKeptByTyping(field))
        : isLitreBox(f) ? litreKey(key->key(), key->text(), textAfterTyping(field, key->text()))
                        : wholeNumberKey(key->key(), key->text());
    switch (verdict) {
    case KeyVerdict::Pass: return false;
    case KeyVerdict::Swallow: return true;
    case KeyVerdict::NextField:
        // The last amount row moves to the refuelling button and the return reading to the km
        // button; every other box moves to the next field in F order.
        if (f == F::Importo05)
            btnCalcolaRif->setFocus(Qt::TabFocusReason);
        else if (f == F::KmRientro)
            btnCalcolaKm->setFocus(Qt::TabFocusReason);
        else // litres to amount, amount to the next row's date, km, travellers to goods
            box(static_cast<F>(f + 1))->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

// Amounts are normalised and whole numbers rewritten when left; date and time boxes are checked,
// and their warning names the box by boxCaption.
void TfrmServizi::boxLeft(F f)
{
    QLineEdit* field = box(f);
    if (boxKind(f) == BoxKind::Amount)
        field->setText(normalizeTypedAmount(field->text(), 4));
    else if (boxKind(f) == BoxKind::Whole)
        field->setText(isLitreBox(f) ? leftLitres(field->text()) : blankRule(field->text()));
    else if (const std::optional<BoxForm> form = boxForm(f))
        checkWhenLeft(this, field, *form, boxCaption(f));
}

void TfrmServizi::txtTargaChange()
{
    // Runs on every change of the plate text, typed or set by code.
    keepPlateForm(txtTarga);
}

// ---------------------------------------------------------------------------
// The card on screen

QLineEdit* TfrmServizi::box(F field) const
{
    // at() throws for an F beyond boxes_, such as the flag or an attachment field, which have no
    // box.
    return boxes_.at(static_cast<std::size_t>(field));
}

void TfrmServizi::loadRecord(const TSchedaViaggio& record, int position)
{
    // Goes through the encoded bytes so that both load paths set loaded_ the same way.
    loadStored(record.encode(), position);
}

void TfrmServizi::loadStored(const QByteArray& stored, int position)
{
    // loaded_ keeps the exact bytes as stored; saveCard compares it with the archive to name the
    // fields changed since loading.
    const TSchedaViaggio record = TSchedaViaggio::decode(stored);
    loaded_ = stored;
    // The first TextFieldCount fields map one to one onto boxes_; texts are trimmed, so the boxes
    // show no padding.
    for (int i = 0; i < TSchedaViaggio::TextFieldCount; ++i) {
        boxes_[static_cast<std::size_t>(i)]->setText(fieldtext::trimmed(record[static_cast<F>(i)]));
        boxes_[static_cast<std::size_t>(i)]->setCursorPosition(0); // a long text shows from its beginning
    }
    const QString inCorso = fieldtext::trimmed(record[F::InCorso]);
    if (inCorso == kInCorsoYes)
        chkInCorso->setChecked(true);
    else if (inCorso == kInCorsoNo)
        chkInCorso->setChecked(false);
    // The six attachment labels take fields File01 onward, in order.
    for (int i = 0; i < 6; ++i)
        attachments_[static_cast<std::size_t>(i)]->setText(fieldtext::trimmed(record[static_cast<F>(F::File01 + i)]));
    lblPosizione->setText(QString::number(position));
    // The loaded card becomes the unchanged state, so leaving it asks nothing until it is edited.
    changes_.settle();
}

QByteArray TfrmServizi::cardState() const
{
    // The position is part of the snapshot, so a card that keeps its fields but loses its
    // position, as a duplicate does, counts as changed.
    return cardRecord().encode() + '\n' + fieldtext::trimmed(lblPosizione->text()).toLatin1();
}

bool TfrmServizi::mayLeaveCard()
{
    // changes_ decides whether to ask; the answer may save through saveCard, and false keeps the
    // card on screen.
    return changes_.mayLeave(this, [this] { return saveCard(); });
}

void TfrmServizi::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open with the card as typed.
    if (!mayLeaveCard()) {
        event->ignore();
        return;
    }
    WorkingWindow::closeEvent(event);
}

TSchedaViaggio TfrmServizi::cardRecord() const
{
    // Box texts go in as typed, untrimmed; the flag is always written as Sì or No.
    TSchedaViaggio record;
    for (int i = 0; i < TSchedaViaggio::TextFieldCount; ++i)
        record[static_cast<F>(i)] = boxes_[static_cast<std::size_t>(i)]->text();
    record[F::InCorso] = chkInCorso->isChecked() ? kInCorsoYes : kInCorsoNo;
    for (int i = 0; i < 6; ++i)
        record[static_cast<F>(F::File01 + i)] = attachments_[static_cast<std::size_t>(i)]->text();
    return record;
}

void TfrmServizi::showEvent(QShowEvent* event)
{
    WorkingWindow::showEvent(event);
    // Only a show started by the program starts a new card; restoring a minimised window keeps the
    // card on screen.
    if (!event->spontaneous())
        FormShow();
}

void TfrmServizi::FormShow()
{
    newCard();
}

void TfrmServizi::cmdNuovoClick()
{
    if (mayLeaveCard())
        newCard();
}

void TfrmServizi::newCard()
{
    // Each box gets its initial text, then departure date and time are overwritten with the
    // present moment.
    for (int i = 0; i < TSchedaViaggio::TextFieldCount; ++i)
        boxes_[static_cast<std::size_t>(i)]->setText(initialText(static_cast<F>(i)));
    txtDataPartenza->setText(formatDate(env::today()));
    txtOraPartenza->setText(formatTime(env::currentTime()));
    for (QLabel* label : attachments_)
        label->clear();
    chkInCorso->setChecked(false);
    lblPosizione->clear();
    loaded_.clear();
    // Focus goes to the return date, the first box usually filled in.
    txtDataRientro->setFocus(Qt::OtherFocusReason);
    // The fresh card is the unchanged state, so leaving it at once asks nothing.
    changes_.settle();
}

void TfrmServizi::cmdDuplicaClick()
{
    // A card with no position has never been stored and cannot be duplicated.
    if (fieldtext::trimmed(lblPosizione->text()).isEmpty()) {
        ui::warning(this,
                    QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che "
                                   "questa è stata inserita in archivio."));
        return;
    }
    // No keeps what was typed in the copy; the stored card stays as it was.
    if (!mayLeaveCard())
        return;
    // The copy keeps every field except departure date and time, the attachments and the position.
    // With loaded_ emptied, the next save inserts it as a new card, and changes_ is not settled,
    // so the copy counts as unsaved until Salva.
    txtDataPartenza->setText(formatDate(env::today()));
    txtOraPartenza->setText(formatTime(env::currentTime()));
    for (QLabel* label : attachments_)
        label->clear();
    lblPosizione->clear();
    loaded_.clear();
    txtDataRientro->setFocus(Qt::OtherFocusReason);
    ui::information(this,
                    QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                                   "Al termine premere Salva per inserire la scheda in archivio."));
}

void TfrmServizi::cmdSalvaClick()
{
    saveCard();
}

bool TfrmServizi::saveCard()
{
    // Taking focus off the boxes first runs the leaving rules of the box being typed in, so its
    // text is normalised before anything is read.
    btnFocus->setFocus(Qt::OtherFocusReason);
    // A number that cannot be read, or a total the record cannot hold, stops the save.
    if (!calculateRefuellingTotals() || !calculateDistanceDriven())
        return false;
    // Fields are checked in kRequired order, and the first empty one stops the save.
    if (!requireFilled(this, kRequired))
        return false;
    // Each date and time box is checked in field order; the first bad one stops the save.
    for (int i = 0; i < TSchedaViaggio::TextFieldCount; ++i) {
        const F f = static_cast<F>(i);
        if (const std::optional<BoxForm> form = boxForm(f); form && !checkFormBox(this, box(f), *form, boxCaption(f)))
            return false;
    }
    // The returned field names the box that puts the return before the departure, and focus goes
    // there.
    if (const std::optional<F> wrong = returnBeforeDeparture(txtDataPartenza->text(), txtOraPartenza->text(),
                                                             txtDataRientro->text(), txtOraRientro->text())) {
        ui::warning(this, returnBeforeDepartureText(*wrong));
        box(*wrong)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A mistyped reading makes a trip round the world: asked before it is stored.
    if (const int maxKm = settings::maxTripKm(); beyondTripBound(txtKmPercorsi->text(), maxKm)
        && !ui::confirm(this, longTripQuestion(txtKmPercorsi->text(), maxKm))) {
        // Selecting the return reading lets the user retype it at once.
        txtKmRientro->setFocus(Qt::OtherFocusReason);
        txtKmRientro->selectAll();
        return false;
    }
    // Checked last because it scans the archive for earlier trips.
    if (!departureReadingAccepted())
        return false;

    // An empty position means a new card; the same test picks the message below.
    const QString stored = fieldtext::trimmed(lblPosizione->text());
    const QByteArray bytes = cardRecord().encode();
    // archive_.save gets the position, the new bytes and the bytes as loaded. The first callback
    // names the fields that differ between the loaded bytes and a given current record; the second
    // puts a given record and position on the card. nullopt stops the save.
    const std::optional<int> position = archive_.save(
        stored, bytes, loaded_,
        [this](const QByteArray& current) {
            return changedFieldCaptions<TSchedaViaggio>(
                loaded_, current, [this](int field) { return fieldCaption(static_cast<F>(field)); });
        },
        [this](const QByteArray& current, int at) { loadStored(current, at); });
    if (!position)
        return false;
    // The stored bytes become the loaded ones and the unchanged state.
    lblPosizione->setText(QString::number(*position));
    loaded_ = bytes;
    changes_.settle();
    ui::information(
        this,
        stored.isEmpty()
            ? QStringLiteral("La scheda corrente è stata inserita in archivio.")
            : QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    return true;
}

QString TfrmServizi::fieldCaption(F field) const
{
    // Captions are tried in this order: attachments, the flag, date and time boxes, refuelling
    // columns, totals and readings, a buddy label, then the record's own field name.
    if (field >= F::File01)
        return cardrules::attachmentCaption(field - F::File01);
    if (field == F::InCorso)
        return accessible::spokenCaption(chkInCorso->text());
    if (boxForm(field))
        return boxCaption(field);
    if (const int row = refuellingRow(field); row >= 0) {
        // The column comes from the offset within the refuelling fields: with five columns, offset
        // 8 gives 8 % 5 = 3, "Litri", and the row from refuellingRow.
        static const char* const kColumns[kRefuellingColumns] = {"Data", "Ora", "Stazione", "Litri", "Importo"};
        return QStringLiteral("%1 del %2° rifornimento")
            .arg(QLatin1String(kColumns[(field - kFirstRefuelling) % kRefuellingColumns]))
            .arg(row + 1);
    }
    switch (field) {
    case F::LitriTot: return QStringLiteral("Tot. litri");
    case F::ImportoTot: return QStringLiteral("Importo totale");
    case F::KmPartenza: return QStringLiteral("Km alla partenza");
    case F::KmRientro: return QStringLiteral("Km al rientro");
    case F::KmPercorsi: return QStringLiteral("Km percorsi");
    default: break;
    }
    // The trip and people boxes carry their caption as a label that names them.
    const QLineEdit* edit = box(field);
    // Searches every child label for the one whose buddy is this box.
    for (const QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == edit)
            return accessible::spokenCaption(label->text());
    return QLatin1String(TSchedaViaggio::fieldName(field));
}

// ---------------------------------------------------------------------------
// Navigation

void TfrmServizi::navigate(cardrules::CardMove move)
{
    // The move asks mayLeaveCard first; nullopt, whether refused or nowhere to go, leaves the card
    // as it is.
    if (const std::optional<CardArchive::Stored> shown
        = archive_.move(move, lblPosizione, [this] { return mayLeaveCard(); }))
        loadStored(shown->bytes, shown->position);
}

void TfrmServizi::cmdPrimoClick()
{
    navigate(cardrules::CardMove::First);
}

void TfrmServizi::cmdIndietroClick()
{
    navigate(cardrules::CardMove::Previous);
}

void TfrmServizi::cmdAvantiClick()
{
    navigate(cardrules::CardMove::Next);
}

void TfrmServizi::cmdUltimoClick()
{
    navigate(cardrules::CardMove::Last);
}

// ---------------------------------------------------------------------------
// Calculations

void TfrmServizi::btnCalcolaRifClick()
{
    // The result is ignored; a problem has already been shown and focused.
    calculateRefuellingTotals();
}

void TfrmServizi::btnCalcolaKmClick()
{
    calculateDistanceDriven();
}

bool TfrmServizi::calculateRefuellingTotals()
{
    // Litres are column 3 and amounts column 4 of each refuelling row; the totals are passed in
    // too.
    RefuellingTexts fields;
    for (int r = 0; r < kRefuellingRows; ++r) {
        fields.litri[static_cast<std::size_t>(r)] = box(refuellingField(r, 3))->text();
        fields.importi[static_cast<std::size_t>(r)] = box(refuellingField(r, 4))->text();
    }
    fields.litriTot = txtLitriTot->text();
    fields.importoTot = txtImportoTot->text();
    const RefuellingTexts result = calculateRefuelling(fields);
    // The rewritten texts are put back even when there is a problem, then the problem is reported.
    for (int r = 0; r < kRefuellingRows; ++r) {
        box(refuellingField(r, 3))->setText(result.litri[static_cast<std::size_t>(r)]);
        box(refuellingField(r, 4))->setText(result.importi[static_cast<std::size_t>(r)]);
    }
    txtLitriTot->setText(result.litriTot);
    txtImportoTot->setText(result.importoTot);
    // True when there is no problem.
    return !reportProblem(result.problem);
}

bool TfrmServizi::calculateDistanceDriven()
{
    // Departure, return and distance go in together and come back rewritten.
    const DistanceTexts result = calculateDistance(txtKmPartenza->text(), txtKmRientro->text(), txtKmPercorsi->text());
    txtKmPartenza->setText(result.kmPartenza);
    txtKmRientro->setText(result.kmRientro);
    txtKmPercorsi->setText(result.kmPercorsi);
    return !reportProblem(result.problem);
}

bool TfrmServizi::reportProblem(const TripProblem& problem)
{
    // Returns false when there is nothing to report, so callers read true as "stopped".
    if (!problem)
        return false;
    ui::warning(this, tripProblemText(problem));
    // A total is read-only: the user corrects the boxes it is made of.
    F field = problem.field;
    // Totals and the distance are read-only, so focus goes to the first box they come from.
    if (field == F::LitriTot)
        field = F::Litri01;
    else if (field == F::ImportoTot)
        field = F::Importo01;
    else if (field == F::KmPercorsi)
        field = F::KmRientro;
    box(field)->setFocus(Qt::OtherFocusReason);
    box(field)->selectAll();
    return true;
}

// ---------------------------------------------------------------------------
// The windows opened from the card

void TfrmServizi::cmdTrovaClick()
{
    // The search window is told it was opened from the trips.
    TfrmTrovaServizi search(this);
    search.lblMemory->setText(QStringLiteral("servizi"));
    ui::runModal(search);
}

void TfrmServizi::cmdFileClick()
{
    AttachmentTexts texts;
    // Labels n and 3+n go to slots 2n and 2n+1: for n = 1, labels 1 and 4 fill slots 2 and 3.
    for (int n = 0; n < 3; ++n) {
        texts[static_cast<std::size_t>(2 * n)] = fieldtext::trimmed(attachments_[static_cast<std::size_t>(n)]->text());
        texts[static_cast<std::size_t>(2 * n + 1)]
            = fieldtext::trimmed(attachments_[static_cast<std::size_t>(3 + n)]->text());
    }
    openAttachments(this, QStringLiteral("servizi"), texts);
}

void TfrmServizi::cmdStampaClick()
{
    TfrmStampaIstruttore print(this);
    ui::runModal(print);
}

void TfrmServizi::cmdEsportaClick()
{
    TfrmExpServizi exporter(this);
    ui::runModal(exporter);
}

void TfrmServizi::cmdImportaClick()
{
    // The card must be left first, since an imported record may replace it.
    if (!mayLeaveCard())
        return;
    TfrmImporta importer(transfer::RecordKind::Trip, this);
    // Cancelling the file choice opens nothing.
    if (!importer.chooseFile())
        return;
    ui::runModal(importer);
    // An empty shownRecord leaves the card untouched.
    if (const QByteArray stored = importer.shownRecord(); !stored.isEmpty())
        loadStored(stored, importer.shownPosition());
}

void TfrmServizi::cmdInCorsoClick()
{
    TfrmInCorso list(this);
    ui::runModal(list);
}

void TfrmServizi::cmdGuidaClick()
{
    showHelp(this, HelpTopic::Servizi);
}

void TfrmServizi::cmdEsciClick()
{
    close();
}

void TfrmServizi::impVeicoloClick()
{
    // An empty result means the search picked no vehicle.
    if (const QByteArray vehicle = openVehicleSearch(this, QStringLiteral("servizi")); !vehicle.isEmpty())
        vehicleImported(vehicle);
}

void TfrmServizi::vehicleImported(const QByteArray& vehicle)
{
    // Readings are looked up only for a new trip; for a stored one they stay default and give no
    // reading.
    const bool newTrip = fieldtext::trimmed(lblPosizione->text()).isEmpty();
    ReturnReadings readings;
    if (newTrip) {
        const ui::WaitCursor busy;
        ProgressNotice progress(this);
        // Looks up the highest return readings for this vehicle's plate across the trip archive.
        readings = highestReturnReadings({TSchedaVeicolo::read(vehicle.constData(), TSchedaVeicolo::Targa)},
                                         progress.callback());
    }
    if (readings.error.failed()) {
        archive_.reportFailure(readings.error);
        return;
    }
    // Only the values vehicleFill returns overwrite the boxes; an absent value leaves its box as
    // typed.
    const VehicleFill fill
        = vehicleFill(newTrip, newTrip ? currentReading(vehicle.constData(), readings) : std::nullopt,
                      txtConduttore->text(), TSchedaVeicolo::read(vehicle.constData(), TSchedaVeicolo::Autista));
    if (fill.kmPartenza)
        txtKmPartenza->setText(*fill.kmPartenza);
    if (fill.conduttore)
        txtConduttore->setText(*fill.conduttore);
}

bool TfrmServizi::departureReadingAccepted()
{
    // With no readable departure reading, or one of zero or less, there is nothing to compare and
    // the save goes on.
    const std::optional<qint64> departure = readingKm(txtKmPartenza->text());
    if (!departure || *departure <= 0)
        return true;
    EarlierTripCheck check;
    {
        const ui::WaitCursor busy;
        ProgressNotice progress(this);
        // For a new card the empty position reads as 0.
        check = earlierTripAbove(txtTarga->text(), departureOf(txtDataPartenza->text(), txtOraPartenza->text()),
                                 *departure, fieldtext::trimmed(lblPosizione->text()).toInt(), progress.callback());
    }
    if (check.error.failed()) {
        archive_.reportFailure(check.error);
        return false;
    }
    // When an earlier trip is found, the user must confirm; refusing selects the departure reading
    // for retyping.
    if (check.trip && !ui::confirm(this, earlierTripQuestion(*departure, *check.trip))) {
        txtKmPartenza->setFocus(Qt::OtherFocusReason);
        txtKmPartenza->selectAll();
        return false;
    }
    return true;
}

void TfrmServizi::icoInfoClick()
{
    showInstructions(this);
}
