#pragma once

#include <QString>
#include <QStringView>

// The values of an imported cell turned into the texts the records hold:
// dates gg/mm/aaaa, amounts with the decimal comma, whole numbers as digits.
// A value that cannot be turned gives a problem, an Italian sentence that
// names the value, never a silent zero. A blank cell gives a blank text: what
// a blank field holds is for the import to say.
namespace transfer {

struct ValueResult {
    QString text;    // the record's text; empty with a problem
    QString problem; // why the value cannot be taken; empty when it can

    bool ok() const { return problem.isEmpty(); }
};

// Dates written d/m/yyyy, d/m/yy, d.m.yyyy, d-m-yyyy or yyyy-mm-dd (a time
// after the date is dropped), or as a spreadsheet serial number of at least
// five digits (a shorter number is more likely a year or a count than a date,
// and is refused). Two-digit years 00-49 are 2000-2049, 50-99 are 1950-1999
// (fullYearOf, as the date boxes read them).
// The date must exist and lie in the years 1900 to 2100.
ValueResult importDate(QStringView raw);

// A serial date of the 1900 system of spreadsheets: 1 is 1 January 1900, and
// serial 60 stands for 29 February 1900, a day that never was (the system
// took 1900 for a leap year), so it is a problem and every later serial is
// one day further than its count. The fraction (the time of day) is dropped.
ValueResult importSerialDate(double serial);

// An amount: a comma or a dot for decimals, thousands separated by dots,
// commas, spaces or apostrophes ("1.234,50", "1,234.50", "1 234,50"), a euro
// sign or "EUR" before or after. One separator alone is the decimal one, but
// for a dot followed by exactly three digits, which is a thousands separator
// ("1.500" is one thousand five hundred); a comma alone is always the decimal
// separator ("1,500" is one and a half), as the workbook readers write numbers. The result is the normalised amount
// with `places` rounding places ("1234,50").
ValueResult importAmount(QStringView raw, int places);

// A quantity that may have decimals (litres, their total, the distance): read
// as an amount, with a unit after it ("45,5 l", "120 km") instead of a
// currency, and written in the shortest form with the decimal comma ("45,5").
ValueResult importDecimal(QStringView raw);

// A whole number (kilometres, displacement, seats, travellers): thousands
// separators and a unit after it are dropped ("12.500", "12500 km",
// "1.600 cc" give 12500, 12500 and 1600); decimals that are all zeros are
// allowed ("12,00"). A comma alone is the decimal separator, so "12,500" is
// not a whole number. Digits only, without leading zeros.
ValueResult importWholeNumber(QStringView raw);

} // namespace transfer
