/*
 * Builds the trip sheet as one title band on an A4 portrait page with 10 mm margins, holding a
 * title bar, a framed table of kRows rows, a column separator and a footer bar. The kRowDefs table
 * pairs each row's fixed label with the name of its value object, and valueObject and rowLabel
 * read it by index, so row must lie in 0 to kRows−1. The value texts are left empty in the layout.
 * refuellingLine and footerText build the texts that are later put into the refuelling rows and
 * the footer.
 */
#include "reports/TripSheet.h"

#include "shared/core/Dates.h"
#include "storage/FieldText.h"

namespace tripsheet {

namespace {

struct RowDef {
    const char* label;
    const char* object;
};
// The entries follow the rows from top to bottom, so an entry's index is its row number.
constexpr RowDef kRowDefs[kRows] = {
    {"Data partenza:", "txtDataPartenza"},
    {"Ora partenza:", "txtOraPartenza"},
    {"Data rientro:", "txtDataRientro"},
    {"Ora rientro:", "txtOraRientro"},
    {"Luogo destinazione:", "txtLuogo"},
    {"Itinerario:", "txtItinerario"},
    {"Scopo del viaggio:", "txtScopo"},
    {"Marca e modello veicolo:", "txtVeicolo"},
    {"Targa:", "txtTarga"},
    {"Conduttore:", "txtConduttore"},
    {"Conduttore supplementare:", "txtSupplementare"},
    {"Altre persone a bordo:", "txtPersone"},
    {"Tot. viaggiatori:", "txtTotViaggiatori"},
    {"Merce trasportata:", "txtMerce"},
    {"Rifornimento 1:", "txtRifornimento01"},
    {"Rifornimento 2:", "txtRifornimento02"},
    {"Rifornimento 3:", "txtRifornimento03"},
    {"Rifornimento 4:", "txtRifornimento04"},
    {"Rifornimento 5:", "txtRifornimento05"},
    {"Tot. litri:", "txtLitriTot"},
    {"Importo totale:", "txtImportoTot"},
    {"Km alla partenza:", "txtKmPartenza"},
    {"Km al rientro:", "txtKmRientro"},
    {"Km percorsi:", "txtKmPercorsi"},
};

// Geometry of the sheet, in millimetres from the top-left corner of the printable area.
constexpr double kLeft = 1;
constexpr double kWidth = 188;
constexpr double kBarHeight = 5.8;
// The table starts at 1 + 5.8 = 6.8 mm. Rows start at 7, and with the 0.5 inset a row's texts
// begin at 7.5 mm, between rules at 6.8 and 11.8.
constexpr double kFirstRowTop = 7;
constexpr double kRowPitch = 5;
constexpr double kTextInset = 0.5;
constexpr double kTextHeight = 3.5;
constexpr double kLabelLeft = 2;
constexpr double kLabelWidth = 37.8;
constexpr double kValueLeft = 44;
constexpr double kValueWidth = 144;
constexpr double kSeparatorX = 42;
// The table ends at 6.8 + 5 × 24 = 126.8 mm, so the footer bar starts 1.2 mm below it.
constexpr double kFooterTop = 128;

const QColor kLightSteelBlue(0xB0, 0xC4, 0xDE);
const QColor kGold(0xFF, 0xD7, 0x00);

QString rowName(const char* prefix, int row)
{
    // The row number is padded to two digits: ("linRiga", 3) gives "linRiga03".
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(row, 2, 10, QLatin1Char('0'));
}

} // namespace

QString valueObject(int row)
{
    // There is no bounds check, so callers must pass 0 to kRows−1.
    return QLatin1String(kRowDefs[row].object);
}

QString rowLabel(int row)
{
    return QString::fromUtf8(kRowDefs[row].label);
}

report::ReportLayout layout()
{
    report::ReportLayout l(QStringLiteral("Scheda Viaggio"));
    l.setPageSize(QPageSize(QPageSize::A4));
    l.setOrientation(QPageLayout::Portrait);
    l.setMargins(QMarginsF(10, 10, 10, 10));

    // The band is 128 + 5.8 + 1 = 134.8 mm tall, leaving 1 mm below the footer bar.
    auto& page = l.addBand(QStringLiteral("repDocumento"), report::Band::Kind::Title, kFooterTop + kBarHeight + 1);
    const report::Font arial7{QStringLiteral("Arial"), 7, false};

    page.addBox(QStringLiteral("shpTitolo"), {kLeft, 1, kWidth, kBarHeight}, kLightSteelBlue, report::thinFrame());
    auto& title = page.addText(QStringLiteral("txtTitolo"), {kLeft, 1, kWidth, kBarHeight},
                               QStringLiteral("SCHEDA RIEPILOGATIVA VIAGGIO"));
    title.font = {QStringLiteral("Arial"), 9, false};
    title.alignment = Qt::AlignCenter;

    // The rows are one table: a frame whose top is the title bar's bottom edge,
    // and one rule between two rows, so that adjacent rows share their border.
    const double tableTop = 1 + kBarHeight;
    const double tableBottom = tableTop + kRowPitch * kRows;
    page.addBox(QStringLiteral("shpRighe"), {kLeft, tableTop, kWidth, tableBottom - tableTop}, QColor(),
                report::thinFrame());
    for (int i = 0; i < kRows; ++i) {
        const double top = kFirstRowTop + kRowPitch * i;
        // Row 0 gets no rule, because the table frame's top edge already bounds it.
        if (i > 0) {
            // The rule above row i lies at 6.8 + 5i; row 1's rule is at 11.8 mm.
            const double rule = tableTop + kRowPitch * i;
            page.addLine(rowName("linRiga", i), QLineF(kLeft, rule, kLeft + kWidth, rule), report::thinFrame());
        }
        auto& label = page.addText(rowName("lblRiga", i), {kLabelLeft, top + kTextInset, kLabelWidth, kTextHeight},
                                   rowLabel(i));
        label.font = arial7;
        // The value text is created empty; it is found later by the name valueObject gives.
        auto& value = page.addText(valueObject(i), {kValueLeft, top + kTextInset, kValueWidth, kTextHeight});
        value.font = arial7;
    }
    // x = 42 falls between the label column, which ends at 39.8, and the value column, which
    // starts at 44.
    page.addLine(QStringLiteral("linSeparatore"), QLineF(kSeparatorX, tableTop, kSeparatorX, tableBottom),
                 report::thinFrame());

    page.addBox(QStringLiteral("shpCalce"), {kLeft, kFooterTop, kWidth, kBarHeight}, kGold, report::thinFrame());
    auto& footer = page.addText(QStringLiteral("txtCalce"), {kLeft, kFooterTop, kWidth, kBarHeight},
                                QStringLiteral("Data e ora stampa"));
    footer.font = {QStringLiteral("Arial"), 8, false};
    footer.alignment = Qt::AlignCenter;
    return l;
}

QString refuellingLine(const QString& date, const QString& time, const QString& station, const QString& litres,
                       const QString& amount)
{
    return QStringLiteral("Data: ") + fieldtext::trimmed(date) + QStringLiteral("   Ora: ") + fieldtext::trimmed(time)
        + QStringLiteral("   Stazione: ") + fieldtext::trimmed(station) + QStringLiteral("   Litri: ")
        + fieldtext::trimmed(litres) + QStringLiteral("   Importo: € ") + fieldtext::trimmed(amount);
}

QString footerText(const QDateTime& moment)
{
    // The time is written on a 24-hour clock; the date's format comes from formatDate.
    return QStringLiteral("Stampa eseguita in data ") + formatDate(moment.date()) + QStringLiteral(" alle ore ")
        + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace tripsheet
