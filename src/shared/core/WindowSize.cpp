/*
 * Reads and writes the remembered size of a list window as one line of text, and fits a size to
 * the screen. parse accepts only "width x height" with an optional state word and refuses anything
 * else. format writes the form that parse reads, so a parsed value can be written back unchanged.
 */
#include "shared/core/WindowSize.h"

#include <QRegularExpression>

#include <algorithm>

namespace windowsize {

namespace {
const QString kMaximised = QStringLiteral("massimizzata");
// No screen is wider or taller than this; a larger number is a damaged line.
constexpr int kLargest = 20000;
} // namespace

std::optional<Remembered> parse(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,5})\\s*x\\s*(\\d{1,5})\\s*(\\S*)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int width = m.captured(1).toInt();
    const int height = m.captured(2).toInt();
    const QString state = m.captured(3);
    // Five digits can still reach 99999, so the bound is checked after conversion; "0x600" or
    // "30000x800" gives nothing.
    if (width < 1 || height < 1 || width > kLargest || height > kLargest)
        return std::nullopt;
    if (!state.isEmpty() && state.compare(kMaximised, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return Remembered{QSize(width, height), !state.isEmpty()};
}

QString format(const Remembered& remembered)
{
    QString text = QStringLiteral("%1x%2").arg(remembered.size.width()).arg(remembered.size.height());
    if (remembered.maximised)
        text += QLatin1Char(' ') + kMaximised;
    return text;
}

QSize fitted(QSize wanted, QSize minimum, QSize available)
{
    QSize size = wanted;
    if (available.isValid())
        size = size.boundedTo(available);
    // The minimum is applied last so that it wins: wanted 2000x900, available 1600x1000 and
    // minimum 1700x400 give 1600x900, then 1700x900.
    return size.expandedTo(minimum);
}

} // namespace windowsize
