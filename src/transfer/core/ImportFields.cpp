/*
 * Describes the fields an import can fill and decides which field each column of a sheet goes to.
 * importFields and importField give, per record kind, each field's caption and the kind of value
 * its cells hold. matchColumns assigns fields from the headers alone. applyRememberedChoices and
 * rememberChoices read and write, in the shared settings, the user's choices for the columns
 * matchColumns left unmatched, keyed by a hash of the folded headers. Both functions recompute
 * matchColumns, so a header match always takes precedence over a stored choice.
 */
#include "transfer/core/ImportFields.h"

#include "shared/core/IniFile.h"
#include "shared/core/Settings.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"

#include <QCryptographicHash>

namespace transfer {
namespace {

using V = TSchedaVeicolo;
using T = TSchedaViaggio;
using K = ValueKind;

// clang-format off
const std::vector<ImportField> kVehicleFields = {
    {V::Tipo, "Tipo veicolo", K::Text},
    {V::Destinazione, "Destinazione ed uso", K::Text},
    {V::Marca, "Marca", K::Text},
    {V::Modello, "Modello", K::Text},
    {V::Targa, "Targa", K::Text},
    {V::Anno, "Immatricolazione", K::Text},
    {V::Colore, "Colore", K::Text},
    {V::Telaio, "Telaio", K::Text},
    {V::Pneumatici, "Pneumatici", K::Text},
    {V::Stato, "Stato veicolo", K::Text},
    {V::Chilometri, "Chilometri percorsi", K::Whole},
    {V::Lettura, "Data lettura", K::Date},
    {V::Alimentazione, "Alimentazione", K::Text},
    {V::Cilindrata, "Cilindrata", K::Whole},
    {V::KW, "kW", K::Decimal},
    {V::Ambiente, "Compatibilità ambientale", K::Text},
    {V::Posti, "Numero posti", K::Whole},
    {V::Portata, "Portata massima", K::Text},
    {V::Compagnia, "Compagnia assicurativa", K::Text},
    {V::TelAssicuratore, "Tel. assicuratore", K::Text},
    {V::Polizza, "Importo polizza", K::Amount},
    {V::Incidenti, "Incidenti subiti", K::Text},
    {V::Proprietario, "Proprietario", K::Text},
    {V::Autista, "Autista", K::Text},
    {V::TelAutista, "Tel. autista", K::Text},
    {V::Meccanico, "Meccanico", K::Text},
    {V::TelMeccanico, "Tel. meccanico", K::Text},
    {V::ScadRevisione, "Scad. revisione", K::Date},
    {V::ScadTagliando, "Scad. tagliando", K::Date},
    {V::ScadAssicurazione, "Scad. assicurazione", K::Date},
    {V::ScadBollo, "Scad. bollo", K::Date},
    {V::Note, "Note", K::Text},
};

// Each entry holds a field, its UTF-8 caption and the kind of value its cells must hold.
// importFields returns the entries in this order.
const std::vector<ImportField> kTripFields = {
    {T::DataPartenza, "Data partenza", K::Date},
    {T::OraPartenza, "Ora partenza", K::Time},
    {T::DataRientro, "Data rientro", K::Date},
    {T::OraRientro, "Ora rientro", K::Time},
    {T::Luogo, "Luogo destinazione", K::Text},
    {T::Itinerario, "Itinerario", K::Text},
    {T::Scopo, "Scopo del viaggio", K::Text},
    {T::Veicolo, "Marca e modello veicolo", K::Text},
    {T::Targa, "Targa", K::Text},
    {T::Conduttore, "Conduttore", K::Text},
    {T::Supplementare, "Conduttore supplementare", K::Text},
    {T::Persone, "Altre persone a bordo", K::Text},
    {T::TotViaggiatori, "Tot. viaggiatori", K::Whole},
    {T::Merce, "Merce trasportata", K::Text},
    {T::LitriTot, "Tot. litri", K::Decimal},
    {T::ImportoTot, "Importo totale", K::Amount},
    {T::KmPartenza, "Km alla partenza", K::Whole},
    {T::KmRientro, "Km al rientro", K::Whole},
    {T::KmPercorsi, "Km percorsi", K::Whole},
    {T::InCorso, "Viaggio in corso", K::YesNo},
};
// clang-format on

QString sectionKey(RecordKind kind, const QStringList& headers)
{
    // Headers are folded first, so two sheets whose headers differ only in case, accents or
    // punctuation share one key; the order of the headers still counts.
    QStringList folded;
    for (const QString& header : headers)
        folded.append(foldHeader(header));
    const QByteArray digest
        = QCryptographicHash::hash(folded.join(u'\x1f').toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return (kind == RecordKind::Vehicle ? QStringLiteral("Veicoli_") : QStringLiteral("Viaggi_"))
        + QString::fromLatin1(digest);
}

// Returns the field's name as written into settings, taken from the record type itself.
const char* storedName(RecordKind kind, int field)
{
    return kind == RecordKind::Vehicle ? V::fieldName(static_cast<V::Field>(field))
                                       : T::fieldName(static_cast<T::Field>(field));
}

// Every remembered mapping is stored under this settings section, one key per set of headers.
const QString kSection = QStringLiteral("Importazione");
// The stored name written for a column the user chose to ignore.
const QString kIgnoredName = QStringLiteral("ignora");

} // namespace

const std::vector<ImportField>& importFields(RecordKind kind)
{
    return kind == RecordKind::Vehicle ? kVehicleFields : kTripFields;
}

const ImportField* importField(RecordKind kind, int field)
{
    // This is a linear search. The returned pointer points into a static table and stays valid for
    // the whole program.
    for (const ImportField& f : importFields(kind))
        if (f.field == field)
            return &f;
    return nullptr;
}

QString fieldCaption(RecordKind kind, int field)
{
    const ImportField* f = importField(kind, field);
    // Returns an empty caption for a field that is not in the import list.
    return f ? QString::fromUtf8(f->caption) : QString();
}

int fieldCapacity(RecordKind kind, int field)
{
    return kind == RecordKind::Vehicle ? V::capacity(static_cast<V::Field>(field))
                                       : T::capacity(static_cast<T::Field>(field));
}

std::vector<int> matchColumns(RecordKind kind, const QStringList& headers)
{
    std::vector<int> fields(static_cast<std::size_t>(headers.size()), kIgnored);
    // This vector is indexed by field value, so every field value must be below 64.
    std::vector<bool> taken(64, false);
    for (qsizetype c = 0; c < headers.size(); ++c) {
        const std::optional<int> field = matchHeader(kind, headers[c]);
        // Skips headers with no alias, fields outside the import list, and fields already taken.
        // With the vehicle headers "Km" and "Chilometri", column 0 gets V::Chilometri and column 1
        // stays kIgnored.
        if (!field || !importField(kind, *field) || taken[static_cast<std::size_t>(*field)])
            continue;
        taken[static_cast<std::size_t>(*field)] = true;
        fields[static_cast<std::size_t>(c)] = *field;
    }
    return fields;
}

std::vector<int> unmatchedColumns(RecordKind kind, const QStringList& headers)
{
    // Only header matching counts here; remembered choices are not applied.
    const std::vector<int> fields = matchColumns(kind, headers);
    std::vector<int> columns;
    for (std::size_t c = 0; c < fields.size(); ++c)
        if (fields[c] == kIgnored)
            columns.push_back(static_cast<int>(c));
    return columns;
}

void applyRememberedChoices(RecordKind kind, const QStringList& headers, std::vector<int>& fields)
{
    const ini::ReadResult read = settings::sharedValue(kSection, sectionKey(kind, headers));
    // A failed read, a missing value or an empty value leaves fields as matched.
    if (read.status != ini::ReadStatus::Ok || read.value.isEmpty())
        return;
    const std::vector<int> matched = matchColumns(kind, headers);
    // "3=Colore;5=ignora": the column (0-based) and the stored name of its field.
    for (const QString& pair : read.value.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        bool ok = false;
        const int column = pair.left(equals).toInt(&ok);
        // Skips a pair with no '=', a column that is not a number or is out of range, and any
        // column the headers already matched.
        if (equals < 0 || !ok || column < 0 || column >= int(fields.size())
            || matched[static_cast<std::size_t>(column)] != kIgnored)
            continue;
        const QString name = pair.mid(equals + 1);
        int chosen = kIgnored;
        for (const ImportField& f : importFields(kind))
            if (name == QLatin1String(storedName(kind, f.field)))
                chosen = f.field;
        fields[static_cast<std::size_t>(column)] = chosen;
    }
}

bool rememberChoices(RecordKind kind, const QStringList& headers, const std::vector<int>& fields)
{
    const std::vector<int> matched = matchColumns(kind, headers);
    QStringList pairs;
    // Only columns the headers left unmatched are stored; matchColumns finds the others again on
    // the next import.
    for (std::size_t c = 0; c < matched.size() && c < fields.size(); ++c) {
        if (matched[c] != kIgnored)
            continue;
        // Worked: with headers "Targa", "Colore auto" and "X", where the user maps column 1 and
        // ignores column 2, this stores "1=" plus that field's stored name, then ";2=ignora".
        pairs.append(QStringLiteral("%1=%2").arg(c).arg(
            fields[c] == kIgnored ? kIgnoredName : QString::fromLatin1(storedName(kind, fields[c]))));
    }
    // Having nothing to remember counts as success and writes nothing, so an earlier value stored
    // for the same headers stays.
    if (pairs.isEmpty())
        return true;
    return settings::setSharedValue(kSection, sectionKey(kind, headers), pairs.join(u';'));
}

} // namespace transfer
