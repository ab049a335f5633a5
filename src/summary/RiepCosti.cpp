// RiepCosti: the fuel and distance summary result window (TfrmRiepCosti).

#include "summary/RiepCosti.h"

#include "charts/core/ChartSet.h"
#include "platform/Look.h"
#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "reports/ListReport.h"
#include "shared/Guida.h"
#include "shared/ListDialog.h"
#include "shared/PictureButton.h"
#include "shared/WindowRegistry.h"
#include "shared/core/Dates.h"
#include "storage/TSchedaViaggio.h"
#include "summary/MenuRiepCosti.h"
#include "summary/core/SummaryRules.h"
#include "summary/core/SummaryScan.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A total: a right-aligned value on the light steel blue of computed figures.
QLabel* totalLabel(const char* name, const QString& text, QWidget* parent)
{
    // The "total" property matches the QLabel[total="true"] rule of the dialog's style sheet. The
    // fixed height and minimum width keep the value boxes of the grid the same size.
    QLabel* l = label(name, text, parent);
    l->setProperty("total", true);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(150);
    l->setFixedHeight(28);
    return l;
}

// Captions are right-aligned, so each one sits against the value to its right in the info row and
// the totals grid.
QLabel* caption(const char* name, const QString& text, QWidget* parent)
{
    QLabel* l = label(name, text, parent);
    l->setProperty("caption", true);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// request_ is kept as a pointer to the request window. buildSummary reads the filters and the
// hidden date labels through it, and FormClose hides its wait notice. The request window is also
// the dialog's parent.
TfrmRiepCosti::TfrmRiepCosti(TfrmMenuRiepCosti* request) : QDialog(request), request_(request)
{
    setObjectName(QStringLiteral("TfrmRiepCosti"));
    setWindowTitle(QStringLiteral(" Rotamondo - Riepilogo consumi carburante e chilometri percorsi"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_StyledBackground);
    resize(1280, 720); // the size once restored; a resize drops the maximised state, so it comes first
    setWindowState(Qt::WindowMaximized);
    // F5 reads the archive again with the same request, through rebuildSummary.
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refresh->setObjectName(QStringLiteral("scAggiorna"));
    connect(refresh, &QShortcut::activated, this, &TfrmRiepCosti::rebuildSummary);

    auto* heading = label("lblTitolo", QStringLiteral("Riepilogo consumi carburante e chilometri percorsi"), this);
    imgGuida = new PictureButton(QStringLiteral("imgGuida"), QStringLiteral(":/guida.svg"), this);
    imgGuida->setFixedSize(44, 44);
    imgGuida->setToolTip(QStringLiteral("Guida"));

    lblTipologia = caption("lblTipologia", QStringLiteral("Targa veicolo:"), this);
    titTipologia = label("titTipologia", QStringLiteral("- - -"), this);
    titTipologia->setProperty("value", true);
    infIntervallo = caption("infIntervallo", QStringLiteral("Intervallo selezionato:"), this);
    lblIntervallo = label("lblIntervallo", QStringLiteral("Dal gg/mm/aaaa al gg/mm/aaaa"), this);
    lblIntervallo->setProperty("value", true);

    // The magnifier is not clickable; it only marks the search box.
    auto* magnifier = new PictureButton(QStringLiteral("imgLente"), QStringLiteral(":/lente.svg"), this);
    magnifier->setClickable(false);
    magnifier->setFixedSize(32, 32);
    txtTrova = new QLineEdit(this);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    txtTrova->setFont(look::verdana(11));
    txtTrova->setMinimumHeight(30);
    txtTrova->setMinimumWidth(280);
    btnTrova = ListDialog::makeButton(QStringLiteral("btnTrova"), QStringLiteral("Trova"), this,
                                      QStringLiteral(":/trova.svg"), QSize(20, 20));
    lblRigo01 = label("lblRigo01",
                      QStringLiteral("Immettere una o più parole consecutive presenti nella scheda in elenco da "
                                     "cercare e premere il pulsante Trova."),
                      this);
    lblRigo02 = label("lblRigo02",
                      QStringLiteral("Per spostarsi sulla voce successiva contenente la stessa chiave di ricerca, "
                                     "fare di nuovo clic su Trova."),
                      this);
    for (QLabel* note : {lblRigo01, lblRigo02}) {
        note->setProperty("note", true);
        note->setWordWrap(true);
    }

    lstRecords = new RecordList(this);
    // This hidden label holds the neededMatches count that buildSummary writes on each reading,
    // even a failed one.
    lblConta = label("lblConta", QStringLiteral("0"), this);
    lblConta->setVisible(false);

    cmdGrafici = ListDialog::makeButton(QStringLiteral("cmdGrafici"), QStringLiteral("Grafici"), this,
                                        QStringLiteral(":/grafici.svg"), QSize(20, 20), 180);
    cmdGrafici->setToolTip(
        QStringLiteral("Visualizza i grafici dei consumi e dei costi del riepilogo. (Ctrl+Shift+G)"));
    // The shortcut calls click, so Ctrl+Shift+G runs the same cmdGraficiClick as a mouse click.
    auto* chartsKeys = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+G")), this);
    chartsKeys->setObjectName(QStringLiteral("cmdGraficiKeys"));
    connect(chartsKeys, &QShortcut::activated, cmdGrafici, &QPushButton::click);
    btnStampa
        = ListDialog::makeButton(QStringLiteral("btnStampa"), QStringLiteral("Stampa riepilogo"), this, {}, {}, 180);
    btnEsci = ListDialog::makeButton(QStringLiteral("btnEsci"), QStringLiteral("Esci"), this,
                                     QStringLiteral(":/esci_small.svg"), QSize(20, 20));

    auto* top = new QHBoxLayout;
    top->addWidget(heading, 1);
    top->addWidget(imgGuida);

    auto* info = new QHBoxLayout;
    info->setSpacing(8);
    info->addWidget(lblTipologia);
    info->addWidget(titTipologia);
    info->addSpacing(40);
    info->addWidget(infIntervallo);
    info->addWidget(lblIntervallo);
    info->addStretch();

    auto* notes = new QVBoxLayout;
    notes->setSpacing(2);
    notes->addWidget(lblRigo01);
    notes->addWidget(lblRigo02);
    auto* find = new QHBoxLayout;
    find->setSpacing(8);
    find->addWidget(magnifier);
    find->addWidget(txtTrova, 2);
    find->addWidget(btnTrova);
    find->addSpacing(12);
    find->addLayout(notes, 5);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    buttons->addWidget(cmdGrafici);
    buttons->addWidget(btnStampa);
    buttons->addWidget(btnEsci);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildTotals());
    bottom->addStretch();
    bottom->addLayout(buttons);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 14);
    column->setSpacing(10);
    column->addLayout(top);
    column->addLayout(info);
    column->addLayout(find);
    // The record list alone gets stretch 1, so it takes all spare height when the dialog is
    // maximised.
    column->addWidget(lstRecords, 1);
    column->addLayout(bottom);

    setStyleSheet(look::sheet(QStringLiteral(
        "#TfrmRiepCosti { background: @pageSoft; }"
        "#lblTitolo { color: @title; font: bold 18pt 'Verdana'; }"
        "QLabel[caption=\"true\"] { color: @caption; font: bold 10pt 'Verdana'; }"
        "QLabel[value=\"true\"] { color: @value; font: bold 11pt 'Verdana'; background: white;"
        "  border: 1px solid @fieldBorder; border-radius: 3px; padding: 3px 8px; }"
        "QLabel[note=\"true\"] { color: @title; font: 9pt 'Verdana'; }"
        "QLabel[total=\"true\"] { background: @frame; color: black; font: bold 11pt 'Verdana';"
        "  border: 1px solid @fieldBorder; border-radius: 2px; padding: 0 8px; }"
        "#panTotali { background: rgba(255, 255, 255, 150); border: 1px solid @frame; border-radius: 8px; }"
        "#txtTrova { background: white; border: 1px solid @fieldBorder; border-radius: 2px; padding: 2px 5px; }")));

    connect(btnTrova, &QPushButton::clicked, this, &TfrmRiepCosti::btnTrovaClick);
    connect(cmdGrafici, &QPushButton::clicked, this, &TfrmRiepCosti::cmdGraficiClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmRiepCosti::btnStampaClick);
    connect(btnEsci, &QPushButton::clicked, this, &TfrmRiepCosti::btnEsciClick);
    connect(imgGuida, &PictureButton::clicked, this, &TfrmRiepCosti::imgGuidaClick);
}

QWidget* TfrmRiepCosti::buildTotals()
{
    // WA_StyledBackground lets the #panTotali background and border paint on this plain QWidget.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panTotali"));
    panel->setAttribute(Qt::WA_StyledBackground);

    infLitriTot = caption("infLitriTot", QStringLiteral("Totale litri carburante:"), panel);
    lblLitriTot = totalLabel("lblLitriTot", QStringLiteral("0"), panel);
    infKmPercorsi = caption("infKmPercorsi", QStringLiteral("Km percorsi:"), panel);
    lblKmPercorsi = totalLabel("lblKmPercorsi", QStringLiteral("0"), panel);
    infTotCosti = caption("infTotCosti", QStringLiteral("Totale costi carburante: €"), panel);
    lblTotCosti = totalLabel("lblTotCosti", QStringLiteral("0,00"), panel);
    infConsumoMedio = caption("infConsumoMedio", QStringLiteral("Consumo medio (litri/100 km):"), panel);
    lblConsumoMedio = totalLabel("lblConsumoMedio", QStringLiteral("- - -"), panel);
    infCostoKm = caption("infCostoKm", QStringLiteral("Costo carburante per km: €"), panel);
    lblCostoKm = totalLabel("lblCostoKm", QStringLiteral("- - -"), panel);
    // This label starts hidden. buildSummary shows it only when averagedTripsText returns
    // non-empty text.
    lblMedie = label("lblMedie", QString(), panel);
    lblMedie->setProperty("note", true);
    lblMedie->setWordWrap(true);
    lblMedie->setVisible(false);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(16, 10, 16, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->addWidget(infLitriTot, 0, 0);
    grid->addWidget(lblLitriTot, 0, 1);
    grid->addWidget(infKmPercorsi, 1, 0);
    grid->addWidget(lblKmPercorsi, 1, 1);
    grid->addWidget(infTotCosti, 2, 0);
    grid->addWidget(lblTotCosti, 2, 1);
    // The empty column 2, at least 30 pixels wide, separates the three totals from the two
    // averages. lblMedie spans columns 3 and 4 under the averages.
    grid->setColumnMinimumWidth(2, 30);
    grid->addWidget(infConsumoMedio, 0, 3);
    grid->addWidget(lblConsumoMedio, 0, 4);
    grid->addWidget(infCostoKm, 1, 3);
    grid->addWidget(lblCostoKm, 1, 4);
    grid->addWidget(lblMedie, 2, 3, 1, 2);
    return panel;
}

// Builds the request from the request window. The plate comes from txtCliente, the destination
// from txtTarga, and both dates from the hidden labels that btnVisualizzaClick filled. The archive
// is then read. On failure, only titTipologia and lblConta have changed before the error is
// returned, so the list and totals keep what they showed. On success, the entries, totals,
// interval, unreadable counts and chart figures all come from the same reading.
ArchiveError TfrmRiepCosti::buildSummary()
{
    bool ok = false;
    SummaryRequest request;
    request.plate = request_->txtCliente->text();
    request.destination = request_->txtTarga->text();
    request.start = parseDate(request_->lblDataInizio->text(), ok);
    request.end = parseDate(request_->lblDataFine->text(), ok);

    titTipologia->setText(plateLabelText(request.plate));
    Summary summary;
    {
        // Read before this window shows: the request window shows how far it is.
        ProgressNotice progress(request_);
        // The leading :: is required. Inside this member, an unqualified buildSummary would name
        // the member itself, not the free function. The progress notice is destroyed when the
        // block ends, so it closes before the totals are written.
        summary = ::buildSummary(request, QString::fromLatin1(kArchivioViaggi), progress.callback());
    }
    lblConta->setText(QString::number(summary.neededMatches));
    if (summary.error.failed())
        return summary.error;

    lstRecords->setEntries(std::move(summary.entries), false); // in list order already
    lblLitriTot->setText(summary.totals.litriText());
    lblKmPercorsi->setText(summary.totals.kmText());
    lblTotCosti->setText(summary.totals.finalCostText());
    lblConsumoMedio->setText(summary.totals.consumptionText());
    lblCostoKm->setText(summary.totals.costPerKmText());
    lblMedie->setText(averagedTripsText(summary.totals.averagedTrips(), summary.totals.trips()));
    lblMedie->setVisible(!lblMedie->text().isEmpty());
    lblIntervallo->setText(intervalText(request_->lblDataInizio->text(), request_->lblDataFine->text()));
    unreadable_ = summary.unreadable;
    unreadableTrips_ = summary.unreadableTrips;
    figures_ = std::move(summary.figures);
    return {};
}

// As in the request window, only a show made by the program runs FormShow.
void TfrmRiepCosti::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// FormClose runs before QDialog::done hides the dialog and sets the result.
void TfrmRiepCosti::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Resetting the finder makes the next search start over. The unreadable-records warning is queued
// with a zero timer, so it opens after the dialog is on screen, not during the show event.
void TfrmRiepCosti::FormShow()
{
    finder_.reset();
    txtTrova->clear();
    txtTrova->setFocus(Qt::OtherFocusReason);
    if (unreadable_ > 0)
        QTimer::singleShot(0, this, &TfrmRiepCosti::warnUnreadable);
}

// The wait cursor stays for the whole rebuild. The lambda captures error by reference, so the
// outcome of buildSummary can be tested after rebuildKeepingSelection returns. A failed reading
// leaves the previous entries and totals on screen and shows the notice instead of the warning.
void TfrmRiepCosti::rebuildSummary()
{
    const ui::WaitCursor busy;
    ArchiveError error;
    lstRecords->rebuildKeepingSelection([this, &error] { error = buildSummary(); });
    if (error.failed())
        ui::notice(this, QStringLiteral("Attenzione: il file di archivio non risulta accessibile."));
    else if (unreadable_ > 0)
        warnUnreadable();
}

void TfrmRiepCosti::warnUnreadable()
{
    ui::warning(this, unreadableTripsMessage(unreadable_, unreadableTrips_));
}

// The list lines are cleared, and the request window's wait notice is hidden. That notice was
// shown when the summary was requested.
void TfrmRiepCosti::FormClose()
{
    lstRecords->clearLines();
    request_->lblAttendere->setVisible(false);
}

void TfrmRiepCosti::btnEsciClick()
{
    close();
}

void TfrmRiepCosti::btnTrovaClick()
{
    // Each click passes the current text to the finder. It keeps its place between clicks until
    // FormShow resets it.
    finder_.findNext(this, lstRecords, txtTrova->text());
}

QString TfrmRiepCosti::printTitle() const
{
    return summaryPrintTitle(titTipologia->text());
}

// The full printed text: the list lines, followed by the closing lines (interval and totals) and
// the average lines. Each part is taken from the labels on screen.
QStringList TfrmRiepCosti::printedLines() const
{
    return lstRecords->lines()
        + summaryClosingLines(lblIntervallo->text(), lblLitriTot->text(), lblKmPercorsi->text(), lblTotCosti->text())
        + summaryAverageLines(lblConsumoMedio->text(), lblCostoKm->text(), lblMedie->text());
}

void TfrmRiepCosti::btnStampaClick()
{
    // The list lines are passed on their own. mid drops as many leading lines as the list counts,
    // leaving only the closing and average lines. For example, with 12 list lines, mid(12) keeps
    // what follows them, provided lines() holds count() entries.
    listreport::printSummary(this, printTitle(), lstRecords->lines(), printedLines().mid(lstRecords->count()));
}

void TfrmRiepCosti::cmdGraficiClick()
{
    // The charts use figures_ from the last successful buildSummary. The title comes from the
    // plate shown, the period from the trimmed interval label, and the notes from the unreadable
    // count.
    ChartSet charts;
    charts.kind = ChartSet::Kind::Fleet;
    charts.title = fleetChartsTitle(titTipologia->text());
    charts.period = fieldtext::trimmed(lblIntervallo->text());
    charts.notes = fleetNotesText(unreadable_);
    charts.fleet = figures_;
    windows::openCharts(this, charts);
}

void TfrmRiepCosti::imgGuidaClick()
{
    showHelp(this, HelpTopic::RiepCosti);
}
