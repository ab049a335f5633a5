#pragma once

#include "reports/Report.h"

#include <QString>
#include <QStringList>

class QWidget;

// The list report "Riepilogo dati": A4 landscape, the title at the top of every
// page, the lines as one block that splits across pages, and at the bottom of
// every page a footer with the date of printing and "Pagina N di M".
namespace listreport {

// The layout with its design texts: `txtTitolo` in `ReportTitle`, `txtRiepilogo`
// in `MasterData` and `txtPagina` in `Footer`.
report::ReportLayout layout();

// Lays out `title` and `lines` (closing lines already appended by the caller).
report::PreparedReport prepare(const QString& title, const QStringList& lines);

// Prepares and sends to the printer through the print dialog; a cancelled
// dialog prints nothing and says nothing.
void print(QWidget* parent, const QString& title, const QStringList& lines);

// The print of the summary window: an empty summary is refused with a warning;
// otherwise, once the user agrees, `entries` and then `closingLines` are printed
// under `title` as print() does. Answering No prints nothing.
void printSummary(QWidget* parent, const QString& title, const QStringList& entries, const QStringList& closingLines);

} // namespace listreport
