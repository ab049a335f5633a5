#pragma once

#include "shared/core/Amounts.h"
#include "storage/TSchedaViaggio.h"

#include <QString>
#include <QStringView>

#include <array>

// The two calculations of the trip card, on the texts of its fields.

// What stops a calculation (and so a save) of the trip card, and the box the
// user has to look at.
struct TripProblem {
    enum Kind {
        None,
        Unreadable,           // the box's text is not a number (it was pasted)
        TotalTooLong,         // the total does not fit its record field
        ReturnBelowDeparture, // the return reading is lower than the departure reading
    };
    Kind kind = None;
    TSchedaViaggio::Field field = TSchedaViaggio::DataPartenza;

    explicit operator bool() const { return kind != None; }
};

// The warning shown for `problem`, naming its box; empty for no problem.
QString tripProblemText(const TripProblem& problem);

// The twelve refuelling number fields of the trip card.
struct RefuellingTexts {
    std::array<QString, 5> litri;   // txtLitri01 .. txtLitri05
    std::array<QString, 5> importi; // txtImporto01 .. txtImporto05
    QString litriTot;               // txtLitriTot
    QString importoTot;             // txtImportoTot
    TripProblem problem;            // set by calculateRefuelling
};

// The refuelling totals ("CALCOLA  >>" and every save). Blank amounts, the
// amount total included, become "0,00" and blank litre fields "0"; other texts
// are kept as they are. The litres total is the sum of the five litre fields in
// the shortest general form, the amount total the sum of the five amounts,
// normalised with 4 places.
// A text that does not read as a number is never thrown away: every typed
// text stays, the totals keep what they held, and `problem` names the first
// such box in card order (row by row, litres before amount). A total written
// in full that is longer than its record field can keep is shown as it is,
// with `problem` TotalTooLong on that total.
RefuellingTexts calculateRefuelling(const RefuellingTexts& fields);

// The three kilometre fields of the trip card.
struct DistanceTexts {
    QString kmPartenza; // txtKmPartenza
    QString kmRientro;  // txtKmRientro
    QString kmPercorsi; // txtKmPercorsi
    TripProblem problem;
};

// The distance ("CALCOLA" and every save): blank readings become "0"; the
// distance is return minus departure in the shortest general form. A trip not
// back yet (return reading 0) has driven 0 km. A reading that does not read
// as a number, or a return reading below the departure reading, leaves the
// readings as typed and the distance as it was, with `problem` on the box
// concerned (txtKmRientro for a return below the departure).
DistanceTexts calculateDistance(const QString& kmPartenza, const QString& kmRientro, const QString& kmPercorsi = {});

// The litres of a refuelling, as read on a fuel receipt: digits with at most
// one decimal comma and two decimals, within the five characters of the
// record field ("32,5", "40", "7,25", ",5"). Old cards hold whole litres.
bool isLitreText(QStringView text);

// What a key press does in a litre box: as in a whole-number box, but a comma
// passes too; a digit or comma passes only when `textAfter` (the box's text
// as the press would leave it) is still a litre text, so a second comma, a
// third decimal or a sixth character are swallowed.
KeyVerdict litreKey(int qtKey, QStringView typedText, QStringView textAfter);

// A litre box the user leaves: "0" when blank, a comma left with no decimals
// after it dropped ("32," gives "32"); any other text is kept as typed.
QString leftLitres(const QString& text);

// Whether a trip's InCorso text marks it as in progress: "Sì" exactly, once trimmed.
bool inProgress(QStringView inCorso);
