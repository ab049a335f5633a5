#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The two calculations of the trip card, on the texts of its fields.

// The twelve refuelling number fields of the trip card.
struct RefuellingTexts {
    std::array<QString, 5> litri;   // txtLitri01 .. txtLitri05
    std::array<QString, 5> importi; // txtImporto01 .. txtImporto05
    QString litriTot;               // txtLitriTot
    QString importoTot;             // txtImportoTot
};

// The refuelling totals ("CALCOLA  >>" and every save). Blank amounts, the
// amount total included, become "0,00" and blank litre fields "0"; other texts
// are kept as they are. The litres total is the sum of the five litre fields in
// the shortest general form, the amount total the sum of the five amounts,
// normalised with 4 places. When any of the ten texts does not read as a
// number, every amount and both totals become "0,00" and every litre field "0"
// (a text can only get there by pasting); nothing is reported.
RefuellingTexts calculateRefuelling(const RefuellingTexts& fields);

// The three kilometre fields of the trip card.
struct DistanceTexts {
    QString kmPartenza; // txtKmPartenza
    QString kmRientro;  // txtKmRientro
    QString kmPercorsi; // txtKmPercorsi
};

// The distance ("CALCOLA" and every save): blank readings become "0"; the
// distance is return minus departure in the shortest general form, negative
// when the return reading is lower. When a reading does not read as a number
// all three fields become "0".
DistanceTexts calculateDistance(const QString& kmPartenza, const QString& kmRientro);

// Whether a trip's InCorso text marks it as in progress: "Sì" exactly, once trimmed.
bool inProgress(QStringView inCorso);
