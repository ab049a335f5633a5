#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The fuel and distance summary: composing the interval and totalling the trips.

// The middle piece "/MM/" of a date for an Italian month name ("gennaio" to
// "dicembre"), compared trimmed and with A-Z lower-cased; empty for any other text.
QString monthPiece(QStringView monthText);

// The date of a day box, a month box and a year label: the trimmed day, the
// month's piece and the trimmed year ("05", "Marzo", "2024" give "05/03/2024").
// Empty when the month is not a month name.
QString composeDate(QStringView day, QStringView month, QStringView yearLabel);

// Whether `text` is a date "dd/mm/yyyy" that exists in the calendar.
bool isValidDate(QStringView text);

// Where a trip's departure date falls against the interval [start, end];
// the date read goes to `departure` when given.
enum class IntervalCheck { Inside, Outside, Unreadable };
IntervalCheck checkDeparture(QStringView dataPartenza, const QDate& start, const QDate& end,
                             QDate* departure = nullptr);

// Whether a day box holds exactly one of "01" to "31", once trimmed.
bool isDayText(QStringView text);

// The two kinds of box the interval is picked with.
enum class PickBox { Day, Month };

// What a box offers to pick: the days "01" to "31", the months "Gennaio" to "Dicembre".
QStringList pickBoxItems(PickBox box);

// Whether a box keeps its text when the focus leaves it: a day box a day
// (isDayText), a month box a month name (monthPiece); any other text is emptied.
bool pickBoxKeeps(PickBox box, QStringView text);

// What a key press does in one of the four day and month boxes, from which a
// value can only be picked: Enter moves on, Backspace and Delete empty the
// box, Left, Right, Tab and the keys that open the drop-down list (F4,
// Alt+Down) pass, every other key is swallowed.
enum class PickBoxKey { Pass, Swallow, Clear, NextField };
PickBoxKey pickBoxKey(int qtKey, bool altDown);

// The input of the summary request as its controls hold it.
struct SummaryRequestInput {
    QString anno;                                 // txtAnno
    QString giornoInizio, meseInizio, annoInizio; // txtGiornoInizio, txtMeseInizio, lblAnnoInizio
    QString giornoFine, meseFine, annoFine;       // txtGiornoFine, txtMeseFine, lblAnnoFine
};

// The control that receives the focus after a failed check.
enum class RequestField { None, Anno, GiornoInizio, MeseInizio, GiornoFine, MeseFine };

// The outcome of the checks of "Visualizza riepilogo", which stop at the first
// failure: a warning (a missing year, day or month) or a plain message (a date
// that does not exist, a reversed interval), and where the focus goes. The
// dates are as far as they were composed when the checks stopped.
struct RequestCheck {
    enum class Kind { Accepted, Warning, Notice };
    Kind kind = Kind::Accepted;
    QString message;
    RequestField focus = RequestField::None;
    QString dataInizio; // lblDataInizio
    QString dataFine;   // lblDataFine
    QDate start;        // the interval, when accepted
    QDate end;

    bool accepted() const { return kind == Kind::Accepted; }
};
RequestCheck checkRequest(const SummaryRequestInput& input);

// One trip's litres, kilometres and cost as numbers.
struct TripFigures {
    double litri = 0;
    double km = 0;
    double cost = 0;

    // Reads LitriTot, KmPercorsi and ImportoTot; false when one of them does
    // not read as a number.
    bool read(QStringView litriText, QStringView kmText, QStringView importoText);
    // The same from a stored trip record.
    bool read(const char* trip);
};

// The running totals of the summary and the two figures drawn from them.
class SummaryTotals {
public:
    // Adds one trip's LitriTot, KmPercorsi and ImportoTot. When one of them does
    // not read as a number nothing is added and the result is false: the trip is
    // left out of the summary, which goes on with the next one.
    bool add(QStringView litri, QStringView km, QStringView importo);
    // Adds figures already read. The totals are sums of binary fractions: added
    // in another order they may differ in the last digit, so trips are added in
    // file order.
    void add(const TripFigures& trip);

    // The running totals in the shortest general form (the labels while scanning).
    QString litriText() const;
    QString kmText() const;
    QString costText() const;
    // The cost total as shown once the scan is complete: normalised with 4 places.
    QString finalCostText() const;

    // Litres per 100 km with two decimals ("6,85"), and the fuel cost per km in
    // euro with three decimals ("0,123"), over the trips with kilometres
    // driven only: a trip in progress (fuel bought, 0 km so far) or one with
    // a return reading below the departure one would count its litres and
    // cost against no distance. "- - -" when no trip has driven.
    QString consumptionText() const;
    QString costPerKmText() const;

    // The same figures as numbers: the totals, and the two averages (none
    // when no trip has driven).
    double litri() const { return litri_; }
    double km() const { return km_; }
    double cost() const { return cost_; }
    std::optional<double> consumption() const;
    std::optional<double> costPerKm() const;

    // Adds the totals of other trips (the charts gather the plates left
    // out of a ranking this way).
    void add(const SummaryTotals& other);

    // How many trips were added, and how many of them the two averages count.
    int trips() const { return trips_; }
    int averagedTrips() const { return averagedTrips_; }

private:
    double litri_ = 0;
    double km_ = 0;
    double cost_ = 0;
    // Of the trips with kilometres driven alone.
    double drivenLitri_ = 0;
    double drivenKm_ = 0;
    double drivenCost_ = 0;
    int trips_ = 0;
    int averagedTrips_ = 0;
};

// The note beside the averages when they leave trips out ("Consumo e costo per
// km calcolati su 3 viaggi su 4: ..."); empty when they count every trip.
QString averagedTripsText(int averaged, int trips);

// The text of the plate label: the trimmed plate filter, or "- - -" without one.
QString plateLabelText(QStringView plateFilter);

// "Dal   " + start + "   al   " + end, both trimmed.
QString intervalText(QStringView start, QStringView end);

// The title of the printed summary, from the text of the plate label.
QString summaryPrintTitle(QStringView plateLabel);

// The lines printed after the entries: a dashed rule, then the interval, the
// litres, the kilometres and the cost, each value from its label, trimmed, in
// column 36 (the cost after "€ ", in column 38).
QStringList summaryClosingLines(QStringView interval, QStringView litri, QStringView km, QStringView cost);

// The two lines printed after those: the average consumption in column 36 and
// the fuel cost per km after "€ " in column 38; then `note` (averagedTripsText)
// on a line of its own, unless it is empty.
QStringList summaryAverageLines(QStringView consumption, QStringView costPerKm, QStringView note = {});

// A trip left out of the summary because its data could not be read, told by
// what the user can find it with: its position in the register, its
// departure date and its destination (field texts, trimmed).
struct UnreadableTrip {
    int position = 0;
    QString departure;
    QString destination;

    bool operator==(const UnreadableTrip&) const = default;
};

// How many of the trips left out the warning names; the others are counted.
inline constexpr int kNamedUnreadableTrips = 10;

// The warning shown after a summary that left out `count` trips (at least one)
// because their data could not be read. It names `named` (the first ones in
// the register, at most kNamedUnreadableTrips are shown) one a line, then
// says how many more there are.
QString unreadableTripsMessage(int count, const QList<UnreadableTrip>& named);

// The text shown when nothing can be computed.
inline constexpr char16_t kNoFigure[] = u"- - -";
