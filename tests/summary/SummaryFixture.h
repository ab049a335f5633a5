/*
 * Gives summary tests the program's long-lived windows: the constructor creates them and opens and
 * activates the summary request window, and the destructor destroys them again. A test builds
 * register records with trip, stores them with writeTrips into the trips archive of the folder
 * that env holds, fills the request's filters with ask, and then acts on request. The request
 * pointer comes from app::frmMenuRiepCosti, and the fixture itself never deletes it.
 */
#pragma once

#include "TestApp.h"
#include "app/Windows.h"
#include "storage/TSchedaViaggio.h"
#include "summary/MenuRiepCosti.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// The long-lived windows over a fresh program folder (today 10/03/2025), with
// the summary request shown.
class SummaryFixture {
public:
    SummaryFixture()
    {
        app::createWindows();
        request = app::frmMenuRiepCosti;
        request->open();
        request->activateWindow();
    }
    ~SummaryFixture() { app::destroyWindows(); }

    // A trip of the register with the fields the summary reads.
    static TSchedaViaggio trip(const QString& departure, const QString& place, const QString& plate,
                               const QString& litres, const QString& km, const QString& cost,
                               const QString& returnDate = {})
    {
        using T = TSchedaViaggio;
        T t;
        t[T::DataPartenza] = departure;
        // An empty return date makes the trip end on its departure day.
        t[T::DataRientro] = returnDate.isEmpty() ? departure : returnDate;
        t[T::Luogo] = place;
        t[T::Veicolo] = QStringLiteral("FIAT Panda");
        t[T::Targa] = plate;
        t[T::LitriTot] = litres;
        t[T::KmPercorsi] = km;
        t[T::ImportoTot] = cost;
        t[T::InCorso] = QStringLiteral("No");
        return t;
    }

    void writeTrips(const QList<TSchedaViaggio>& trips) const
    {
        // Records are concatenated in list order, so trips[0] becomes the archive's first record.
        QByteArray bytes;
        for (const TSchedaViaggio& t : trips)
            bytes += t.encode();
        env.writeFile(QString::fromLatin1(kArchivioViaggi), bytes);
    }

    // Fills the request: year, plate and destination filters, start and end day and month.
    void ask(const QString& year, const QString& plate, const QString& place, const QString& startDay,
             const QString& startMonth, const QString& endDay, const QString& endMonth) const
    {
        request->txtAnno->setText(year);
        request->txtCliente->setText(plate);
        request->txtTarga->setText(place);
        request->txtGiornoInizio->setEditText(startDay);
        request->txtMeseInizio->setEditText(startMonth);
        request->txtGiornoFine->setEditText(endDay);
        request->txtMeseFine->setEditText(endMonth);
    }

    TestApp env;
    TfrmMenuRiepCosti* request = nullptr;
};
