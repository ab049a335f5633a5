// ExpServizi: the trip register export window (TfrmExpServizi).

#include "trips/ExpServizi.h"

#include "storage/TSchedaViaggio.h"

namespace {

using T = TSchedaViaggio;

// Builds one export column from the trip record layout: the header, where the field starts in a
// stored TSchedaViaggio and how many bytes it holds, its width in the grid and in the export, and
// its cell kind, which is Text unless given.
constexpr ExportColumn column(const char* header, T::Field field, int gridWidth, int exportWidth,
                              spreadsheet::CellKind kind = spreadsheet::CellKind::Text)
{
    return {header, T::offset(field), T::capacity(field), gridWidth, exportWidth, kind};
}

// Short names for the two non-text cell kinds, so each column entry stays on one line.
constexpr auto kNumber = spreadsheet::CellKind::Number;
constexpr auto kDate = spreadsheet::CellKind::Date;

// The exported columns, after the grid's number column "N." (60 wide). Values
// go out as stored: amounts with their comma, the in-progress flag as its text.
constexpr ExportColumn kColumns[] = {
    column("Data partenza", T::DataPartenza, 120, 200, kDate),
    column("Ora partenza", T::OraPartenza, 120, 200),
    column("Data rientro", T::DataRientro, 120, 200, kDate),
    column("Ora rientro", T::OraRientro, 120, 200),
    column("Luogo destinazione", T::Luogo, 250, 250),
    column("Itinerario", T::Itinerario, 300, 350),
    column("Scopo del viaggio", T::Scopo, 300, 250),
    column("Marca e modello veicolo", T::Veicolo, 250, 250),
    column("Targa", T::Targa, 150, 200),
    column("Conduttore", T::Conduttore, 250, 250),
    column("Conduttore supplementare", T::Supplementare, 250, 250),
    column("Altre persone a bordo", T::Persone, 300, 350),
    column("Tot. viaggiatori", T::TotViaggiatori, 150, 200, kNumber),
    column("Merce trasportata", T::Merce, 300, 300),
    column("Tot. litri", T::LitriTot, 150, 200, kNumber),
    column("Importo totale", T::ImportoTot, 150, 200, kNumber),
    column("Km alla partenza", T::KmPartenza, 150, 200, kNumber),
    column("Km al rientro", T::KmRientro, 150, 200, kNumber),
    column("Km percorsi", T::KmPercorsi, 150, 200, kNumber),
    column("Viaggio in corso", T::InCorso, 150, 180),
};
// Adding or removing a column without changing this count stops the build, so every change to the
// column list has to be made on purpose.
static_assert(std::size(kColumns) == 20);

// Everything the export window needs for trips: its object name and title, the trip archive and
// record length, the columns, Viaggi.xls for the grid export, the sheet name, the help topic, and
// Viaggi.xlsx with xlsx::exportTrips for the full workbook.
const ExportLayout kLayout{
    "TfrmExpServizi",  " Esporta registro viaggi in Microsoft Excel",
    kArchivioViaggi,   T::Length,
    kColumns,          "Viaggi.xls",
    "Registro Viaggi", HelpTopic::ExpServizi,
    "Viaggi.xlsx",     &xlsx::exportTrips,
};

} // namespace

// The window takes all of its behaviour from kLayout; this class adds nothing of its own.
TfrmExpServizi::TfrmExpServizi(QWidget* parent) : ExportWindow(kLayout, parent) { }

// Returns the same static layout the window uses, so code elsewhere can read the trip columns
// without creating the window.
const ExportLayout& TfrmExpServizi::tripLayout()
{
    return kLayout;
}
