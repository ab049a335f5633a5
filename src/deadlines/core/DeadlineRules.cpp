#include "deadlines/core/DeadlineRules.h"

#include "shared/core/Dates.h"
#include "storage/FieldText.h"

DeadlineCheck checkDeadline(QStringView fieldText, const QDate& today)
{
    const QString text = fieldtext::trimmed(fieldText);
    if (text.isEmpty())
        return DeadlineCheck::Skip;
    bool ok = false;
    const QDate deadline = parseDate(text, ok);
    if (!ok)
        return DeadlineCheck::Unreadable;
    return deadline <= today.addDays(7) ? DeadlineCheck::List : DeadlineCheck::Skip;
}

bool deadlineListed(QStringView fieldText, const QDate& today)
{
    return checkDeadline(fieldText, today) != DeadlineCheck::Skip;
}

const DeadlineInfo& deadlineInfo(DeadlineKind kind)
{
    static const std::array<DeadlineInfo, 4> table{{
        {DeadlineKind::Revisione, TSchedaVeicolo::ScadRevisione, QStringLiteral("TfrmScadRevisione"),
         QStringLiteral("btnRevisione"), QStringLiteral(" Veicoli con revisione in scadenza o scaduta"),
         QStringLiteral("Il presente riepilogo visualizza le revisioni scadute o in scadenza nei prossimi 7 giorni"),
         QStringLiteral("Veicoli con revisione in scadenza o scadute")},
        {DeadlineKind::Tagliando, TSchedaVeicolo::ScadTagliando, QStringLiteral("TfrmScadTagliando"),
         QStringLiteral("btnTagliando"), QStringLiteral(" Veicoli con tagliando in scadenza o scaduto"),
         QStringLiteral("Il presente riepilogo visualizza i tagliandi scaduti o in scadenza nei prossimi 7 giorni"),
         QStringLiteral("Veicoli con tagliando in scadenza o scaduto")},
        {DeadlineKind::Assicurazione, TSchedaVeicolo::ScadAssicurazione, QStringLiteral("TfrmScadAssicurazione"),
         QStringLiteral("btnAssicurazione"), QStringLiteral(" Veicoli con assicurazione in scadenza o scaduta"),
         QStringLiteral(
             "Il presente riepilogo visualizza le assicurazioni scadute o in scadenza nei prossimi 7 giorni"),
         QStringLiteral("Veicoli con assicurazione in scadenza o scadute")},
        {DeadlineKind::Bollo, TSchedaVeicolo::ScadBollo, QStringLiteral("TfrmScadBollo"), QStringLiteral("btnBollo"),
         QStringLiteral(" Veicoli con bollo in scadenza o scaduto"),
         QStringLiteral("Il presente riepilogo visualizza i bolli scaduti o in scadenza nei prossimi 7 giorni"),
         QStringLiteral("Veicoli con bollo in scadenza o scaduto")},
    }};
    return table[static_cast<std::size_t>(kind)];
}
