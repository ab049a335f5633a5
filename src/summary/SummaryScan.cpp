#include "summary/SummaryScan.h"

#include "shared/ListLines.h"
#include "shared/SearchFilter.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaViaggio.h"

Summary buildSummary(const SummaryRequest& request, const QString& fileName)
{
    using T = TSchedaViaggio;
    enum Box { PlateBox, DestinationBox };
    const SearchFilter filter({request.plate, request.destination});

    Summary summary;
    summary.neededMatches = filter.neededMatches();
    RecordArchive archive(fileName, T::Length);
    summary.error = archive.open();
    if (!summary.error) {
        summary.error = archive.scan([&](int, const char* raw) {
            const bool passes = filter.accepts([raw](int box) {
                return T::read(raw, box == PlateBox ? T::Targa : T::Luogo);
            });
            if (!passes)
                return true;
            QChar date[255], litri[255], km[255], importo[255];
            switch (checkDeparture(T::read(raw, T::DataPartenza, date), request.start, request.end)) {
            case IntervalCheck::Outside:
                return true;
            case IntervalCheck::Unreadable:
                ++summary.unreadable;
                return true;
            case IntervalCheck::Inside:
                break;
            }
            if (summary.totals.add(T::read(raw, T::LitriTot, litri), T::read(raw, T::KmPercorsi, km),
                                   T::read(raw, T::ImportoTot, importo)))
                summary.lines.append(summaryLine(raw));
            else
                ++summary.unreadable;
            return true;
        });
    }
    archive.close();
    return summary;
}
