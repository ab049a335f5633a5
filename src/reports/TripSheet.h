#pragma once

#include "reports/Report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The trip sheet "Scheda Viaggio" (repDocumento): one A4 portrait page with a
// title bar, 24 framed rows of label and value, and a footer with the moment
// of printing. Every value object bears the name of the trip card control it
// shows ("txtDataPartenza", ..., "txtRifornimento01".."05", ..., "txtKmPercorsi").
namespace tripsheet {

constexpr int kRows = 24;

// The layout as designed: labels filled, values empty, footer "Data e ora stampa".
report::ReportLayout layout();

// The value object of row `row` (0-23), in order from the top.
QString valueObject(int row);
// The fixed label of row `row`.
QString rowLabel(int row);

// The value of a refuelling row: "Data: " + date + "   Ora: " + time + "   Stazione: " +
// station + "   Litri: " + litres + "   Importo: € " + amount, each text trimmed.
QString refuellingLine(const QString& date, const QString& time, const QString& station, const QString& litres,
                       const QString& amount);

// "Stampa eseguita in data dd/mm/yyyy alle ore hh:mm:ss".
QString footerText(const QDateTime& moment);

} // namespace tripsheet
