/*
 * Reads and writes each vehicle's service record, kept in the service archive at the same position
 * as the vehicle's card, and reads and writes kilometre figures with dots between thousands.
 * readingKm parses typed text, and serviceKmOf uses it to turn a record into its interval and its
 * last service reading. The record functions each open the archive, act and close it. A missing
 * archive reads as blank records, and storing past its end pads it with blank records up to the
 * vehicle's position.
 */
#include "vehicles/core/ServiceKm.h"

#include "storage/FieldText.h"
#include "storage/RecordArchive.h"

using S = TTagliandoKm;

namespace {

// The check after each digit keeps value from ever overflowing qint64.
constexpr qint64 kMaxReading = 999'999'999'999LL;

QString serviceArchive()
{
    return QString::fromLatin1(kArchivioTagliandi);
}

bool serviceArchiveMissing()
{
    return !RecordArchive::exists(serviceArchive());
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<qint64> readingKm(QStringView text)
{
    QStringView t = fieldtext::trimmedView(text);
    // An optional "km" in any case may follow the number, as in "12.500 km".
    if (t.endsWith(u"km", Qt::CaseInsensitive))
        t = fieldtext::trimmedView(t.chopped(2));
    // The text must start with a digit: no sign and no leading separator.
    if (t.isEmpty() || !isDigit(t.front()))
        return std::nullopt;
    qint64 value = 0;
    // A dot or a space separates thousands, and every group after one needs exactly 3 digits:
    // "12.500.000" gives 12500000, while "1.23" is refused.
    int groupDigits = -1; // digits since the last group separator; -1 before any
    qsizetype i = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isDigit(c)) {
            value = value * 10 + (c.unicode() - u'0');
            if (value > kMaxReading)
                return std::nullopt;
            if (groupDigits >= 0)
                ++groupDigits;
            continue;
        }
        if (c == u'.' || c == u' ') {
            if (groupDigits >= 0 && groupDigits != 3)
                return std::nullopt;
            groupDigits = 0;
            continue;
        }
        break;
    }
    // The last group is checked too, so "12.5" is refused.
    if (groupDigits >= 0 && groupDigits != 3)
        return std::nullopt;
    if (i < t.size()) {
        // After the whole part only a comma may follow, with digits after it; those decimals are
        // checked and dropped, so "12.500,75" gives 12500.
        if (t[i] != u',')
            return std::nullopt;
        for (++i; i < t.size(); ++i)
            if (!isDigit(t[i]))
                return std::nullopt;
    }
    return value;
}

QString kmText(qint64 km)
{
    QString digits = QString::number(km < 0 ? -km : km);
    // A dot is inserted every three digits counting from the right: 1234567 gives "1.234.567", and
    // a minus sign goes back in front.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'.');
    return km < 0 ? QLatin1Char('-') + digits : digits;
}

ServiceKm serviceKmOf(const char* raw)
{
    QChar text[255];
    ServiceKm out;
    // A blank or unreadable field counts as 0.
    out.interval = readingKm(S::read(raw, S::IntervalloKm, text)).value_or(0);
    out.lastService = readingKm(S::read(raw, S::KmUltimoTagliando, text)).value_or(0);
    return out;
}

QByteArray blankServiceRecord()
{
    // A default-built record, encoded, is the blank record.
    return S().encode();
}

ServiceRecordRead readServiceRecord(int position)
{
    ServiceRecordRead out{blankServiceRecord(), {}};
    if (serviceArchiveMissing())
        return out;
    RecordArchive archive(serviceArchive(), S::Length);
    int n = 0;
    out.error = archive.open();
    if (out.error.ok())
        out.error = archive.count(n);
    // A position past the end reads as the blank record, with no error.
    if (out.error.ok() && position <= n)
        out.error = archive.read(position, out.bytes);
    archive.close();
    if (out.error.failed())
        out.bytes = blankServiceRecord();
    return out;
}

ArchiveError storeServiceRecord(int position, const QByteArray& record, const QByteArray* loaded)
{
    RecordArchive archive(serviceArchive(), S::Length);
    int n = 0;
    ArchiveError error = archive.open();
    if (error.ok())
        error = archive.count(n);
    if (error.ok() && position <= n)
        error = loaded ? archive.writeIfUnchanged(position, *loaded, record) : archive.write(position, record);
    else if (error.ok() && loaded && *loaded != blankServiceRecord())
        error = ArchiveError(ArchiveError::Changed, archive.path()); // stored once, now gone
    else if (error.ok()) {
        // Blank records up to the vehicle's, then its own.
        const qint64 missing = position - n;
        int first = 0;
        error = archive.appendAll(
            missing,
            [&](qint64 i, char* data) {
                if (i == missing - 1)
                    std::copy(record.cbegin(), record.cend(), data);
            },
            first);
        // Another workstation grew the file between the count and the append:
        // the record went further on than its vehicle; it goes where it belongs.
        if (error.ok() && first != n + 1) {
            // If the file had grown from 3 to 5 records in the meantime, first is 6 and the record
            // landed at 8; that copy is blanked if still unchanged, then the record is written at
            // its own position.
            const int landed = first + int(missing) - 1;
            error = archive.writeIfUnchanged(landed, record, blankServiceRecord());
            // A Changed result there still leads to the write at the right position; any other
            // error stops.
            if (error.ok() || error.kind() == ArchiveError::Changed)
                error = archive.write(position, record);
        }
    }
    archive.close();
    return error;
}

ArchiveError clearServiceRecords(int first, int last)
{
    if (serviceArchiveMissing())
        return {};
    RecordArchive archive(serviceArchive(), S::Length);
    int n = 0;
    ArchiveError error = archive.open();
    if (error.ok())
        error = archive.count(n);
    std::vector<int> positions;
    // The range is clamped to 1 to n, since records past the end do not exist.
    for (int p = std::max(first, 1); error.ok() && p <= std::min(last, n); ++p)
        positions.push_back(p);
    if (error.ok() && !positions.empty()) {
        int appended = 0;
        // Each listed record is overwritten with zero bytes.
        error = archive.writeAll(
            positions, [](qint64, char* data) { std::fill(data, data + S::Length, '\0'); }, 0, [](qint64, char*) {},
            appended);
    }
    archive.close();
    return error;
}

ServiceTable readServiceTable()
{
    ServiceTable out;
    if (serviceArchiveMissing())
        return out;
    RecordArchive archive(serviceArchive(), S::Length);
    out.error = archive.open();
    if (out.error.ok())
        out.error = archive.scan([&](int position, const char* raw) {
            // The table grows to the highest position scanned; index 0 and positions not read keep
            // a default ServiceKm.
            if (out.byPosition.size() <= std::size_t(position))
                out.byPosition.resize(std::size_t(position) + 1);
            const ServiceKm service = serviceKmOf(raw);
            out.byPosition[std::size_t(position)] = service;
            // anyActive turns true once any record is active and stays so.
            out.anyActive = out.anyActive || service.active();
            return true;
        });
    archive.close();
    return out;
}
