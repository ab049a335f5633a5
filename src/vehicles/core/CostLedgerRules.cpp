/*
 * Builds a vehicle's cost ledger: its title lines, the closing lines of the print, a running total
 * and the loader. loadCostLedger opens the cost archive and scans it in parts through
 * scanIntoParts, listing the position of each cost whose amount is not blank. The first part adds
 * its amounts straight to the CostTotal; the other parts buffer theirs, and these are folded in
 * afterwards part by part, so the total is summed in file order. CostTotal counts the amounts that
 * do not read as numbers, which unreadableAmountsText turns into the warning.
 */
#include "vehicles/core/CostLedgerRules.h"

#include "shared/core/Amounts.h"
#include "shared/core/ListLines.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/TVoceCosto.h"

#include <vector>

QString ledgerTitle(QStringView marca, QStringView modello, QStringView targa)
{
    // " Fiat ", "Panda" and "AB123CD" give "Fiat Panda targata AB123CD".
    return fieldtext::trimmed(marca) + u' ' + fieldtext::trimmed(modello) + QStringLiteral(" targata ")
        + fieldtext::trimmed(targa);
}

QString ledgerPrintTitle(QStringView marca, QStringView modello, QStringView targa)
{
    return QStringLiteral("Riepilogo costi sostenuti per ") + ledgerTitle(marca, modello, targa);
}

QStringList ledgerClosingLines(QStringView totalLabel)
{
    return {
        QString(26, u'-'),
        QStringLiteral("TOTALE COSTI:      ") + fieldtext::trimmed(totalLabel),
    };
}

bool CostTotal::add(QStringView importo)
{
    bool ok = false;
    const double value = parseNumber(importo, ok);
    // A failed parse arrives with ok false, so its value is never added.
    add(value, ok);
    return ok;
}

void CostTotal::add(double value, bool ok)
{
    // An unreadable amount adds nothing, which is why it counts 0 in the total.
    if (ok)
        sum_ += value;
    else
        ++unreadable_;
}

namespace {

// One part of a ledger file: the positions of its costs listed and their
// amounts, in file order (the first part, on the calling thread, adds its
// amounts to the total at once).
struct LedgerPart {
    struct Amount {
        double value;
        bool ok;
    };
    QList<int> positions;
    std::vector<Amount> amounts;

    void begin(qint64 records)
    {
        positions.reserve(records);
        amounts.reserve(static_cast<std::size_t>(records));
    }
};

} // namespace

CostLedger loadCostLedger(const QString& fileName, const ScanProgress& progress)
{
    using C = TVoceCosto;
    CostLedger ledger;
    // The lines are tied to the file and to costLine; their positions list is filled from the
    // parts below.
    ledger.lines = StoredLines(fileName, C::Length, [](const char* raw) { return costLine(raw); });
    RecordArchive archive(fileName, C::Length);
    ledger.error = archive.open();
    if (ledger.error.ok()) {
        std::vector<LedgerPart> parts;
        ledger.error = scanIntoParts(
            archive, parts,
            [&](LedgerPart& part, int position, const char* raw) {
                // A blank amount is neither listed nor counted as unreadable.
                if (fieldtext::isBlank(raw + C::offset(C::Importo), C::capacity(C::Importo)))
                    return;
                bool ok = false;
                const double value = parseStoredNumber(raw + C::offset(C::Importo), C::capacity(C::Importo), ok);
                // The first part's amounts come before every other in file order, so they can go
                // straight to the total; later parts keep theirs until the scan ends.
                if (&part == parts.data())
                    ledger.total.add(value, ok);
                else
                    part.amounts.push_back({value, ok});
                // The position is listed even when the amount did not read, so every non-blank
                // cost appears.
                part.positions.append(position);
            },
            progress);
        // Added in file order: a sum of binary fractions depends on the order.
        QList<int>& positions = ledger.lines.positions();
        for (LedgerPart& part : parts) {
            for (const LedgerPart::Amount& amount : part.amounts)
                ledger.total.add(amount.value, amount.ok);
            // The first list is moved rather than copied; each following part's positions are
            // appended after it, keeping file order.
            if (positions.isEmpty())
                positions = std::move(part.positions);
            else
                positions.append(part.positions);
        }
    }
    // Closed on every path, also after an open or scan failure.
    archive.close();
    return ledger;
}

QString CostTotal::runningText() const
{
    return formatGeneral(sum_);
}

QString CostTotal::finalText() const
{
    // normalizeAmount rewrites the general text with 2 places; a sum of zero shows as "€ 0,00".
    return QStringLiteral("\u20AC ") + normalizeAmount(runningText(), 2);
}

QString unreadableAmountsText(int count)
{
    // Singular wording for 1; otherwise the count fills %1, so 3 gives "gli importi di 3 costi in
    // elenco...".
    const QString which = count == 1
        ? QStringLiteral("l'importo di 1 costo in elenco non è un numero valido e nel totale vale 0.")
        : QStringLiteral("gli importi di %1 costi in elenco non sono numeri validi e nel totale valgono 0.").arg(count);
    const QString mend = count == 1
        ? QStringLiteral("Per correggerlo selezionare la voce e premere il pulsante Modifica costo.")
        : QStringLiteral("Per correggerli selezionare ciascuna voce e premere il pulsante Modifica costo.");
    // Two CR LF pairs put a blank line between the problem and the way to mend it.
    return QStringLiteral("Attenzione: ") + which + QStringLiteral("\r\n\r\n") + mend;
}
