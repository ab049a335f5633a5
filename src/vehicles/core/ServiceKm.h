#pragma once

// The service by kilometres of the vehicles: the interval and the reading at
// the last service, kept in Tagliandi_Km.pro beside the vehicle archive (one
// record for each vehicle position, see storage/TTagliandoKm.h), and the
// kilometre readings as the cards hold them.

#include "storage/ArchiveError.h"
#include "storage/TTagliandoKm.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// A kilometre reading as typed on a card, in whole km: digits, in groups of
// three after points or blanks ("125.000", "125 000"), decimals after a
// comma dropped ("45230,5"), "km" after the number allowed ("125000 km").
// Nothing for a blank text and for any other text.
std::optional<qint64> readingKm(QStringView text);

// A reading in words, thousands grouped by points: "125.000".
QString kmText(qint64 km);

// The service by kilometres of one vehicle.
struct ServiceKm {
    qint64 interval = 0;    // km between services; 0: the vehicle is not serviced by kilometres
    qint64 lastService = 0; // the reading at the last service (0 when not told)
    bool active() const { return interval > 0; }
};
// The service of a record of Tagliandi_Km.pro (TTagliandoKm::Length bytes):
// an interval or a reading that does not read counts as none.
ServiceKm serviceKmOf(const char* raw);

// The record of a vehicle with no service by kilometres.
QByteArray blankServiceRecord();

// The service record of the vehicle at `position`: a blank record when the
// file or the record is not there (the file is not created).
struct ServiceRecordRead {
    QByteArray bytes;
    ArchiveError error;
};
ServiceRecordRead readServiceRecord(int position);

// Stores `record` as the service record of the vehicle at `position`,
// growing the file with blank records up to it when it is shorter. With
// `loaded` (the record as read before, blank for one not there), only while
// the stored record still equals it; ArchiveError::Changed otherwise, with
// nothing written.
ArchiveError storeServiceRecord(int position, const QByteArray& record, const QByteArray* loaded = nullptr);

// Blanks the service records from `first` to `last` that the file holds:
// vehicles appended there by an import start with no service by kilometres,
// whatever a longer file held.
ArchiveError clearServiceRecords(int first, int last);

// Every service record of the file, by vehicle position (a missing file has none).
struct ServiceTable {
    std::vector<ServiceKm> byPosition; // index 0 unused
    bool anyActive = false;            // some vehicle is serviced by kilometres
    ArchiveError error;
    ServiceKm at(int position) const
    {
        return position > 0 && std::size_t(position) < byPosition.size() ? byPosition[std::size_t(position)]
                                                                         : ServiceKm{};
    }
};
ServiceTable readServiceTable();
