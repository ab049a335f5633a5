// rotamondo_genarchive FOLDER VEHICLES [TRIPS [COSTS]]
// Fills FOLDER with archives of the given sizes (costs go to vehicle 1), one
// vehicle in three serviced by kilometres and half the trips made by the fleet.
#include "ArchiveGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "uso: %s CARTELLA VEICOLI [VIAGGI [COSTI]]\n", argv[0]);
        return 2;
    }
    generator::Options o;
    o.folder = args[1];
    o.vehicles = args[2].toInt();
    o.trips = args.size() > 3 ? args[3].toInt() : 0;
    o.costsOfVehicle1 = args.size() > 4 ? args[4].toInt() : 0;
    o.servicesByKm = true;
    QDir().mkpath(o.folder);
    if (!generator::generate(o)) {
        std::fprintf(stderr, "impossibile scrivere in %s\n", qPrintable(o.folder));
        return 1;
    }
    return 0;
}
