// ExpAutoparco: the vehicle archive export window (TfrmExpAutoparco).

#include "vehicles/ExpAutoparco.h"

#include "storage/TSchedaVeicolo.h"

namespace {

using V = TSchedaVeicolo;

// Offset and capacity come from the record definition of the field, so a column always matches the
// stored field. gridWidth sizes the column in the window's grid and exportWidth sizes it in the
// file. Text is the kind unless a column says otherwise.
constexpr ExportColumn column(const char* header, V::Field field, int gridWidth, int exportWidth,
                              spreadsheet::CellKind kind = spreadsheet::CellKind::Text)
{
    return {header, V::offset(field), V::capacity(field), gridWidth, exportWidth, kind};
}

// Short aliases that keep the column table on one line per column.
constexpr auto kNumber = spreadsheet::CellKind::Number;
constexpr auto kDate = spreadsheet::CellKind::Date;

// The exported columns, after the grid's number column "N." (60 wide).
constexpr ExportColumn kColumns[] = {
    column("Tipo veicolo", V::Tipo, 200, 250),
    column("Destinazione ed uso", V::Destinazione, 200, 300),
    column("Marca", V::Marca, 200, 250),
    column("Modello", V::Modello, 200, 250),
    column("Targa", V::Targa, 160, 200),
    column("Immatricolazione", V::Anno, 160, 200, kDate),
    column("Colore", V::Colore, 200, 250),
    column("Telaio", V::Telaio, 200, 250),
    column("Pneumatici", V::Pneumatici, 250, 300),
    column("Stato veicolo", V::Stato, 200, 250),
    column("Km percorsi", V::Chilometri, 180, 250, kNumber),
    column("Alimentazione", V::Alimentazione, 180, 250),
    column("Cilindrata", V::Cilindrata, 180, 250, kNumber),
    column("kW", V::KW, 160, 250, kNumber),
    column("Compatibilità ambientale", V::Ambiente, 200, 250),
    column("Proprietario", V::Proprietario, 250, 300),
    column("Autista", V::Autista, 200, 250),
    column("Tel. autista", V::TelAutista, 160, 200),
    column("Meccanico", V::Meccanico, 200, 250),
    column("Tel. meccanico", V::TelMeccanico, 160, 200),
    column("Scad. revisione", V::ScadRevisione, 160, 200, kDate),
    column("Scad. tagliando", V::ScadTagliando, 160, 200, kDate),
    column("Scad. assicurazione", V::ScadAssicurazione, 160, 200, kDate),
    column("Scad. bollo", V::ScadBollo, 160, 200, kDate),
    column("Note", V::Note, 350, 400),
};
// Stops the build when a column is added or removed without this count being changed too.
static_assert(std::size(kColumns) == 25);

// The whole description ExportWindow works from. Its values are given in the order of
// ExportLayout's members. It lives for the whole run, so the reference vehicleLayout returns stays
// valid.
const ExportLayout kLayout{
    "TfrmExpAutoparco",
    " Esportazione archivio veicoli in Microsoft Excel",
    kArchivioVeicoli,
    V::Length,
    kColumns,
    "Parco_Automezzi.xls",
    "Parco Automezzi",
    HelpTopic::ExpAutoparco,
    "Parco_Automezzi.xlsx",
    &xlsx::exportVehicles,
};

} // namespace

// All behaviour comes from ExportWindow driven by kLayout; this window adds nothing of its own.
TfrmExpAutoparco::TfrmExpAutoparco(QWidget* parent) : ExportWindow(kLayout, parent) { }

const ExportLayout& TfrmExpAutoparco::vehicleLayout()
{
    // Lets other code reuse the vehicle export's names, columns and files without opening the
    // window.
    return kLayout;
}
