// Painting a prepared page onto any device, and a page rendered as a picture.

#include "reports/Report.h"

#include <QPainter>

namespace report {

void paintPage(const PreparedReport& report, int index, QPainter& painter, double dpi)
{
    // k is device pixels per millimetre, because every item is stored in millimetres: at 300 dpi k
    // ≈ 11.81, so a 10 mm box is about 118 px.
    const double k = dpi / 25.4;
    const auto device
        = [k](const QRectF& mm) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); };
    // With no device the factor used for fonts below is dpi/dpi = 1.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : dpi;

    // The matching restore at the end keeps these render hints and the pen and brush set per item
    // from reaching the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // index must name an existing page of the prepared report.
    for (const auto& item : report.pages.at(index).items) {
        switch (item.kind) {
        case PreparedItem::Kind::Box:
            if (item.fill.isValid())
                painter.fillRect(device(item.rect), item.fill);
            if (item.stroke.visible()) {
                // NoBrush stops drawRect from filling the frame again with a brush left from an
                // earlier item.
                painter.setPen(QPen(item.stroke.color, item.stroke.widthMm * k));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(device(item.rect));
            }
            break;
        case PreparedItem::Kind::Line:
            if (item.stroke.visible()) {
                // FlatCap ends the line exactly at its two points rather than half a pen width
                // beyond them.
                painter.setPen(QPen(item.stroke.color, item.stroke.widthMm * k, Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(QLineF(item.line.p1() * k, item.line.p2() * k));
            }
            break;
        // The image is stretched to the rect; placeSlice has already sized that rect to the
        // image's proportions.
        case PreparedItem::Kind::Picture: painter.drawImage(device(item.rect), item.image); break;
        case PreparedItem::Kind::Text: {
            QFont font(item.font.family);
            font.setBold(item.font.bold);
            // Point sizes are taken at the device's own resolution; scale to the one asked for.
            font.setPointSizeF(item.font.pointSize * dpi / deviceDpi);
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setKerning(false);
            const QRectF box = device(item.rect);
            painter.save();
            // IntersectClip keeps any clip the caller set, and the inner save/restore drops this
            // box's clip before the next item.
            painter.setClipRect(box, Qt::IntersectClip);
            painter.setFont(font);
            painter.setPen(item.color);
            // TextSingleLine draws the item as one line, since placeLines already made one item
            // per line.
            painter.drawText(box, int(item.alignment) | Qt::TextSingleLine, item.text);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

QImage renderPage(const PreparedReport& report, int index, double dpi)
{
    const double k = dpi / 25.4;
    // Items are placed relative to the printable area, so the paper gives the image size and the
    // paint rect gives the shift below.
    const QRectF paper = report.pageLayout.fullRect(QPageLayout::Millimeter);
    const QRectF inside = report.pageLayout.paintRect(QPageLayout::Millimeter);
    // Worked number: A4 at 96 dpi is 210 × 3.78 ≈ 794 by 297 × 3.78 ≈ 1123 pixels.
    QImage image(qRound(paper.width() * k), qRound(paper.height() * k), QImage::Format_RGB32);
    // 96 dpi gives 3780 dots per metre.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // The RGB32 buffer starts uninitialised, so it is filled white before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(inside.left() * k, inside.top() * k);
    paintPage(report, index, painter, dpi);
    painter.end();
    return image;
}

} // namespace report
