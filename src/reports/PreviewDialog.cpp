// PreviewDialog: the print preview window (" Anteprima di stampa").

#include "reports/PreviewDialog.h"
#include "platform/UiPort.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QVBoxLayout>

PreviewDialog::PreviewDialog(const report::PreparedReport& report, QWidget* parent)
    : QDialog(parent),
      report_(report),
      printer_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(QStringLiteral(" Anteprima di stampa"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    // The preview paints through its own printer, so its pages take the report's size, orientation
    // and margins.
    printer_.setPageLayout(report_.pageLayout);
    printer_.setDocName(report_.name);

    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps a focused toolbar button, Stampa included, from becoming the default that Enter
        // would press.
        b->setAutoDefault(false);
        return b;
    };
    btnStampa = button("btnStampa", QStringLiteral("Stampa"));
    btnZoomPiu = button("btnZoomPiu", QStringLiteral("Zoom +"));
    btnZoomMeno = button("btnZoomMeno", QStringLiteral("Zoom -"));
    btnAdatta = button("btnAdatta", QStringLiteral("Adatta"));
    btnSchermoIntero = button("btnSchermoIntero", QStringLiteral("Schermo intero"));
    btnChiudi = button("btnChiudi", QStringLiteral("Chiudi"));

    preview = new QPrintPreviewWidget(&printer_, this);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    preview->setZoomMode(QPrintPreviewWidget::FitInView);

    auto* bar = new QHBoxLayout;
    for (auto* b : {btnStampa, btnZoomPiu, btnZoomMeno, btnAdatta, btnSchermoIntero})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btnChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(preview, 1);

    // The widget asks for the pages whenever it needs them; paintRequested draws every page.
    connect(preview, &QPrintPreviewWidget::paintRequested, this, &PreviewDialog::paintRequested);
    connect(btnStampa, &QPushButton::clicked, this, &PreviewDialog::btnStampaClick);
    // The preview is the receiver context, so these lambdas are disconnected when it is destroyed.
    connect(btnZoomPiu, &QPushButton::clicked, preview, [this] { preview->zoomIn(); });
    connect(btnZoomMeno, &QPushButton::clicked, preview, [this] { preview->zoomOut(); });
    connect(btnAdatta, &QPushButton::clicked, preview, [this] { preview->fitInView(); });
    connect(btnSchermoIntero, &QPushButton::clicked, this, &PreviewDialog::btnSchermoInteroClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);

    resize(1000, 760);
    // The size set above is what the window returns to when it is no longer maximized.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void PreviewDialog::paintRequested(QPrinter* printer)
{
    QPainter painter;
    // When the painter cannot start on the printer, nothing is drawn.
    if (!painter.begin(printer))
        return;
    for (int i = 0; i < report_.pageCount(); ++i) {
        // A new page comes before every page but the first; calling it before page 0 would leave
        // an empty first sheet.
        if (i > 0)
            printer->newPage();
        report::paintPage(report_, i, painter, printer->resolution());
    }
    painter.end();
}

void PreviewDialog::btnStampaClick()
{
    // Prints the same prepared pages through the print dialog, not through printer_.
    if (report::print(this, report_) == PrintOutcome::Failed)
        ui::warning(this, report::printFailedMessage());
}

void PreviewDialog::btnSchermoInteroClick()
{
    // Only the full-screen flag is toggled, so a maximized state is kept underneath.
    if (isFullScreen())
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    else
        setWindowState(windowState() | Qt::WindowFullScreen);
}
