#include "storage/SafeWrite.h"

#include <QSaveFile>

bool commitWhole(QSaveFile& file)
{
    if (!file.flush() || file.size() != file.pos()) {
        file.cancelWriting();
        file.commit(); // closes the file; the cancelled write leaves the old one alone
        return false;
    }
    return file.commit();
}
