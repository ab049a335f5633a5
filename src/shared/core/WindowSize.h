#pragma once

#include <QSize>
#include <QString>

#include <optional>

// The sizes of the list windows, remembered from one opening to the next in
// rotamondo.ini in the program folder (section [Finestre], one key per
// window's object name). A missing file or key means the window's own size.
namespace windowsize {

inline constexpr const char* SettingsFile = "rotamondo.ini";
inline constexpr const char* Section = "Finestre";

struct Remembered {
    QSize size;
    bool maximised = false;
    friend bool operator==(const Remembered&, const Remembered&) = default;
};

// "1200x800", or "1200x800 massimizzata" for a maximised window (its size
// when not maximised); nothing for any other text or a size out of reason.
std::optional<Remembered> parse(const QString& text);
QString format(const Remembered& remembered);

// The size to open at: `wanted` kept within `available` (the screen) and not
// below `minimum` (what the window's contents need), the latter winning.
QSize fitted(QSize wanted, QSize minimum, QSize available);

} // namespace windowsize
