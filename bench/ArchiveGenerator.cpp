/*
 * Fills a folder with fixed-length record archives of invented fleet data for the benchmarks:
 * vehicles, trips, optional services by kilometres, and the costs of one vehicle. Each archive
 * goes through writeAll, which zeroes a block of records and has a callback encode one record into
 * each slot. All contents come from seeded generators, so the same Options give the same files.
 * One Dice drives the ordinary fields and a second drives everything tied to services by
 * kilometres. The order of the passes matters: the vehicle pass gathers each plate and reading,
 * and the trip and service passes read them later.
 */
#include "ArchiveGenerator.h"

#include "shared/core/Dates.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TTagliandoKm.h"
#include "storage/TVoceCosto.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <functional>
#include <vector>

namespace generator {
namespace {

const QStringList kTipi
    = {"Autovettura",           "Furgone",           "Autocarro",   "Motociclo", "Minibus", "Fuoristrada",
       "autovettura aziendale", "Trattore stradale", "Ciclomotore", "Pullman"};
const QStringList kMarche = {"FIAT",    "Alfa Romeo", "Lancia", "Volkswagen", "Renault",       "Ford",    "Iveco",
                             "Peugeot", "Toyota",     "Opel",   "Citroën",    "Mercedes-Benz", "Piaggio", "Dacia"};
const QStringList kModelli
    = {"Panda", "Punto",   "Ducato", "Doblò", "Giulietta", "Ypsilon",  "Golf",   "Transporter", "Kangoo", "Transit",
       "Daily", "Partner", "Yaris",  "Corsa", "Berlingo",  "Sprinter", "Porter", "Duster",      "Tipo",   "500L"};
const QStringList kNomi = {"Mario Rossi",      "Giulia Bianchi", "Luca Verdi",   "Anna Esposito", "Marco Russo",
                           "Francesca Romano", "Paolo Colombo",  "Sara Ricci",   "Andrea Marino", "Elena Greco",
                           "Davide Bruno",     "Chiara Gallo",   "Matteo Conti", "Laura De Luca", "Stefano Costa"};
const QStringList kProprietari = {"Trasporti Adriatici S.r.l.", "Comune di Borgoverde",    "Cooperativa Il Faro",
                                  "Edilizia Montana S.p.A.",    "Logistica Padana S.r.l.", "Azienda Sanitaria Locale",
                                  "Ferramenta Gentile & Figli", "Consorzio Agrario del Po"};
const QStringList kCitta = {"Milano", "Roma",   "Torino",  "Napoli",  "Bologna", "Firenze", "Genova",  "Bari",
                            "Verona", "Padova", "Trieste", "Brescia", "Parma",   "Modena",  "Perugia", "Ancona"};
const QStringList kAlimentazioni = {"Benzina", "Gasolio", "GPL", "Metano", "Ibrida", "Elettrica"};
const QStringList kCausali = {"Tagliando periodico",
                              "Sostituzione pneumatici",
                              "Bollo auto",
                              "Premio assicurativo",
                              "Revisione",
                              "Lavaggio",
                              "Riparazione carrozzeria",
                              "Cambio olio",
                              "Pedaggi"};

// Deterministic dice over QRandomGenerator: the same seed and the same sequence of calls give the
// same values.
class Dice {
public:
    explicit Dice(quint32 seed) : rng_(seed) { }
    // Returns a value in [0, n).
    int below(int n) { return static_cast<int>(rng_.bounded(n)); }
    // Takes an element at a uniformly drawn index, so the list must not be empty.
    const QString& pick(const QStringList& list) { return list[below(static_cast<int>(list.size()))]; }
    QString plate()
    {
        // Each letter is one of A to Z.
        auto letter = [this] { return QChar(char16_t('A' + below(26))); };
        // Two letters, a number from 100 to 999, and two letters, as in "AB123CD"; five dice are
        // thrown per plate.
        return QString(letter()) + letter() + QString::number(100 + below(900)) + letter() + letter();
    }

private:
    QRandomGenerator rng_;
};

// Writes `count` records of `recordLength` bytes, 512 at a time, so 1200 records go out as blocks
// of 512, 512 and 176. Each block is zeroed before filling, so any field a callback leaves unset,
// or a record it skips entirely, stays as zero bytes. Returns false if the file cannot be opened,
// a block is written short, or the flush fails. A count of zero or less leaves an empty file.
bool writeAll(const QString& path, int count, int recordLength, const std::function<void(int, char*)>& fill)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    constexpr int kBlock = 512;
    QByteArray block;
    for (int first = 0; first < count; first += kBlock) {
        const int n = std::min(kBlock, count - first);
        block.fill('\0', qsizetype(n) * recordLength);
        for (int i = 0; i < n; ++i)
            fill(first + i, block.data() + qsizetype(i) * recordLength);
        if (file.write(block) != block.size())
            return false;
    }
    return file.flush();
}

// Euros below maxEuro with a comma and cents from 10 to 99, as in "437,52"; cents below 10 never
// occur.
QString amount(Dice& d, int maxEuro)
{
    return QString::number(d.below(maxEuro)) + QLatin1Char(',') + QString::number(10 + d.below(90));
}

} // namespace

bool generate(const Options& o)
{
    Dice d(o.seed);
    // The services by kilometres throw dice of their own, so that the rest comes out the same.
    Dice km(o.seed + 1);
    // Filled only when servicesByKm is set, with exactly one entry per vehicle record and in file
    // order, so the service pass can index it by record number.
    std::vector<std::pair<QString, int>> fleet; // plate and reading of each vehicle
    if (o.servicesByKm)
        fleet.reserve(std::size_t(std::max(o.vehicles, 0)));
    // Shifts today by a uniform offset in [-spread, spread]. With spread 180, below(361) gives 0
    // to 360, and subtracting 180 gives -180 to +180 days.
    const auto dateNear = [&](int spread) { return formatDate(o.today.addDays(d.below(2 * spread + 1) - spread)); };
    bool ok = writeAll(o.folder + QStringLiteral("/Parco_Automezzi.pro"), o.vehicles, TSchedaVeicolo::Length,
                       [&](int, char* out) {
                           TSchedaVeicolo v;
                           using V = TSchedaVeicolo;
                           v[V::Tipo] = d.pick(kTipi);
                           v[V::Destinazione] = QStringLiteral("Servizio ") + d.pick(kCitta);
                           v[V::Marca] = d.pick(kMarche);
                           v[V::Modello] = d.pick(kModelli);
                           v[V::Targa] = d.plate();
                           // Years 2005 to 2024.
                           v[V::Anno] = QString::number(2005 + d.below(20));
                           v[V::Colore] = d.below(2) ? QStringLiteral("Bianco") : QStringLiteral("Grigio metallizzato");
                           // "ZFA" followed by a number zero-padded to seven digits.
                           v[V::Telaio] = QStringLiteral("ZFA%1").arg(d.below(9999999), 7, 10, QLatin1Char('0'));
                           v[V::Pneumatici] = QStringLiteral("205/55 R16 91V");
                           // One vehicle in ten is in the workshop; one in five has an accident
                           // note.
                           v[V::Stato] = d.below(10) ? QStringLiteral("In servizio") : QStringLiteral("In officina");
                           v[V::Chilometri] = QString::number(d.below(300000));
                           v[V::Lettura] = dateNear(200);
                           v[V::Alimentazione] = d.pick(kAlimentazioni);
                           v[V::Cilindrata] = QString::number(1000 + d.below(2000));
                           v[V::KW] = QString::number(50 + d.below(150));
                           v[V::Ambiente] = QStringLiteral("Euro 6");
                           v[V::Posti] = QString::number(2 + d.below(7));
                           v[V::Portata] = QStringLiteral("%1 kg").arg(400 + d.below(3000));
                           v[V::Compagnia] = QStringLiteral("Assicurazioni Riunite");
                           v[V::TelAssicuratore] = QStringLiteral("02 %1").arg(1000000 + d.below(8999999));
                           v[V::Polizza] = amount(d, 1500);
                           v[V::Incidenti] = d.below(5) ? QString() : QStringLiteral("Lieve tamponamento in città");
                           v[V::Proprietario] = d.pick(kProprietari);
                           v[V::Autista] = d.pick(kNomi);
                           v[V::TelAutista] = QStringLiteral("333 %1").arg(1000000 + d.below(8999999));
                           v[V::Meccanico] = QStringLiteral("Officina ") + d.pick(kCitta);
                           v[V::TelMeccanico] = QStringLiteral("051 %1").arg(100000 + d.below(899999));
                           v[V::ScadRevisione] = dateNear(180);
                           v[V::ScadTagliando] = dateNear(180);
                           v[V::ScadAssicurazione] = dateNear(180);
                           // When the bollo deadline is left blank (one in twenty), dateNear is
                           // not called, so fewer dice are thrown for that record.
                           v[V::ScadBollo] = d.below(20) ? dateNear(180) : QString();
                           v[V::Note] = QStringLiteral("Veicolo assegnato al reparto ") + d.pick(kCitta);
                           v.encodeInto(out);
                           if (o.servicesByKm)
                               fleet.emplace_back(v[V::Targa], v[V::Chilometri].toInt());
                       });
    // Each writeAll runs only if every earlier one succeeded.
    ok = ok
        && writeAll(o.folder + QStringLiteral("/Registro_Viaggi.pro"), o.trips, TSchedaViaggio::Length,
                    [&](int, char* out) {
                        TSchedaViaggio t;
                        using T = TSchedaViaggio;
                        // A start date within the last three years; the return comes 0 to 3 days
                        // later, and the departure time falls between 06:00 and 17:59.
                        const QDate start = o.today.addDays(-d.below(3 * 365));
                        t[T::DataPartenza] = formatDate(start);
                        t[T::OraPartenza] = QStringLiteral("%1:%2")
                                                .arg(6 + d.below(12), 2, 10, QLatin1Char('0'))
                                                .arg(d.below(60), 2, 10, QLatin1Char('0'));
                        t[T::DataRientro] = formatDate(start.addDays(d.below(4)));
                        t[T::OraRientro] = QStringLiteral("18:30");
                        t[T::Luogo] = d.pick(kCitta);
                        t[T::Itinerario] = d.pick(kCitta) + QStringLiteral(" - ") + d.pick(kCitta);
                        t[T::Scopo] = QStringLiteral("Consegna materiale");
                        t[T::Veicolo] = d.pick(kMarche) + QLatin1Char(' ') + d.pick(kModelli);
                        t[T::Targa] = d.plate();
                        // The short circuit means km is not thrown when there is no fleet.
                        // Otherwise half the trips take a fleet vehicle's plate in place of the
                        // random one, which d still draws so that its sequence is unchanged.
                        const bool ofTheFleet = !fleet.empty() && km.below(2) == 0;
                        const std::pair<QString, int>* vehicle
                            = ofTheFleet ? &fleet[std::size_t(km.below(int(fleet.size())))] : nullptr;
                        if (vehicle)
                            t[T::Targa] = vehicle->first;
                        t[T::Conduttore] = d.pick(kNomi);
                        t[T::TotViaggiatori] = QString::number(1 + d.below(4));
                        t[T::Merce] = QStringLiteral("Colli vari");
                        int litri = 0;
                        double importi = 0;
                        const int rows = 1 + d.below(3);
                        // Five fuel rows of five consecutive fields each, starting at DataRif01.
                        // The first 1 to 3 rows are filled, and the rest carry zero litres and
                        // "0,00".
                        for (int r = 0; r < 5; ++r) {
                            const int base = T::DataRif01 + 5 * r;
                            if (r < rows) {
                                const int l = 20 + d.below(40);
                                // At two euros a litre, the totals stay consistent. For example,
                                // rows of 30 and 45 litres give 75 litres and "150,00".
                                const int euro = l * 2;
                                litri += l;
                                importi += euro;
                                t[T::Field(base)] = formatDate(start);
                                t[T::Field(base + 1)] = QStringLiteral("12:00");
                                t[T::Field(base + 2)] = QStringLiteral("Stazione ") + d.pick(kCitta);
                                t[T::Field(base + 3)] = QString::number(l);
                                t[T::Field(base + 4)] = QString::number(euro) + QStringLiteral(",00");
                            } else {
                                t[T::Field(base + 3)] = QStringLiteral("0");
                                t[T::Field(base + 4)] = QStringLiteral("0,00");
                            }
                        }
                        t[T::LitriTot] = QString::number(litri);
                        t[T::ImportoTot] = QString::number(importi, 'f', 0) + QStringLiteral(",00");
                        // d throws both values even when the reading is replaced, so the ordinary
                        // contents do not depend on servicesByKm.
                        int reading = 10000 + d.below(200000);
                        const int run = 20 + d.below(900);
                        if (vehicle) // an earlier trip of the vehicle
                            reading = std::max(0, vehicle->second - run - km.below(30000));
                        t[T::KmPartenza] = QString::number(reading);
                        t[T::KmRientro] = QString::number(reading + run);
                        t[T::KmPercorsi] = QString::number(run);
                        // One trip in twenty is still in progress.
                        t[T::InCorso] = d.below(20) ? QStringLiteral("No") : QStringLiteral("Sì");
                        t.encodeInto(out);
                    });
    if (o.servicesByKm) {
        static const int kIntervals[] = {10000, 15000, 20000, 30000};
        ok = ok
            && writeAll(o.folder + QStringLiteral("/") + QString::fromLatin1(kArchivioTagliandi), o.vehicles,
                        TTagliandoKm::Length, [&](int i, char* out) {
                            // Two records in three return here and stay all zero bytes from
                            // writeAll.
                            if (km.below(3) != 0)
                                return; // blank: no service by kilometres
                            const int interval = kIntervals[km.below(4)];
                            TTagliandoKm s;
                            s[TTagliandoKm::IntervalloKm] = QString::number(interval);
                            s[TTagliandoKm::KmUltimoTagliando] = QString::number(
                                std::max(0, fleet[std::size_t(i)].second - km.below(interval + 3000)));
                            s.encodeInto(out);
                        });
    }
    ok = ok
        && writeAll(o.folder + QStringLiteral("/Costi_Veicolo_1.pro"), o.costsOfVehicle1, TVoceCosto::Length,
                    [&](int, char* out) {
                        TVoceCosto c;
                        // Dates within 700 days either side of today.
                        c[TVoceCosto::Data] = dateNear(700);
                        c[TVoceCosto::Causale] = d.pick(kCausali);
                        // The payer is cut to its first 26 characters.
                        c[TVoceCosto::Pagatore] = d.pick(kProprietari).left(26);
                        c[TVoceCosto::Beneficiario] = QStringLiteral("Officina ") + d.pick(kCitta);
                        c[TVoceCosto::Importo] = amount(d, 900);
                        c.encodeInto(out);
                    });
    return ok;
}

} // namespace generator
