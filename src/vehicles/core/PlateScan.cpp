/*
 * Compares vehicle plates by a normalised key and scans the vehicle archive for the cards that
 * carry one, then words the question asked about the duplicates. keyInto holds the normalisation
 * for both plateKey and the scan; during the scan one decode buffer and one key string are reused
 * for each record instead of new strings.
 */
#include "vehicles/core/PlateScan.h"

#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"

#include <QStringList>

namespace {

// plateKey into `out`, without making a string per record.
void keyInto(QStringView plate, QString& out)
{
    out.clear();
    for (QChar c : plate) {
        // Spaces and control characters (code 0x20 or less) are dropped.
        if (c.unicode() <= 0x20)
            continue;
        // Only ASCII a to z are upper-cased; any other character is kept as it is.
        out += (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 'a' + 'A') : c;
    }
}

} // namespace

QString plateKey(QStringView plate)
{
    QString key;
    keyInto(plate, key);
    return key;
}

PlateMatches cardsWithPlate(const QString& fileName, const QString& plate, int except)
{
    PlateMatches matches;
    const QString wanted = plateKey(plate);
    // A blank plate returns no match and no error, without opening the archive.
    if (wanted.isEmpty())
        return matches;
    constexpr int offset = TSchedaVeicolo::offset(TSchedaVeicolo::Targa);
    const int capacity = TSchedaVeicolo::capacity(TSchedaVeicolo::Targa);
    QChar buffer[256];
    QString key;
    key.reserve(capacity);
    RecordArchive archive(fileName, TSchedaVeicolo::Length);
    matches.error = archive.open();
    if (matches.error.ok())
        matches.error = archive.scan([&](int position, const char* data) {
            keyInto(fieldtext::decodeInto(buffer, data + offset, capacity), key);
            // The card at `except`, such as the card being saved, never counts as its own
            // duplicate.
            if (position != except && key == wanted)
                matches.positions.append(position);
            // Returning true lets the scan go through every record.
            return true;
        });
    archive.close();
    return matches;
}

QString duplicatePlateQuestion(const QString& plate, const QList<int>& positions)
{
    constexpr int named = 5;
    QStringList shown;
    for (int i = 0; i < positions.size() && i < named; ++i)
        shown << QString::number(positions.at(i));
    // One position takes the singular wording and no list.
    QString where = positions.size() == 1 ? QStringLiteral("nella scheda n. %1").arg(shown.constFirst())
                                          : QStringLiteral("nelle schede n. %1").arg(shown.join(QStringLiteral(", ")));
    // With 8 positions, the message names 5 of them and adds " e in altre 3 schede".
    if (positions.size() > named)
        where += QStringLiteral(" e in altre %1 schede").arg(positions.size() - named);
    return QStringLiteral("Attenzione: la targa %1 è già presente %2 dell'archivio.\r\n\r\n"
                          "Si vuole salvare comunque la scheda?")
        .arg(fieldtext::trimmed(plate), where);
}
