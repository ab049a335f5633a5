/*
 * Turns the rows of a sheet into an import plan and then writes that plan into its archive.
 * loadExisting first fills ExistingRecords from the archives for the same kind. planImport then
 * reads each row cell by cell through readValue, checks the row against earlier rows of the file
 * and against the archive, and checks the boxes a new card requires. It counts refused and
 * duplicate rows and gathers every problem found. storePlan splits the planned rows into updates
 * and appends and writes them in one writeAll call, building each record with updateRecord or
 * fillNewRecord from the values, which are aligned with plan.fields.
 */
#include "transfer/core/ImportPlan.h"

#include "shared/core/Amounts.h"
#include "shared/core/Dates.h"
#include "shared/core/TextFold.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "transfer/core/ImportValues.h"
#include "vehicles/core/PlateScan.h"
#include "vehicles/core/ServiceKm.h"

#include <cstring>

namespace transfer {
namespace {

using V = TSchedaVeicolo;
using T = TSchedaViaggio;

// The boxes a card requires to be saved, with what the row lacks.
struct Required {
    int field;
    const char* missing;
};
// clang-format off
constexpr Required kVehicleRequired[] = {
    {V::Tipo, "manca il tipo di veicolo."},
    {V::Marca, "manca la marca del veicolo."},
    {V::Modello, "manca il modello del veicolo."},
    {V::Targa, "manca la targa del veicolo."},
};
// For a trip, T::Veicolo may have no column at all, in which case planImport fills it from the
// vehicle card found by the plate.
constexpr Required kTripRequired[] = {
    {T::DataPartenza, "manca la data di partenza."},
    {T::Veicolo, "manca la marca e il modello di veicolo."},
    {T::Luogo, "manca il luogo di destinazione."},
    {T::Targa, "manca la targa del veicolo."},
};
// clang-format on

QString lowerFirst(QString text)
{
    // Lets a reason written as a sentence ("La data…") continue after the colon in
    // RowProblem::text ("…: la data…").
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// A dot is accepted as the separator, so "8.30" is read as "8:30". An empty cell gives an empty
// value with no problem.
ValueResult readTime(const QString& raw)
{
    if (raw.isEmpty())
        return {};
    QString text = raw;
    text.replace(u'.', u':');
    bool ok = false;
    const QTime time = parseTime(text, ok);
    if (!ok)
        return {QString(), QStringLiteral("L'ora \"%1\" non è scritta come hh:mm.").arg(raw)};
    return {formatTime(time), QString()};
}

// The cell is folded with foldHeader before the lookup, so both lists hold folded forms. A blank
// cell reads as "No" rather than as blank.
ValueResult readYesNo(const QString& raw)
{
    const QString folded = foldHeader(raw);
    static const QStringList yes{QStringLiteral("si"),   QStringLiteral("s"),      QStringLiteral("x"),
                                 QStringLiteral("1"),    QStringLiteral("vero"),   QStringLiteral("yes"),
                                 QStringLiteral("true"), QStringLiteral("incorso")};
    static const QStringList no{QStringLiteral("no"), QStringLiteral("n"), QStringLiteral("0"), QStringLiteral("falso"),
                                QStringLiteral("false")};
    if (folded.isEmpty() || no.contains(folded))
        return {QStringLiteral("No"), QString()};
    if (yes.contains(folded))
        return {QStringLiteral("Sì"), QString()};
    return {QString(), QStringLiteral("\"%1\" non è né Sì né No.").arg(raw)};
}

// The field's text for the cell `raw`, or the problem.
ValueResult readValue(RecordKind kind, const ImportField& field, const QString& raw, const ImportOptions& options)
{
    ValueResult result;
    switch (field.kind) {
    case ValueKind::Text: {
        // A card's box holds one line.
        QString text = raw;
        // "\r\n" is replaced first so that a Windows line break becomes one space, not two.
        if (text.contains(u'\n') || text.contains(u'\r') || text.contains(u'\t')) {
            text.replace(QLatin1String("\r\n"), QLatin1String(" "));
            text.replace(u'\n', u' ');
            text.replace(u'\r', u' ');
            text.replace(u'\t', u' ');
        }
        // The plate field has a different number in each record type, so the kind is checked
        // together with the field.
        if (field.field == V::Targa && kind == RecordKind::Vehicle)
            text = normalizePlate(text);
        else if (field.field == T::Targa && kind == RecordKind::Trip)
            text = normalizePlate(text);
        // Trims only when the first or last character is a blank or a control character (code 0x20
        // or below); otherwise the cell's own string is kept.
        const bool edged = !text.isEmpty() && (text.front().unicode() <= 0x20 || text.back().unicode() <= 0x20);
        result.text = edged ? fieldtext::trimmed(text) : text; // shares the cell's text when it can
        break;
    }
    case ValueKind::Date: result = importDate(raw); break;
    case ValueKind::Time: result = readTime(raw); break;
    case ValueKind::Whole: result = importWholeNumber(raw); break;
    case ValueKind::Decimal: result = importDecimal(raw); break;
    // Trip amounts are read with 4 places, vehicle amounts with 2.
    case ValueKind::Amount: result = importAmount(raw, kind == RecordKind::Trip ? 4 : 2); break;
    case ValueKind::YesNo: result = readYesNo(raw); break;
    }
    if (!result.ok())
        return result;
    // The length is measured on the converted text. Only a Text value may be cut, and it is
    // trimmed after the cut so no trailing blank is left. Any other kind that is too long is
    // refused, and the message shows 37 characters plus "..." when the text is over 40.
    const int capacity = fieldCapacity(kind, field.field);
    if (result.text.size() > capacity) {
        if (options.cutLongTexts && field.kind == ValueKind::Text)
            result.text = fieldtext::trimmed(result.text.left(capacity));
        else
            return {QString(),
                    QStringLiteral("\"%1\" ha %2 caratteri, il campo ne contiene al massimo %3.")
                        .arg(result.text.size() > 40 ? result.text.left(37) + QStringLiteral("...") : result.text)
                        .arg(result.text.size())
                        .arg(capacity)};
    }
    return result;
}

// Finds each required field's value by scanning `fields`. A field with no column stays empty and
// yields a whole-row problem (no column name). `refused` is only ever set here, never cleared.
template <std::size_t N>
void checkRequired(const Required (&required)[N], const std::vector<int>& fields, const QStringList& values,
                   int sourceRow, std::vector<RowProblem>& problems, bool& refused)
{
    for (const Required& r : required) {
        QString value;
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i] == r.field)
                value = values[qsizetype(i)];
        if (value.isEmpty()) {
            problems.push_back({sourceRow, QString(), QString::fromUtf8(r.missing), RowProblem::Value});
            refused = true;
        }
    }
}

// A linear search; -1 when the field is not among `fields`.
qsizetype indexOf(const std::vector<int>& fields, int field)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == field)
            return qsizetype(i);
    return -1;
}

} // namespace

// The parts are joined with the unit separator \x1f so that neighbouring parts cannot run
// together. Kilometres pass through importWholeNumber, so " 1.200 " and "1200" give the same key.
// A text that cannot be read is kept trimmed as it is, and a blank becomes "0", so blank and 0
// match.
QString tripKey(const QString& targa, const QString& dataPartenza, const QString& luogo, const QString& kmPartenza)
{
    const ValueResult km = importWholeNumber(kmPartenza);
    const QString kmText = km.ok() && !km.text.isEmpty() ? km.text : fieldtext::trimmed(kmPartenza);
    return plateKey(targa) + u'\x1f' + fieldtext::trimmed(dataPartenza) + u'\x1f' + luogo.simplified().toCaseFolded()
        + u'\x1f' + (kmText.isEmpty() ? QStringLiteral("0") : kmText);
}

// `existing` is reset first. The vehicle archive is always read: for a vehicle import it gives
// plate → position of the first card; for a trip import it gives plate → "Marca Modello". The trip
// archive is read only for a trip import. Cards with a blank plate are skipped.
ArchiveError loadExisting(RecordKind kind, ExistingRecords& existing)
{
    existing = {};
    RecordArchive vehicles(QString::fromLatin1(kArchivioVeicoli), V::Length);
    if (auto error = vehicles.open(); error.failed())
        return error;
    QChar buffer[255];
    if (auto error = vehicles.scan([&](int position, const char* data) {
            const QString key = plateKey(V::read(data, V::Targa, buffer));
            if (key.isEmpty())
                return true;
            if (kind == RecordKind::Vehicle) {
                if (!existing.plates.contains(key))
                    existing.plates.insert(key, position);
            } else if (!existing.vehicles.contains(key)) {
                // Trimmed so that a blank Modello or Marca leaves no stray space in the name.
                const QString name = fieldtext::trimmed(V::read(data, V::Marca) + u' ' + V::read(data, V::Modello));
                existing.vehicles.insert(key, name);
            }
            return true;
        });
        error.failed())
        return error;
    vehicles.close();
    if (kind == RecordKind::Vehicle)
        return {};
    RecordArchive trips(QString::fromLatin1(kArchivioViaggi), T::Length);
    if (auto error = trips.open(); error.failed())
        return error;
    return trips.scan([&](int position, const char* data) {
        // QHash::insert replaces any earlier entry, so for trips sharing a key the last card's
        // position is kept.
        existing.trips.insert(tripKey(T::read(data, T::Targa), T::read(data, T::DataPartenza), T::read(data, T::Luogo),
                                      T::read(data, T::KmPartenza)),
                              position);
        return true;
    });
}

// Without a column the reason stands as its own sentence; with a column it follows the colon,
// lowered.
QString RowProblem::text() const
{
    if (column.isEmpty())
        return QStringLiteral("Riga %1: %2").arg(sourceRow).arg(reason);
    return QStringLiteral("Riga %1, colonna \"%2\": %3").arg(sourceRow).arg(column, lowerFirst(reason));
}

// `notStored` covers both refused and duplicate rows. With updates = 3 the text gains " (3
// aggiornano schede già in archivio)".
QString ImportPlan::summary() const
{
    const int stored = int(rows.size());
    const int notStored = totalRows - stored;
    QString text
        = stored == 1 ? QStringLiteral("1 riga da importare") : QStringLiteral("%1 righe da importare").arg(stored);
    if (updates > 0)
        text += updates == 1 ? QStringLiteral(" (1 aggiorna una scheda già in archivio)")
                             : QStringLiteral(" (%1 aggiornano schede già in archivio)").arg(updates);
    text += notStored == 1 ? QStringLiteral(", 1 non importabile.")
                           : QStringLiteral(", %1 non importabili.").arg(notStored);
    return text;
}

// Each row goes through these steps in order: its values are read; any value problem refuses the
// row; a repeat of an earlier row of the file is refused; for a vehicle, a card already in the
// archive is either updated or refused; for a trip, one already in the archive is always refused;
// finally a new card must have its required boxes.
ImportPlan planImport(RecordKind kind, const SheetTable& table, const std::vector<int>& columnFields,
                      const ExistingRecords& existing, const ImportOptions& options,
                      const std::function<void(double)>& progress)
{
    ImportPlan plan;
    plan.kind = kind;
    plan.totalRows = int(table.rows.size());
    // The fields of the file, each from its first column; the trip's vehicle
    // comes from the vehicle card when the file has no column for it.
    std::vector<int> columnOf;
    // Only columns the table really has are used. A column is skipped when it is ignored, names a
    // field the import does not fill, or names a field already taken by an earlier column.
    // `columnOf` runs parallel to plan.fields.
    for (std::size_t c = 0; c < columnFields.size() && qsizetype(c) < table.columns(); ++c) {
        const int field = columnFields[c];
        if (field == kIgnored || !importField(kind, field) || indexOf(plan.fields, field) >= 0)
            continue;
        plan.fields.push_back(field);
        columnOf.push_back(int(c));
    }
    // The vehicle slot is added last with column -1 and filled after the row is read. A plate with
    // no vehicle card leaves it empty, which the required check then refuses for a new trip.
    const bool vehicleFromCard = kind == RecordKind::Trip && indexOf(plan.fields, T::Veicolo) < 0;
    if (vehicleFromCard) {
        plan.fields.push_back(T::Veicolo);
        columnOf.push_back(-1);
    }
    const qsizetype targaAt = indexOf(plan.fields, kind == RecordKind::Vehicle ? int(V::Targa) : int(T::Targa));
    // Stores the source row number, not the index, so it can be quoted in the duplicate message.
    QHash<QString, int> seen; // key -> row number where it was first seen
    seen.reserve(qsizetype(table.rows.size()));
    plan.rows.reserve(table.rows.size());
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        // Reports progress once every 4096 rows.
        if (progress && r % 4096 == 4095)
            progress(double(r) / double(table.rows.size()));
        const QStringList& cells = table.rows[r];
        // Without source row numbers, the header is taken as row 1, so the first data row is row
        // 2.
        const int sourceRow = r < table.sourceRows.size() ? table.sourceRows[r] : int(r) + 2;
        PlannedRow row;
        row.sourceRow = sourceRow;
        row.values.reserve(qsizetype(plan.fields.size()));
        bool refused = false;
        for (std::size_t i = 0; i < plan.fields.size(); ++i) {
            const int column = columnOf[i];
            // An empty placeholder keeps row.values aligned with plan.fields.
            if (column < 0) {
                row.values.append(QString());
                continue;
            }
            const ImportField& field = *importField(kind, plan.fields[i]);
            // QStringList::value gives an empty string when a short row has no such cell.
            const ValueResult value = readValue(kind, field, cells.value(column), options);
            // Reading goes on after a bad cell, so every bad cell of the row is reported; the
            // empty text is still appended to keep the alignment.
            if (!value.ok()) {
                plan.problems.push_back({sourceRow, table.headers.value(column), value.problem, RowProblem::Value});
                refused = true;
            }
            row.values.append(value.text);
        }
        // last() is the vehicle slot, because it was pushed last onto plan.fields.
        if (vehicleFromCard && targaAt >= 0)
            row.values.last() = existing.vehicles.value(plateKey(row.values[targaAt]));

        // A vehicle already in the archive, or one earlier in the file.
        QString key;
        // storedAt stays 0 for trips, so only vehicle rows can ever be updates.
        int storedAt = 0;
        if (kind == RecordKind::Vehicle) {
            key = targaAt >= 0 ? plateKey(row.values[targaAt]) : QString();
            storedAt = key.isEmpty() ? 0 : existing.plates.value(key);
        } else {
            const auto value = [&](int field) {
                const qsizetype i = indexOf(plan.fields, field);
                return i < 0 ? QString() : row.values[i];
            };
            key = tripKey(value(T::Targa), value(T::DataPartenza), value(T::Luogo), value(T::KmPartenza));
        }
        const bool updating = storedAt > 0 && options.updateExisting;
        const auto checkNew = [&] {
            // A new card needs what the card needs to be saved.
            if (kind == RecordKind::Vehicle)
                checkRequired(kVehicleRequired, plan.fields, row.values, sourceRow, plan.problems, refused);
            else
                checkRequired(kTripRequired, plan.fields, row.values, sourceRow, plan.problems, refused);
        };
        // A row that would update a card is not checked for required boxes, since updateRecord
        // keeps the stored values of blank cells. A refused row never enters `seen`, so a later
        // identical row is not counted as its duplicate.
        if (refused) {
            // Every reason at once, so that one correction of the file is enough.
            if (!updating)
                checkNew();
            ++plan.refusedRows;
            continue;
        }
        // Zero from QHash::value means the key was not seen; a row with no key is never a
        // duplicate.
        const int earlier = key.isEmpty() ? 0 : seen.value(key);
        if (earlier > 0) {
            plan.problems.push_back(
                {sourceRow, QString(),
                 kind == RecordKind::Vehicle
                     ? QStringLiteral("la targa %1 compare già alla riga %2, la riga non è importata.")
                           .arg(row.values[targaAt])
                           .arg(earlier)
                     : QStringLiteral("lo stesso viaggio compare già alla riga %1, la riga non è "
                                      "importata.")
                           .arg(earlier),
                 RowProblem::Duplicate});
            ++plan.duplicateRows;
            continue;
        }
        // The key is recorded before the archive checks, so a later row with a plate refused here
        // as already in the archive is reported as a repeat of this row.
        if (!key.isEmpty())
            seen.insert(key, sourceRow);
        if (kind == RecordKind::Vehicle && storedAt > 0 && !updating) {
            plan.problems.push_back(
                {sourceRow, QString(),
                 QStringLiteral("la targa %1 è già in archivio (scheda %2), la riga non è importata.")
                     .arg(row.values[targaAt])
                     .arg(storedAt),
                 RowProblem::Duplicate});
            ++plan.duplicateRows;
            continue;
        }
        if (kind == RecordKind::Trip) {
            // A trip already in the register is always refused; trips are never updated.
            if (const int at = existing.trips.value(key); at > 0) {
                plan.problems.push_back({sourceRow, QString(),
                                         QStringLiteral("il viaggio è già nel registro (scheda %1), la riga non è "
                                                        "importata.")
                                             .arg(at),
                                         RowProblem::Duplicate});
                ++plan.duplicateRows;
                continue;
            }
        }
        if (updating) {
            row.position = storedAt;
            ++plan.updates;
        } else {
            // When a new card lacks a required box, its key is taken back out of `seen` so that a
            // later row with the same key can still be imported.
            checkNew();
            if (refused) {
                ++plan.refusedRows;
                seen.remove(key);
                continue;
            }
        }
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

// Copies each value into its field; for a trip, blank counters become "0", blank amounts "0,00"
// and a blank InCorso "No".
void fillNewRecord(const ImportPlan& plan, const PlannedRow& row, char* data)
{
    if (plan.kind == RecordKind::Vehicle) {
        V record;
        for (std::size_t i = 0; i < plan.fields.size(); ++i)
            record[static_cast<V::Field>(plan.fields[i])] = row.values[qsizetype(i)];
        record.encodeInto(data);
        return;
    }
    T record;
    for (std::size_t i = 0; i < plan.fields.size(); ++i)
        record[static_cast<T::Field>(plan.fields[i])] = row.values[qsizetype(i)];
    // The numbers the trip card never leaves blank.
    const QString zero = QStringLiteral("0");
    const QString zeroAmount = QStringLiteral("0,00");
    for (const T::Field f : {T::Litri01, T::Litri02, T::Litri03, T::Litri04, T::Litri05, T::LitriTot, T::KmPartenza,
                             T::KmRientro, T::KmPercorsi, T::TotViaggiatori})
        if (record[f].isEmpty())
            record[f] = zero;
    for (const T::Field f : {T::Importo01, T::Importo02, T::Importo03, T::Importo04, T::Importo05, T::ImportoTot})
        if (record[f].isEmpty())
            record[f] = zeroAmount;
    if (record[T::InCorso].isEmpty())
        record[T::InCorso] = QStringLiteral("No");
    record.encodeInto(data);
}

// The stored record is decoded, only non-empty values overwrite it, and it is encoded back. A
// blank cell therefore keeps what the card held.
void updateRecord(const ImportPlan& plan, const PlannedRow& row, char* data)
{
    if (plan.kind == RecordKind::Vehicle) {
        V record = V::decode(data);
        for (std::size_t i = 0; i < plan.fields.size(); ++i)
            if (!row.values[qsizetype(i)].isEmpty())
                record[static_cast<V::Field>(plan.fields[i])] = row.values[qsizetype(i)];
        record.encodeInto(data);
        return;
    }
    T record = T::decode(data);
    for (std::size_t i = 0; i < plan.fields.size(); ++i)
        if (!row.values[qsizetype(i)].isEmpty())
            record[static_cast<T::Field>(plan.fields[i])] = row.values[qsizetype(i)];
    record.encodeInto(data);
}

// `firstAppended` is zeroed first, so it reads 0 after a failure, with nothing to store, or when
// every row is an update.
ArchiveError storePlan(const ImportPlan& plan, const std::function<void(double)>& progress, int* firstAppended)
{
    if (firstAppended)
        *firstAppended = 0;
    if (plan.rows.empty())
        return {};
    const bool vehicles = plan.kind == RecordKind::Vehicle;
    RecordArchive archive(QString::fromLatin1(vehicles ? kArchivioVeicoli : kArchivioViaggi),
                          vehicles ? V::Length : T::Length);
    if (auto error = archive.open(); error.failed())
        return error;
    // `positions` and `updates` run in parallel: index i in the update callback refers to both.
    std::vector<int> positions;
    std::vector<const PlannedRow*> updates;
    std::vector<const PlannedRow*> appends;
    for (const PlannedRow& row : plan.rows) {
        if (row.position > 0) {
            positions.push_back(row.position);
            updates.push_back(&row);
        } else {
            appends.push_back(&row);
        }
    }
    // New vehicles start with no service by kilometres, whatever records the
    // service archive may hold past the end of the vehicle archive; cleared
    // first, so that a failure leaves the import undone.
    if (vehicles && !appends.empty()) {
        // The new cards take positions n+1 to n+appends. For example, with 10 cards and 3 new
        // ones, service records 11 to 13 are cleared.
        int n = 0;
        ArchiveError error = archive.count(n);
        if (error.ok())
            error = clearServiceRecords(n + 1, n + int(appends.size()));
        if (error.failed())
            return error;
    }
    int first = 0;
    // Updates go to their stored positions and appends go after the last card; `first` receives
    // the position of the first appended card.
    const ArchiveError error = archive.writeAll(
        positions, [&](qint64 i, char* data) { updateRecord(plan, *updates[std::size_t(i)], data); },
        qint64(appends.size()), [&](qint64 i, char* data) { fillNewRecord(plan, *appends[std::size_t(i)], data); },
        first, progress);
    if (error.ok() && firstAppended && !appends.empty())
        *firstAppended = first;
    return error;
}

} // namespace transfer
