#pragma once

#include "transfer/core/SheetTable.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// The first sheet of an Excel (.xlsx) or OpenDocument (.ods) workbook. Cells
// give their values, not their formulas (the value the program that saved the
// file computed); dates come as gg/mm/aaaa, times as hh:mm, numbers as their
// plain text with a decimal comma (see plainNumber), true and false as
// VERO and FALSO. Repeated and covered cells of .ods take their columns;
// runs of empty cells and rows cost nothing, whatever their length.
namespace transfer {

// A zip file holding a workbook, told from its content (the mimetype of an
// .ods, the content types of an .xlsx). A zip that cannot be read is Damaged,
// one that holds no workbook NotSpreadsheet.
SheetRead readZipSheet(const QByteArray& bytes);

// The plain text of a number written in a spreadsheet file ("1234.5",
// "1.2345E-5"): digits, a decimal comma, no thousands separator, no exponent,
// at most 15 significant digits ("1234,5", "0,000012345", "12500", "1,234").
// The comma is the decimal separator to every value reader, so "1,234" reads
// back as one point two three four, never as a thousand. Empty when the text
// is not a number.
QString plainNumber(QStringView written);

} // namespace transfer
