/*
 * Decides, without touching any file, what saving a vehicle card does with its photo file, which
 * card position a photo file name stands for, which card the slideshow shows next and the caption
 * under a slide. photoOnSave maps the photo origin to an action; photoPosition and
 * nextPhotoPosition together turn a folder's file names into the slideshow's round of positions.
 */
#include "vehicles/core/PhotoRules.h"

PhotoOnSave photoOnSave(PhotoOrigin origin, bool photoFileExists)
{
    switch (origin) {
    case PhotoOrigin::Photo: return PhotoOnSave::Write;
    // Remove only when a file is there; otherwise there is nothing to take away.
    case PhotoOrigin::NoPhoto: return photoFileExists ? PhotoOnSave::Remove : PhotoOnSave::Keep;
    case PhotoOrigin::StoredPhoto:
    case PhotoOrigin::NoFile:
    case PhotoOrigin::StandIn: break;
    }
    // NoFile, StoredPhoto and StandIn all end here, so saving leaves their file as it is.
    return PhotoOnSave::Keep;
}

int photoPosition(const QString& fileName)
{
    const QLatin1String prefix("Scheda_Veicolo_");
    const QLatin1String suffix(".jpg");
    // "Scheda_Veicolo_12.jpg" leaves the digits "12"; the comparison is case-sensitive, so ".JPG"
    // gives 0.
    if (!fileName.startsWith(prefix) || !fileName.endsWith(suffix))
        return 0;
    const QStringView digits
        = QStringView(fileName).mid(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    // Plain decimal digits without leading zeros, as the store names the file.
    if (digits.isEmpty() || digits.front() == QLatin1Char('0') || digits.size() > 9)
        return 0;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    return digits.toInt();
}

int nextPhotoPosition(const QList<int>& positions, int current, int count)
{
    int after = 0; // the first one after `current`
    int first = 0; // the first one of all, to go round
    for (const int p : positions) {
        // Positions outside 1 to count are ignored, so they are never returned.
        if (p < 1 || p > count)
            continue;
        if (p > current && (after == 0 || p < after))
            after = p;
        if (first == 0 || p < first)
            first = p;
    }
    // With positions {7, 3, 9} and count 10, current 3 gives 7, and current 9 finds none after it
    // and goes round to 3.
    return after != 0 ? after : first;
}

QString slideCaption(const QString& targa, const QString& marca, const QString& modello)
{
    const auto joined = [](const QString& first, const QString& separator, const QString& second) {
        // "Fiat" and an empty model give "Fiat", with no trailing space.
        return first.isEmpty() || second.isEmpty() ? first + second : first + separator + second;
    };
    return joined(targa.trimmed(), QStringLiteral(" - "),
                  joined(marca.trimmed(), QStringLiteral(" "), modello.trimmed()));
}
