/*
 * Checks the printed list report, mostly through the PreparedReport that listreport::prepare
 * builds: positioned items per page, looked up by item name and kind. The tests cover the page
 * geometry, paging at 51 lines a page, literal texts, the PDF text and the two print paths. The
 * print paths run against the TestApp UI, which records what was sent to print and checks the
 * expected messages. init gives each test a fresh TestApp, and cleanup hands it to ROTA_CLEANUP.
 */
#include "reports/ListReport.h"
#include "PdfText.h"
#include "TestApp.h"
#include "TestMain.h"
#include "shared/core/ListLines.h"
#include "shared/core/ListOrder.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// Used as the title in most tests; every page must repeat it.
const QString kTitle = QStringLiteral("Veicoli con revisione in scadenza o scadute");
// The footer of page `page` of `pages`.
QString footer(int page, int pages)
{
    // The date is the day the tests take as today.
    return QStringLiteral("Stampa eseguita in data 10/03/2025 - Pagina %1 di %2").arg(page).arg(pages);
}

// Lines shaped like those of a deadline list.
QStringList deadlineLikeLines(int count)
{
    // Types and makes cycle every four lines, so neighbouring lines differ in every column.
    static const char* const types[] = {"Autovettura", "Autocarro", "Furgone", "Motociclo"};
    static const char* const makes[] = {"FIAT Panda", "Iveco Daily", "Renault Trafic", "Piaggio Beverly"};
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        // Each field is padded to a fixed width by fit. For example, i = 29 gives Autocarro, Iveco
        // Daily, plate AB029CD, date 02/03/2025 (1 + 29 % 28) and Km 29000. The owner's "à" puts a
        // non-ASCII character in every line.
        lines << fit(QString::fromLatin1(types[i % 4]), 20) + QStringLiteral("  ")
                + fit(QString::fromLatin1(makes[i % 4]), 30) + QStringLiteral("  Targa: ")
                + fit(QStringLiteral("AB%1CD").arg(i, 3, 10, QLatin1Char('0')), 12) + QStringLiteral("  Scad. ")
                + fit(QStringLiteral("%1/03/2025").arg(1 + i % 28, 2, 10, QLatin1Char('0')), 10)
                + QStringLiteral("  Km: ") + fit(QString::number(1000 * i), 10) + QStringLiteral("  Titolare: ")
                + QStringLiteral("Società Trasporti Nord n. %1").arg(i);
    }
    return lines;
}

// One name can carry both a Text and a Box item (the title text and its filled bar), so items are
// filtered by kind as well.
QList<PreparedItem> itemsOfKind(const PreparedReport& r, int page, const QString& name, PreparedItem::Kind kind)
{
    QList<PreparedItem> out;
    for (const auto& item : r.items(page, name)) {
        if (item.kind == kind)
            out << item;
    }
    return out;
}

} // namespace

class ListReportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

private Q_SLOTS:
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    void pageIsA4LandscapeWithTenMillimetreMargins();
    void longListRunsOverSeveralPagesWithEveryLineOnce();
    void emptyListPrintsTitleAndFooterOnly();
    void aFullPageKeepsItsFooterAndTheNextLineStartsAPage();
    void textsArePrintedLiterally();
    void pdfHoldsTitleLinesAndDate();
    void printIsSentThroughThePrintDialog();
    void summaryPrintRefusesAnEmptySummaryAndAsksFirst();
};

void ListReportTest::pageIsA4LandscapeWithTenMillimetreMargins()
{
    const PreparedReport r = listreport::prepare(kTitle, {});
    QCOMPARE(r.name, QStringLiteral("Riepilogo dati"));
    QCOMPARE(r.pageLayout.pageSize().id(), QPageSize::A4);
    QCOMPARE(r.pageLayout.orientation(), QPageLayout::Landscape);
    QCOMPARE(r.pageLayout.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    const QRectF inside = r.pageLayout.paintRect(QPageLayout::Millimeter);
    // The page is 297 mm wide, minus two 10 mm margins, so 277 mm, which is 1046.93 in the
    // report's units. That is about 3.78 units to a millimetre, the scale behind the 3.78, 11.34,
    // 7.56 and 30.24 used below.
    QVERIFY(qAbs(toUnits(inside.width()) - 1046.93) < 0.01);

    const auto title = itemsOfKind(r, 0, QStringLiteral("txtTitolo"), PreparedItem::Kind::Text);
    QCOMPARE(title.size(), 1);
    QCOMPARE(title.front().text, kTitle);
    QCOMPARE(title.front().font.family, QStringLiteral("Verdana"));
    QVERIFY(title.front().font.bold);
    QCOMPARE(title.front().color, QColor(Qt::white));
    QVERIFY(title.front().alignment & Qt::AlignHCenter);
    const auto fill = itemsOfKind(r, 0, QStringLiteral("txtTitolo"), PreparedItem::Kind::Box);
    QCOMPARE(fill.size(), 1);
    // The title bar is filled with slate grey and carries white text.
    QCOMPARE(fill.front().fill, QColor(0x70, 0x80, 0x90));
    QVERIFY(qAbs(toUnits(fill.front().rect.top()) - 3.78) < 1e-6);
    // The title bar lines up with the footer bar (and with the block of lines).
    const auto footerFill = itemsOfKind(r, 0, QStringLiteral("txtPagina"), PreparedItem::Kind::Box);
    QCOMPARE(footerFill.size(), 1);
    QVERIFY(qAbs(toUnits(fill.front().rect.left()) - 11.34) < 1e-6);
    // Left and right edges are compared in raw coordinates, so the two bars span exactly the same
    // width.
    QVERIFY(qAbs(fill.front().rect.left() - footerFill.front().rect.left()) < 1e-9);
    QVERIFY(qAbs(fill.front().rect.right() - footerFill.front().rect.right()) < 1e-9);
}

void ListReportTest::longListRunsOverSeveralPagesWithEveryLineOnce()
{
    const QStringList lines = deadlineLikeLines(300);
    const PreparedReport r = listreport::prepare(kTitle, lines);
    const double pageHeight = r.pageLayout.paintRect(QPageLayout::Millimeter).height();
    // Body lines must end above this mark, and the footer text sits 7.56 units below it.
    const double footerTop = pageHeight - fromUnits(30.24);

    // 51 lines a page between the title and the footer.
    QCOMPARE(r.pageCount(), 6);
    // next walks the input lines across all pages, proving each one appears once and in order.
    int next = 0;
    for (int page = 0; page < r.pageCount(); ++page) {
        // Every page is headed by the title and closed by its footer at the bottom.
        const auto title = itemsOfKind(r, page, QStringLiteral("txtTitolo"), PreparedItem::Kind::Text);
        QCOMPARE(title.size(), 1);
        QCOMPARE(title.front().text, kTitle);
        QVERIFY(qAbs(toUnits(title.front().rect.top()) - 3.78) < 1e-6);
        const auto foot = itemsOfKind(r, page, QStringLiteral("txtPagina"), PreparedItem::Kind::Text);
        QCOMPARE(foot.size(), 1);
        QCOMPARE(foot.front().text, footer(page + 1, 6));
        QVERIFY(qAbs(foot.front().rect.top() - (footerTop + fromUnits(7.56))) < 1e-6);

        const auto body = r.items(page, QStringLiteral("txtRiepilogo"));
        QVERIFY(!body.isEmpty());
        // Starts just under the title band. Each line must begin at or below the previous line's
        // bottom, so no two lines overlap.
        double bottom = fromUnits(30.24);
        for (const auto& item : body) {
            QCOMPARE(item.kind, PreparedItem::Kind::Text);
            QCOMPARE(item.text, lines.at(next));
            ++next;
            QVERIFY(qAbs(toUnits(item.rect.height()) - 12.822) < 1e-6);
            QVERIFY(qAbs(toUnits(item.rect.left()) - 11.34) < 1e-6);
            QVERIFY(item.rect.top() >= bottom - 1e-9);
            QVERIFY2(item.rect.bottom() <= footerTop + 1e-9, qPrintable(item.text));
            QCOMPARE(item.font.family, QStringLiteral("Courier New"));
            QCOMPARE(item.font.pointSize, 8.0);
            bottom = item.rect.bottom();
        }
        // The last page holds the remainder: 300 - 255 = 45 lines.
        QCOMPARE(body.size(), page < 5 ? 51 : 300 - 5 * 51);
    }
    // No line is dropped after the last page.
    QCOMPARE(next, lines.size());
}

void ListReportTest::emptyListPrintsTitleAndFooterOnly()
{
    const PreparedReport r = listreport::prepare(kTitle, {});
    QCOMPARE(r.pageCount(), 1);
    // With no lines, a page still carries exactly the title and the footer, and nothing else.
    QCOMPARE(r.texts(0), (QStringList{kTitle, footer(1, 1)}));
}

void ListReportTest::aFullPageKeepsItsFooterAndTheNextLineStartsAPage()
{
    // 51 lines exactly fill one page and must not push the footer onto a second.
    const PreparedReport full = listreport::prepare(kTitle, deadlineLikeLines(51));
    QCOMPARE(full.pageCount(), 1);
    QCOMPARE(full.texts(0).last(), footer(1, 1));

    const QStringList lines = deadlineLikeLines(52);
    // 52 lines leave the last one alone on page 2, under its own title and above its footer
    // "Pagina 2 di 2".
    const PreparedReport r = listreport::prepare(kTitle, lines);
    QCOMPARE(r.pageCount(), 2);
    QCOMPARE(r.items(0, QStringLiteral("txtRiepilogo")).size(), 51);
    QCOMPARE(r.texts(0).last(), footer(1, 2));
    QCOMPARE(r.texts(1), (QStringList{kTitle, lines.last(), footer(2, 2)}));
}

void ListReportTest::textsArePrintedLiterally()
{
    // Bracketed words, HTML markup and entities, the euro sign, outer spaces and a 400-character
    // line must all come back unchanged: not substituted, trimmed, wrapped or split.
    const QStringList lines{QStringLiteral("Nota [DATE] e [Targa] <b>&amp;</b>"),
                            QStringLiteral("  Costo: € 1.234,50   Km: 120  "), QString(400, QLatin1Char('X'))};
    const PreparedReport r = listreport::prepare(QStringLiteral("Titolo [DATE]"), lines);
    // The title with [DATE] is also printed as written.
    QCOMPARE(r.texts(0), (QStringList{QStringLiteral("Titolo [DATE]")} + lines + QStringList{footer(1, 1)}));
}

void ListReportTest::pdfHoldsTitleLinesAndDate()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QStringList lines = deadlineLikeLines(120);
    // Sorted like a real list, then closed by a separator and a total row, as a summary would be.
    sortListLines(lines);
    lines << QStringLiteral("- - - - - - - - - - - - - - - -")
          << QStringLiteral("TOTALE COSTI CARBURANTE:           € 1.234,56");

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    const PreparedReport r = listreport::prepare(kTitle, lines);
    QVERIFY(writePdf(r, pdf));

    const QString text = pdfToText(pdf);
    QVERIFY(!text.isNull());
    // Every printed line, in order, with the runs of spaces that the text extraction may change.
    QStringList read;
    for (const QString& line : text.split(QLatin1Char('\n')))
        read << line.simplified();
    qsizetype at = read.indexOf(kTitle);
    QVERIFY2(at >= 0, qPrintable(text));
    for (const QString& line : lines) {
        // Searching only after the previous match makes the check fail when a line is out of
        // order, not only when it is missing.
        const qsizetype found = read.indexOf(line.simplified(), at + 1);
        QVERIFY2(found > at, qPrintable(QStringLiteral("missing or out of order: ") + line));
        at = found;
    }
    // pdftotext ends each page with a form feed, so their count equals the page count.
    QCOMPARE(text.count(QStringLiteral("\f")), r.pageCount());
    // Each page carries the title and its own page number.
    const QStringList pages = text.split(QLatin1Char('\f'));
    for (int page = 0; page < r.pageCount(); ++page) {
        QVERIFY2(pages.at(page).contains(kTitle), qPrintable(pages.at(page)));
        QVERIFY2(pages.at(page).contains(footer(page + 1, r.pageCount())), qPrintable(pages.at(page)));
    }
}

void ListReportTest::printIsSentThroughThePrintDialog()
{
    // A cancelled print dialog must record nothing.
    app->ui.answerPrint(false);
    listreport::print(nullptr, kTitle, deadlineLikeLines(300));
    QVERIFY(app->ui.printed().isEmpty());

    app->ui.answerPrint(true);
    listreport::print(nullptr, kTitle, deadlineLikeLines(300));
    QCOMPARE(app->ui.printed().size(), 1);
    // Same paging as the 300-line test above: six pages.
    QCOMPARE(app->ui.printed().front().pageCount, 6);
    QCOMPARE(app->ui.printed().front().layout.orientation(), QPageLayout::Landscape);

    // A printer that refuses the pages is reported, not taken for a cancel.
    app->ui.answerPrint(PrintOutcome::Failed);
    app->ui.expectMessage(MessageKind::Warning,
                          QStringLiteral("Attenzione: la stampa del documento non è andata a buon fine."));
    listreport::print(nullptr, kTitle, deadlineLikeLines(3));
}

void ListReportTest::summaryPrintRefusesAnEmptySummaryAndAsksFirst()
{
    const QString title = QStringLiteral("Riepilogo consumi");
    const QStringList closing{QStringLiteral("----"), QStringLiteral("TOTALE")};

    // Nothing listed: a warning, no question, no print.
    app->ui.expectMessage(
        MessageKind::Warning,
        QStringLiteral("Operazione di stampa non applicabile: il riepilogo non contiene nessuna voce."));
    // The empty check comes before the question, so no confirmation is expected here.
    listreport::printSummary(nullptr, title, {}, closing);
    QVERIFY(app->ui.printed().isEmpty());

    // No to the question prints nothing.
    const QString question = QStringLiteral("Si vuole stampare il presente riepilogo?");
    app->ui.expectMessage(MessageKind::Confirmation, question, MessageAnswer::No);
    // Answering No must stop before the print dialog is reached.
    listreport::printSummary(nullptr, title, deadlineLikeLines(2), closing);
    QVERIFY(app->ui.printed().isEmpty());

    // Yes: the entries, then the closing lines, in one block under the title.
    app->ui.expectMessage(MessageKind::Confirmation, question, MessageAnswer::Yes);
    app->ui.answerPrint(true);
    listreport::printSummary(nullptr, title, deadlineLikeLines(2), closing);
    QCOMPARE(app->ui.printed().size(), 1);
    // What was sent is the page of the entries followed by the closing lines.
    const PreparedReport expected = listreport::prepare(title, deadlineLikeLines(2) + closing);
    QCOMPARE(app->ui.printed().front().pageCount, expected.pageCount());
    // Renders page 0 at 36 dpi into a small white image. Drawing the recorded page painter and the
    // expected report this way and comparing the two images checks what was actually painted, not
    // only the page count.
    const auto paint = [](const std::function<void(QPainter&, int, double)>& painter) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        painter(p, 0, 36);
        p.end();
        return image;
    };
    QCOMPARE(paint(app->ui.printed().front().paintPage),
             paint([&](QPainter& p, int index, double dpi) { paintPage(expected, index, p, dpi); }));
}

#include "ListReportTest.moc"

ROTA_TEST(ListReportTest);
