/*
 * Holds the rules every deadline view shares. It decides whether a field text is listed, holds the
 * per-kind table that tells the four lists apart, and words the lead time and a deadline's
 * standing. It also gives the renewal interval and the proposed renewal date, and the standing of
 * a vehicle serviced by kilometres. Field texts are always trimmed and read with parseDate before
 * anything is compared.
 */
#include "deadlines/core/DeadlineRules.h"

#include "shared/core/Dates.h"
#include "shared/core/IniFile.h"
#include "storage/FieldText.h"

#include <QStringBuilder>

#include <algorithm>

DeadlineCheck checkDeadline(QStringView fieldText, const QDate& today, int leadDays)
{
    const QString text = fieldtext::trimmed(fieldText);
    if (text.isEmpty())
        return DeadlineCheck::Skip;
    bool ok = false;
    const QDate deadline = parseDate(text, ok);
    if (!ok)
        return DeadlineCheck::Unreadable;
    // Example: today 01/06/2025 with 7 days: 08/06/2025 is listed and 09/06/2025 is skipped. Any
    // past date is listed.
    return deadline <= today.addDays(leadDays) ? DeadlineCheck::List : DeadlineCheck::Skip;
}

bool deadlineListed(QStringView fieldText, const QDate& today, int leadDays)
{
    // An unreadable text counts as listed, so it is shown rather than lost.
    return checkDeadline(fieldText, today, leadDays) != DeadlineCheck::Skip;
}

const DeadlineInfo& deadlineInfo(DeadlineKind kind)
{
    // The rows are indexed by the enum's value, so their order must follow DeadlineKind's
    // declaration order. The static table is built on first use and lives for the whole program,
    // which keeps stored references to a row valid.
    static const std::array<DeadlineInfo, 4> table{{
        {DeadlineKind::Revisione, TSchedaVeicolo::ScadRevisione, QStringLiteral("TfrmScadRevisione"),
         QStringLiteral("btnRevisione"), QStringLiteral(" Veicoli con revisione in scadenza o scaduta"),
         QStringLiteral("Il presente riepilogo visualizza le revisioni scadute o in scadenza"),
         QStringLiteral("Veicoli con revisione in scadenza o scadute"), QStringLiteral("Revisione"), true,
         QStringLiteral("MesiRevisione"), 24},
        {DeadlineKind::Tagliando, TSchedaVeicolo::ScadTagliando, QStringLiteral("TfrmScadTagliando"),
         QStringLiteral("btnTagliando"), QStringLiteral(" Veicoli con tagliando in scadenza o scaduto"),
         QStringLiteral("Il presente riepilogo visualizza i tagliandi scaduti o in scadenza"),
         QStringLiteral("Veicoli con tagliando in scadenza o scaduto"), QStringLiteral("Tagliando"), false,
         QStringLiteral("MesiTagliando"), 12},
        {DeadlineKind::Assicurazione, TSchedaVeicolo::ScadAssicurazione, QStringLiteral("TfrmScadAssicurazione"),
         QStringLiteral("btnAssicurazione"), QStringLiteral(" Veicoli con assicurazione in scadenza o scaduta"),
         QStringLiteral("Il presente riepilogo visualizza le assicurazioni scadute o in scadenza"),
         QStringLiteral("Veicoli con assicurazione in scadenza o scadute"), QStringLiteral("Assicurazione"), true,
         QStringLiteral("MesiAssicurazione"), 12},
        {DeadlineKind::Bollo, TSchedaVeicolo::ScadBollo, QStringLiteral("TfrmScadBollo"), QStringLiteral("btnBollo"),
         QStringLiteral(" Veicoli con bollo in scadenza o scaduto"),
         QStringLiteral("Il presente riepilogo visualizza i bolli scaduti o in scadenza"),
         QStringLiteral("Veicoli con bollo in scadenza o scaduto"), QStringLiteral("Bollo"), false,
         QStringLiteral("MesiBollo"), 12},
    }};
    return table[static_cast<std::size_t>(kind)];
}

QString leadTimeText(int leadDays)
{
    // Only exactly one day gets "entro domani"; any other value, zero included, uses the counted
    // form.
    return leadDays == 1 ? QStringLiteral("entro domani") : QStringLiteral("nei prossimi %1 giorni").arg(leadDays);
}

QString deadlineNote(DeadlineKind kind, int leadDays)
{
    return deadlineInfo(kind).noteStem + QLatin1Char(' ') + leadTimeText(leadDays);
}

namespace {
QString withLeadTime(const QString& title, int leadDays)
{
    // Example: at the default lead time the title is returned unchanged; at 14 days " nei prossimi
    // 14 giorni" is appended.
    return leadDays == settings::kDefaultLeadDays ? title : title + QLatin1Char(' ') + leadTimeText(leadDays);
}
} // namespace

QString deadlinePrintTitle(DeadlineKind kind, int leadDays)
{
    return withLeadTime(deadlineInfo(kind).printTitle, leadDays);
}

QString deadlineReportHeading(DeadlineKind kind, int leadDays)
{
    return withLeadTime(deadlineInfo(kind).caption.trimmed(), leadDays);
}

DeadlineStanding deadlineStanding(QStringView fieldText, const QDate& today)
{
    DeadlineStanding out;
    bool ok = false;
    const QDate date = parseDate(fieldtext::trimmed(fieldText), ok);
    // A blank or unreadable text leaves readable false, the date invalid and daysLeft 0.
    if (!ok)
        return out;
    out.readable = true;
    out.date = date;
    out.daysLeft = today.daysTo(date);
    return out;
}

QString standingText(const DeadlineStanding& standing, DeadlineKind kind)
{
    // Built in one go: a long list makes one for each of its lines.
    if (!standing.readable)
        return QStringLiteral("data non leggibile");
    const QLatin1StringView past
        = deadlineInfo(kind).feminine ? QLatin1StringView("scaduta") : QLatin1StringView("scaduto");
    const qint64 days = standing.daysLeft;
    // Example: -12 for a revisione gives "scaduta da 12 giorni"; -1 for a bollo gives "scaduto
    // ieri".
    if (days < -1)
        return past % QLatin1StringView(" da ") % QString::number(-days) % QLatin1StringView(" giorni");
    if (days == -1)
        return past % QLatin1StringView(" ieri");
    if (days == 0)
        return QStringLiteral("scade oggi");
    if (days == 1)
        return QStringLiteral("scade domani");
    return QLatin1StringView("scade tra ") % QString::number(days) % QLatin1StringView(" giorni");
}

int renewalMonths(DeadlineKind kind)
{
    const DeadlineInfo& info = deadlineInfo(kind);
    const ini::ReadResult read = settings::sharedValue(QStringLiteral("Scadenze"), info.settingKey);
    const int months
        = settings::positiveCount(read.status == ini::ReadStatus::Ok ? read.value : QString(), info.defaultMonths);
    return std::min(months, kMaxRenewalMonths);
}

QDate proposedRenewal(QStringView currentText, const QDate& today, int months)
{
    bool ok = false;
    const QDate current = parseDate(fieldtext::trimmed(currentText), ok);
    // QDate::addMonths moves a day the target month lacks back to that month's last day.
    return (ok ? current : today).addMonths(months);
}

KmStanding kmStanding(const ServiceKm& service, std::optional<qint64> currentReading)
{
    KmStanding out;
    if (!service.active())
        return out;
    out.active = true;
    // Example: last service at 50,000 km, interval 15,000, reading 63,800 gives 1,200 km left.
    // With no reading, kmLeft equals the interval.
    const qint64 reading = std::max(currentReading.value_or(0), service.lastService);
    out.kmLeft = service.lastService + service.interval - reading;
    return out;
}

bool kmListed(const KmStanding& standing, int leadKm)
{
    // The comparison is strict. Example: with leadKm 1,000, exactly 1,000 km left is not listed
    // and 999 is. An inactive vehicle is never listed.
    return standing.active && standing.kmLeft < leadKm;
}

QString kmStandingText(const KmStanding& standing)
{
    // Only a negative value says "superato"; zero is "scade ora".
    if (standing.kmLeft < 0)
        return QLatin1StringView("superato di ") % kmText(-standing.kmLeft) % QLatin1StringView(" km");
    if (standing.kmLeft == 0)
        return QStringLiteral("scade ora");
    return QLatin1StringView("scade tra ") % kmText(standing.kmLeft) % QLatin1StringView(" km");
}
