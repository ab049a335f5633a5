// ScadenzeList: the four deadline list windows (TfrmScadRevisione, TfrmScadTagliando, TfrmScadAssicurazione,
// TfrmScadBollo): one class, four configurations.

#include "deadlines/ScadenzeList.h"

#include "deadlines/core/DeadlineScan.h"
#include "platform/Look.h"
#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/RecordList.h"
#include "shared/core/Environment.h"
#include "shared/core/ListLines.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DeadlineListWindow::DeadlineListWindow(DeadlineKind kind, QWidget* parent)
    : ListDialog(parent, deadlineInfo(kind).windowClass, deadlineInfo(kind).caption, QSize(930, 632),
                 QStringLiteral("QLabel#lblIntestazione { color: white; padding: 0 18px; border-radius: 8px;"
                                " background: @banner; }"
                                "QLabel#lblRigo03 { color: @text; }")),
      info_(deadlineInfo(kind))
{
    auto* heading = new QLabel(info_.caption.trimmed(), this);
    heading->setObjectName(QStringLiteral("lblIntestazione"));
    heading->setFont(look::verdana(15, true));
    heading->setMinimumHeight(52);

    lstRecords = new RecordList(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));

    lblRigo03 = new QLabel(info_.note, this);
    lblRigo03->setObjectName(QStringLiteral("lblRigo03"));
    lblRigo03->setFont(look::verdana(10, true));
    lblRigo03->setAlignment(Qt::AlignCenter);

    const QSize icons(20, 20);
    btnStampa = makeButton(QStringLiteral("btnStampa"), QStringLiteral("Stampa"), this, {}, icons);
    btnChiudi = makeButton(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), this,
                           QStringLiteral(":/esci_small.svg"), icons);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnStampa);
    buttons->addStretch();
    buttons->addWidget(btnChiudi);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    column->addWidget(heading);
    column->addWidget(lstRecords, 1);
    column->addWidget(lblRigo03);
    column->addLayout(buttons);

    setUpList(lstRecords, btnStampa, btnChiudi, info_.printTitle);
}

void DeadlineListWindow::FormShow()
{
    // A failure part way ends the scan silently; the lines already gathered stay.
    const ui::WaitCursor busy;
    ProgressNotice progress(this);
    lstRecords->setEntries(scanDeadlineLines(info_.kind, env::today(), true, progress.callback()).entries,
                           false); // in list order already
}

void DeadlineListWindow::refreshList()
{
    FormShow();
}

void DeadlineListWindow::FormClose()
{
    lstRecords->clearLines();
}

std::unique_ptr<DeadlineListWindow> makeDeadlineList(DeadlineKind kind, QWidget* parent)
{
    switch (kind) {
    case DeadlineKind::Revisione: return std::make_unique<TfrmScadRevisione>(parent);
    case DeadlineKind::Tagliando: return std::make_unique<TfrmScadTagliando>(parent);
    case DeadlineKind::Assicurazione: return std::make_unique<TfrmScadAssicurazione>(parent);
    case DeadlineKind::Bollo: return std::make_unique<TfrmScadBollo>(parent);
    }
    return nullptr;
}
