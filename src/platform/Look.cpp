#include "platform/Look.h"

#include <iterator>

namespace look {
namespace {

// Named by what the colour is for, not by what it looks like.
constexpr Swatch kPalette[] = {
    {"window", rgb::window},           // the top of a window's background
    {"windowEnd", rgb::windowEnd},     // its bottom
    {"workTop", 0xFFF4F8FD},           // the top of a maximised working window
    {"launcherEnd", 0xFFC9D9EE},       // the bottom of the launcher
    {"panelEnd", 0xFFDFE8F4},          // the bottom of a command panel
    {"frame", rgb::frame},             // frames of panels, slots and grids; total boxes
    {"fieldBorder", rgb::fieldBorder}, // the border of a box
    {"field", rgb::field},             // a box at rest
    {"focus", rgb::focus},             // a box with the focus
    {"selection", 0xFF3875D7},         // selected text in a box
    {"readOnly", 0xFFF0F0F0},          // a box that only shows
    {"readOnlyText", 0xFF6B6B6B},      // its text
    {"disabledText", 0xFFA0A0A0},      // a text that cannot be chosen
    {"caption", 0xFF1F3F6E},           // captions of boxes and groups
    {"title", 0xFF1F4E9C},             // titles and counters
    {"heading", 0xFF1F3F77},           // the program's name in the information window
    {"text", 0xFF1F2D3D},              // running text: instructions, help
    {"value", 0xFF14325C},             // a value shown on white: position, summary figures
    {"bannerStart", 0xFF3A7BDC},       // the left end of a title banner
    {"bannerEnd", 0xFF1A4285},         // its right end; the frame of the progress notice
    {"info", 0xFF1F4E99},              // the information strip of a card; column headers
    {"infoLight", 0xFF3F74C6},         // the top of a column header
    {"infoExport", 0xFF6A5ACD},        // the information strip of an export window
    {"group", 0xFFE2EAF5},             // a tinted group of boxes
    {"groupFrame", 0xFF9FB4D0},        // its frame
    {"inProgress", 0xFFF6EAD8},        // the panel of a trip in progress
    {"inProgressFrame", 0xFFD8BF99},   // its frame
    {"inProgressText", 0xFF7B3F00},    // its caption
    {"deadline", 0xFF8B4513},          // the captions of the deadline dates
    {"computed", 0xFFA52A2A},          // a box the program fills by a calculation
    {"wait", 0xFFC0392B},              // "please wait" while a list is built
    {"alarm", 0xFFD62828},             // the count of the deadlines due
    {"overdue", 0xFFB01E1E},           // a line of a list that calls for attention: a deadline past
    {"helpTitle", 0xFFDC143C},         // the title of the help window
    {"calendarHead", 0xFF27518F},      // the calendar's month bar and selected day
    {"calendarHover", 0xFF3A6BB3},     // a button of the month bar under the mouse
    {"calendarDays", 0xFFE6EEF8},      // the row of the days of the week
    {"gridAlternate", 0xFFEEF3FA},     // every other row of a grid
    {"gridLine", 0xFFC9D6E8},          // the lines of a grid
    {"gridSelection", 0xFFFFE98A},     // the selected row of a grid
    {"gridHeadTop", 0xFFF4F7FB},       // the top of a grid's header
    {"gridHeadEnd", 0xFFD9E3F0},       // its bottom
    {"photoBack", 0xFF1B1E24},         // behind the zoomed photo
    {"pressed", 0xFF1F6FD1},           // the ring of a picture button being pressed
    {"link", 0xFF00008B},              // a link
    {"linkPressed", 0xFFFFA500},       // a link being clicked
};

struct Gradient {
    const char* name;
    const char* from;
    const char* to;
    bool horizontal;
};

// Gradients used as a whole; their ends are colours of the palette.
constexpr Gradient kGradients[] = {
    {"page", "window", "windowEnd", false},
    {"pageSoft", "workTop", "windowEnd", false},
    {"launcher", "workTop", "launcherEnd", false},
    {"panel", "window", "panelEnd", false},
    {"banner", "bannerStart", "bannerEnd", true},
    {"columnHeader", "infoLight", "info", false},
    {"gridHead", "gridHeadTop", "gridHeadEnd", false},
};

bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

QString hex(QColor c)
{
    return c.name(QColor::HexRgb);
}

QString gradient(QStringView name)
{
    for (const Gradient& g : kGradients) {
        if (name != QLatin1String(g.name))
            continue;
        return QStringLiteral("qlineargradient(x1:0, y1:0, x2:%1, y2:%2, stop:0 %3, stop:1 %4)")
            .arg(g.horizontal ? 1 : 0)
            .arg(g.horizontal ? 0 : 1)
            .arg(hex(colour(QString::fromLatin1(g.from))), hex(colour(QString::fromLatin1(g.to))));
    }
    return {};
}

} // namespace

const Swatch* palette(int* count)
{
    *count = static_cast<int>(std::size(kPalette));
    return kPalette;
}

QColor colour(QStringView name)
{
    for (const Swatch& s : kPalette)
        if (name == QLatin1String(s.name))
            return QColor::fromRgba(s.rgb);
    return {};
}

QString sheet(QStringView text)
{
    QString out;
    out.reserve(text.size() + 64);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'@') {
            out += text[i++];
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        const QStringView name = text.mid(i + 1, end - i - 1);
        if (const QString g = gradient(name); !g.isEmpty())
            out += g;
        else if (const QColor c = colour(name); c.isValid())
            out += hex(c);
        else
            out += text.mid(i, end - i);
        i = end;
    }
    return out;
}

QFont verdana(int points, bool bold)
{
    return QFont(QStringLiteral("Verdana"), points, bold ? QFont::Bold : QFont::Normal);
}

QFont courier(int points, bool bold)
{
    QFont font(QStringLiteral("Courier New"), points, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace look
