/*
 * Maps a column header of an imported sheet to the record field it fills, for vehicle or trip
 * records. Each record kind has a constant table of aliases. On the first call to matchHeader,
 * each table is folded with foldHeader into a hash from folded text to field, which is kept for
 * the life of the program. A header is folded the same way and then looked up. Two headers that
 * differ only in case, accents, blanks or punctuation therefore find the same field, and a header
 * absent from the table yields no field.
 */
#include "transfer/core/ColumnMatch.h"

#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"

#include <QHash>

namespace transfer {
namespace {

// One accepted header and the field it stands for. field holds an enumerator of TSchedaVeicolo or
// of TSchedaViaggio, depending on which table the entry sits in.
struct Alias {
    const char* header; // UTF-8, as people write it
    int field;
};

using V = TSchedaVeicolo;
using T = TSchedaViaggio;

// The headers of the vehicle export first, then the usual other names.
// clang-format off
constexpr Alias kVehicleAliases[] = {
    {"Tipo veicolo", V::Tipo}, {"Tipo", V::Tipo}, {"Tipologia", V::Tipo}, {"Categoria", V::Tipo},
    {"Destinazione ed uso", V::Destinazione}, {"Destinazione d'uso", V::Destinazione}, {"Destinazione", V::Destinazione},
    {"Uso", V::Destinazione},
    {"Marca", V::Marca}, {"Casa costruttrice", V::Marca}, {"Costruttore", V::Marca}, {"Produttore", V::Marca},
    {"Modello", V::Modello},
    {"Targa", V::Targa}, {"Targa veicolo", V::Targa}, {"N. targa", V::Targa}, {"Numero targa", V::Targa},
    {"Immatricolazione", V::Anno}, {"Data immatricolazione", V::Anno}, {"Anno immatricolazione", V::Anno},
    {"Anno", V::Anno}, {"Prima immatricolazione", V::Anno},
    {"Colore", V::Colore},
    {"Telaio", V::Telaio}, {"Numero telaio", V::Telaio}, {"N. telaio", V::Telaio}, {"VIN", V::Telaio},
    {"Pneumatici", V::Pneumatici}, {"Gomme", V::Pneumatici},
    {"Stato veicolo", V::Stato}, {"Stato", V::Stato},
    {"Km percorsi", V::Chilometri}, {"Chilometri percorsi", V::Chilometri}, {"Chilometri", V::Chilometri},
    {"Km", V::Chilometri}, {"Chilometraggio", V::Chilometri},
    {"Data lettura", V::Lettura}, {"Data lettura km", V::Lettura},
    {"Alimentazione", V::Alimentazione}, {"Carburante", V::Alimentazione}, {"Combustibile", V::Alimentazione},
    {"Cilindrata", V::Cilindrata},
    {"kW", V::KW}, {"Potenza", V::KW}, {"Potenza kW", V::KW},
    {"Compatibilità ambientale", V::Ambiente}, {"Classe ambientale", V::Ambiente}, {"Classe Euro", V::Ambiente},
    {"Classe emissioni", V::Ambiente},
    {"Numero posti", V::Posti}, {"Posti", V::Posti},
    {"Portata massima", V::Portata}, {"Portata", V::Portata},
    {"Compagnia assicurativa", V::Compagnia}, {"Compagnia", V::Compagnia}, {"Assicurazione", V::Compagnia},
    {"Tel. assicuratore", V::TelAssicuratore}, {"Telefono assicuratore", V::TelAssicuratore},
    {"Importo polizza", V::Polizza}, {"Polizza", V::Polizza}, {"Premio assicurativo", V::Polizza},
    {"Incidenti subiti", V::Incidenti}, {"Incidenti", V::Incidenti}, {"Sinistri", V::Incidenti},
    {"Proprietario", V::Proprietario}, {"Intestatario", V::Proprietario},
    {"Autista", V::Autista}, {"Conducente", V::Autista},
    {"Tel. autista", V::TelAutista}, {"Telefono autista", V::TelAutista},
    {"Meccanico", V::Meccanico}, {"Officina", V::Meccanico},
    {"Tel. meccanico", V::TelMeccanico}, {"Telefono meccanico", V::TelMeccanico},
    {"Telefono officina", V::TelMeccanico},
    {"Scad. revisione", V::ScadRevisione}, {"Scadenza revisione", V::ScadRevisione}, {"Revisione", V::ScadRevisione},
    {"Scad. tagliando", V::ScadTagliando}, {"Scadenza tagliando", V::ScadTagliando}, {"Tagliando", V::ScadTagliando},
    {"Scad. assicurazione", V::ScadAssicurazione}, {"Scadenza assicurazione", V::ScadAssicurazione},
    {"Scadenza polizza", V::ScadAssicurazione},
    {"Scad. bollo", V::ScadBollo}, {"Scadenza bollo", V::ScadBollo}, {"Bollo", V::ScadBollo},
    {"Note", V::Note}, {"Annotazioni", V::Note}, {"Osservazioni", V::Note},
};

// The headers of the trip export first, then the usual other names.
constexpr Alias kTripAliases[] = {
    {"Data partenza", T::DataPartenza}, {"Data", T::DataPartenza}, {"Data viaggio", T::DataPartenza},
    {"Data di partenza", T::DataPartenza},
    {"Ora partenza", T::OraPartenza}, {"Ora di partenza", T::OraPartenza},
    {"Data rientro", T::DataRientro}, {"Data ritorno", T::DataRientro}, {"Data di rientro", T::DataRientro},
    {"Ora rientro", T::OraRientro}, {"Ora ritorno", T::OraRientro}, {"Ora di rientro", T::OraRientro},
    {"Luogo destinazione", T::Luogo}, {"Destinazione", T::Luogo}, {"Luogo", T::Luogo},
    {"Itinerario", T::Itinerario}, {"Percorso", T::Itinerario},
    {"Scopo del viaggio", T::Scopo}, {"Scopo", T::Scopo}, {"Motivo", T::Scopo}, {"Motivo del viaggio", T::Scopo},
    {"Marca e modello veicolo", T::Veicolo}, {"Marca e modello", T::Veicolo}, {"Veicolo", T::Veicolo},
    {"Automezzo", T::Veicolo},
    {"Targa", T::Targa}, {"Targa veicolo", T::Targa}, {"N. targa", T::Targa},
    {"Conduttore", T::Conduttore}, {"Autista", T::Conduttore}, {"Conducente", T::Conduttore},
    {"Conduttore supplementare", T::Supplementare}, {"Secondo conduttore", T::Supplementare},
    {"Secondo autista", T::Supplementare},
    {"Altre persone a bordo", T::Persone}, {"Persone a bordo", T::Persone}, {"Passeggeri", T::Persone},
    {"Tot. viaggiatori", T::TotViaggiatori}, {"Totale viaggiatori", T::TotViaggiatori},
    {"Viaggiatori", T::TotViaggiatori}, {"Numero viaggiatori", T::TotViaggiatori},
    {"Merce trasportata", T::Merce}, {"Merce", T::Merce}, {"Carico", T::Merce},
    {"Tot. litri", T::LitriTot}, {"Totale litri", T::LitriTot}, {"Litri", T::LitriTot},
    {"Importo totale", T::ImportoTot}, {"Importo", T::ImportoTot}, {"Costo", T::ImportoTot},
    {"Costo carburante", T::ImportoTot}, {"Spesa", T::ImportoTot},
    {"Km alla partenza", T::KmPartenza}, {"Km partenza", T::KmPartenza}, {"Km iniziali", T::KmPartenza},
    {"Chilometri alla partenza", T::KmPartenza},
    {"Km al rientro", T::KmRientro}, {"Km rientro", T::KmRientro}, {"Km finali", T::KmRientro},
    {"Chilometri al rientro", T::KmRientro},
    {"Km percorsi", T::KmPercorsi}, {"Km", T::KmPercorsi}, {"Chilometri percorsi", T::KmPercorsi},
    {"Chilometri", T::KmPercorsi}, {"Distanza", T::KmPercorsi},
    {"Viaggio in corso", T::InCorso}, {"In corso", T::InCorso},
};
// clang-format on

template <std::size_t N>
QHash<QString, int> foldedTable(const Alias (&aliases)[N])
{
    // The hash is keyed by folded header. If two aliases of one table folded to the same text they
    // would share one key, and insert would keep the field of the later one.
    QHash<QString, int> table;
    // Folding happens here once per alias, so a lookup never refolds the table; "Scad. revisione"
    // is stored under the key "scadrevisione".
    for (const Alias& a : aliases)
        table.insert(foldHeader(QString::fromUtf8(a.header)), a.field);
    return table;
}

} // namespace

QString foldHeader(QStringView header)
{
    // NFKD splits an accented letter into its base letter and a combining mark, and turns
    // compatibility forms into plain ones; "Compatibilità ambientale" becomes "...ita" followed by
    // a grave mark, a blank and "ambientale".
    const QString decomposed = header.toString().normalized(QString::NormalizationForm_KD);
    QString folded;
    // The result is never longer than the decomposed text, so this one reservation covers the
    // whole loop.
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // The combining marks left by the decomposition are dropped here, along with blanks and
        // punctuation. Worked: "Compatibilità ambientale" and "compatibilita' ambientale" both
        // come out "compatibilitaambientale", and a header made only of punctuation folds to an
        // empty string.
        if (c.isLetterOrNumber() && c.category() != QChar::Mark_NonSpacing)
            folded += c.toLower();
    }
    return folded;
}

std::optional<int> matchHeader(RecordKind kind, QStringView header)
{
    // These are function-local statics, so each table is built on the first call and reused
    // afterwards; C++ runs that first initialization once, even across threads.
    static const QHash<QString, int> vehicles = foldedTable(kVehicleAliases);
    static const QHash<QString, int> trips = foldedTable(kTripAliases);
    // Any kind other than Vehicle uses the trip table.
    const QHash<QString, int>& table = kind == RecordKind::Vehicle ? vehicles : trips;
    // Worked: "N. TARGA" folds to "ntarga", the key of the alias "N. targa", so it gives V::Targa
    // for a vehicle and T::Targa for a trip. "Marca e modello" has no vehicle alias and gives
    // nullopt for a vehicle.
    const auto found = table.constFind(foldHeader(header));
    if (found == table.constEnd())
        return std::nullopt;
    return found.value();
}

} // namespace transfer
