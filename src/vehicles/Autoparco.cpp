// Autoparco: the vehicle card (TfrmAutoparco), working area 1.

#include "vehicles/Autoparco.h"

#include "shared/Guida.h"
#include "shared/AllegaCartella.h"
#include "shared/Calendario.h"
#include "shared/core/TextFold.h"
#include "platform/UiPort.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "vehicles/AllegaExcel.h"
#include "vehicles/AnteprimaAutomezzo.h"
#include "vehicles/ExpAutoparco.h"
#include "vehicles/Slideshow_Automezzi.h"
#include "vehicles/StampaAutomezzo.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShowEvent>

#include <algorithm>

using F = TSchedaVeicolo::Field;

namespace {

const QString kEmptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");

QString trimmedText(const QLineEdit* box)
{
    return fieldtext::trimmed(box->text());
}

// Keys that leave a date box alone: focus moves, caret moves and modifiers
// pressed on their own (so that Shift+Tab can be typed).
bool isQuietDateKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

bool TfrmAutoparco::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int index = boxIndex(watched);
        if (index >= 0) {
            QLineEdit* field = boxes_[index];
            auto* key = static_cast<QKeyEvent*>(event);
            if (calendarTag(index))
                return txtDataKeyDown(field, key);
            if (field == txtTarga && txtTargaKeyDown(key))
                return true;
            return txtKeyDown(field, key);
        }
    } else if (event->type() == QEvent::MouseMove && watched->property("quietHover").toBool()) {
        // A move that a child lets through to its panel counts only when
        // the child under the mouse is quiet too (a caption, not a box).
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* under = widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!under || under->property("quietHover").toBool())
            panInfo->clear();
    }
    return WorkingWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The card on screen

QLineEdit* TfrmAutoparco::box(F field) const
{
    return boxes_.at(static_cast<std::size_t>(field));
}

QLabel* TfrmAutoparco::attachmentLabel(F field) const
{
    return attachments_.at(static_cast<std::size_t>(field) - static_cast<std::size_t>(F::File01));
}

TSchedaVeicolo TfrmAutoparco::cardRecord() const
{
    TSchedaVeicolo rec;
    for (int i = 0; i < SchedaVeicoloDef::DataFieldCount; ++i)
        rec[static_cast<F>(i)] = boxes_[i]->text();
    for (std::size_t i = 0; i < attachments_.size(); ++i)
        rec[static_cast<F>(int(F::File01) + int(i))] = attachments_[i]->text();
    return rec;
}

void TfrmAutoparco::loadRecord(const TSchedaVeicolo& rec, int position)
{
    for (int i = 0; i < SchedaVeicoloDef::DataFieldCount; ++i) {
        boxes_[i]->setText(fieldtext::trimmed(rec[static_cast<F>(i)]));
        boxes_[i]->setCursorPosition(0); // a long text shows from its beginning
    }
    for (std::size_t i = 0; i < attachments_.size(); ++i)
        attachments_[i]->setText(fieldtext::trimmed(rec[static_cast<F>(int(F::File01) + int(i))]));
    lblPosizione->setText(QString::number(position));
    loadPhoto();
}

void TfrmAutoparco::newCard()
{
    for (QLineEdit* field : boxes_)
        field->clear();
    for (QLabel* label : attachments_)
        label->clear();
    showDefaultPicture();
    lblPosizione->clear();
    txtTipo->setFocus();
}

void TfrmAutoparco::showEvent(QShowEvent* event)
{
    WorkingWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmAutoparco::FormShow()
{
    newCard();
}

// ---------------------------------------------------------------------------
// Commands

void TfrmAutoparco::cmdNuovoClick()
{
    newCard();
}

void TfrmAutoparco::cmdDuplicaClick()
{
    if (fieldtext::trimmed(lblPosizione->text()).isEmpty()) {
        ui::warning(this, QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che "
                                         "questa è stata inserita in archivio."));
        return;
    }
    for (QLabel* label : attachments_)
        label->clear();
    lblPosizione->clear();
    showDefaultPicture();
    txtTipo->setFocus();
    ui::information(this, QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                                         "Al termine premere Salva per inserire la scheda in archivio."));
}

bool TfrmAutoparco::requireText(QLineEdit* field, const QString& warning)
{
    if (!trimmedText(field).isEmpty())
        return true;
    ui::warning(this, warning);
    field->setFocus();
    return false;
}

void TfrmAutoparco::cmdSalvaClick()
{
    if (QWidget* editing = focusWidget())
        editing->clearFocus();
    const QString need = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare ");
    if (!requireText(txtTipo, need + QStringLiteral("il tipo di veicolo."))
        || !requireText(txtMarca, need + QStringLiteral("la marca del veicolo."))
        || !requireText(txtModello, need + QStringLiteral("il modello del veicolo."))
        || !requireText(txtTarga, need + QStringLiteral("la targa del veicolo.")))
        return;

    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    if (archive.open().failed()) {
        ui::error(this, ArchiveError::message());
        return;
    }
    const QByteArray record = cardRecord().encode();
    const QString stored = fieldtext::trimmed(lblPosizione->text());
    int position = 0;
    if (!stored.isEmpty()) {
        position = stored.toInt();
        if (archive.write(position, record).failed()) {
            ui::error(this, ArchiveError::message());
            return;
        }
    } else if (archive.append(record, position).failed()) {
        ui::error(this, ArchiveError::message());
        return;
    }
    lblPosizione->setText(QString::number(position));
    archive.close();
    // A photo that could not be stored is reported instead of the success.
    if (!storePhoto())
        return;
    ui::information(this, stored.isEmpty()
                              ? QStringLiteral("La scheda corrente è stata inserita in archivio.")
                              : QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
}

void TfrmAutoparco::cmdTrovaClick()
{
    // The search shows the picked card through loadRecord().
    openVehicleSearch(this, QStringLiteral("autoparco"));
}

void TfrmAutoparco::cmdFileClick()
{
    openAttachments(this, QStringLiteral("autoparco"),
                    {fieldtext::trimmed(lblFile01->text()), fieldtext::trimmed(lblDesc01->text()),
                     fieldtext::trimmed(lblFile02->text()), fieldtext::trimmed(lblDesc02->text()),
                     fieldtext::trimmed(lblFile03->text()), fieldtext::trimmed(lblDesc03->text())});
}

void TfrmAutoparco::cmdAnteprimaClick()
{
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

void TfrmAutoparco::cmdPrimoClick() { navigate(Move::First); }
void TfrmAutoparco::cmdIndietroClick() { navigate(Move::Previous); }
void TfrmAutoparco::cmdAvantiClick() { navigate(Move::Next); }
void TfrmAutoparco::cmdUltimoClick() { navigate(Move::Last); }

void TfrmAutoparco::navigate(Move move)
{
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    int n = 0;
    if (archive.open().failed() || archive.count(n).failed()) {
        ui::error(this, ArchiveError::message());
        return;
    }
    if (n == 0) {
        if (move == Move::Next)
            lblPosizione->clear();
        archive.close();
        ui::information(this, kEmptyArchive);
        return;
    }
    // The card on screen: 0 when it is new.
    const int c = fieldtext::trimmed(lblPosizione->text()).toInt();
    int target = 0; // 0: nothing happens
    switch (move) {
    case Move::First: target = 1; break;
    case Move::Last: target = n; break;
    case Move::Previous: target = c == 0 ? 1 : (c == 1 ? 0 : c - 1); break;
    case Move::Next: target = c == 0 ? 1 : (c >= n ? 0 : c + 1); break;
    }
    if (target == 0)
        return;
    QByteArray raw;
    if (archive.read(target, raw).failed()) {
        ui::error(this, ArchiveError::message());
        return;
    }
    archive.close();
    loadRecord(TSchedaVeicolo::decode(raw), target);
}

// ---------------------------------------------------------------------------
// Cost ledger

void TfrmAutoparco::btnCostiClick()
{
    if (fieldtext::trimmed(lblPosizione->text()).isEmpty()) {
        ui::warning(this, QStringLiteral("Attenzione: la gestione dei costi può avvenire soltanto dopo che la scheda "
                                         "del veicolo è stata salvata in archivio."));
        return;
    }
    const QString need = QStringLiteral("Attenzione: per accedere alla gestione dei costi è necessario indicare ");
    if (!requireText(txtMarca, need + QStringLiteral("la marca del veicolo."))
        || !requireText(txtModello, need + QStringLiteral("il modello del veicolo."))
        || !requireText(txtTarga, need + QStringLiteral("la targa del veicolo.")))
        return;
    openCostLedger();
}

void TfrmAutoparco::openCostLedger()
{
    ::openCostLedger(this);
}

// ---------------------------------------------------------------------------
// Keys

int TfrmAutoparco::boxIndex(const QObject* object) const
{
    const auto at = std::find(boxes_.begin(), boxes_.end(), object);
    return at == boxes_.end() ? -1 : int(at - boxes_.begin());
}

bool TfrmAutoparco::txtKeyDown(QLineEdit* field, QKeyEvent* key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    boxes_[(boxIndex(field) + 1) % boxes_.size()]->setFocus(Qt::TabFocusReason);
    return true;
}

bool TfrmAutoparco::txtDataKeyDown(QLineEdit* field, QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        field->clear();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return txtKeyDown(field, key);
    default:
        break;
    }
    if (isQuietDateKey(key->key()))
        return false;
    openCalendar(this, QLatin1String(calendarTag(boxIndex(field))));
    return true;
}

bool TfrmAutoparco::txtTargaKeyDown(QKeyEvent* key)
{
    const QString typed = key->text();
    return std::any_of(typed.begin(), typed.end(), isRefusedPlateChar);
}

void TfrmAutoparco::txtTargaChange()
{
    const QString text = txtTarga->text();
    const QString plate = normalizePlate(text);
    if (plate == text)
        return;
    int leading = 0;
    while (leading < text.size() && text.at(leading).unicode() <= 0x20)
        ++leading;
    const int cursor = txtTarga->cursorPosition();
    txtTarga->setText(plate);
    txtTarga->setCursorPosition(std::clamp(cursor - std::min(leading, cursor), 0, int(plate.size())));
}
