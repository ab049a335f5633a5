#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringView>

// The look of the program's windows in one place: the palette every window
// paints with and the fonts it writes in. Style sheets name the palette's
// colours instead of spelling them (`look::sheet("#lblTitolo { color: @title; }")`),
// so a colour changes here and everywhere at once. The printed sheets keep
// their own colours with their page layouts.
namespace look {

// The colours code paints with directly, outside style sheets; the palette
// below holds them under the same names.
namespace rgb {
inline constexpr QRgb window = 0xFFFFFFFF;
inline constexpr QRgb windowEnd = 0xFFDBE6F3;
inline constexpr QRgb field = 0xFFF0F8FF;
inline constexpr QRgb focus = 0xFFFFFF00;
inline constexpr QRgb frame = 0xFFB0C4DE;
inline constexpr QRgb fieldBorder = 0xFF87CEEB;
} // namespace rgb

// One colour of the palette: its name in a style sheet and its value.
struct Swatch {
    const char* name;
    QRgb rgb;
};

// Every colour of the palette.
const Swatch* palette(int* count);

// The colour named `name` in the palette (without the "@"); invalid when there is none.
QColor colour(QStringView name);

// `text` with every "@name" of the palette replaced by the colour's "#rrggbb",
// and the gradients "@page", "@pageSoft", "@launcher", "@panel" and "@banner"
// by the whole qlineargradient(...) they stand for. A "@" not followed by a
// name of the palette stays as it is.
QString sheet(QStringView text);

// The fonts: Verdana for the windows' texts and boxes, Courier New for the
// lists whose columns must line up (fontconfig maps both to the fonts of the
// Debian packages the set-up installs).
QFont verdana(int points, bool bold = false);
QFont courier(int points, bool bold = false);

} // namespace look
