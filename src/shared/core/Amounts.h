#pragma once

#include <QString>
#include <QStringView>

// Money amounts and whole-number quantities live as text in the fields and in
// the records; these are the rules that keep that text convertible.
//
// Every conversion uses the decimal comma, whatever the machine's locale.

// Reads a number in the accepted form: optional spaces, an optional sign,
// digits, optionally a comma and more digits, optionally an exponent ("E" or
// "e", an optional sign and at least one digit), optional spaces, and nothing
// else. Digits on either side of the comma may be missing (",5" is 0.5, "5," is
// 5, a lone "," is 0), but the mantissa needs at least a digit or the comma: a
// blank text, a lone sign or a bare exponent do not read. A point never reads.
// A value beyond the range of a double does not read either.
double parseNumber(QStringView text, bool& ok);
// parseNumber() of the text of a stored field, read straight from its bytes
// (the length byte, then `capacity` bytes of Windows-1252): the scans of large
// archives read every amount this way.
double parseStoredNumber(const char* field, int capacity, bool& ok);

// The shortest general form of a number: at most 15 significant digits, the
// decimal comma, no thousands separator, no trailing zeros, no comma for a whole
// number ("12", "12,5", "0,25", "-500"). Never an exponent, however large or
// small the value ("1000000000000000", "0,0000015"), so that the text always
// reads back as the same number. Zero is "0".
QString formatGeneral(double value);

// The amount normalisation: the text turned into a rounded amount with the
// decimal comma and at least two decimals ("0,00", "12,50", "12,3456").
// Blank or unreadable text gives "0,00". `places` is the number of rounding
// places (2 in the cost ledger, 4 in the trip register and the summary).
//
// Rounding is half up, R = Int(V * 10^P + 0.5) / 10^P, with 10^P built by
// repeated multiplication. A negative value (it can only be pasted in) is
// rounded symmetrically, half away from zero: -12,345 gives -12,35 with P = 2,
// the mirror image of 12,345.
QString normalizeAmount(QStringView text, int places);

// The amount normalisation of a box the user leaves: as normalizeAmount, but a
// text that does not read as a number (it can only be pasted in) is kept as it
// is, so that nothing typed is lost and the save can point at it.
QString normalizeTypedAmount(const QString& text, int places);

// "0" for a text that is blank once trimmed; any other text is kept exactly as typed.
QString blankRule(const QString& text);

// What a key press does in an amount or whole-number field.
enum class KeyVerdict {
    Pass,      // the field takes the key as usual
    Swallow,   // the field ignores the key
    NextField, // Enter: the focus moves to the window's next field
};

// Amount fields: Enter (either key) moves on; Backspace, Delete, Left and Right
// pass; a typed digit passes, and a typed comma unless the field keeps one
// already; every other key is swallowed (letters, point, minus, space, Tab,
// Home, End, shortcuts...).
// `qtKey` is a Qt::Key value, `typedText` the text the key press would type,
// `keptText` the field's text less its selection (which the press replaces).
KeyVerdict amountKey(int qtKey, QStringView typedText, QStringView keptText = {});

// Whole-number fields (litres, kilometres, travellers, year): as amountKey,
// but a comma is swallowed too.
KeyVerdict wholeNumberKey(int qtKey, QStringView typedText);
