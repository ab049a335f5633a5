// Grafici: the charts of a summary or of a vehicle (TfrmGrafici).

#include "charts/Grafici.h"

#include "platform/Look.h"
#include "platform/UiPort.h"
#include "reports/ChartSheet.h"
#include "shared/Guida.h"
#include "shared/ListDialog.h"
#include "shared/PictureButton.h"
#include "storage/SafeWrite.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The size a chart is drawn at for a saved picture, in the chart's units,
// and the pixels to the unit.
constexpr QSize kPictureSize(1200, 675);
// With kPictureSize this gives a saved PNG of 2400 × 1350 pixels, since the chart is drawn at its
// size times the scale.
constexpr double kPictureScale = 2.0;
// The pixels to the millimetre of the chart on a printed page (about 200 dpi).
constexpr double kPrintDotsPerMm = 8.0;
// The chart's units to the millimetre on a printed page: its texts keep about
// the size they have on the screen.
constexpr double kPrintUnitsPerMm = 4.0;

// The object name is what the stylesheet's #name selectors match, and the parent owns the label.
QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// What the file's name asks for: a PDF page, or else a PNG picture.
bool wantsPdf(const QString& file)
{
    // The suffix is compared without case, so "Grafico.PDF" gives a PDF; any other suffix, or
    // none, gives a PNG.
    return QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

// The name with the extension of a PNG picture when it has none of the two.
QString withExtension(const QString& file)
{
    // Example: "Grafico.jpg" becomes "Grafico.jpg.png", while "Grafico.PDF" is kept as it is.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("pdf") || suffix == QLatin1String("png"))
        return file;
    return file + QStringLiteral(".png");
}

// The chart's size in units is the printable area in millimetres times 4, and it is drawn at 8 / 4
// = 2 pixels a unit. Example: an area of 250 × 150 mm gives a chart of 1000 × 600 units and a
// picture of 2000 × 1200 pixels, 8 pixels to the millimetre.
report::PreparedReport chartPage(const ChartSet& set, const ChartInfo& info)
{
    const QSizeF area = chartsheet::chartArea();
    const QImage picture
        = chartPicture(info.kind, QString::fromUtf8(info.title), set,
                       QSize(int(area.width() * kPrintUnitsPerMm), int(area.height() * kPrintUnitsPerMm)),
                       kPrintDotsPerMm / kPrintUnitsPerMm);
    return chartsheet::prepare(set.title, set.period, picture, chartNote(info.kind, set));
}

} // namespace

// infos_ is built from charts_.kind after charts_ has taken the moved set, which works because
// charts_ is declared before infos_ in the class.
TfrmGrafici::TfrmGrafici(QWidget* parent, ChartSet charts)
    : QDialog(parent),
      charts_(std::move(charts)),
      infos_(chartsOf(charts_.kind))
{
    setObjectName(QStringLiteral("TfrmGrafici"));
    setWindowTitle(QStringLiteral(" Rotamondo - Grafici dei consumi e dei costi"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_StyledBackground);
    resize(1280, 720); // the size once restored; a resize drops the maximised state, so it comes first
    setWindowState(Qt::WindowMaximized);

    lblTitolo = label("lblTitolo", charts_.title, this);
    lblTitolo->setWordWrap(true);
    imgGuida = new PictureButton(QStringLiteral("imgGuida"), QStringLiteral(":/guida.svg"), this);
    imgGuida->setFixedSize(44, 44);
    imgGuida->setToolTip(QStringLiteral("Guida"));
    auto* infPeriodo = label("infPeriodo", QStringLiteral("Periodo:"), this);
    infPeriodo->setProperty("caption", true);
    lblPeriodo = label("lblPeriodo", charts_.period, this);
    lblPeriodo->setProperty("value", true);

    tabGrafici = new QTabWidget(this);
    tabGrafici->setObjectName(QStringLiteral("tabGrafici"));
    tabGrafici->setDocumentMode(false);
    // One tab is added for each ChartInfo, in the order of infos_, so a tab's index is its index
    // in infos_; shownChart relies on that.
    for (const ChartInfo& info : infos_)
        tabGrafici->addTab(buildPage(info), QString::fromUtf8(info.tab));

    btnStampa
        = ListDialog::makeButton(QStringLiteral("btnStampa"), QStringLiteral("Stampa grafico"), this, {}, {}, 170);
    btnSalva = ListDialog::makeButton(QStringLiteral("btnSalva"), QStringLiteral("Salva grafico"), this,
                                      QStringLiteral(":/salva.svg"), QSize(20, 20), 170);
    btnEsci = ListDialog::makeButton(QStringLiteral("btnEsci"), QStringLiteral("Esci"), this,
                                     QStringLiteral(":/esci_small.svg"), QSize(20, 20));
    btnStampa->setToolTip(QStringLiteral("Stampa il grafico visualizzato. (Ctrl+P)"));
    btnSalva->setToolTip(QStringLiteral("Salva il grafico visualizzato come immagine PNG o documento PDF. (Ctrl+S)"));
    // The shortcut, owned by the dialog, clicks the button, so the keys run the same handler as
    // the mouse.
    const auto bind = [this](const char* keys, QPushButton* button) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    };
    bind("Ctrl+P", btnStampa);
    bind("Ctrl+S", btnSalva);

    auto* top = new QHBoxLayout;
    top->addWidget(lblTitolo, 1);
    top->addWidget(imgGuida);
    auto* info = new QHBoxLayout;
    info->setSpacing(8);
    info->addWidget(infPeriodo);
    info->addWidget(lblPeriodo);
    info->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    buttons->addWidget(btnStampa);
    buttons->addWidget(btnSalva);
    buttons->addSpacing(20);
    buttons->addWidget(btnEsci);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 14);
    column->setSpacing(10);
    column->addLayout(top);
    column->addLayout(info);
    column->addWidget(tabGrafici, 1);
    column->addLayout(buttons);

    // The property selectors match the caption, value, note and empty properties set on labels
    // here and in buildPage.
    setStyleSheet(look::sheet(QStringLiteral(
        "#TfrmGrafici { background: @pageSoft; }"
        "#lblTitolo { color: @title; font: bold 16pt 'Verdana'; }"
        "QLabel[caption=\"true\"] { color: @caption; font: bold 10pt 'Verdana'; }"
        "QLabel[value=\"true\"] { color: @value; font: bold 11pt 'Verdana'; background: white;"
        "  border: 1px solid @fieldBorder; border-radius: 3px; padding: 3px 8px; }"
        "QLabel[note=\"true\"] { color: @title; font: 9pt 'Verdana'; }"
        "QLabel[empty=\"true\"] { color: @caption; font: bold 13pt 'Verdana'; background: white;"
        "  border: 1px solid @frame; border-radius: 8px; }"
        "QTabWidget::pane { border: 1px solid @frame; border-radius: 4px; background: rgba(255, 255, 255, 150);"
        "  top: -1px; }"
        "QTabBar::tab { font: bold 10pt 'Verdana'; color: @caption; background: @group;"
        "  border: 1px solid @frame; border-bottom: none; border-top-left-radius: 6px;"
        "  border-top-right-radius: 6px; padding: 6px 18px; margin-right: 3px; }"
        "QTabBar::tab:selected { background: white; color: @title; }")));

    connect(btnStampa, &QPushButton::clicked, this, &TfrmGrafici::btnStampaClick);
    connect(btnSalva, &QPushButton::clicked, this, &TfrmGrafici::btnSalvaClick);
    connect(btnEsci, &QPushButton::clicked, this, &TfrmGrafici::btnEsciClick);
    connect(imgGuida, &PictureButton::clicked, this, &TfrmGrafici::imgGuidaClick);
}

QWidget* TfrmGrafici::buildPage(const ChartInfo& info)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(info.view) + QStringLiteral("Pagina"));
    // The view takes ownership of the chart that makeChart returns.
    auto* view = new QChartView(makeChart(info.kind, QString::fromUtf8(info.title), charts_), page);
    view->setObjectName(QLatin1String(info.view));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(480, 280);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::NoBrush);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    // The array is indexed by the ChartKind value, so its order must stay Km, LitriCosto, Consumo,
    // CostoKm, CostiVeicolo, as in the enum; a new kind needs its member in the same position.
    QChartView* TfrmGrafici::*const members[] = {
        &TfrmGrafici::chvKm,      &TfrmGrafici::chvLitriCosto,   &TfrmGrafici::chvConsumo,
        &TfrmGrafici::chvCostoKm, &TfrmGrafici::chvCostiVeicolo,
    };
    this->*members[static_cast<int>(info.kind)] = view;

    // When the chart has nothing to draw, the message label covers it. The view stays in the
    // stack, so its chv member still points to a live widget.
    auto* stack = new QStackedWidget(page);
    stack->addWidget(view);
    if (!hasData(info.kind, charts_)) {
        QLabel* empty = label("lblNessunDato", QStringLiteral("Nessun dato nel periodo"), page);
        empty->setProperty("empty", true);
        empty->setAlignment(Qt::AlignCenter);
        stack->addWidget(empty);
        stack->setCurrentWidget(empty);
    }
    QLabel* note = label("lblNota", chartNote(info.kind, charts_), page);
    note->setProperty("note", true);
    note->setWordWrap(true);
    // An empty note is hidden, so it leaves no blank space under the chart.
    note->setVisible(!note->text().isEmpty());

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    column->addWidget(stack, 1);
    column->addWidget(note);
    return page;
}

const ChartInfo& TfrmGrafici::shownChart() const
{
    // currentIndex is -1 when the tab widget has no current tab; the clamp turns that into the
    // first chart.
    return infos_.at(std::max(0, tabGrafici->currentIndex()));
}

bool TfrmGrafici::shownChartHasData()
{
    if (hasData(shownChart().kind, charts_))
        return true;
    ui::warning(this, QStringLiteral("Operazione non applicabile: il grafico non contiene nessun dato."));
    return false;
}

void TfrmGrafici::btnStampaClick()
{
    if (!shownChartHasData())
        return;
    // The wait cursor lasts until the print returns. Only a Failed outcome warns; any other
    // outcome passes silently.
    const ui::WaitCursor busy;
    if (report::print(this, chartPage(charts_, shownChart())) == PrintOutcome::Failed)
        ui::warning(this, report::printFailedMessage());
}

void TfrmGrafici::btnSalvaClick()
{
    if (!shownChartHasData())
        return;
    const ChartInfo& info = shownChart();
    // The proposed name is "Grafico <tab caption>.png". An empty result means the dialog was
    // cancelled, and nothing is written.
    const QString chosen = UiPort::current().saveFileName(
        this, QStringLiteral("Salva il grafico"), QStringLiteral("Immagine PNG (*.png);;Documento PDF (*.pdf)"),
        QStringLiteral("Grafico %1.png").arg(QString::fromUtf8(info.tab)));
    if (chosen.isEmpty())
        return;
    // The extension is added after the choice, so a name typed without one is saved as a PNG.
    const QString file = withExtension(chosen);
    bool written = false;
    {
        const ui::WaitCursor busy;
        // The whole PNG or PDF is made in memory before the file is opened, so a failed drawing
        // never touches the target. The && chain stops at the first failure, and a QSaveFile that
        // is not committed is discarded, which leaves any earlier file in place.
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        const bool made = wantsPdf(file)
            ? report::writePdf(chartPage(charts_, info), &bytes)
            : chartPicture(info.kind, QString::fromUtf8(info.title), charts_, kPictureSize, kPictureScale)
                  .save(&bytes, "PNG");
        QSaveFile out(file);
        written = made && out.open(QIODevice::WriteOnly) && out.write(bytes.data()) == bytes.data().size()
            && commitWhole(out);
    }
    // The inner block has already ended, so the wait cursor is gone before the warning shows. The
    // warning names only the file, not its folder.
    if (!written)
        ui::warning(this,
                    QStringLiteral("Attenzione: non è stato possibile salvare il grafico nel file \"%1\".\r\n\r\n"
                                   "Verificare la cartella scelta e i permessi di scrittura.")
                        .arg(QFileInfo(file).fileName()));
}

void TfrmGrafici::btnEsciClick()
{
    close();
}

void TfrmGrafici::imgGuidaClick()
{
    showHelp(this, HelpTopic::Grafici);
}

void openChartsWindow(QWidget* parent, const ChartSet& charts)
{
    // The window lives on the stack and is destroyed when runModal returns.
    TfrmGrafici window(parent, charts);
    ui::runModal(window);
}
