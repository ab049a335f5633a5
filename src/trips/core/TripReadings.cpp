/*
 * Reads the trip register to answer kilometre questions: the highest return reading of each plate
 * asked about, a vehicle's current reading, and the earlier trip whose return reading is above a
 * new departure reading. Both register scans open the archive and hand each record's raw bytes to
 * a lambda through scanIntoParts, which fills one result per part; the parts are then merged, and
 * the archive is closed whether or not it opened. For each record, TripPlate builds the plate key
 * without making a string and returnReading takes the return kilometres, so most records are
 * turned away before any text is decoded. PlateIndex maps each plate key to a slot in the per-part
 * arrays.
 */
#include "trips/core/TripReadings.h"

#include "shared/core/Amounts.h"
#include "shared/core/Dates.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "vehicles/core/PlateScan.h"
#include "vehicles/core/ServiceKm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

using T = TSchedaViaggio;

namespace {

QString tripArchive()
{
    return QString::fromLatin1(kArchivioViaggi);
}

bool registerMissing()
{
    // Checked before any archive is opened, so a missing register gives empty results.
    return !RecordArchive::exists(tripArchive());
}

// The return reading of a finished trip; nothing for a trip in progress
// (inProgress(), read without a copy of the field) or with no reading.
std::optional<qint64> returnReading(const char* raw)
{
    QChar text[255];
    // A trip still in progress has only a departure reading, so its return field is not looked at.
    if (fieldtext::trimmedView(T::read(raw, T::InCorso, text)) == u"S\u00EC")
        return std::nullopt;
    bool ok = false;
    // Parsed straight from the stored bytes. Below 1 counts as no reading, and so does NaN, which
    // fails both comparisons. Above 1e12 is also no reading. Fractions are dropped: 12345.8 gives
    // 12345.
    const double km = parseStoredNumber(raw + T::offset(T::KmRientro), T::capacity(T::KmRientro), ok);
    if (!ok || !(km >= 1) || km > 1e12)
        return std::nullopt;
    return qint64(std::floor(km));
}

// The plate of a trip as plateKey() makes it, without a string for each
// trip: read from the field's bytes, a plate of plain ASCII (as plates are)
// needs no decoding.
class TripPlate {
public:
    // The field's first byte is its length, clipped to the capacity. Spaces and control bytes are
    // skipped and ASCII lowercase is raised, so the content " ab 123cd" keys as AB123CD. The first
    // byte of 0x80 or above abandons this path and re-reads the whole field decoded.
    explicit TripPlate(const char* raw)
    {
        const auto* field = reinterpret_cast<const unsigned char*>(raw + T::offset(T::Targa));
        const int length = std::min<int>(field[0], T::capacity(T::Targa));
        for (int i = 1; i <= length; ++i) {
            const unsigned char b = field[i];
            if (b >= 0x80) {
                decoded(raw);
                return;
            }
            if (b > 0x20)
                chars_[size_++] = (b >= 'a' && b <= 'z') ? char16_t(b - 'a' + 'A') : char16_t(b);
        }
    }
    std::u16string_view key() const { return {chars_, size_}; }

private:
    // Starts again from an empty key and applies the same skipping and uppercasing to the decoded
    // characters, so a non-ASCII plate keys the same way.
    void decoded(const char* raw)
    {
        QChar text[255];
        size_ = 0;
        for (QChar c : T::read(raw, T::Targa, text)) {
            if (c.unicode() <= 0x20)
                continue;
            chars_[size_++] = (c >= u'a' && c <= u'z') ? char16_t(c.unicode() - 'a' + 'A') : c.unicode();
        }
    }

    // Sized to the field capacity: the byte path stores at most one character per stored byte.
    char16_t chars_[T::capacity(T::Targa)];
    std::size_t size_ = 0;
};

// A view over the string's UTF-16 storage; it is valid only while `key` lives unchanged.
std::u16string_view viewOf(const QString& key)
{
    return {reinterpret_cast<const char16_t*>(key.utf16()), std::size_t(key.size())};
}

// Marks an empty cell in PlateIndex, and a plate with no slot (a blank key).
constexpr std::size_t kNoSlot = std::size_t(-1);

std::uint64_t hashOf(std::u16string_view key)
{
    std::uint64_t h = 14695981039346656037ULL; // FNV-1a
    for (char16_t c : key)
        h = (h ^ c) * 1099511628211ULL;
    return h;
}

// The plates asked about, each with a slot of its own, in an open-addressing
// table of one flat array: the register's million trips look their plate up
// without a string made and with few cache misses.
class PlateIndex {
public:
    // The slot of `key`, added when new; kNoSlot for a blank key.
    std::size_t add(std::u16string_view key)
    {
        if (key.empty())
            return kNoSlot;
        // Keeps at most half the cells in use, so a probe always reaches an empty cell. The first
        // add grows the empty table to 16 cells.
        if (keys_.size() * 2 >= cells_.size())
            grow();
        const std::uint64_t h = hashOf(key);
        // Linear probing from the hash's low bits. The stored hash is compared before the key,
        // which skips most string comparisons. A new key takes the next slot number, so slots run
        // 0, 1, 2 in order of first add.
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            Cell& cell = cells_[i];
            if (cell.slot == kNoSlot) {
                cell = {h, keys_.size()};
                keys_.emplace_back(key);
                return cell.slot;
            }
            if (cell.hash == h && keys_[cell.slot] == key)
                return cell.slot;
        }
    }
    std::size_t find(std::u16string_view key) const
    {
        // No plate has been added yet: nothing can match, and mask_ would index an empty vector.
        if (cells_.empty())
            return kNoSlot;
        const std::uint64_t h = hashOf(key);
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Cell& cell = cells_[i];
            // Keys are never removed, so an empty cell ends the run: the key was never added.
            if (cell.slot == kNoSlot)
                return kNoSlot;
            if (cell.hash == h && keys_[cell.slot] == key)
                return cell.slot;
        }
    }
    std::size_t size() const { return keys_.size(); }

private:
    struct Cell {
        std::uint64_t hash = 0;
        std::size_t slot = kNoSlot;
    };
    void grow()
    {
        std::vector<Cell> old = std::move(cells_);
        // Doubles the cell count, keeping it a power of two so that mask_ works as a modulus.
        // Cells are reinserted by their stored hash without rehashing the keys, and slot numbers
        // are unchanged.
        cells_.assign(std::max<std::size_t>(16, old.size() * 2), Cell{});
        mask_ = cells_.size() - 1;
        for (const Cell& cell : old) {
            if (cell.slot == kNoSlot)
                continue;
            std::size_t i = cell.hash & mask_;
            while (cells_[i].slot != kNoSlot)
                i = (i + 1) & mask_;
            cells_[i] = cell;
        }
    }

    std::vector<Cell> cells_;
    std::size_t mask_ = 0;
    std::vector<std::u16string> keys_;
};

} // namespace

std::optional<qint64> ReturnReadings::of(QStringView plate) const
{
    // Looks up the first position of the plate's key. A repeated plate has the same reading at
    // each of its positions.
    const qsizetype at = plates.indexOf(plateKey(plate));
    // A 0 in highest means no reading.
    if (at < 0 || std::size_t(at) >= highest.size() || highest[std::size_t(at)] <= 0)
        return std::nullopt;
    return highest[std::size_t(at)];
}

ReturnReadings highestReturnReadings(const QStringList& plates, const ScanProgress& progress,
                                     const std::atomic<bool>* stop)
{
    ReturnReadings out;
    // One slot for each plate, however many times it is asked about.
    PlateIndex slots;
    // slotOf[i] is the slot of plates[i], or kNoSlot for a blank plate. Positions of a repeated
    // plate share one slot.
    std::vector<std::size_t> slotOf;
    for (const QString& plate : plates) {
        out.plates << plateKey(plate);
        slotOf.push_back(slots.add(viewOf(out.plates.back())));
    }
    out.highest.assign(std::size_t(plates.size()), 0);
    // If every plate is blank, or there is no register, all readings stay 0 and error keeps its
    // default.
    if (slots.size() == 0 || registerMissing())
        return out;
    RecordArchive archive(tripArchive(), T::Length);
    out.error = archive.open();
    if (out.error.ok()) {
        std::vector<std::vector<qint64>> parts;
        out.error = scanIntoParts(
            archive, parts,
            [&](std::vector<qint64>& part, int, const char* raw) {
                // Stopping only skips the records left; what the parts hold so far is still
                // merged.
                if (stop && stop->load(std::memory_order_relaxed))
                    return;
                // The plate is looked up before the kilometres, since most trips belong to
                // vehicles not asked about.
                const std::size_t slot = slots.find(TripPlate(raw).key());
                if (slot == kNoSlot)
                    return;
                const std::optional<qint64> km = returnReading(raw);
                if (!km)
                    return;
                // A part is sized only when it meets a matching trip, so a part with none stays
                // empty and the merge skips it.
                if (part.empty())
                    part.assign(slots.size(), 0);
                part[slot] = std::max(part[slot], *km);
            },
            progress);
        // Each plate takes its slot's maximum over all parts: parts holding 10500 and 11200 for
        // one slot give 11200.
        for (std::size_t i = 0; i < slotOf.size(); ++i)
            for (const std::vector<qint64>& part : parts)
                if (slotOf[i] != kNoSlot && !part.empty())
                    out.highest[i] = std::max(out.highest[i], part[slotOf[i]]);
    }
    archive.close();
    return out;
}

std::optional<qint64> currentReading(const char* vehicleRaw, const ReturnReadings& readings)
{
    using V = TSchedaVeicolo;
    QChar text[255];
    // Both reads use one buffer; readingKm has finished with the first view before the second read
    // refills it.
    const std::optional<qint64> card = readingKm(V::read(vehicleRaw, V::Chilometri, text));
    const std::optional<qint64> trips = readings.of(V::read(vehicleRaw, V::Targa, text));
    // When both read, the higher wins: the card says 120000 and the trips say 125300, so 125300.
    if (card && trips)
        return std::max(*card, *trips);
    return card ? card : trips;
}

QDateTime departureOf(QStringView date, QStringView time)
{
    bool ok = false;
    const QDate day = parseDate(fieldtext::trimmed(date), ok);
    if (!ok)
        return {};
    // The time is parsed untrimmed. A time that does not read puts the trip at midnight of its day
    // rather than making it invalid.
    const QTime at = parseTime(time, ok);
    return QDateTime(day, ok ? at : QTime(0, 0));
}

EarlierTripCheck earlierTripAbove(const QString& plate, const QDateTime& departure, qint64 departureKm, int except,
                                  const ScanProgress& progress)
{
    EarlierTripCheck out;
    const QString wanted = plateKey(plate);
    // A blank plate or an invalid departure cannot be compared, so the check finds nothing.
    if (wanted.isEmpty() || !departure.isValid() || registerMissing())
        return out;
    RecordArchive archive(tripArchive(), T::Length);
    out.error = archive.open();
    if (out.error.ok()) {
        std::vector<std::optional<EarlierTrip>> parts;
        out.error = scanIntoParts(
            archive, parts,
            [&](std::optional<EarlierTrip>& best, int position, const char* raw) {
                // The trip being edited is not compared with itself.
                if (position == except)
                    return;
                const std::optional<qint64> km = returnReading(raw);
                // The cheap tests come first: no reading, a reading not above the departure
                // reading, or one not above this part's best so far. Only then is the plate
                // compared, and dates are parsed last. Only a strictly higher reading replaces
                // best, so among equal readings in a part the first one stays.
                if (!km || *km <= departureKm || (best && *km <= best->returnKm)
                    || TripPlate(raw).key() != viewOf(wanted))
                    return;
                QChar date[255], time[255];
                const QStringView dateText = T::read(raw, T::DataPartenza, date);
                const QDateTime left = departureOf(dateText, T::read(raw, T::OraPartenza, time));
                // A trip whose departure does not read is left out. One that left at the same
                // moment is not earlier.
                if (left.isValid() && left < departure)
                    best = EarlierTrip{position, fieldtext::trimmed(dateText), *km};
            },
            progress);
        // The highest reading; between equal ones, the first in the register.
        for (const std::optional<EarlierTrip>& best : parts)
            if (best && (!out.trip || best->returnKm > out.trip->returnKm))
                out.trip = best;
    }
    archive.close();
    return out;
}

QString earlierTripQuestion(qint64 departureKm, const EarlierTrip& earlier)
{
    // %1 and %3 go through kmText; %2 is the departure date as stored, trimmed.
    return QStringLiteral("Attenzione: i km alla partenza (%1) sono inferiori ai km al rientro del viaggio del "
                          "%2 con lo stesso veicolo (%3).\r\n\r\nSalvare comunque la scheda?")
        .arg(kmText(departureKm), earlier.date, kmText(earlier.returnKm));
}

VehicleFill vehicleFill(bool newCard, std::optional<qint64> reading, const QString& conduttore, const QString& autista)
{
    VehicleFill out;
    // Only a new card takes the reading, so the departure kilometres of an existing trip are not
    // overwritten.
    if (newCard && reading)
        out.kmPartenza = QString::number(*reading);
    // An unset optional leaves its box as it is.
    if (fieldtext::trimmed(conduttore).isEmpty() && !fieldtext::trimmed(autista).isEmpty())
        out.conduttore = fieldtext::trimmed(autista);
    return out;
}
