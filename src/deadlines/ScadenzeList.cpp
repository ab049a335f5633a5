// ScadenzeList: the four deadline list windows (TfrmScadRevisione, TfrmScadTagliando, TfrmScadAssicurazione,
// TfrmScadBollo): one class, four configurations.

#include "deadlines/ScadenzeList.h"

#include "deadlines/Rinnovo.h"
#include "deadlines/core/DeadlineScan.h"
#include "deadlines/core/Renewal.h"
#include "platform/Look.h"
#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/RecordList.h"
#include "shared/WindowRegistry.h"
#include "shared/core/Environment.h"
#include "shared/core/ListLines.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "trips/core/TripReadings.h"
#include "vehicles/Autoparco.h"
#include "vehicles/core/ServiceKm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Every per-kind text and name here comes from the single deadlineInfo row for `kind`, and info_
// keeps a reference to that row. The style sheet selects the banner and the note by object name,
// so the setObjectName calls below must keep the same names.
DeadlineListWindow::DeadlineListWindow(DeadlineKind kind, QWidget* parent, int leadDays)
    : ListDialog(parent, deadlineInfo(kind).windowClass, deadlineInfo(kind).caption, QSize(930, 632),
                 QStringLiteral("QLabel#lblIntestazione { color: white; padding: 0 18px; border-radius: 8px;"
                                " background: @banner; }"
                                "QLabel#lblRigo03 { color: @text; }")),
      info_(deadlineInfo(kind)),
      leadDays_(leadDays)
{
    // The caption is stored with a leading space, so it is trimmed before going into the banner.
    auto* heading = new QLabel(info_.caption.trimmed(), this);
    heading->setObjectName(QStringLiteral("lblIntestazione"));
    heading->setFont(look::verdana(15, true));
    heading->setMinimumHeight(52);

    lstRecords = new RecordList(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));

    // The note ends with the lead time in words. For example, a revisione list at 7 days reads
    // "... le revisioni scadute o in scadenza nei prossimi 7 giorni".
    lblRigo03 = new QLabel(deadlineNote(kind, leadDays_), this);
    lblRigo03->setObjectName(QStringLiteral("lblRigo03"));
    lblRigo03->setFont(look::verdana(10, true));
    lblRigo03->setAlignment(Qt::AlignCenter);

    const QSize icons(20, 20);
    btnStampa = makeButton(QStringLiteral("btnStampa"), QStringLiteral("Stampa"), this, {}, icons);
    btnRinnova = makeButton(QStringLiteral("btnRinnova"), QStringLiteral("Rinnova"), this,
                            QStringLiteral(":/calendario.svg"), icons);
    btnRinnova->setToolTip(QStringLiteral("Registra la nuova scadenza del veicolo selezionato"));
    btnChiudi = makeButton(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), this,
                           QStringLiteral(":/esci_small.svg"), icons);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnStampa);
    buttons->addWidget(btnRinnova);
    buttons->addStretch();
    buttons->addWidget(btnChiudi);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    column->addWidget(heading);
    column->addWidget(lstRecords, 1);
    column->addWidget(lblRigo03);
    column->addLayout(buttons);

    // The print title stays the plain stored title only at the default lead time; at any other
    // lead time the lead time in words is appended.
    setUpList(lstRecords, btnStampa, btnChiudi, deadlinePrintTitle(kind, leadDays_));
    connect(lstRecords, &RecordList::lineDoubleClicked, this, &DeadlineListWindow::lstRecordsDblClick);
    connect(btnRinnova, &QPushButton::clicked, this, &DeadlineListWindow::btnRinnovaClick);
}

void DeadlineListWindow::FormShow()
{
    // A failure part way ends the scan silently; the lines already gathered stay.
    ListBuild build;
    {
        // The wait cursor and the progress notice live only inside this block. Both are gone
        // before the list is filled and before any failure is reported.
        const ui::WaitCursor busy;
        ProgressNotice progress(this);
        build = scanDeadlineLines(info_.kind, env::today(), leadDays_, true, progress.callback());
    }
    // The entries are moved out of build here, so only build.error is used after this line.
    lstRecords->setEntries(std::move(build.entries), false); // in list order already
    tellServerFailure(build.error);
}

void DeadlineListWindow::refreshList()
{
    // Refreshing scans the whole archive again.
    FormShow();
}

void DeadlineListWindow::lstRecordsDblClick()
{
    // A position of zero or below opens nothing.
    const int position = lstRecords->selectedPosition();
    auto* card = qobject_cast<TfrmAutoparco*>(windows::find(AppWindow::Autoparco));
    // The card must exist and agree to leave its current content before anything is read. If it
    // declines, the list stays open and unchanged.
    if (position <= 0 || !card || !card->mayLeaveCard())
        return;
    QByteArray record;
    const ArchiveError error
        = applyRecordAt(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length, position,
                        [&record](const char* raw, int) { record = QByteArray(raw, TSchedaVeicolo::Length); });
    if (error.failed()) {
        ui::error(this, ArchiveError::message(error));
        return;
    }
    // The list is closed and the menu hidden only after the record has been read; a read failure
    // leaves both in place.
    close();
    if (QWidget* menu = windows::find(AppWindow::MenuScadenze))
        menu->hide();
    card->open(); // a card shown afresh starts blank: the vehicle goes in after
    card->loadStored(record, position);
}

void DeadlineListWindow::btnRinnovaClick()
{
    // Renewal needs a selected line; a position of zero or below gets a warning instead.
    const int position = lstRecords->selectedPosition();
    if (position <= 0) {
        ui::warning(this, QStringLiteral("Selezionare nell'elenco il veicolo di cui rinnovare la scadenza."));
        return;
    }
    QByteArray loaded;
    ArchiveError error
        = applyRecordAt(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length, position,
                        [&loaded](const char* raw, int) { loaded = QByteArray(raw, TSchedaVeicolo::Length); });
    if (error.failed()) {
        ui::error(this, ArchiveError::message(error));
        return;
    }
    // A tagliando serviced by kilometres records the current reading as well.
    std::optional<KmRenewal> km;
    QByteArray loadedService;
    if (info_.kind == DeadlineKind::Tagliando) {
        const std::optional<std::pair<QByteArray, KmRenewal>> service = kmRenewalOf(position, loaded);
        // kmRenewalOf has already reported its failure, so the renewal simply stops here.
        if (!service)
            return;
        // An empty service record means the vehicle is not serviced by kilometres, so km stays
        // empty and only the date is renewed.
        if (service->first.size() > 0) {
            loadedService = service->first;
            km = service->second;
        }
    }
    // A service done for its kilometres while its date is still far starts the months again from today.
    const QString current = TSchedaVeicolo::read(loaded.constData(), info_.field);
    const bool blank = fieldtext::trimmed(current).isEmpty();
    // With km and a blank date, no date is proposed. With km and a date not yet listed, the
    // interval counts from today. Example: a tagliando on 10/03/2026, today 01/06/2025, 12 months:
    // with km the proposal is 01/06/2026; without km it is 10/03/2027.
    const QDate proposed = km && blank
        ? QDate()
        : proposedRenewal(km && !deadlineListed(current, env::today(), leadDays_) ? QString() : current, env::today(),
                          renewalMonths(info_.kind));
    TfrmRinnovo dialog(this, info_.kind, loaded, proposed, km);
    if (ui::runModal(dialog) != QDialog::Accepted)
        return;
    QByteArray shown = loaded; // the vehicle record as it now stands
    bool stored = false;
    // An invalid date means the dialog left the date blank; then only the kilometres are stored.
    if (dialog.date().isValid()) {
        const RenewalResult result = storeRenewal(position, loaded, info_.kind, dialog.date());
        if (!reportRenewal(result, QStringLiteral("La nuova scadenza non è stata registrata")))
            km.reset(); // the date is not stored: neither are the kilometres
        stored = result.outcome == RenewalOutcome::Stored;
        // shown takes the record as written, so the card can show the new date without reading the
        // archive again.
        if (stored)
            shown = result.stored;
    }
    if (km) {
        // The kilometres go into the service record read earlier, not into the vehicle record.
        const RenewalResult result = storeKmRenewal(position, loadedService, km->reading);
        reportRenewal(result, QStringLiteral("I km dell'ultimo tagliando non sono stati registrati"));
        stored = stored || result.outcome == RenewalOutcome::Stored;
    }
    // The vehicle card shows the renewal too, unless it holds typing of its own.
    if (auto* card = qobject_cast<TfrmAutoparco*>(windows::find(AppWindow::Autoparco));
        stored && card && card->lblPosizione->text() == QString::number(position) && !card->holdsUnsavedChanges())
        card->loadStored(shown, position);
    // The list is built again whether or not anything was stored.
    rebuildList();
}

std::optional<std::pair<QByteArray, KmRenewal>> DeadlineListWindow::kmRenewalOf(int position, const QByteArray& vehicle)
{
    // A failed read leaves service inactive, so trip readings are not scanned; the failure is
    // reported just below.
    const ServiceRecordRead read = readServiceRecord(position);
    const ServiceKm service = read.error.ok() ? serviceKmOf(read.bytes.constData()) : ServiceKm{};
    ReturnReadings readings;
    // The trip archive is scanned only for a vehicle that has a service interval.
    if (read.error.ok() && service.active()) {
        const ui::WaitCursor busy;
        ProgressNotice progress(this);
        readings = highestReturnReadings({TSchedaVeicolo::read(vehicle.constData(), TSchedaVeicolo::Targa)},
                                         progress.callback());
    }
    if (read.error.failed() || readings.error.failed()) {
        ui::error(this, ArchiveError::message(read.error.failed() ? read.error : readings.error));
        return std::nullopt;
    }
    if (!service.active())
        return std::make_pair(QByteArray(), KmRenewal{});
    // The reading never falls below the last service. Example: last service at 50,000 km and
    // highest return at 48,000 gives 50,000; no known reading also gives 50,000.
    const qint64 reading = std::max(currentReading(vehicle.constData(), readings).value_or(0), service.lastService);
    return std::make_pair(read.bytes, KmRenewal{service.lastService, reading});
}

// Returns true only for Stored. The warning and the error each name what was not stored. The
// return after the switch covers a value outside the enum.
bool DeadlineListWindow::reportRenewal(const RenewalResult& result, const QString& notStored)
{
    switch (result.outcome) {
    case RenewalOutcome::Stored: return true;
    case RenewalOutcome::ChangedElsewhere:
        ui::warning(this,
                    QStringLiteral("Attenzione: la scheda del veicolo è stata modificata da un'altra "
                                   "postazione.\r\n\r\n%1: controllare la scheda e ripetere il rinnovo.")
                        .arg(notStored));
        return false;
    case RenewalOutcome::Failed: ui::error(this, ArchiveError::message(result.error)); return false;
    }
    return false;
}

void DeadlineListWindow::FormClose()
{
    // The lines are dropped on close, so the next show starts from an empty list.
    lstRecords->clearLines();
}

std::unique_ptr<DeadlineListWindow> makeDeadlineList(DeadlineKind kind, QWidget* parent, int leadDays)
{
    // Returns nullptr for a value outside the four kinds.
    switch (kind) {
    case DeadlineKind::Revisione: return std::make_unique<TfrmScadRevisione>(parent, leadDays);
    case DeadlineKind::Tagliando: return std::make_unique<TfrmScadTagliando>(parent, leadDays);
    case DeadlineKind::Assicurazione: return std::make_unique<TfrmScadAssicurazione>(parent, leadDays);
    case DeadlineKind::Bollo: return std::make_unique<TfrmScadBollo>(parent, leadDays);
    }
    return nullptr;
}
