#include "deadlines/ScadenzeList.h"

#include "reports/ListReport.h"
#include "shared/Environment.h"
#include "shared/ListLines.h"
#include "shared/RecordList.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

QStringList scanDeadlines(DeadlineKind kind, const QDate& today)
{
    const TSchedaVeicolo::Field field = deadlineInfo(kind).field;
    QStringList lines;
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    if (!archive.open().ok())
        return lines;
    // A failure part way ends the scan; the lines already gathered stay.
    (void)archive.scan([&](int, const char* raw) {
        // A date that does not read leaves out its card only.
        if (checkDeadline(TSchedaVeicolo::read(raw, field), today) == DeadlineCheck::List)
            lines.append(deadlineLine(raw, field));
        return true;
    });
    return lines;
}

namespace {

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumSize(120, 34);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(20, 20));
    return b;
}

} // namespace

DeadlineListWindow::DeadlineListWindow(DeadlineKind kind, QWidget* parent)
    : QDialog(parent), info_(deadlineInfo(kind))
{
    setObjectName(info_.windowClass);
    setWindowTitle(info_.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(930, 632);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dbe6f3); }"
        "QLabel#lblIntestazione { color: white; padding: 0 18px; border-radius: 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3a7bdc, stop:1 #1a4285); }"
        "QLabel#lblRigo03 { color: #1f2d3d; }")
                      .arg(info_.windowClass));

    auto* heading = new QLabel(info_.caption.trimmed(), this);
    heading->setObjectName(QStringLiteral("lblIntestazione"));
    heading->setFont(QFont(QStringLiteral("Verdana"), 15, QFont::Bold));
    heading->setMinimumHeight(52);

    lstRecords = new RecordList(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));

    lblRigo03 = new QLabel(info_.note, this);
    lblRigo03->setObjectName(QStringLiteral("lblRigo03"));
    lblRigo03->setFont(QFont(QStringLiteral("Verdana"), 10, QFont::Bold));
    lblRigo03->setAlignment(Qt::AlignCenter);

    btnStampa = button(QStringLiteral("btnStampa"), QStringLiteral("Stampa"), this);
    btnChiudi = button(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), this);
    btnChiudi->setIcon(QIcon(QStringLiteral(":/esci_small.svg")));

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

    connect(btnChiudi, &QPushButton::clicked, this, &DeadlineListWindow::btnChiudiClick);
    connect(btnStampa, &QPushButton::clicked, this, &DeadlineListWindow::btnStampaClick);
}

void DeadlineListWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    FormShow();
}

void DeadlineListWindow::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void DeadlineListWindow::FormShow()
{
    // All lines first, then one sort: the archive may hold many cards.
    lstRecords->setLines(scanDeadlines(info_.kind, env::today()));
}

void DeadlineListWindow::FormClose()
{
    lstRecords->clearLines();
}

void DeadlineListWindow::btnChiudiClick()
{
    close();
}

void DeadlineListWindow::btnStampaClick()
{
    listreport::print(this, info_.printTitle, lstRecords->lines());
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
