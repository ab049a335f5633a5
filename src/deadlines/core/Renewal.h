#pragma once

#include "deadlines/core/DeadlineRules.h"
#include "storage/ArchiveError.h"

#include <QByteArray>
#include <QDate>

// Storing a renewed deadline in the vehicle archive without overwriting what
// another workstation stored meanwhile: the record is rewritten only while it
// still holds the bytes read before (RecordArchive::writeIfUnchanged), and only
// the one deadline field changes.

enum class RenewalOutcome {
    Stored,           // the new date is in the archive
    ChangedElsewhere, // the deadline itself was changed on another workstation: nothing stored
    Failed,           // the archive could not be read or written: nothing stored
};

struct RenewalResult {
    RenewalOutcome outcome = RenewalOutcome::Failed;
    QByteArray stored;  // the record as written (Stored)
    ArchiveError error; // Failed
};

// `loaded`: the record at `position` as it was read when the renewal began.
// The record with the deadline of `kind` set to `date` replaces it if it is
// unchanged. If another workstation rewrote it meanwhile, it is read again:
// when its deadline of `kind` still reads as in `loaded` (the other change
// touched other fields), the change is made once more on the fresh bytes and
// written if those are still unchanged; otherwise nothing is stored.
RenewalResult storeRenewal(int position, const QByteArray& loaded, DeadlineKind kind, const QDate& date);

// `record` with the deadline of `kind` set to `date`, every other byte as it was.
QByteArray withDeadline(const QByteArray& record, DeadlineKind kind, const QDate& date);

// The renewal of a service by kilometres: the reading at the last service
// becomes the vehicle's current reading.
struct KmRenewal {
    qint64 lastService = 0; // as stored
    qint64 reading = 0;     // the current reading, to be stored
};
// `service` (a record of Tagliandi_Km.pro) with the reading at the last service set to `reading`.
QByteArray withLastService(const QByteArray& service, qint64 reading);
// Stores the reading at the last service of the vehicle at `position` while
// its service record still holds `loaded` (as read when the renewal began):
// ChangedElsewhere when another workstation changed it meanwhile.
RenewalResult storeKmRenewal(int position, const QByteArray& loaded, qint64 reading);
