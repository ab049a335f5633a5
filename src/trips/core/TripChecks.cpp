/*
 * Holds the checks a trip passes before saving: the return must not come before the departure, and
 * the distance must stay within a bound. Each check has a matching message text. Dates are
 * compared first, and times matter only when both dates fall on the same day.
 */
#include "trips/core/TripChecks.h"

#include "shared/core/Amounts.h"
#include "shared/core/Dates.h"
#include "storage/FieldText.h"

using F = TSchedaViaggio::Field;

std::optional<F> returnBeforeDeparture(const QString& dataPartenza, const QString& oraPartenza,
                                       const QString& dataRientro, const QString& oraRientro)
{
    bool departureRead = false;
    bool returnRead = false;
    const QDate departure = parseDate(dataPartenza, departureRead);
    const QDate back = parseDate(dataRientro, returnRead);
    // A blank or unreadable date gives no verdict.
    if (!departureRead || !returnRead)
        return std::nullopt;
    if (back < departure)
        return F::DataRientro;
    if (back > departure)
        return std::nullopt;
    bool leftRead = false;
    bool backRead = false;
    const QTime left = parseTime(oraPartenza, leftRead);
    const QTime arrived = parseTime(oraRientro, backRead);
    // On the same day, an unreadable time gives no verdict, and equal times pass.
    if (leftRead && backRead && arrived < left)
        return F::OraRientro;
    return std::nullopt;
}

QString returnBeforeDepartureText(F field)
{
    if (field == F::OraRientro)
        return QStringLiteral("Attenzione: l'ora di rientro non può precedere l'ora di partenza dello stesso giorno."
                              "\r\n\r\nCorreggere il campo \"Ora rientro\".");
    // Any field other than OraRientro gets the date message.
    return QStringLiteral("Attenzione: la data di rientro non può precedere la data di partenza.\r\n\r\n"
                          "Correggere il campo \"Data rientro\".");
}

bool beyondTripBound(const QString& kmPercorsi, int maxKm)
{
    bool ok = false;
    const double km = parseNumber(kmPercorsi, ok);
    // Example: "850" with maxKm 800 is beyond the bound; exactly 800 is not.
    return ok && km > maxKm;
}

QString longTripQuestion(const QString& kmPercorsi, int maxKm)
{
    return QStringLiteral("Attenzione: il viaggio risulta di %1 km, più dei %2 km che un viaggio percorre al "
                          "massimo.\r\n\r\nControllare i chilometri al rientro. Si vuole salvare comunque la scheda?")
        .arg(fieldtext::trimmed(kmPercorsi))
        .arg(maxKm);
}
