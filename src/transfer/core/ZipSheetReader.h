#pragma once

#include "transfer/core/SheetTable.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// The first sheet of an Excel (.xlsx) or OpenDocument (.ods) workbook. Cells
// give their values, not their formulas (the value the program that saved the
// file computed); dates come as gg/mm/aaaa, times as hh:mm, numbers as their
// plain text with a dot for decimals (see plainNumber), true and false as
// VERO and FALSO. Repeated and covered cells of .ods take their columns;
// runs of empty cells and rows cost nothing, whatever their length.
namespace transfer {

// A zip file holding a workbook, told from its content (the mimetype of an
// .ods, the content types of an .xlsx). A zip that cannot be read is Damaged,
// one that holds no workbook NotSpreadsheet.
SheetRead readZipSheet(const QByteArray& bytes);

// The plain text of a number written in a spreadsheet file ("1234.5",
// "1.2345E-5"): digits, a dot before the decimals, no exponent, at most 15
// significant digits ("1234.5", "0.000012345", "12500"). A fraction of exactly
// three digits gets a fourth, zero, digit ("1.2340"), so that it never reads
// as a thousands separator ("12.500" is twelve thousand five hundred to the
// value readers). Empty when the text is not a number.
QString plainNumber(QStringView written);

} // namespace transfer
