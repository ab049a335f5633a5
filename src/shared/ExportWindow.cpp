// ExportWindow: the spreadsheet export window, configured by the vehicle export and the trip export.

#include "shared/ExportWindow.h"

#include "platform/Look.h"
#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/Guida.h"
#include "shared/OpenURL.h"
#include "shared/PictureCommands.h"
#include "shared/core/Environment.h"
#include "shared/core/Spreadsheet.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Size of every toolbar command picture.
constexpr QSize kTool{40, 40};
// Fixed height of every grid row; the same value is the minimum section size, so the header cannot
// make rows smaller.
constexpr int kRowHeight = 21;

// Ties each command button member to its object name, picture, size, click handler, hover hint and
// shortcut; the constructor hands the table to createPictureCommands together with a callback that
// wires each button's hover to the info line.
const PictureCommand<ExportWindow> kCommands[] = {
    {&ExportWindow::cmdEsporta, "cmdEsporta", ":/esporta.svg", kTool, &ExportWindow::cmdEsportaClick,
     "Esporta l'archivio in formato Microsoft Excel.", "Ctrl+E"},
    {&ExportWindow::cmdEsportaXlsx, "cmdEsportaXlsx", ":/esporta_xlsx.svg", kTool, &ExportWindow::cmdEsportaXlsxClick,
     "Esporta in formato Excel (.xlsx) ogni campo di ogni scheda in archivio.", "Ctrl+Shift+E"},
    {&ExportWindow::cmdGuida, "cmdGuida", ":/guida_small.svg", kTool, &ExportWindow::cmdGuidaClick,
     "Visualizza la pagina della guida sensibile al contesto.", "F1"},
    {&ExportWindow::cmdEsci, "cmdEsci", ":/esci_small.svg", kTool, &ExportWindow::cmdEsciClick,
     "Esci da questo ambiente di lavoro.", "Ctrl+W"},
};

// The record count line: 0 and 1 have their own wording, larger counts go through %L1, so 1234
// shows with the locale's digit grouping.
QString countText(qsizetype records)
{
    if (records == 0)
        return QStringLiteral("Nessuna scheda in archivio");
    if (records == 1)
        return QStringLiteral("1 scheda in archivio");
    return QStringLiteral("%L1 schede in archivio").arg(records);
}

} // namespace

// The table model is made in the initialiser list, before buildGrid attaches the grid to it, and
// it is given the layout's columns, which also drive the grid widths.
ExportWindow::ExportWindow(const ExportLayout& layout, QWidget* parent)
    : QDialog(parent),
      layout_(layout),
      table_(new ExportTable(layout.columns, this))
{
    setObjectName(QLatin1String(layout_.objectName));
    setWindowTitle(QString::fromUtf8(layout_.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_StyledBackground);
    setMinimumSize(760, 460);

    // The hover lambda reads panInfo only when a hover arrives, so it is fine that panInfo is
    // created a few lines below.
    createPictureCommands(this, this, kCommands, [this](PictureButton* button, const QString& hint) {
        connect(button, &PictureButton::hovered, this, [this, hint] { panInfo->setText(hint); });
    });
    // The command buttons already exist here, which buildToolbar needs to place them in its row.
    QWidget* toolbar = buildToolbar();
    buildGrid();

    panInfo = new QLabel(QStringLiteral("Esportazione archivio in Microsoft Excel."), this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setFixedHeight(26);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(12, 10, 12, 10);
    page->setSpacing(8);
    page->addWidget(toolbar);
    // Stretch factor 1 gives all spare height to the grid; the toolbar and the info line keep
    // their own heights.
    page->addWidget(grdRecords, 1);
    page->addWidget(panInfo);

    // %1 becomes the dialog's object name taken from the layout, so the page background rule
    // matches this dialog only.
    setStyleSheet(look::sheet(
        QStringLiteral(
            "#%1 { background: @page; }"
            "#panComandi { background: @panel;"
            "  border: 1px solid @frame; border-radius: 8px; }"
            "#lblTitolo { color: @caption; }"
            "#lblSchede { color: @title; }"
            "#panInfo { background: @infoExport; color: white; padding-left: 10px; border-radius: 4px; }"
            "QTableView#grdRecords { background: white; alternate-background-color: @gridAlternate;"
            "  gridline-color: @gridLine; border: 1px solid @frame; selection-background-color: @gridSelection;"
            "  selection-color: black; }"
            "QTableView#grdRecords QHeaderView::section { background: @gridHead; color: @caption; font-weight: bold; "
            "padding: 0 6px;"
            "  border: none; border-right: 1px solid @frame; border-bottom: 1px solid @frame; }")
            .arg(objectName())));

    // These surfaces empty the info line when the mouse enters them or moves over them, through
    // eventFilter.
    quietHover(this);
    quietHover(toolbar);
    quietHover(panInfo);
    quietHover(grdRecords->viewport());
    quietHover(grdRecords->horizontalHeader()->viewport());

    // Large enough for many columns, never larger than the screen.
    const QScreen* s = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // With no screen, a 1366x768 area is assumed. An area of 1920x1040 gives a 1280x780 window;
    // one of 1366x728 gives 1280x688.
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1366, 768);
    resize(std::min(1280, area.width() - 40), std::min(780, area.height() - 40));
}

QWidget* ExportWindow::buildToolbar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("panComandi"));
    bar->setAttribute(Qt::WA_StyledBackground);

    // Trimmed because the layout caption may carry spaces at its ends that suit the window title
    // but not the toolbar label.
    auto* title = new QLabel(QString::fromUtf8(layout_.caption).trimmed(), bar);
    title->setObjectName(QStringLiteral("lblTitolo"));
    title->setFont(look::verdana(13, true));

    lblSchede = new QLabel(bar);
    lblSchede->setObjectName(QStringLiteral("lblSchede"));
    lblSchede->setFont(look::verdana(9, true));

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(8);
    row->addWidget(cmdEsporta, 0, Qt::AlignVCenter);
    row->addWidget(cmdEsportaXlsx, 0, Qt::AlignVCenter);
    row->addSpacing(14);
    row->addWidget(title, 0, Qt::AlignVCenter);
    // The stretch pushes the record count and the help and exit commands to the right end of the
    // row.
    row->addStretch(1);
    row->addWidget(lblSchede, 0, Qt::AlignVCenter);
    row->addSpacing(18);
    row->addWidget(cmdGuida, 0, Qt::AlignVCenter);
    row->addWidget(cmdEsci, 0, Qt::AlignVCenter);
    return bar;
}

void ExportWindow::buildGrid()
{
    grdRecords = new QTableView(this);
    grdRecords->setObjectName(QStringLiteral("grdRecords"));
    grdRecords->setModel(table_);
    grdRecords->setFont(look::verdana(9));
    grdRecords->setAlternatingRowColors(true);
    grdRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRecords->setWordWrap(false);
    grdRecords->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grdRecords->verticalHeader()->setVisible(false);
    // Every row the same height, never measured from its contents.
    grdRecords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdRecords->verticalHeader()->setMinimumSectionSize(kRowHeight);
    grdRecords->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = grdRecords->horizontalHeader();
    header->setFixedHeight(26);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // Column 0 is the number column the model adds, 60 pixels wide; layout column c is shown in
    // grid column c + 1 with its own grid width.
    grdRecords->setColumnWidth(0, 60);
    for (std::size_t c = 0; c < layout_.columns.size(); ++c)
        grdRecords->setColumnWidth(int(c) + 1, layout_.columns[c].gridWidth);
}

QString ExportWindow::filePath() const
{
    // A plain name joined to the program folder, which an environment override may have replaced.
    return env::programPath(QLatin1String(layout_.fileName));
}

void ExportWindow::quietHover(QWidget* widget)
{
    widget->setMouseTracking(true);
    // The property marks the widgets whose Enter and MouseMove events eventFilter acts on.
    widget->setProperty("quietHover", true);
    widget->installEventFilter(this);
}

bool ExportWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->property("quietHover").toBool()
        && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)) {
        // A move over a command reaches the area under it too: the line is
        // emptied only when the mouse is over no command.
        QWidget* under = event->type() == QEvent::MouseMove
            ? widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())
            : nullptr;
        const auto* command = qobject_cast<PictureButton*>(under);
        // A command that cannot be clicked does not keep its hint on the line either.
        if (!command || !command->isClickable())
            panInfo->clear();
    }
    // The filter only watches: each event still goes on to the base class and its target.
    return QDialog::eventFilter(watched, event);
}

void ExportWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show that comes from the window system, or any show after the first, leaves both the
    // position and the table as they are.
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // The window reaches the screen only after this event: the archive is read
    // right after, so that a long reading shows its progress over the window
    // instead of leaving the one below standing still. A window closed in the
    // meantime reads nothing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible())
                FormShow();
        },
        Qt::QueuedConnection);
}

void ExportWindow::FormShow()
{
    ArchiveError error;
    {
        // The wait cursor and the progress notice live only inside this block, so both are gone
        // before any error message appears.
        const ui::WaitCursor busy;
        ProgressNotice progress(this);
        error = table_->load(QLatin1String(layout_.archive), layout_.recordLength, progress.callback());
    }
    // Both export commands stay disabled unless the table reports the archive as loaded; an
    // archive that is empty but readable still enables them.
    cmdEsporta->setEnabled(table_->isLoaded());
    cmdEsportaXlsx->setEnabled(table_->isLoaded());
    // The count line stays blank after a failed read.
    lblSchede->setText(table_->isLoaded() ? countText(table_->records()) : QString());
    if (error.failed())
        ui::error(this, ArchiveError::message(error));
}

QString ExportWindow::askText()
{
    return QStringLiteral("L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
                          "schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
}

QString ExportWindow::doneText()
{
    return QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\n"
                          "Si vuole aprire il file di Excel?");
}

QString ExportWindow::writingText()
{
    return QStringLiteral("Scrittura del foglio di calcolo in corso...");
}

QString ExportWindow::failedText()
{
    return QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                          "Accertarsi che il file di Excel non sia già aperto.");
}

void ExportWindow::cmdEsportaClick()
{
    // An archive that could not be read leaves nothing to export: never half of it.
    if (!table_->isLoaded())
        return;
    // Asked first because the export can take minutes on a large archive.
    if (!ui::confirm(this, askText()))
        return;
    bool saved = false;
    {
        const ui::WaitCursor busy;
        ProgressNotice progress(this, writingText());
        // The sheet takes its column headers and export widths from the layout, and its rows from
        // the loaded table; the file is the layout's fixed name in the program folder.
        saved = spreadsheet::save(filePath(), table_->sheet(QString::fromUtf8(layout_.sheetName)), table_->rows(),
                                  progress.callback());
    }
    if (!saved) {
        // The user is told that the file may already be open elsewhere, and the export ends there.
        ui::notice(this, failedText());
        return;
    }
    if (ui::confirm(this, doneText()))
        TMisc::Open(QLatin1Char('"') + filePath() + QLatin1Char('"'), this);
}

QString ExportWindow::xlsxTitle()
{
    return QStringLiteral("Esporta in formato Excel (.xlsx)");
}

QString ExportWindow::xlsxFilter()
{
    return QStringLiteral("Cartella di lavoro di Excel (*.xlsx)");
}

QString ExportWindow::xlsxReplaceText(const QString& path)
{
    return QStringLiteral("Il file \"%1\" esiste già.\r\n\r\nSi vuole sostituirlo?")
        .arg(QDir::toNativeSeparators(path));
}

QString ExportWindow::xlsxDoneText(const QString& path)
{
    return QStringLiteral("Le schede in archivio sono state esportate con successo nel file \"%1\".\r\n\r\n"
                          "Si vuole aprire il file di Excel?")
        .arg(QDir::toNativeSeparators(path));
}

void ExportWindow::cmdEsportaXlsxClick()
{
    // An archive that could not be read is not offered for export either.
    if (!table_->isLoaded())
        return;
    const QString chosen = UiPort::current().saveFileName(this, xlsxTitle(), xlsxFilter(),
                                                          env::programPath(QLatin1String(layout_.xlsxFileName)));
    // An empty name ends the export without a word.
    if (chosen.isEmpty())
        return;
    // The picker asked before replacing the name it gave, not the one with .xlsx added.
    const QString path = xlsx::withXlsxExtension(chosen);
    // Asked only when the extension had to be added and the file that results already exists; a
    // name that was unchanged was already handled by the picker.
    if (path != chosen && QFileInfo::exists(path) && !ui::confirm(this, xlsxReplaceText(path)))
        return;
    xlsx::ExportOutcome outcome;
    {
        const ui::WaitCursor busy;
        ProgressNotice progress(this, writingText());
        // The layout's exporter gets the archive's file name rather than the table, so it reads
        // the archive on its own and can work even beyond the grid's columns.
        outcome = layout_.exportXlsx(QLatin1String(layout_.archive), path, progress.callback());
    }
    // An archive failure is reported as an error and a write failure as a warning naming the
    // target file; only success offers to open the file.
    switch (outcome.kind) {
    case xlsx::ExportOutcome::ArchiveFailed: ui::error(this, ArchiveError::message(outcome.error)); return;
    case xlsx::ExportOutcome::WriteFailed: ui::warning(this, xlsx::writeFailedText(path)); return;
    case xlsx::ExportOutcome::Done: break;
    }
    if (ui::confirm(this, xlsxDoneText(path)))
        TMisc::Open(QLatin1Char('"') + path + QLatin1Char('"'), this);
}

void ExportWindow::cmdGuidaClick()
{
    showHelp(this, layout_.help);
}

void ExportWindow::cmdEsciClick()
{
    close();
}
