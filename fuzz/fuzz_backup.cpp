// A backup from anywhere: any bytes taken as a backup file, and the same bytes
// taken as a manifest. The check never crashes; a manifest it accepts is
// written again into the same manifest; a backup it accepts lists only plain
// paths inside the program folder, and every archive in it is whole records.

#include "FuzzTarget.h"
#include "backup/core/BackupFile.h"
#include "backup/core/BackupManifest.h"

#include <QFile>
#include <QTemporaryDir>

ROTA_FUZZ_TARGET(backup)
{
    static QTemporaryDir dir;
    const QByteArray input = fuzz::bytes(data, size);

    if (const auto manifest = backup::decodeManifest(input)) {
        const auto again = backup::decodeManifest(backup::encodeManifest(*manifest));
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(again->files == manifest->files);
        FUZZ_CHECK(again->folders == manifest->folders);
    }

    const QString path = dir.filePath(QStringLiteral("copia.zip"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(input);
    }
    backup::Manifest manifest;
    const backup::Outcome checked = backup::verifyBackup(path, &manifest);
    FUZZ_CHECK(!checked.message.isEmpty() || checked.ok());
    if (checked.ok()) {
        for (const backup::ManifestFile& file : manifest.files) {
            FUZZ_CHECK(backup::isDataPath(file.path));
            if (file.recordLength > 0)
                FUZZ_CHECK(file.size == file.records * file.recordLength);
        }
    }
    return 0;
}
