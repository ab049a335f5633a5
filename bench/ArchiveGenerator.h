#pragma once

#include <QDate>
#include <QString>

// Writes archives of any size with realistic contents, for the benchmarks and
// for trying the program on a large fleet.
namespace generator {

struct Options {
    QString folder;                     // the program folder to fill
    int vehicles = 0;                   // records of Parco_Automezzi.pro
    int trips = 0;                      // records of Registro_Viaggi.pro
    int costsOfVehicle1 = 0;            // records of Costi_Veicolo_1.pro
    QDate today = QDate::currentDate(); // deadlines are spread around this day
    quint32 seed = 1;
    // Services by kilometres: one vehicle in three gets an interval and the
    // reading at its last service (Tagliandi_Km.pro), and half the trips
    // carry the plate of a vehicle of the archive, with readings up to the
    // vehicle's. The other contents stay as they are without it.
    bool servicesByKm = false;
};

// False when a file cannot be written.
bool generate(const Options& options);

} // namespace generator
