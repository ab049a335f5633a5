/*
 * Tests the report engine by building small layouts of title, data and footer bands, laying them
 * out into pages with prepare(), and checking the items placed on each page by their object name.
 * Item coordinates are in millimetres and measured from the top left of the printable area. Other
 * tests turn the prepared pages into pixels with renderPage and into a PDF with writePdf, and read
 * the PDF's word positions back with pdftotext. Printing and preview go through the test app's ui,
 * which answers the print dialog, runs a callback on a modal dialog and records each print job.
 * init gives every test a fresh TestApp, and cleanup passes it to ROTA_CLEANUP.
 */
#include "PdfText.h"
#include "TestApp.h"
#include "TestMain.h"
#include "reports/PreviewDialog.h"
#include "reports/Report.h"

#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace report;

namespace {

// Equals 70 mm minus the top and bottom margins of 10 mm each. The tests use it as the lowest y
// any placed item may reach.
constexpr double kPageHeight = 50; // printable height of the small test page

// A 100 x 70 mm page with 10 mm margins: a printable area of 80 x 50 mm.
ReportLayout smallPage()
{
    ReportLayout layout(QStringLiteral("Prova"));
    // The page is 100 x 70 mm. The 10 mm margins on each side leave the 80 x 50 mm printable area
    // that every expected rectangle here is measured in.
    layout.setPageSize(QPageSize(QSizeF(100, 70), QPageSize::Millimeter, QStringLiteral("Prova")));
    layout.setOrientation(QPageLayout::Portrait);
    layout.setMargins(QMarginsF(10, 10, 10, 10));
    return layout;
}

// A title band, a splitting data band holding `lines` lines "L0".."Ln" in the
// text object "body" `pitch` apart (plus 2 mm below them), and a footer band.
ReportLayout linesReport(int lines, double pitch, double titleHeight, double footerHeight)
{
    // The data band is lines * pitch + 2 mm tall, so 30 lines at 4 mm make a 122 mm band that can
    // only be printed by splitting it across pages.
    ReportLayout layout = smallPage();
    auto& title = layout.addBand(QStringLiteral("title"), Band::Kind::Title, titleHeight);
    title.addText(QStringLiteral("head"), QRectF(0, 0, 80, titleHeight), QStringLiteral("Titolo"));
    auto& data = layout.addBand(QStringLiteral("data"), Band::Kind::Data, lines * pitch + 2);
    data.setCanSplit(true);
    // The body is exactly as tall as its lines, so each line fills one pitch-high slot starting at
    // the body's top.
    auto& body = data.addText(QStringLiteral("body"), QRectF(2, 0, 70, lines * pitch));
    body.lineSpacingMm = pitch;
    body.alignment = Qt::AlignLeft | Qt::AlignTop;
    for (int i = 0; i < lines; ++i)
        body.appendLine(QStringLiteral("L%1").arg(i));
    auto& footer = layout.addBand(QStringLiteral("footer"), Band::Kind::Footer, footerHeight);
    // The footer text sits 1 mm below the band's top and is 2 mm shorter than the band.
    footer.addText(QStringLiteral("foot"), QRectF(0, 1, 80, footerHeight - 2), QStringLiteral("Piede"));
    return layout;
}

// Counts pixels darker than mid-grey that lie outside keep. An empty QRect contains no point, so
// passing QRect() counts every dark pixel on the page.
int inkOutside(const QImage& image, const QRect& keep)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!keep.contains(x, y) && qGray(image.pixel(x, y)) < 128)
                ++dark;
        }
    }
    return dark;
}

} // namespace

class ReportEngineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

private Q_SLOTS:
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    void dataBandSplitsBetweenWholeLines_data();
    void dataBandSplitsBetweenWholeLines();
    void bandsPrintTitleDataFooterWhateverTheirOrder();
    void bandThatMayNotSplitMovesWholeToTheNextPage();
    void objectTallerThanAPageIsCutAndTheRestFollows();
    void objectsAreFoundByNameAndChanged();
    void dateIsTheOnlySubstitution_data();
    void dateIsTheOnlySubstitution();
    void longTextIsClippedToItsBoxNotWrapped();
    void pictureKeepsItsProportionsCentred_data();
    void pictureKeepsItsProportionsCentred();
    void pdfPlacesThePrintableAreaInsideTheMargins();
    void printGoesThroughThePrinterSeam();
    void previewShowsThePagesWithItsSixCommands();
};

// Worked case for "three pages": the first page holds 40 / 4 = 10 lines, a later page holds 50 / 4
// = 12 lines, and 30 − 10 − 12 leaves 8 lines (32 mm). The 2 mm below the lines plus the 8 mm
// footer still fit under them. For pitch 3.7, 40 / 3.7 gives 10 lines and 50 / 3.7 gives 13, which
// leaves 2 lines for page three.
void ReportEngineTest::dataBandSplitsBetweenWholeLines_data()
{
    // clang-format off
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<QList<int>>("linesPerPage");
    QTest::addColumn<int>("footerPage");

    // Title 10 mm, footer 8 mm, page 50 mm: the first page holds 40 mm of lines.
    QTest::newRow("fits on one page") << 5 << 4.0 << QList<int>{5} << 0;
    // With no lines the data band is only its 2 mm tail, so the footer lands on page 0 and the
    // body places no items.
    QTest::newRow("no lines") << 0 << 4.0 << QList<int>{0} << 0;
    QTest::newRow("three pages") << 30 << 4.0 << QList<int>{10, 12, 8} << 2;
    QTest::newRow("pitch not dividing the page") << 25 << 3.7 << QList<int>{10, 13, 2} << 2;
    // Page two is filled by 12 lines (48 mm) plus the 2 mm tail, which reaches the 50 mm limit.
    // The 8 mm footer therefore opens a third page that has no lines.
    QTest::newRow("footer without room goes to a new page") << 22 << 4.0 << QList<int>{10, 12, 0} << 2;
    // clang-format on
}

// Walks the pages in order. It checks that the lines continue the numbering from the previous page
// and sit back to back. It also checks that the title appears only on page 0 and the footer only
// on footerPage.
void ReportEngineTest::dataBandSplitsBetweenWholeLines()
{
    QFETCH(int, lines);
    QFETCH(double, pitch);
    QFETCH(QList<int>, linesPerPage);
    QFETCH(int, footerPage);

    const PreparedReport prepared = prepare(linesReport(lines, pitch, 10, 8));
    QCOMPARE(prepared.pageCount(), linesPerPage.size());

    int next = 0;
    for (int page = 0; page < prepared.pageCount(); ++page) {
        const auto body = prepared.items(page, QStringLiteral("body"));
        QCOMPARE(body.size(), linesPerPage.at(page));
        double bottom = page == 0 ? 10 : 0; // below the title on the first page
        for (const auto& item : body) {
            QCOMPARE(item.text, QStringLiteral("L%1").arg(next++));
            // The tolerance absorbs the floating-point sums that build up from a pitch such as
            // 3.7.
            QVERIFY2(qAbs(item.rect.top() - bottom) < 1e-6, qPrintable(item.text)); // no gap, no overlap
            QCOMPARE(item.rect.height(), pitch);
            bottom = item.rect.bottom();
            QVERIFY2(bottom <= kPageHeight + 1e-6, qPrintable(item.text));
        }
        QCOMPARE(prepared.items(page, QStringLiteral("head")).size(), page == 0 ? 1 : 0);
        const auto foot = prepared.items(page, QStringLiteral("foot"));
        QCOMPARE(foot.size(), page == footerPage ? 1 : 0);
        if (!foot.isEmpty()) {
            // The footer must start at or below the last line placed on its page.
            QVERIFY(foot.front().rect.top() >= bottom);
            QVERIFY(foot.front().rect.bottom() <= kPageHeight);
        }
    }
    QCOMPARE(next, lines);
}

// The bands are added in the order footer, data, title, and prepare still places the title first.
// The title takes 0–7; the data band starts at 7, so its box offset of 2 gives 9. The data band
// ends at 19, so the footer box (offset 1) lands at 20.
void ReportEngineTest::bandsPrintTitleDataFooterWhateverTheirOrder()
{
    ReportLayout layout = smallPage();
    layout.addBand(QStringLiteral("f"), Band::Kind::Footer, 5)
        .addBox(QStringLiteral("foot"), QRectF(0, 1, 80, 3), Qt::red);
    layout.addBand(QStringLiteral("d"), Band::Kind::Data, 12)
        .addBox(QStringLiteral("data"), QRectF(0, 2, 80, 3), Qt::green);
    layout.addBand(QStringLiteral("t"), Band::Kind::Title, 7)
        .addBox(QStringLiteral("title"), QRectF(0, 0, 80, 7), Qt::blue);

    const PreparedReport prepared = prepare(layout);
    QCOMPARE(prepared.pageCount(), 1);
    QCOMPARE(prepared.items(0, QStringLiteral("title")).front().rect, QRectF(0, 0, 80, 7));
    QCOMPARE(prepared.items(0, QStringLiteral("data")).front().rect, QRectF(0, 9, 80, 3));
    QCOMPARE(prepared.items(0, QStringLiteral("foot")).front().rect, QRectF(0, 20, 80, 3));
}

// Band a fills 0–30. Band b, which may not split, would need 30–60, more than the 50 mm page, so
// all six of its lines move to page two, starting at its top.
void ReportEngineTest::bandThatMayNotSplitMovesWholeToTheNextPage()
{
    ReportLayout layout = smallPage();
    for (const char* name : {"a", "b"}) {
        auto& band = layout.addBand(QLatin1String(name), Band::Kind::Data, 30);
        auto& text = band.addText(QLatin1String(name), QRectF(0, 0, 80, 30));
        text.lineSpacingMm = 5;
        for (int i = 0; i < 6; ++i)
            text.appendLine(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
    }
    const PreparedReport prepared = prepare(layout);
    QCOMPARE(prepared.pageCount(), 2);
    QCOMPARE(prepared.items(0, QStringLiteral("b")).size(), 0);
    const auto b = prepared.items(1, QStringLiteral("b"));
    QCOMPARE(b.size(), 6);
    QCOMPARE(b.front().rect.top(), 0.0);
}

// The band is 80 mm tall and may split. Its 60 mm box is taller than the 50 mm page, so the box is
// placed once, on the first page, and the text below it starts on the second page.
void ReportEngineTest::objectTallerThanAPageIsCutAndTheRestFollows()
{
    ReportLayout layout = smallPage();
    auto& band = layout.addBand(QStringLiteral("d"), Band::Kind::Data, 80);
    band.setCanSplit(true);
    band.addBox(QStringLiteral("tall"), QRectF(0, 0, 80, 60), Qt::lightGray);
    auto& text = band.addText(QStringLiteral("after"), QRectF(0, 60, 80, 20));
    text.lineSpacingMm = 4;
    for (int i = 0; i < 5; ++i)
        text.appendLine(QString::number(i));

    const PreparedReport prepared = prepare(layout);
    QCOMPARE(prepared.pageCount(), 2);
    QCOMPARE(prepared.items(0, QStringLiteral("tall")).size(), 1);
    QCOMPARE(prepared.items(0, QStringLiteral("after")).size(), 0);
    const auto after = prepared.items(1, QStringLiteral("after"));
    QCOMPARE(after.size(), 5);
    QCOMPARE(after.front().rect.top(), 10.0); // 60 mm into the band, 50 mm went on the first page
}

// Lookups by name match only the given kind of object. The find* calls report "not found" through
// their return value, while text() throws std::invalid_argument for a missing name.
void ReportEngineTest::objectsAreFoundByNameAndChanged()
{
    ReportLayout layout = smallPage();
    auto& band = layout.addBand(QStringLiteral("band"), Band::Kind::Title, 20);
    band.addText(QStringLiteral("txt"), QRectF(0, 0, 80, 5), QStringLiteral("prima"));
    band.addPicture(QStringLiteral("img"), QRectF(0, 5, 20, 10));

    QVERIFY(layout.findText(QStringLiteral("txt")));
    QVERIFY(layout.findPicture(QStringLiteral("img")));
    QVERIFY(!layout.findText(QStringLiteral("img"))); // another kind
    QVERIFY(!layout.findBand(QStringLiteral("txt")));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, layout.text(QStringLiteral("manca")));

    auto& txt = layout.text(QStringLiteral("txt"));
    // \r\n, a lone \n and a lone \r each end a line, and text() joins the stored lines back with
    // \n.
    txt.setText(QStringLiteral("uno\r\ndue\nTre\rquattro"));
    QCOMPARE(txt.lineCount(), 4);
    QCOMPARE(txt.text(), QStringLiteral("uno\ndue\nTre\nquattro"));
    txt.setText(QString());
    QCOMPARE(txt.lineCount(), 0);
    txt.appendLine(QStringLiteral("dopo"));
    txt.setHeight(8);
    layout.band(QStringLiteral("band")).setHeight(30);

    // Switching to landscape carries through to prepared.pageLayout but leaves the text's
    // placement at 0, 0, 80 x 8 unchanged.
    layout.setOrientation(QPageLayout::Landscape);
    const PreparedReport prepared = prepare(layout);
    QCOMPARE(prepared.pageLayout.orientation(), QPageLayout::Landscape);
    const auto items = prepared.items(0, QStringLiteral("txt"));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.front().text, QStringLiteral("dopo"));
    QCOMPARE(items.front().rect, QRectF(0, 0, 80, 8));
    // A picture object that has no image set places no item.
    QVERIFY(prepared.items(0, QStringLiteral("img")).isEmpty()); // no picture set
}

// Only the exact upper-case token [DATE] with both brackets is replaced, and every occurrence is
// replaced. With expandDate false the text prints exactly as written.
void ReportEngineTest::dateIsTheOnlySubstitution_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expandDate");
    QTest::addColumn<QString>("printed");

    QTest::newRow("footer") << "Stampa eseguita in data [DATE]" << true << "Stampa eseguita in data 10/03/2025";
    QTest::newRow("twice") << "[DATE]-[DATE]" << true << "10/03/2025-10/03/2025";
    QTest::newRow("other brackets stay") << "[Targa] [date] [DATE" << true << "[Targa] [date] [DATE";
    QTest::newRow("a value is literal") << "Nota [DATE] [1+1]" << false << "Nota [DATE] [1+1]";
    // clang-format on
}

void ReportEngineTest::dateIsTheOnlySubstitution()
{
    QFETCH(QString, text);
    QFETCH(bool, expandDate);
    QFETCH(QString, printed);

    ReportLayout layout = smallPage();
    auto& t = layout.addBand(QStringLiteral("b"), Band::Kind::Title, 10)
                  .addText(QStringLiteral("t"), QRectF(0, 0, 80, 5), text);
    t.expandDate = expandDate;
    // texts(0) lists the printed texts on page 0.
    QCOMPARE(prepare(layout).texts(0), QStringList{printed});
    // The substitution lands only in the prepared output; the text object itself still holds its
    // design text.
    QCOMPARE(t.text(), text); // the layout keeps its design text
}

// The 200 bold W's are far too wide for the 40 x 5 mm box; they are kept as one 200-character item
// and cut off at the box edges.
void ReportEngineTest::longTextIsClippedToItsBoxNotWrapped()
{
    ReportLayout layout = smallPage();
    auto& t = layout.addBand(QStringLiteral("b"), Band::Kind::Title, 20)
                  .addText(QStringLiteral("t"), QRectF(10, 10, 40, 5), QString(200, QLatin1Char('W')));
    t.font = {QStringLiteral("Courier New"), 10, true};

    const PreparedReport prepared = prepare(layout);
    const auto items = prepared.items(0, QStringLiteral("t"));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.front().text.size(), 200);

    const double dpi = 150;
    const QImage page = renderPage(prepared, 0, dpi);
    // At 150 dpi, k is about 5.906 pixels per millimetre. The rendered page includes its margins,
    // so the box starts at (10 + 10) mm, about 118 px, and is about 236 x 30 px. toAlignedRect
    // rounds the box outward to whole pixels.
    const double k = dpi / 25.4;
    const QRect box = QRectF((10 + 10) * k, (10 + 10) * k, 40 * k, 5 * k).toAlignedRect();
    QCOMPARE(inkOutside(page, box), 0);
    QVERIFY(inkOutside(page, QRect()) > 0); // the text is drawn
}

// The image is scaled by the smaller of the two fit ratios and centred in its box. Example, "wide
// in a square": 200 x 100 into 40 x 40 scales by 0.2 to 40 x 20, which leaves (40 − 20) / 2 = 10
// above. Example, "tall": the scale is 0.4, giving 20 x 40 at 10 + (60 − 20) / 2 = 30.
void ReportEngineTest::pictureKeepsItsProportionsCentred_data()
{
    // clang-format off
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QRectF>("drawn");

    QTest::newRow("wide") << QSize(200, 100) << QRectF(0, 0, 80, 40) << QRectF(0, 0, 80, 40);
    QTest::newRow("wide in a square") << QSize(200, 100) << QRectF(0, 0, 40, 40) << QRectF(0, 10, 40, 20);
    QTest::newRow("tall") << QSize(50, 100) << QRectF(10, 0, 60, 40) << QRectF(30, 0, 20, 40);
    // The scale is min(80 / 4, 30 / 3) = 10, so the image becomes 40 x 30, centred at x = 20.
    QTest::newRow("small image is enlarged") << QSize(4, 3) << QRectF(0, 0, 80, 30) << QRectF(20, 0, 40, 30);
    // clang-format on
}

void ReportEngineTest::pictureKeepsItsProportionsCentred()
{
    QFETCH(QSize, imageSize);
    QFETCH(QRectF, box);
    QFETCH(QRectF, drawn);

    ReportLayout layout = smallPage();
    // The 45 mm title band fits on the 50 mm printable height, so every box here stays on page 0.
    layout.addBand(QStringLiteral("b"), Band::Kind::Title, 45).addPicture(QStringLiteral("img"), box);
    QImage image(imageSize, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    layout.picture(QStringLiteral("img")).setImage(image);

    const auto items = prepare(layout).items(0, QStringLiteral("img"));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.front().rect, drawn);
}

// pdftotext -bbox writes an HTML list of words with their boxes in points, and the regex captures
// the top left corner of "Origine". At 25.4 / 72 mm per point, x should be the 10 mm margin plus
// the 5 mm offset, give or take 0.6 mm. y is given a wider range because the word's box depends on
// the font's ascent.
void ReportEngineTest::pdfPlacesThePrintableAreaInsideTheMargins()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    ReportLayout layout = smallPage();
    auto& t = layout.addBand(QStringLiteral("b"), Band::Kind::Title, 20)
                  .addText(QStringLiteral("t"), QRectF(5, 5, 60, 6), QStringLiteral("Origine"));
    t.alignment = Qt::AlignLeft | Qt::AlignTop;

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("prova.pdf"));
    QVERIFY(writePdf(prepare(layout), pdf));
    const QString html = pdfToText(pdf, {QStringLiteral("-bbox")});
    const auto match
        = QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Origine<")).match(html);
    QVERIFY2(match.hasMatch(), qPrintable(html));
    const double mmPerPt = 25.4 / 72;
    const double x = match.captured(1).toDouble() * mmPerPt;
    const double y = match.captured(2).toDouble() * mmPerPt;
    QVERIFY2(qAbs(x - 15) < 0.6, qPrintable(QString::number(x)));
    QVERIFY2(y >= 14.4 && y < 16.5, qPrintable(QString::number(y)));
}

// A declined print dialog returns Cancelled and records no job. An accepted one records one job
// carrying the prepared page count (3 for 30 lines at 4 mm), the layout's name and its page
// layout.
void ReportEngineTest::printGoesThroughThePrinterSeam()
{
    const PreparedReport prepared = prepare(linesReport(30, 4, 10, 8));

    app->ui.answerPrint(false);
    QCOMPARE(print(nullptr, prepared), PrintOutcome::Cancelled);
    QVERIFY(app->ui.printed().isEmpty());

    app->ui.answerPrint(true);
    QCOMPARE(print(nullptr, prepared), PrintOutcome::Printed);
    QCOMPARE(app->ui.printed().size(), 1);
    const PrintJob& job = app->ui.printed().front();
    QCOMPARE(job.pageCount, 3);
    QCOMPARE(job.documentName, QStringLiteral("Prova"));
    QVERIFY(job.layout.isEquivalentTo(prepared.pageLayout));

    // The job paints what the engine paints.
    const QImage expected = renderPage(prepared, 1, 96);
    QImage painted(expected.size(), QImage::Format_RGB32);
    // The painted image takes on the engine image's resolution, so the painter's device reports
    // the same dots per metre as the image it is compared with.
    painted.setDotsPerMeterX(expected.dotsPerMeterX());
    painted.setDotsPerMeterY(expected.dotsPerMeterY());
    painted.fill(Qt::white);
    QPainter painter(&painted);
    painter.translate(10 * 96 / 25.4, 10 * 96 / 25.4);
    job.paintPage(painter, 1, 96);
    painter.end();
    QCOMPARE(painted, expected);
}

// onModal runs the callback when the preview dialog is shown modally. The callback checks the
// title, the six buttons in their order and the page count, zooms in and prints. Clicking "Chiudi"
// hides the dialog, and report::preview then returns.
void ReportEngineTest::previewShowsThePagesWithItsSixCommands()
{
    const PreparedReport prepared = prepare(linesReport(30, 4, 10, 8));
    bool seen = false;
    app->ui.onModal([&](QDialog& dialog) {
        seen = true;
        auto* preview = qobject_cast<PreviewDialog*>(&dialog);
        QVERIFY(preview);
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" Anteprima di stampa"));
        QStringList texts;
        for (auto* button : dialog.findChildren<QPushButton*>())
            texts << button->text();
        QCOMPARE(texts, (QStringList{"Stampa", "Zoom +", "Zoom -", "Adatta", "Schermo intero", "Chiudi"}));
        QCOMPARE(preview->preview->pageCount(), 3);

        const qreal zoom = preview->preview->zoomFactor();
        preview->btnZoomPiu->click();
        QVERIFY(preview->preview->zoomFactor() > zoom);

        app->ui.answerPrint(true);
        preview->btnStampa->click();
        QCOMPARE(app->ui.printed().size(), 1);
        QCOMPARE(app->ui.printed().front().pageCount, 3);
        QVERIFY(dialog.isVisible()); // printing keeps the preview open

        preview->btnChiudi->click();
        QVERIFY(!dialog.isVisible());
    });
    // seen shows that the callback really ran, rather than the dialog never appearing.
    report::preview(nullptr, prepared);
    QVERIFY(seen);
}

#include "ReportEngineTest.moc"

ROTA_TEST(ReportEngineTest);
