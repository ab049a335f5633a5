// Builds the user manual Guida.pdf from its HTML source.
//
//   makepdf SOURCE.html PICTURES_FOLDER OUTPUT.pdf
//
// The source is laid out on A4 pages with QTextDocument and written with
// QPdfWriter. Every picture named in an <img src="..."> is read from the
// pictures folder at print resolution. A heading <h1> opens each chapter; the
// contents page lists the chapters with their page numbers ("#PAGE:n#" marks
// in the source, filled in after a first layout). Every page but the cover
// carries a running head and its number.

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>

namespace {

constexpr int kDpi = 300;
constexpr double kMarginMm = 18.0;
constexpr double kHeadMm = 9.0; // room for the running head and the page number

int mm(double millimetres)
{
    return qRound(millimetres / 25.4 * kDpi);
}

// Each picture at the size the source asks for, drawn at print resolution.
bool addPictures(QTextDocument& doc, const QString& html, const QString& folder)
{
    static const QRegularExpression img(QStringLiteral("<img\\s[^>]*src=\"([^\"]+)\"[^>]*>"));
    static const QRegularExpression width(QStringLiteral("width=\"?(\\d+)"));
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        const QString name = match.captured(1);
        QImageReader reader(folder + QLatin1Char('/') + name);
        QSize size = reader.size();
        const auto w = width.match(match.captured(0));
        if (w.hasMatch() && size.isValid())
            size = size.scaled(w.captured(1).toInt(), 100000, Qt::KeepAspectRatio);
        // The document lays pictures out in 96-dpi units; draw them for 300 dpi.
        reader.setScaledSize(size * (double(kDpi) / 96.0));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "makepdf: cannot read %s: %s\n", qPrintable(name), qPrintable(reader.errorString()));
            return false;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
    return true;
}

struct Layout {
    QRectF page; // the printable area, in device pixels
    QRectF body; // where the text goes
};

void layOut(QTextDocument& doc, QPdfWriter& writer, const QString& html, const QString& pictures, const Layout& layout)
{
    doc.clear();
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    addPictures(doc, html, pictures);
    doc.setHtml(html);
    doc.setPageSize(layout.body.size());
}

// The 1-based page of every <h1>, in the order they appear.
QList<int> chapterPages(QTextDocument& doc, double pageHeight)
{
    QList<int> pages;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() != 1)
            continue;
        const QRectF r = doc.documentLayout()->blockBoundingRect(b);
        pages << int(r.top() / pageHeight) + 1;
    }
    return pages;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: makepdf SOURCE.html PICTURES_FOLDER OUTPUT.pdf\n");
        return 2;
    }
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QString pictures = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "makepdf: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString html = QString::fromUtf8(source.readAll());

    QPdfWriter writer(output);
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Rotamondo - Guida all'utilizzo del software"));
    writer.setCreator(QStringLiteral("Officine Ventura Software"));

    Layout layout;
    layout.page = QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    layout.body = layout.page.adjusted(0, mm(kHeadMm), 0, -mm(kHeadMm));

    // First layout with the contents page's marks, then again with the page numbers.
    QTextDocument doc;
    static const QRegularExpression mark(QStringLiteral("#PAGE:(\\d+)#"));
    QString placeholders = html;
    placeholders.replace(mark, QStringLiteral("00"));
    layOut(doc, writer, placeholders, pictures, layout);
    const QList<int> pages = chapterPages(doc, layout.body.height());
    QString numbered = html;
    for (auto it = mark.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const int chapter = m.captured(1).toInt();
        const QString page
            = chapter >= 1 && chapter <= pages.size() ? QString::number(pages[chapter - 1]) : QStringLiteral("?");
        numbered.replace(m.captured(0), page);
    }
    layOut(doc, writer, numbered, pictures, layout);
    if (chapterPages(doc, layout.body.height()) != pages)
        std::fprintf(stderr, "makepdf: warning: chapters moved after numbering the contents\n");

    QPainter painter;
    if (!painter.begin(&writer)) {
        std::fprintf(stderr, "makepdf: cannot write %s\n", argv[3]);
        return 1;
    }
    const int count = doc.pageCount();
    const QColor blue(0x27, 0x51, 0x8f);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSizeF(8);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.translate(layout.body.topLeft());
        const QRectF clip(0, i * layout.body.height(), layout.body.width(), layout.body.height());
        painter.translate(0, -clip.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        painter.setClipRect(clip);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();

        if (i == 0)
            continue; // the cover has no head nor number
        painter.setFont(small);
        painter.setPen(QPen(blue, mm(0.3)));
        const double headBottom = mm(kHeadMm) - mm(3);
        painter.drawLine(QPointF(0, headBottom), QPointF(layout.page.width(), headBottom));
        painter.setPen(blue);
        painter.drawText(QRectF(0, 0, layout.page.width(), headBottom - mm(1)), Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("Rotamondo - Guida all'utilizzo del software"));
        painter.drawText(QRectF(0, 0, layout.page.width(), headBottom - mm(1)), Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Officine Ventura Software"));
        const double footTop = layout.page.height() - mm(kHeadMm) + mm(3);
        painter.drawLine(QPointF(0, footTop), QPointF(layout.page.width(), footTop));
        painter.drawText(QRectF(0, footTop + mm(1), layout.page.width(), mm(kHeadMm) - mm(4)),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(count));
    }
    painter.end();
    return 0;
}
