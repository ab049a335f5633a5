#include "trips/InCorso.h"

#include "shared/ListLines.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaViaggio.h"
#include "trips/TripCalc.h"
#include "trips/TrovaServizi.h"

#include <QLineEdit>
#include <QVBoxLayout>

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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page.page);

    connect(lstRecords, &RecordList::lineDoubleClicked, this, &TfrmInCorso::lstRecordsDblClick);
}

void TfrmInCorso::FormShow()
{
    resetFind();
    lstRecords->clearLines();

    // A failure ends the list silently; the trips found so far stay listed.
    QStringList lines;
    RecordArchive archive(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length);
    if (!archive.open()) {
        (void)archive.scan([&lines](int, const char* raw) {
            if (inProgress(TSchedaViaggio::read(raw, TSchedaViaggio::InCorso)))
                lines.append(tripLine(raw));
            return true;
        });
    }
    archive.close();
    lstRecords->setLines(std::move(lines));
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmInCorso::FormClose()
{
    lstRecords->clearLines();
}

void TfrmInCorso::lstRecordsDblClick()
{
    // Compared with the lines of every trip, in progress or not.
    pickSelectedLine(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length,
                     [](const char* raw) { return tripLine(raw); }, &loadPickedTrip);
}
