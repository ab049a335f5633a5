#pragma once

// Reading a backup's zip whole, for the tests that look inside one.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// The entries of the zip at `path` by name (none when it does not open).
using Entries = QMap<QString, QByteArray>;
inline Entries readZip(const QString& path)
{
    Entries entries;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        file.open(QIODevice::ReadOnly);
        entries.insert(zip.getCurrentFileName(), file.readAll());
    }
    return entries;
}
