/*
 * Builds the texts of a vehicle's cost ledger (its title, print title and closing lines) and adds
 * up its cost amounts. CostTotal takes each amount text as it is read. It counts the ones that are
 * not numbers instead of stopping, and it gives the sum both as running text and as final text.
 * unreadableAmountsText turns that count into the warning shown to the user.
 */
#include "vehicles/CostLedgerRules.h"

#include "shared/Amounts.h"
#include "storage/FieldText.h"

QString ledgerTitle(QStringView marca, QStringView modello, QStringView targa)
{
    // Each part is trimmed before joining, so padded record fields give one space between brand
    // and model and none at the ends.
    return fieldtext::trimmed(marca) + u' ' + fieldtext::trimmed(modello) + QStringLiteral(" targata ")
        + fieldtext::trimmed(targa);
}

QString ledgerPrintTitle(QStringView marca, QStringView modello, QStringView targa)
{
    return QStringLiteral("Riepilogo costi sostenuti per ") + ledgerTitle(marca, modello, targa);
}

QStringList ledgerClosingLines(QStringView totalLabel)
{
    // A rule of 26 dashes, then the total label trimmed after a fixed caption.
    return {
        QString(26, u'-'),
        QStringLiteral("TOTALE COSTI:      ") + fieldtext::trimmed(totalLabel),
    };
}

bool CostTotal::add(QStringView importo)
{
    // An amount that does not parse leaves the sum as it was and only raises the count, so it is
    // worth 0 in the total.
    bool ok = false;
    const double value = parseNumber(importo, ok);
    if (!ok) {
        ++unreadable_;
        return false;
    }
    sum_ += value;
    return true;
}

QString CostTotal::runningText() const
{
    return formatGeneral(sum_);
}

QString CostTotal::finalText() const
{
    // The same sum as runningText, normalised to 2 decimals, with the euro sign in front.
    return QStringLiteral("\u20AC ") + normalizeAmount(runningText(), 2);
}

QString unreadableAmountsText(int count)
{
    // A count of exactly 1 takes the singular wording; any other count, 0 included, takes the
    // plural with the number filled in.
    const QString which = count == 1
        ? QStringLiteral("l'importo di 1 costo in elenco non è un numero valido e nel totale vale 0.")
        : QStringLiteral("gli importi di %1 costi in elenco non sono numeri validi e nel totale valgono 0.").arg(count);
    const QString mend = count == 1
        ? QStringLiteral("Per correggerlo selezionare la voce e premere il pulsante Modifica costo.")
        : QStringLiteral("Per correggerli selezionare ciascuna voce e premere il pulsante Modifica costo.");
    return QStringLiteral("Attenzione: ") + which + QStringLiteral("\r\n\r\n") + mend;
}
