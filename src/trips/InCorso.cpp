#include "trips/InCorso.h"

#include "reports/ListReport.h"
#include "shared/ListLines.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaViaggio.h"
#include "trips/TripCalc.h"
#include "trips/TrovaServizi.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmInCorso::TfrmInCorso(QWidget* parent) : QDialog(parent)
{
    tripwindows::setUpDialog(this, QStringLiteral("TfrmInCorso"), QStringLiteral(" Riepilogo viaggi in corso"));
    const tripwindows::ResultPage page = tripwindows::buildResultPage(this, QStringLiteral("panContainer"), false);
    lstRecords = page.lstRecords;
    lblRigo03 = page.lblRigo03;
    txtTrova = page.txtTrova;
    btnTrova = page.btnTrova;
    btnStampa = page.btnStampa;
    btnChiudi = page.btnChiudi;
    txtTrova->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page.page);

    connect(btnChiudi, &QPushButton::clicked, this, &TfrmInCorso::btnChiudiClick);
    connect(btnTrova, &QPushButton::clicked, this, &TfrmInCorso::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmInCorso::btnStampaClick);
    connect(lstRecords, &RecordList::lineDoubleClicked, this, &TfrmInCorso::lstRecordsDblClick);
}

void TfrmInCorso::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    tripwindows::centreOnScreen(this);
    FormShow();
}

void TfrmInCorso::done(int result)
{
    FormClose();
    QDialog::done(result);
}

bool TfrmInCorso::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtTrova && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnTrova->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmInCorso::FormShow()
{
    finder_.reset();
    lstRecords->clearLines();
    txtTrova->clear();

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

void TfrmInCorso::btnChiudiClick()
{
    close();
}

void TfrmInCorso::btnTrovaClick()
{
    finder_.findNext(this, lstRecords, txtTrova->text());
}

void TfrmInCorso::btnStampaClick()
{
    listreport::print(this, QStringLiteral("Riepilogo viaggi in corso"), lstRecords->lines());
}

void TfrmInCorso::lstRecordsDblClick()
{
    // Compared with the lines of every trip, in progress or not; any failure closes the window.
    if (lstRecords->selectedRow() >= 0)
        tripwindows::loadPickedTrip(lstRecords->selectedText(), true);
    close();
}
