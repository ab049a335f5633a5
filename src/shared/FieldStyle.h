#pragma once

#include "platform/Look.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLineEdit;

// The look of the boxes of the card windows (vehicle card, trip card, cost
// ledger): each box paints its own background, yellow while it has the focus,
// with a sky-blue border. Total boxes are computed, read-only, and keep their
// light steel blue whatever the focus.
enum class FieldTint {
    AliceBlue, // the ordinary box
    White,     // a box sitting on a tinted panel
    Total,     // a computed total; never turns yellow
};

namespace fieldcolor {
inline constexpr QRgb Focused = look::rgb::focus;
inline constexpr QRgb AliceBlue = look::rgb::field;
inline constexpr QRgb White = look::rgb::window;
inline constexpr QRgb Total = look::rgb::frame;
inline constexpr QRgb Border = look::rgb::fieldBorder;
} // namespace fieldcolor

// The resting background of a tint.
QColor fieldBackground(FieldTint tint);

// Gives `box` the colours of `tint`; the focus colour follows the focus by itself.
void styleField(QLineEdit* box, FieldTint tint);

// Bold 12-point Verdana: the font of the card boxes.
QFont cardFieldFont();

// The text of `box` that a typed key keeps: all of it less the selection.
QString textKeptByTyping(const QLineEdit* box);

// Entering `box`, by keyboard or mouse, selects its whole text, so that typing
// replaces a pre-filled "0,00" instead of adding to it.
void selectTextOnEntry(QLineEdit* box);
