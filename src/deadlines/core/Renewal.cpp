/*
 * Writes a renewed deadline date, or the reading at the last service by kilometres, into a stored
 * record only while the stored bytes still match those read when the renewal began. storeRenewal
 * builds the new record with withDeadline and writes it with writeIfUnchanged; if another
 * workstation changed the record but left this deadline alone, it tries once more on the fresh
 * bytes. storeKmRenewal builds its record with withLastService, hands it to storeServiceRecord and
 * does not retry.
 */
#include "deadlines/core/Renewal.h"

#include "shared/core/Dates.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "vehicles/core/ServiceKm.h"

using V = TSchedaVeicolo;

QByteArray withDeadline(const QByteArray& record, DeadlineKind kind, const QDate& date)
{
    const V::Field field = deadlineInfo(kind).field;
    QByteArray out = record;
    // Only the bytes of this one field change, written up to its capacity.
    fieldtext::encode(out.data() + V::offset(field), V::capacity(field), formatDate(date));
    return out;
}

RenewalResult storeRenewal(int position, const QByteArray& loaded, DeadlineKind kind, const QDate& date)
{
    RenewalResult out;
    const V::Field field = deadlineInfo(kind).field;
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), V::Length);
    out.error = archive.open();
    QByteArray base = loaded;
    // At most two writes: first on `loaded`, then once on the bytes read again.
    for (int attempt = 0; out.error.ok(); ++attempt) {
        const QByteArray changed = withDeadline(base, kind, date);
        out.error = archive.writeIfUnchanged(position, base, changed);
        if (out.error.ok()) {
            out.outcome = RenewalOutcome::Stored;
            out.stored = changed;
            break;
        }
        // Any other failure ends the loop, and the outcome stays Failed with that error.
        if (out.error.kind() != ArchiveError::Changed)
            break;
        // Rewritten on another workstation: once more on its bytes, if it left this deadline alone.
        QByteArray fresh;
        const ArchiveError reread = archive.read(position, fresh);
        if (reread.failed()) {
            out.error = reread;
            break;
        }
        // A second Changed, or a deadline that now reads differently, stores nothing; the error is
        // cleared so the outcome is not Failed.
        if (attempt > 0 || V::read(fresh.constData(), field) != V::read(loaded.constData(), field)) {
            out.outcome = RenewalOutcome::ChangedElsewhere;
            out.error = {};
            break;
        }
        base = fresh;
        // Cleared so that the loop runs the second attempt.
        out.error = {};
    }
    archive.close();
    return out;
}

QByteArray withLastService(const QByteArray& service, qint64 reading)
{
    QByteArray out = service;
    fieldtext::encode(out.data() + TTagliandoKm::offset(TTagliandoKm::KmUltimoTagliando),
                      TTagliandoKm::capacity(TTagliandoKm::KmUltimoTagliando), QString::number(reading));
    return out;
}

RenewalResult storeKmRenewal(int position, const QByteArray& loaded, qint64 reading)
{
    RenewalResult out;
    const QByteArray changed = withLastService(loaded, reading);
    // `loaded` is passed as the bytes the stored record must still hold; Changed becomes
    // ChangedElsewhere.
    out.error = storeServiceRecord(position, changed, &loaded);
    if (out.error.ok()) {
        out.outcome = RenewalOutcome::Stored;
        out.stored = changed;
    } else if (out.error.kind() == ArchiveError::Changed) {
        out.outcome = RenewalOutcome::ChangedElsewhere;
        out.error = {};
    }
    return out;
}
