// InCorso: the list of trips in progress (TfrmInCorso).

#include "trips/InCorso.h"

#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/core/ListBuild.h"
#include "shared/core/ListLines.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaViaggio.h"
#include "trips/TrovaServizi.h"
#include "trips/core/TripRules.h"

#include <QLineEdit>
#include <QVBoxLayout>

// Builds the single result page and copies its widget pointers into the public members, so the
// find, print and close handlers of ListDialog reach the same widgets.
TfrmInCorso::TfrmInCorso(QWidget* parent)
    : ListDialog(parent, QStringLiteral("TfrmInCorso"), QStringLiteral(" Riepilogo viaggi in corso"), QSize(862, 560),
                 pageStyle())
{
    const ResultPage page = addResultPage(QStringLiteral("Riepilogo viaggi in corso"), false);
    lstRecords = page.lstRecords;
    lblRigo03 = page.lblRigo03;
    txtTrova = page.txtTrova;
    btnTrova = page.btnTrova;
    btnStampa = page.btnStampa;
    btnChiudi = page.btnChiudi;

    // Zero margins let the result page fill the whole dialog.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page.page);

    connect(lstRecords, &RecordList::lineDoubleClicked, this, &TfrmInCorso::lstRecordsDblClick);
}

// The search is reset before the list is rebuilt, so each showing lists the trips that are in
// progress now, not a filtered leftover.
void TfrmInCorso::FormShow()
{
    resetFind();
    refreshList();
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmInCorso::refreshList()
{
    lstRecords->clearLines();
    // A failure ends the list silently; the trips found so far stay listed.
    ListBuild build;
    {
        // The wait cursor lasts only for this block, so it is gone before tellServerFailure shows
        // any message.
        const ui::WaitCursor busy;
        RecordArchive archive(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length);
        // The open error is stored in build.error, so a failed open and a failed scan are both
        // reported by the one call below.
        build.error = archive.open();
        if (build.error.ok()) {
            ProgressNotice progress(this);
            // Only records whose InCorso field passes inProgress are kept; tripLine turns each
            // kept record into its list line.
            build = buildListEntries(
                archive, [](const char* raw) { return inProgress(TSchedaViaggio::read(raw, TSchedaViaggio::InCorso)); },
                [](const char* raw) { return tripLine(raw); }, progress.callback());
            lstRecords->setEntries(std::move(build.entries), false); // in list order already
        }
    }
    // When build.error reports no failure, nothing is shown.
    tellServerFailure(build.error);
}

// Empties the list when the window closes, so the next showing starts from nothing.
void TfrmInCorso::FormClose()
{
    lstRecords->clearLines();
}

void TfrmInCorso::lstRecordsDblClick()
{
    // The trip the entry was built from, even if it is no longer in progress.
    pickSelectedEntry(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length, &loadPickedTrip);
}
