#pragma once

#include "reports/Report.h"

#include <QImage>
#include <QString>

// The printed chart "Grafico": one A4 landscape page with the window's title
// in a slate grey bar (txtTitolo), the period below it (txtPeriodo), the
// chart across the page (imgGrafico), what the chart leaves out (txtNota) and
// the footer with the date of printing (txtPagina).
namespace chartsheet {

// The size of the chart's picture on the page, in millimetres.
QSizeF chartArea();

// The page with its texts and the chart's picture.
report::PreparedReport prepare(const QString& title, const QString& period, const QImage& chart, const QString& note);

} // namespace chartsheet
