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
};

// False when a file cannot be written.
bool generate(const Options& options);

} // namespace generator
