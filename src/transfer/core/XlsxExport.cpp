/*
 * Builds the two full workbook exports from the record archives. An export first copies the whole
 * archive into a Snapshot of trimmed field bytes, which takes the first tenth of the progress.
 * Only then does it open a Writer on the target path, add one row per record (for trips, also a
 * row per filled refuelling on the second sheet) and commit. A failed read returns before any
 * writer exists. The column tables give each field its header, width and cell kind, and their
 * order is the workbook's column order after "N.".
 */
#include "transfer/core/XlsxExport.h"

#include "shared/core/Amounts.h"
#include "storage/CodePage.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace xlsx {
namespace {

using V = TSchedaVeicolo;
using T = TSchedaViaggio;
using spreadsheet::CellKind;

constexpr auto kNumber = CellKind::Number;
constexpr auto kDate = CellKind::Date;

// clang-format off
constexpr FieldColumn kVehicleColumns[] = {
    {V::Tipo, "Tipo veicolo", 18},
    {V::Destinazione, "Destinazione ed uso", 22},
    {V::Marca, "Marca", 14},
    {V::Modello, "Modello", 16},
    {V::Targa, "Targa", 10},
    {V::Anno, "Immatricolazione", 11, kDate},
    {V::Colore, "Colore", 12},
    {V::Telaio, "Telaio", 12},
    {V::Pneumatici, "Pneumatici", 18},
    {V::Stato, "Stato veicolo", 14},
    {V::Chilometri, "Km percorsi", 10, kNumber},
    {V::Lettura, "Data lettura", 11, kDate},
    {V::Alimentazione, "Alimentazione", 12},
    {V::Cilindrata, "Cilindrata", 8, kNumber},
    {V::KW, "kW", 6, kNumber},
    {V::Ambiente, "Compatibilità ambientale", 12},
    {V::Posti, "Numero posti", 6, kNumber},
    {V::Portata, "Portata massima", 10, kNumber},
    {V::Compagnia, "Compagnia assicurativa", 22},
    {V::TelAssicuratore, "Tel. assicuratore", 14},
    {V::Polizza, "Importo polizza", 11, kNumber},
    {V::Incidenti, "Incidenti subiti", 30},
    {V::Proprietario, "Proprietario", 22},
    {V::Autista, "Autista", 18},
    {V::TelAutista, "Tel. autista", 13},
    {V::Meccanico, "Meccanico", 18},
    {V::TelMeccanico, "Tel. meccanico", 13},
    {V::ScadRevisione, "Scad. revisione", 11, kDate},
    {V::ScadTagliando, "Scad. tagliando", 11, kDate},
    {V::ScadAssicurazione, "Scad. assicurazione", 11, kDate},
    {V::ScadBollo, "Scad. bollo", 11, kDate},
    {V::Note, "Note", 40},
    {V::File01, "Nome 1° file allegato", 22},
    {V::File02, "Nome 2° file allegato", 22},
    {V::File03, "Nome 3° file allegato", 22},
    {V::Desc01, "Descrizione 1° file allegato", 28},
    {V::Desc02, "Descrizione 2° file allegato", 28},
    {V::Desc03, "Descrizione 3° file allegato", 28},
};

constexpr FieldColumn kTripColumns[] = {
    {T::DataPartenza, "Data partenza", 11, kDate},
    {T::OraPartenza, "Ora partenza", 7},
    {T::DataRientro, "Data rientro", 11, kDate},
    {T::OraRientro, "Ora rientro", 7},
    {T::Luogo, "Luogo destinazione", 22},
    {T::Itinerario, "Itinerario", 30},
    {T::Scopo, "Scopo del viaggio", 26},
    {T::Veicolo, "Marca e modello veicolo", 20},
    {T::Targa, "Targa", 10},
    {T::Conduttore, "Conduttore", 18},
    {T::Supplementare, "Conduttore supplementare", 18},
    {T::Persone, "Altre persone a bordo", 26},
    {T::TotViaggiatori, "Tot. viaggiatori", 6, kNumber},
    {T::Merce, "Merce trasportata", 22},
    {T::LitriTot, "Tot. litri", 8, kNumber},
    {T::ImportoTot, "Importo totale", 11, kNumber},
    {T::KmPartenza, "Km alla partenza", 10, kNumber},
    {T::KmRientro, "Km al rientro", 10, kNumber},
    {T::KmPercorsi, "Km percorsi", 10, kNumber},
    {T::InCorso, "Viaggio in corso", 6},
    {T::File01, "Nome 1° file allegato", 22},
    {T::File02, "Nome 2° file allegato", 22},
    {T::File03, "Nome 3° file allegato", 22},
    {T::Desc01, "Descrizione 1° file allegato", 28},
    {T::Desc02, "Descrizione 2° file allegato", 28},
    {T::Desc03, "Descrizione 3° file allegato", 28},
};

// The refuelling sheet: the trip it belongs to, then the refuelling as the
// card's table heads it.
const Column kRefuellingColumns[] = {
    {QStringLiteral("N. viaggio"), 6},
    {QStringLiteral("Targa"), 10},
    {QStringLiteral("Data partenza"), 11},
    {QStringLiteral("Rifornimento"), 4},
    {QStringLiteral("Data"), 11},
    {QStringLiteral("Ora"), 7},
    {QStringLiteral("Stazione di servizio"), 24},
    {QStringLiteral("Litri"), 8},
    {QStringLiteral("Importo"), 11},
};
// clang-format on

static_assert(std::size(kVehicleColumns) == V::FieldCount);
static_assert(std::size(kTripColumns) == T::FieldCount - 25); // less five refuellings of five fields

constexpr int kPositionWidth = 6; // "N."
// Each trip record holds kRefuellings groups of kRefuellingFields consecutive fields starting at
// T::DataRif01; exportTrips finds group n at DataRif01 + n * 5.
constexpr int kRefuellings = 5;
constexpr int kRefuellingFields = 5; // date, time, station, litres, amount

// A column as wide as its texts usually are, and never narrower than its
// header in bold with the autofilter's button beside it.
Column columnOf(const QString& header, int width)
{
    // The header is widened by four characters: "Immatricolazione" (16 characters) with width 11
    // gives 20, while "Tipo veicolo" (12 characters) keeps its 18.
    return {header, double(std::max<qsizetype>(width, header.size() + 4))};
}

Sheet sheetOf(const QString& name, std::span<const FieldColumn> columns)
{
    // Every sheet built here starts with the position column; "N." plus four is 6, the same as
    // kPositionWidth, so it is 6 wide.
    Sheet sheet{name, {columnOf(QStringLiteral("N."), kPositionWidth)}};
    for (const FieldColumn& c : columns)
        sheet.columns.append(columnOf(QString::fromUtf8(c.header), c.width));
    return sheet;
}

// The records of an archive as the trimmed Windows-1252 bytes of every
// field, packed one after the other in blocks of a megabyte (a byte of length
// per field first): the archive is read in one go under its lock, and what
// the workbook needs takes little more than the texts.
class Snapshot {
public:
    // One Field per record field, in field order, so the i-th text given by texts() is field i,
    // which the exports index with FieldColumn::field.
    template <typename Record>
    static Snapshot of()
    {
        Snapshot s;
        for (std::size_t i = 0; i < Record::FieldCount; ++i)
            s.fields_.push_back({Record::Layout.offset(i), Record::Layout.fields[i].capacity});
        return s;
    }

    void add(const char* raw)
    {
        // `total` is an upper bound taken before trimming: one length byte per field plus each
        // field's stored length, capped at its capacity, so three fields holding 4, 0 and 10 bytes
        // reserve 17. A record is never split across blocks, so texts() reads it from one pointer.
        const std::size_t n = fields_.size();
        qsizetype total = qsizetype(n);
        for (const Field& f : fields_)
            total += std::min<int>(f.capacity, static_cast<unsigned char>(raw[f.offset]));
        if (blocks_.empty() || used_ + total > kBlock) {
            // The block is left uninitialised; only bytes that add() writes are ever read back.
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::size_t(kBlock)));
            used_ = 0;
        }
        char* out = blocks_.back().get() + used_;
        // The start packs the block index above the 20 offset bits: offset 100 in the third block
        // is (2 << 20) | 100, which texts() splits again.
        starts_.push_back((qint64(blocks_.size() - 1) << kBlockBits) | used_);
        char* text = out + n;
        for (std::size_t i = 0; i < n; ++i) {
            const Field& f = fields_[i];
            // Each field is a length byte followed by its bytes; capping the length at the field's
            // capacity keeps the copy within the field.
            const char* begin = raw + f.offset + 1;
            const char* end = begin + std::min<int>(f.capacity, static_cast<unsigned char>(raw[f.offset]));
            // Bytes up to 0x20 (spaces, NUL and control characters) are trimmed from both ends, so
            // a field of nothing else stores length 0.
            while (begin < end && static_cast<unsigned char>(*begin) <= 0x20)
                ++begin;
            while (end > begin && static_cast<unsigned char>(end[-1]) <= 0x20)
                --end;
            // The trimmed length came from one byte, so it is at most 255 and fits the length
            // byte; texts() reads it back as unsigned char.
            out[i] = static_cast<char>(end - begin);
            std::memcpy(text, begin, std::size_t(end - begin));
            text += end - begin;
        }
        // `used_` advances by what was actually written, which trimming can make less than
        // `total`.
        used_ += text - out;
    }

    qsizetype size() const { return qsizetype(starts_.size()); }

    // Every field of record `record` (0-based) into `out`.
    void texts(qsizetype record, std::vector<QString>& out) const
    {
        const qint64 start = starts_[std::size_t(record)];
        const char* lengths = blocks_[std::size_t(start >> kBlockBits)].get() + (start & (kBlock - 1));
        const char* text = lengths + fields_.size();
        out.resize(fields_.size());
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const int n = static_cast<unsigned char>(lengths[i]);
            // Decoding from Windows-1252 happens only here, one record at a time as its rows are
            // written, so the snapshot holds bytes rather than strings.
            out[i] = codepage::fromCp1252(text, n);
            text += n;
        }
    }

private:
    static constexpr int kBlockBits = 20;
    static constexpr qsizetype kBlock = qsizetype(1) << kBlockBits;
    struct Field {
        int offset;
        int capacity;
    };
    std::vector<Field> fields_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<qint64> starts_;
    qsizetype used_ = 0;
};

// How the progress of an export is shared out: reading the archive, writing
// the rows, then finishing and reading back the workbook.
constexpr double kReadShare = 0.1;
// Reading takes 0 to 0.1 of the whole, the rows 0.1 to 0.5, and the commit 0.5 to 1.
constexpr double kRowShare = 0.5;

ScanProgress part(const ScanProgress& progress, double from, double to)
{
    // part() maps a stage's own fraction into [from, to]: with 0.1 and 0.5, a half gives 0.3.
    // Fractions out of range are clamped, and an empty progress stays empty so callers can test
    // it.
    if (!progress)
        return {};
    return [progress, from, to](double fraction) { progress(from + (to - from) * std::clamp(fraction, 0.0, 1.0)); };
}

// Reads the archive into `snapshot`; ArchiveFailed on a failure.
ExportOutcome read(const QString& archiveName, int recordLength, Snapshot& snapshot, const ScanProgress& progress)
{
    ExportOutcome outcome;
    RecordArchive archive(archiveName, recordLength);
    int count = 0;
    // Each step runs only if the previous one left the error ok. close() is called on every path,
    // and any failure becomes ArchiveFailed with the archive's error kept.
    outcome.error = archive.open();
    if (outcome.error.ok())
        outcome.error = archive.count(count);
    if (outcome.error.ok()) {
        const ScanProgress reading = part(progress, 0, kReadShare);
        qint64 copied = 0;
        outcome.error = archive.copyRecords(
            [&](const char* data, qint64 bytes) {
                // Only whole records in a chunk are taken. Progress is the records read over the
                // count taken before copying, and it is skipped when that count is zero.
                for (qint64 at = 0; at + recordLength <= bytes; at += recordLength)
                    snapshot.add(data + at);
                if (reading && count > 0)
                    reading(double(snapshot.size()) / double(count));
                return true;
            },
            copied);
    }
    archive.close();
    if (outcome.error.failed())
        outcome.kind = ExportOutcome::ArchiveFailed;
    return outcome;
}

Cell positionCell(qsizetype position)
{
    // The position as a Number cell rather than text; it serves the "N." column and the
    // refuelling's number.
    return {Cell::Type::Number, {}, double(position), QStringLiteral("0")};
}

// Writes the rows of every record with `rows(record, writer)`, then commits.
template <typename Rows>
ExportOutcome write(const QString& path, const QList<Sheet>& sheets, const Snapshot& snapshot, Rows rows,
                    const ScanProgress& progress)
{
    ExportOutcome outcome;
    Writer writer(path, sheets);
    const ScanProgress writing = part(progress, kReadShare, kRowShare);
    const qsizetype count = snapshot.size();
    // Progress is reported about 200 times at most: 1,000 records give a step of 5, and with fewer
    // than 200 records every row reports.
    const qsizetype step = std::max<qsizetype>(1, count / 200);
    bool ok = true;
    // The loop stops at the first row the writer refuses; commit is then not attempted and the
    // outcome is WriteFailed. An empty archive still goes to commit and reports 0 records.
    for (qsizetype r = 0; r < count && ok; ++r) {
        ok = rows(r, writer);
        if (writing && (r + 1) % step == 0)
            writing(double(r + 1) / double(count));
    }
    if (!ok || !writer.commit(part(progress, kRowShare, 1.0))) {
        outcome.kind = ExportOutcome::WriteFailed;
        return outcome;
    }
    outcome.records = count;
    return outcome;
}

} // namespace

std::span<const FieldColumn> vehicleColumns()
{
    return kVehicleColumns;
}

std::span<const FieldColumn> tripColumns()
{
    return kTripColumns;
}

QList<Sheet> vehicleSheets()
{
    return {sheetOf(QStringLiteral("Parco Automezzi"), kVehicleColumns)};
}

QList<Sheet> tripSheets()
{
    Sheet refuellings{QStringLiteral("Rifornimenti"), {}};
    for (const Column& c : kRefuellingColumns)
        refuellings.columns.append(columnOf(c.header, int(c.width)));
    return {sheetOf(QStringLiteral("Registro Viaggi"), kTripColumns), refuellings};
}

// The three texts count as soon as one is not blank. A quantity counts when it is not blank and
// either parseNumber refuses it ("abc") or it parses to a value other than zero ("12,5"); blank,
// "0" or "0,00" does not count.
bool hasRefuelling(QStringView date, QStringView time, QStringView station, QStringView litres, QStringView amount)
{
    if (!date.trimmed().isEmpty() || !time.trimmed().isEmpty() || !station.trimmed().isEmpty())
        return true;
    const auto counts = [](QStringView quantity) {
        if (quantity.trimmed().isEmpty())
            return false;
        bool ok = false;
        const double value = parseNumber(quantity, ok);
        return !ok || value != 0;
    };
    return counts(litres) || counts(amount);
}

ExportOutcome exportVehicles(const QString& archive, const QString& path, const ScanProgress& progress)
{
    // A failed read returns before write(), so no Writer is created for `path`. `texts` and
    // `cells` are declared once and reused for every record.
    Snapshot snapshot = Snapshot::of<V>();
    ExportOutcome outcome = read(archive, V::Length, snapshot, progress);
    if (outcome.kind != ExportOutcome::Done)
        return outcome;
    std::vector<QString> texts;
    std::vector<Cell> cells;
    return write(
        path, vehicleSheets(), snapshot,
        [&](qsizetype record, Writer& writer) {
            snapshot.texts(record, texts);
            cells.clear();
            cells.push_back(positionCell(record + 1));
            for (const FieldColumn& c : kVehicleColumns)
                cells.push_back(cellOf(c.kind, texts[std::size_t(c.field)]));
            return writer.addRow(0, cells);
        },
        progress);
}

ExportOutcome exportTrips(const QString& archive, const QString& path, const ScanProgress& progress)
{
    Snapshot snapshot = Snapshot::of<T>();
    ExportOutcome outcome = read(archive, T::Length, snapshot, progress);
    if (outcome.kind != ExportOutcome::Done)
        return outcome;
    std::vector<QString> texts;
    std::vector<Cell> cells;
    return write(
        path, tripSheets(), snapshot,
        [&](qsizetype record, Writer& writer) {
            snapshot.texts(record, texts);
            const auto text = [&texts](int field) -> const QString& { return texts[std::size_t(field)]; };
            // The trip's position is kept so it can be repeated as the first cell of each of its
            // refuelling rows, tying them to the trip's row on sheet 0.
            const Cell position = positionCell(record + 1);
            cells.clear();
            cells.push_back(position);
            for (const FieldColumn& c : kTripColumns)
                cells.push_back(cellOf(c.kind, text(c.field)));
            if (!writer.addRow(0, cells))
                return false;
            // Empty refuelling slots are skipped, but the number written is still the slot's. A
            // trip whose only refuelling is in its third group gets one row numbered 3, read from
            // fields DataRif01 + 10 to DataRif01 + 14.
            for (int n = 0; n < kRefuellings; ++n) {
                const int first = T::DataRif01 + n * kRefuellingFields;
                if (!hasRefuelling(text(first), text(first + 1), text(first + 2), text(first + 3), text(first + 4)))
                    continue;
                cells.clear();
                cells.push_back(position);
                cells.push_back(cellOf(CellKind::Text, text(T::Targa)));
                cells.push_back(cellOf(kDate, text(T::DataPartenza)));
                cells.push_back(positionCell(n + 1));
                cells.push_back(cellOf(kDate, text(first)));
                cells.push_back(cellOf(CellKind::Text, text(first + 1)));
                cells.push_back(cellOf(CellKind::Text, text(first + 2)));
                cells.push_back(cellOf(kNumber, text(first + 3)));
                cells.push_back(cellOf(kNumber, text(first + 4)));
                // Refuelling rows go to sheet 1, "Rifornimenti"; a refused row stops the whole
                // export.
                if (!writer.addRow(1, cells))
                    return false;
            }
            return true;
        },
        progress);
}

QString writeFailedText(const QString& path)
{
    // The path is shown with the platform's separators.
    return QStringLiteral("Attenzione: non è stato possibile scrivere il file \"%1\".\r\n\r\n"
                          "Accertarsi che la cartella scelta permetta la scrittura, che sul disco ci sia spazio "
                          "sufficiente e che il file non sia già aperto in un altro programma.")
        .arg(QDir::toNativeSeparators(path));
}

QString withXlsxExtension(const QString& chosen)
{
    // The test ignores case, so "Viaggi.XLSX" is returned as it is, while "Viaggi.xls" becomes
    // "Viaggi.xls.xlsx".
    if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

} // namespace xlsx
