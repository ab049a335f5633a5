#include "vehicles/CostLedgerRules.h"

#include "shared/Amounts.h"
#include "storage/FieldText.h"

QString ledgerTitle(QStringView marca, QStringView modello, QStringView targa)
{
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
    if (!ok)
        return false;
    sum_ += value;
    return true;
}

QString CostTotal::runningText() const
{
    return formatGeneral(sum_);
}

QString CostTotal::finalText() const
{
    return QStringLiteral("\u20AC ") + normalizeAmount(runningText(), 2);
}
