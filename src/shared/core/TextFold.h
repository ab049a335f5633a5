#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Case folding limited to the letters A to Z: accented letters and every other
// character keep their code. Used by searches, finds, list order and plates.

inline QChar foldAZLower(QChar c)
{
    return (c.unicode() >= 'A' && c.unicode() <= 'Z') ? QChar(char16_t(c.unicode() + 32)) : c;
}
inline QChar foldAZUpper(QChar c)
{
    return (c.unicode() >= 'a' && c.unicode() <= 'z') ? QChar(char16_t(c.unicode() - 32)) : c;
}

// The text with A-Z lower-cased (a-z upper-cased); the same string, shared, when
// there is nothing to change.
QString foldAZLower(const QString& text);
QString foldAZUpper(const QString& text);

// True when `needle`, folded, occurs as a contiguous substring of `haystack`,
// folded. Neither is trimmed. An empty needle occurs nowhere.
bool containsFolded(QStringView haystack, QStringView needle);

// The order of the list windows: character by character by code, with a-z
// taken as A-Z (no locale rules; accented letters by their code); a text that
// is a prefix of a longer one comes first. Negative, zero or positive.
int compareListText(QStringView a, QStringView b);
inline bool listTextLess(QStringView a, QStringView b)
{
    return compareListText(a, b) < 0;
}

// The text of the plate box after a keystroke: trimmed (characters up to the
// space at both ends), a-z turned into A-Z, everything else unchanged.
QString normalizePlate(const QString& text);

// Characters the plate box refuses to take: & / < > € £ ° and the accented
// letters À Á Â Ä Ç È É Ê Ë Ì Í Î Ï Ñ Ò Ó Ô Ö Ù Ú Û Ü and their small forms.
bool isRefusedPlateChar(QChar c);

// A message of the program's own (its line breaks stored as CR LF or LF CR)
// as one line per paragraph on a terminal.
QString terminalText(QString message);
