/*
 * Builds a one-page A4 landscape report around an already drawn chart image. prepare() lays out a
 * title bar, a period line, the chart with a frame over the same rectangle and a note line, plus a
 * page footer that carries the print date, then hands the layout to report::prepare. chartArea()
 * gives the chart rectangle's size in millimetres, 277 × 150.
 */
#include "reports/ChartSheet.h"

namespace chartsheet {

namespace {

const QColor kSlateGrey(0x70, 0x80, 0x90);
constexpr double kWidth = 277;   // A4 landscape less the margins
constexpr double kChartTop = 20; // under the title and the period
constexpr double kChartHeight = 150;
constexpr double kNoteTop = kChartTop + kChartHeight + 2;

} // namespace

// The chart's size in millimetres, so a caller can draw the image with the same proportions as the
// area it fills.
QSizeF chartArea()
{
    return {kWidth, kChartHeight};
}

report::PreparedReport prepare(const QString& title, const QString& period, const QImage& chart, const QString& note)
{
    report::ReportLayout l(QStringLiteral("Grafico"));
    l.setPageSize(QPageSize(QPageSize::A4));
    l.setOrientation(QPageLayout::Landscape);
    l.setMargins(QMarginsF(10, 10, 10, 10));

    // The band is 178 mm high: the note starts at 20 + 150 + 2 = 172 mm and has 6 mm of room.
    auto& page = l.addBand(QStringLiteral("Pagina"), report::Band::Kind::Title, kNoteTop + 6);
    auto& txtTitolo = page.addText(QStringLiteral("txtTitolo"), QRectF(0, 0, kWidth, 7), title);
    txtTitolo.font = {QStringLiteral("Verdana"), 10, true};
    txtTitolo.color = Qt::white;
    txtTitolo.fill = kSlateGrey;
    txtTitolo.alignment = Qt::AlignCenter;
    auto& txtPeriodo = page.addText(QStringLiteral("txtPeriodo"), QRectF(0, 9, kWidth, 6), period);
    txtPeriodo.font = {QStringLiteral("Verdana"), 9, true};
    txtPeriodo.color = QColor(0x1F, 0x4E, 0x9C);
    txtPeriodo.alignment = Qt::AlignCenter;
    // Picture and frame share the same rectangle, with no inset between them.
    page.addPicture(QStringLiteral("imgGrafico"), QRectF(0, kChartTop, kWidth, kChartHeight)).setImage(chart);
    page.addBox(QStringLiteral("shpGrafico"), QRectF(0, kChartTop, kWidth, kChartHeight), QColor(),
                report::thinFrame(kSlateGrey));
    auto& txtNota = page.addText(QStringLiteral("txtNota"), QRectF(0, kNoteTop, kWidth, 5), note);
    txtNota.font = {QStringLiteral("Verdana"), 7, false};
    txtNota.color = Qt::black;
    txtNota.alignment = Qt::AlignLeft | Qt::AlignVCenter;

    // The 7 mm footer holds a 5 mm slate-grey strip 1 mm from its top; its "[DATE]" text is marked
    // with expandDate.
    auto& footer = l.addBand(QStringLiteral("Footer"), report::Band::Kind::PageFooter, 7);
    auto& txtPagina = footer.addText(QStringLiteral("txtPagina"), QRectF(0, 1, kWidth, 5),
                                     QStringLiteral("Stampa eseguita in data [DATE]"));
    txtPagina.font = {QStringLiteral("Verdana"), 8, true};
    txtPagina.color = Qt::white;
    txtPagina.fill = kSlateGrey;
    txtPagina.alignment = Qt::AlignCenter;
    txtPagina.expandDate = true;
    return report::prepare(l);
}

} // namespace chartsheet
