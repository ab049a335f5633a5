// Autoparco: the vehicle card (TfrmAutoparco), working area 1.

#include "vehicles/Autoparco.h"

#include "charts/core/ChartSet.h"
#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/AllegaCartella.h"
#include "shared/Calendario.h"
#include "shared/CardFields.h"
#include "shared/Guida.h"
#include "shared/WindowRegistry.h"
#include "shared/core/Amounts.h"
#include "shared/core/TextFold.h"
#include "storage/FieldText.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TVoceCosto.h"
#include "transfer/Importa.h"
#include "vehicles/AllegaExcel.h"
#include "vehicles/AnteprimaAutomezzo.h"
#include "vehicles/ExpAutoparco.h"
#include "vehicles/Photo.h"
#include "vehicles/Slideshow_Automezzi.h"
#include "vehicles/StampaAutomezzo.h"
#include "vehicles/TrovaAutomezzi.h"
#include "vehicles/core/PlateScan.h"
#include "vehicles/core/ServiceKm.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include <algorithm>

using F = TSchedaVeicolo::Field;

namespace {

// The date boxes: the caret keys and Escape pass, Enter moves on to the next box.
constexpr cardrules::DateBoxKeys kDateKeys{true, true};

// The boxes a save requires, and those the cost ledger requires, in the order they are checked.
const RequiredBox<TfrmAutoparco> kRequiredToSave[] = {
    {&TfrmAutoparco::txtTipo, "Attenzione: per salvare la scheda è necessario indicare il tipo di veicolo."},
    {&TfrmAutoparco::txtMarca, "Attenzione: per salvare la scheda è necessario indicare la marca del veicolo."},
    {&TfrmAutoparco::txtModello, "Attenzione: per salvare la scheda è necessario indicare il modello del veicolo."},
    {&TfrmAutoparco::txtTarga, "Attenzione: per salvare la scheda è necessario indicare la targa del veicolo."},
};
// Brand, model and plate are required before the cost ledger opens; the vehicle type is not.
// btnCostiClick checks these only after it has found that the card is stored.
const RequiredBox<TfrmAutoparco> kRequiredForCosts[] = {
    {&TfrmAutoparco::txtMarca,
     "Attenzione: per accedere alla gestione dei costi è necessario indicare la marca del veicolo."},
    {&TfrmAutoparco::txtModello,
     "Attenzione: per accedere alla gestione dei costi è necessario indicare il modello del veicolo."},
    {&TfrmAutoparco::txtTarga,
     "Attenzione: per accedere alla gestione dei costi è necessario indicare la targa del veicolo."},
};

// Charts need only the plate, because cmdGraficiClick gathers the figures by plate and by the
// card's position.
const RequiredBox<TfrmAutoparco> kRequiredForCharts[] = {
    {&TfrmAutoparco::txtTarga, "Attenzione: per visualizzare i grafici è necessario indicare la targa del veicolo."},
};

} // namespace

// Returns true to swallow an event. A date box is checked when focus leaves it. Key presses in the
// service kilometre boxes go through a whole-number filter. Key presses in the card's other boxes
// go to the date, plate or Enter handlers. Any other event goes to the base class.
bool TfrmAutoparco::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Leaving a date box for another control of the card; switching windows is not leaving it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // boxIndex is -1 for any object that is not one of the card's boxes, and calendarTag marks
        // the date boxes, so only those are checked here.
        const int index = boxIndex(watched);
        // Focus lost to another window or to a popup does not count as leaving the box, so the box
        // is not checked while the user is away from the card.
        if (index >= 0 && calendarTag(index) && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            checkWhenLeft(this, boxes_[index], BoxForm::Date, boxCaption(index));
    }
    if (event->type() == QEvent::KeyPress) {
        // The service boxes are looked for first, so their digit filter applies before the generic
        // card-box handling below.
        const auto service = std::find(serviceBoxes_.begin(), serviceBoxes_.end(), watched);
        if (service != serviceBoxes_.end()) {
            // Whole kilometres: digits only; Enter moves on as Tab does.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                (*service)->nextInFocusChain()->setFocus(Qt::TabFocusReason);
                return true;
            }
            // Keys with no text or non-printable text, such as Backspace, Delete and the arrows,
            // are not filtered and reach the box as usual.
            const bool types = !key->text().isEmpty() && key->text().front().isPrint();
            // The key is swallowed only when it types a printable character that wholeNumberKey
            // rejects; a digit returns false and is typed.
            return types && wholeNumberKey(key->key(), key->text()) == KeyVerdict::Swallow;
        }
        const int index = boxIndex(watched);
        if (index >= 0) {
            QLineEdit* field = boxes_[index];
            auto* key = static_cast<QKeyEvent*>(event);
            // A date box is handled entirely by the date key rules. The plate box first swallows
            // refused characters and then still gets the generic Enter handling.
            if (calendarTag(index))
                return txtDataKeyDown(field, key);
            if (field == txtTarga && txtTargaKeyDown(key))
                return true;
            return txtKeyDown(field, key);
        }
    }
    return WorkingWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The card on screen

QLineEdit* TfrmAutoparco::box(F field) const
{
    // The Field enum order must match the order of boxes_. at() throws for a field past the end,
    // which includes the attachment fields from File01 on.
    return boxes_.at(static_cast<std::size_t>(field));
}

QLabel* TfrmAutoparco::attachmentLabel(F field) const
{
    // Attachment labels are indexed from File01, so File01 maps to 0, the next field to 1, and so
    // on.
    return attachments_.at(static_cast<std::size_t>(field) - static_cast<std::size_t>(F::File01));
}

// Builds the record from what is on screen. Data fields come from the boxes by index, and
// attachment labels fill the fields that follow File01.
TSchedaVeicolo TfrmAutoparco::cardRecord() const
{
    TSchedaVeicolo rec;
    for (int i = 0; i < SchedaVeicoloDef::DataFieldCount; ++i)
        rec[static_cast<F>(i)] = boxes_[i]->text();
    for (std::size_t i = 0; i < attachments_.size(); ++i)
        rec[static_cast<F>(int(F::File01) + int(i))] = attachments_[i]->text();
    return rec;
}

TTagliandoKm TfrmAutoparco::serviceRecord() const
{
    TTagliandoKm rec;
    for (std::size_t i = 0; i < serviceBoxes_.size(); ++i)
        rec[static_cast<TTagliandoKm::Field>(i)] = serviceBoxes_[i]->text();
    return rec;
}

void TfrmAutoparco::loadService(int position)
{
    // The read reports its own error, and the boxes are filled from the decoded bytes whether or
    // not it succeeded.
    const ServiceRecordRead read = readServiceRecord(position);
    const TTagliandoKm rec = TTagliandoKm::decode(read.bytes);
    for (std::size_t i = 0; i < serviceBoxes_.size(); ++i) {
        serviceBoxes_[i]->setText(fieldtext::trimmed(rec[static_cast<TTagliandoKm::Field>(i)]));
        serviceBoxes_[i]->setCursorPosition(0);
        // When the read fails, every service box is disabled, so nothing can be typed into a
        // record that could not be read.
        serviceBoxes_[i]->setEnabled(read.error.ok());
    }
    // An empty loadedService_ marks an unreadable record. storeService then skips the write, and
    // saveCard does not re-read it.
    loadedService_ = read.error.ok() ? read.bytes : QByteArray();
    if (read.error.failed())
        archive_.reportFailure(read.error);
}

// Blank and disabled boxes are accepted. The first box that is not whole kilometres gets a warning
// and the focus, and the check stops there.
bool TfrmAutoparco::checkServiceBoxes()
{
    for (std::size_t i = 0; i < serviceBoxes_.size(); ++i) {
        QLineEdit* box = serviceBoxes_[i];
        if (!box->isEnabled() || fieldtext::trimmed(box->text()).isEmpty() || readingKm(box->text()))
            continue;
        ui::warning(this,
                    QStringLiteral("Attenzione: nella casella \"%1\" indicare un numero intero di chilometri.")
                        .arg(serviceCaption(static_cast<TTagliandoKm::Field>(i))));
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmAutoparco::storeService(int position)
{
    // Returning true lets the rest of the save go on; the unreadable record is simply not
    // overwritten.
    if (loadedService_.isEmpty()) // it could not be read: left as it is
        return true;
    const QByteArray bytes = serviceRecord().encode();
    if (const ArchiveError error = storeServiceRecord(position, bytes); error.failed()) {
        archive_.reportFailure(error);
        return false;
    }
    // Keeping the stored bytes lets the next save compare another workstation's record against
    // what this window last wrote.
    loadedService_ = bytes;
    return true;
}

void TfrmAutoparco::loadRecord(const TSchedaVeicolo& rec, int position)
{
    loadStored(rec.encode(), position);
}

void TfrmAutoparco::loadStored(const QByteArray& stored, int position)
{
    // loaded_ keeps the raw stored bytes. The save compares against them to find fields changed
    // elsewhere.
    const TSchedaVeicolo rec = TSchedaVeicolo::decode(stored);
    loaded_ = stored;
    for (int i = 0; i < SchedaVeicoloDef::DataFieldCount; ++i) {
        boxes_[i]->setText(fieldtext::trimmed(rec[static_cast<F>(i)]));
        boxes_[i]->setCursorPosition(0); // a long text shows from its beginning
    }
    for (std::size_t i = 0; i < attachments_.size(); ++i)
        attachments_[i]->setText(fieldtext::trimmed(rec[static_cast<F>(int(F::File01) + int(i))]));
    lblPosizione->setText(QString::number(position));
    // The service record and the photo are loaded by the same position as the card.
    loadService(position);
    loadPhoto();
    // Settling comes after the fields, the service record and the photo are all in place, so
    // loading a card does not count as a change.
    changes_.settle();
}

QByteArray TfrmAutoparco::cardState() const
{
    // The photo by its identity: the picture loaded, picked or put back is a
    // change, the same picture shown again is not.
    return cardRecord().encode() + '\n' + fieldtext::trimmed(lblPosizione->text()).toLatin1() + '\n'
        + QByteArray::number(imgFoto->picture().cacheKey()) + '\n' + serviceRecord().encode();
}

bool TfrmAutoparco::mayLeaveCard()
{
    // saveCard is offered as the way to keep the changes. A false result means the user stays on
    // the card.
    return changes_.mayLeave(this, [this] { return saveCard(); });
}

bool TfrmAutoparco::holdsUnsavedChanges() const
{
    return changes_.pending();
}

void TfrmAutoparco::newCard()
{
    for (QLineEdit* field : boxes_)
        field->clear();
    for (QLabel* label : attachments_)
        label->clear();
    for (QLineEdit* field : serviceBoxes_) {
        // The boxes are re-enabled because a failed service read on the previous card may have
        // disabled them.
        field->clear();
        field->setEnabled(true);
    }
    // A blank record rather than an empty one, so the first save of a new card writes its service
    // record.
    loadedService_ = blankServiceRecord();
    showDefaultPicture();
    lblPosizione->clear();
    loaded_.clear();
    loadedPhoto_ = {};
    txtTipo->setFocus();
    changes_.settle();
}

void TfrmAutoparco::showEvent(QShowEvent* event)
{
    WorkingWindow::showEvent(event);
    // Only a show started by the program resets the card; restoring the window from the window
    // system does not clear what was typed.
    if (!event->spontaneous())
        FormShow();
}

void TfrmAutoparco::closeEvent(QCloseEvent* event)
{
    if (!mayLeaveCard()) {
        // Ignoring the event keeps the window open with its unsaved changes.
        event->ignore();
        return;
    }
    WorkingWindow::closeEvent(event);
}

void TfrmAutoparco::FormShow()
{
    newCard();
}

// ---------------------------------------------------------------------------
// Commands

void TfrmAutoparco::cmdNuovoClick()
{
    if (mayLeaveCard())
        newCard();
}

void TfrmAutoparco::cmdDuplicaClick()
{
    // A card without a position has never been stored, so there is nothing to duplicate.
    if (fieldtext::trimmed(lblPosizione->text()).isEmpty()) {
        ui::warning(this,
                    QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che "
                                   "questa è stata inserita in archivio."));
        return;
    }
    // No keeps what was typed in the copy; the stored card stays as it was.
    if (!mayLeaveCard())
        return;
    // The copy keeps the typed fields but not the attachments or the photo. Clearing the position
    // makes the next save insert it as a new card.
    for (QLabel* label : attachments_)
        label->clear();
    // The service boxes stay as typed, as the other boxes do; they go into a record of the copy's own.
    for (QLineEdit* field : serviceBoxes_)
        field->setEnabled(true);
    // Blank, not empty, so the copy gets its own service record written on save.
    loadedService_ = blankServiceRecord();
    lblPosizione->clear();
    loaded_.clear();
    loadedPhoto_ = {};
    showDefaultPicture();
    txtTipo->setFocus();
    ui::information(this,
                    QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                                   "Al termine premere Salva per inserire la scheda in archivio."));
}

void TfrmAutoparco::cmdSalvaClick()
{
    saveCard();
}

bool TfrmAutoparco::saveCard()
{
    // Taking focus away from the box being edited makes its leave handling run before the checks
    // below.
    if (QWidget* editing = focusWidget())
        editing->clearFocus();
    // The checks run in order and the first failure stops the save: required boxes, date forms,
    // service kilometres, then the duplicate plate.
    if (!requireFilled(this, kRequiredToSave))
        return false;
    for (int i = 0; i < int(boxes_.size()); ++i) {
        if (calendarTag(i) && !checkFormBox(this, boxes_[i], BoxForm::Date, boxCaption(i)))
            return false;
    }
    if (!checkServiceBoxes())
        return false;
    // A plate that other cards carry is asked about (the same vehicle entered twice?).
    const PlateMatches others = cardsWithPlate(QString::fromLatin1(kArchivioVeicoli), txtTarga->text(),
                                               fieldtext::trimmed(lblPosizione->text()).toInt());
    // When the plate cannot be looked up, the save stops; nothing is stored.
    if (others.error.failed()) {
        archive_.reportFailure(others.error);
        return false;
    }
    // Answering No returns focus to the plate, and nothing is stored.
    if (!others.positions.isEmpty() && !ui::confirm(this, duplicatePlateQuestion(txtTarga->text(), others.positions))) {
        txtTarga->setFocus(Qt::OtherFocusReason);
        return false;
    }

    // An empty position means a new card, which also chooses the success message at the end.
    const QString stored = fieldtext::trimmed(lblPosizione->text());
    const QByteArray bytes = cardRecord().encode();
    // A photo another workstation put in or took away since the card was
    // loaded counts as a field changed there. It is asked about on its own
    // only when this window changed the photo too: otherwise the save leaves
    // the photo file alone, and the other photo stays.
    const bool photoReplaced = !stored.isEmpty() && !loaded_.isEmpty() && photo::stampFor(stored) != loadedPhoto_;
    const bool photoChangedHere = photoOrigin_ == PhotoOrigin::Photo || photoOrigin_ == PhotoOrigin::NoPhoto;
    // The service record another workstation changed since the card was
    // loaded counts as fields changed there.
    QByteArray currentService = loadedService_;
    // The service record is re-read only for a stored card that was loaded with a readable service
    // record. Otherwise currentService equals loadedService_, and serviceReplaced is false.
    if (!stored.isEmpty() && !loaded_.isEmpty() && !loadedService_.isEmpty()) {
        const ServiceRecordRead read = readServiceRecord(stored.toInt());
        if (read.error.failed()) {
            archive_.reportFailure(read.error);
            return false;
        }
        currentService = read.bytes;
    }
    const bool serviceReplaced = currentService != loadedService_;
    // The last argument is true when a photo replaced elsewhere was also changed here, or when the
    // service record changed elsewhere. The caption callback reports card, photo and service
    // fields together.
    const std::optional<int> position = archive_.save(
        stored, bytes, loaded_,
        [this, photoReplaced, &currentService](const QByteArray& current) {
            QStringList captions = changedCaptions(current, photoReplaced);
            captions += changedFieldCaptions<TTagliandoKm>(loadedService_, currentService, [](int field) {
                return serviceCaption(static_cast<TTagliandoKm::Field>(field));
            });
            return captions;
        },
        [this](const QByteArray& current, int at) { loadStored(current, at); },
        (photoReplaced && photoChangedHere) || serviceReplaced);
    // No position means the card was not stored, and the changes stay pending.
    if (!position)
        return false;
    // The position and loaded_ are updated before the service record and the photo are stored. A
    // later failure then still leaves the card recorded as stored at that position.
    lblPosizione->setText(QString::number(*position));
    loaded_ = bytes;
    if (!storeService(*position))
        return false;
    // A photo that could not be stored is reported instead of the success,
    // and the card still counts as holding changes.
    if (!storePhoto())
        return false;
    // Settling only after the card, the service record and the photo are all stored means any
    // failure above keeps the card counted as changed.
    changes_.settle();
    ui::information(
        this,
        stored.isEmpty()
            ? QStringLiteral("La scheda corrente è stata inserita in archivio.")
            : QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    return true;
}

QStringList TfrmAutoparco::changedCaptions(const QByteArray& current, bool photoReplaced) const
{
    // Fields below DataFieldCount use the box captions. Later fields are attachments, so field
    // DataFieldCount is attachment 0.
    QStringList captions = changedFieldCaptions<TSchedaVeicolo>(loaded_, current, [](int field) {
        return field < SchedaVeicoloDef::DataFieldCount
            ? boxCaption(field)
            : cardrules::attachmentCaption(field - SchedaVeicoloDef::DataFieldCount);
    });
    if (photoReplaced)
        captions.push_back(QStringLiteral("Foto"));
    return captions;
}

void TfrmAutoparco::cmdTrovaClick()
{
    // The search shows the picked card through loadRecord().
    openVehicleSearch(this, QStringLiteral("autoparco"));
}

void TfrmAutoparco::cmdFileClick()
{
    // Passes the three attachments as file and description pairs, in order.
    openAttachments(this, QStringLiteral("autoparco"),
                    {fieldtext::trimmed(lblFile01->text()), fieldtext::trimmed(lblDesc01->text()),
                     fieldtext::trimmed(lblFile02->text()), fieldtext::trimmed(lblDesc02->text()),
                     fieldtext::trimmed(lblFile03->text()), fieldtext::trimmed(lblDesc03->text())});
}

void TfrmAutoparco::cmdAnteprimaClick()
{
    // Each dialog lives on the stack and is destroyed when its modal run returns.
    TfrmAnteprimaAutomezzo preview(this);
    ui::runModal(preview);
}

void TfrmAutoparco::cmdStampaClick()
{
    TfrmStampaAutomezzo print(this);
    ui::runModal(print);
}

void TfrmAutoparco::cmdEsportaClick()
{
    TfrmExpAutoparco exporter(this);
    ui::runModal(exporter);
}

void TfrmAutoparco::cmdImportaClick()
{
    // The import may show an imported record in place of the card, so unsaved changes are asked
    // about first.
    if (!mayLeaveCard())
        return;
    TfrmImporta importer(transfer::RecordKind::Vehicle, this);
    if (!importer.chooseFile())
        return;
    ui::runModal(importer);
    // The card is replaced only when the import ends with a record to show.
    if (const QByteArray stored = importer.shownRecord(); !stored.isEmpty())
        loadStored(stored, importer.shownPosition());
}

void TfrmAutoparco::cmdSlideshowClick()
{
    TfrmSlideshow_Automezzi slideshow(this);
    ui::runModal(slideshow);
}

void TfrmAutoparco::cmdGuidaClick()
{
    showHelp(this, HelpTopic::Autoparco);
}

void TfrmAutoparco::cmdEsciClick()
{
    close();
}

// ---------------------------------------------------------------------------
// Navigation

void TfrmAutoparco::cmdPrimoClick()
{
    navigate(cardrules::CardMove::First);
}
void TfrmAutoparco::cmdIndietroClick()
{
    navigate(cardrules::CardMove::Previous);
}
void TfrmAutoparco::cmdAvantiClick()
{
    navigate(cardrules::CardMove::Next);
}
void TfrmAutoparco::cmdUltimoClick()
{
    navigate(cardrules::CardMove::Last);
}

void TfrmAutoparco::navigate(cardrules::CardMove move)
{
    // The card is loaded only when the move yields a stored card; otherwise the screen stays as it
    // is.
    if (const std::optional<CardArchive::Stored> shown
        = archive_.move(move, lblPosizione, [this] { return mayLeaveCard(); }))
        loadStored(shown->bytes, shown->position);
}

// ---------------------------------------------------------------------------
// Cost ledger

void TfrmAutoparco::btnCostiClick()
{
    // The ledger is tied to the card's stored position, so an unsaved card cannot have costs.
    if (fieldtext::trimmed(lblPosizione->text()).isEmpty()) {
        ui::warning(this,
                    QStringLiteral("Attenzione: la gestione dei costi può avvenire soltanto dopo che la scheda "
                                   "del veicolo è stata salvata in archivio."));
        return;
    }
    if (!requireFilled(this, kRequiredForCosts))
        return;
    openCostLedger();
}

void TfrmAutoparco::openCostLedger()
{
    ::openCostLedger(this);
}

// ---------------------------------------------------------------------------
// Charts

void TfrmAutoparco::cmdGraficiClick()
{
    if (fieldtext::trimmed(lblPosizione->text()).isEmpty()) {
        ui::warning(this,
                    QStringLiteral("Attenzione: i grafici possono essere visualizzati soltanto dopo che la scheda "
                                   "del veicolo è stata salvata in archivio."));
        return;
    }
    if (!requireFilled(this, kRequiredForCharts))
        return;
    ChartSet charts;
    charts.kind = ChartSet::Kind::Vehicle;
    charts.plate = fieldtext::trimmed(txtTarga->text());
    {
        // The wait cursor and the progress notice end with this block, before any warning is
        // shown.
        const ui::WaitCursor busy;
        ProgressNotice progress(this);
        // The figures come from the cost file named after the card's position and from the trips
        // archive, matched by plate.
        charts.vehicle = gatherVehicleFigures(charts.plate, costFileName(lblPosizione->text()),
                                              QString::fromLatin1(kArchivioViaggi), progress.callback());
    }
    if (charts.vehicle.error.failed()) {
        ui::warning(this, QStringLiteral("Attenzione: il file di archivio non risulta accessibile."));
        return;
    }
    charts.title = vehicleChartsTitle(txtMarca->text(), txtModello->text(), txtTarga->text());
    charts.period = vehiclePeriodText(charts.vehicle);
    charts.notes = vehicleNotesText(charts.vehicle);
    windows::openCharts(this, charts);
}

// ---------------------------------------------------------------------------
// Keys

int TfrmAutoparco::boxIndex(const QObject* object) const
{
    const auto at = std::find(boxes_.begin(), boxes_.end(), object);
    // Returns -1 for an object that is not a card box.
    return at == boxes_.end() ? -1 : int(at - boxes_.begin());
}

bool TfrmAutoparco::txtKeyDown(QLineEdit* field, QKeyEvent* key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // The modulo wraps around, so with N boxes, Enter in box N-1 moves to box 0.
    boxes_[(boxIndex(field) + 1) % boxes_.size()]->setFocus(Qt::TabFocusReason);
    return true;
}

bool TfrmAutoparco::txtDataKeyDown(QLineEdit* field, QKeyEvent* key)
{
    // The verdict chooses the action. Every case except Pass swallows the key.
    switch (cardrules::dateBoxKey(key->key(), kDateKeys)) {
    case cardrules::DateKeyVerdict::Pass: return false;
    case cardrules::DateKeyVerdict::Clear: field->clear(); return true;
    case cardrules::DateKeyVerdict::NextField: return txtKeyDown(field, key);
    case cardrules::DateKeyVerdict::Digit: typeDateDigit(field, key->key()); return true;
    // Only the Calendar verdict reaches openCalendar below.
    case cardrules::DateKeyVerdict::Calendar: break;
    }
    // The calendar is opened with the tag of this date box.
    openCalendar(this, QLatin1String(calendarTag(boxIndex(field))));
    return true;
}

bool TfrmAutoparco::txtTargaKeyDown(QKeyEvent* key)
{
    const QString typed = key->text();
    // The key is swallowed when any character of its text is refused.
    return std::any_of(typed.begin(), typed.end(), isRefusedPlateChar);
}

void TfrmAutoparco::txtTargaChange()
{
    // keepPlateForm works on the plate's whole text after every change.
    keepPlateForm(txtTarga);
}
