/*
 * Maps an archive's file name to its record length and lists the archives a folder holds. Three
 * fixed names map to their record types and any "Costi_Veicolo_….pro" name to a cost record.
 * archivesIn keeps only the ".pro" files whose name gets a length above 0.
 */
#include "storage/ArchiveNames.h"

#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TTagliandoKm.h"
#include "storage/TVoceCosto.h"

#include <QDir>

namespace storage {

int archiveRecordLength(const QString& name)
{
    if (name == QLatin1String(kArchivioVeicoli))
        return TSchedaVeicolo::Length;
    if (name == QLatin1String(kArchivioViaggi))
        return TSchedaViaggio::Length;
    if (name == QLatin1String(kArchivioTagliandi))
        return TTagliandoKm::Length;
    if (name.startsWith(QLatin1String("Costi_Veicolo_")) && name.endsWith(QLatin1String(".pro")))
        return TVoceCosto::Length;
    return 0;
}

QStringList archivesIn(const QString& folder)
{
    QStringList out;
    // Files only, sorted by name; a ".pro" file with an unknown name is dropped below.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.pro")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        if (archiveRecordLength(name) > 0)
            out << name;
    return out;
}

} // namespace storage
