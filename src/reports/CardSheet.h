#pragma once

#include "reports/Report.h"

#include <QImage>
#include <QString>

// The vehicle card sheet "Scheda Veicolo" (repDocumento): one A4 portrait page
// with a royal-blue title bar, the vehicle's photo across the page (imgLogo)
// and twelve rows of fields. Each field is a royal-blue caption band over a
// framed white box whose value object bears the name of the vehicle card box
// it shows ("txtTipo", ..., "txtNote").
namespace cardsheet {

constexpr int kFields = 32;
constexpr int kRows = 12;

// The picture object that receives the card's photo.
inline QString photoObject()
{
    return QStringLiteral("imgLogo");
}

// The text object in the middle of the photo area, empty unless the card has no photo.
inline QString noPhotoObject()
{
    return QStringLiteral("lblNessunaFoto");
}

// Puts the card's photo into imgLogo. A card without one (a null picture)
// leaves the area empty but for the words "Nessuna foto": the default
// drawing of the card window is never printed as if it were the vehicle.
void setPhoto(report::ReportLayout& sheet, const QImage& photo);

// The layout as designed: captions filled, values empty, no picture.
report::ReportLayout layout();

// Field `i` (0-31), rows from the top and fields from the left:
QString valueObject(int i);   // "txtTipo"
QString caption(int i);       // "TIPO VEICOLO"
QString captionObject(int i); // "titTipo"
QString frameObject(int i);   // "shpTipo": the framed box around the value
int row(int i);               // 0-11

// Puts `text` into value object `i` as it is: one line, never split at a line
// break nor read as an expression.
void setValue(report::ReportLayout& sheet, int i, const QString& text);

} // namespace cardsheet
