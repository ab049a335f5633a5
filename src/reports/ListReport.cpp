/*
 * Builds the landscape A4 list report and prints it. layout() creates the three bands with their
 * design texts. prepare() puts the title and one line per entry into a fresh layout and sizes the
 * data band to those lines. print() sends the result through report::print and warns only when
 * printing fails. printSummary() serves the summary window: it refuses an empty list, asks for
 * confirmation, then prints the closing lines after the entries.
 */
#include "reports/ListReport.h"
#include "platform/UiPort.h"

namespace listreport {

namespace {

const QColor kSlateGrey(0x70, 0x80, 0x90);
// Also the text's line spacing, so prepare() sizes the block as lineCount times this: 10 lines
// give 128.22 units, about 33.9 mm.
constexpr double kLineUnits = 12.822; // one printed line of the block
// Room added below the text when prepare() resizes MasterData to fit its lines.
constexpr double kBlockMarginUnits = 10;

} // namespace

report::ReportLayout layout()
{
    using report::fromUnits;

    report::ReportLayout l(QStringLiteral("Riepilogo dati"));
    l.setPageSize(QPageSize(QPageSize::A4));
    l.setOrientation(QPageLayout::Landscape);
    l.setMargins(QMarginsF(10, 10, 10, 10));

    // The title heads every page, its bar lined up with the block and the footer bar.
    auto& title = l.addBand(QStringLiteral("ReportTitle"), report::Band::Kind::PageHeader, fromUnits(30.24));
    auto& txtTitolo = title.addText(QStringLiteral("txtTitolo"), fromUnits(11.34, 3.78, 1028.03, 18.90),
                                    QStringLiteral("Riepilogo"));
    txtTitolo.font = {QStringLiteral("Verdana"), 9, true};
    txtTitolo.color = Qt::white;
    txtTitolo.fill = kSlateGrey;
    txtTitolo.alignment = Qt::AlignCenter;

    auto& data = l.addBand(QStringLiteral("MasterData"), report::Band::Kind::Data, fromUnits(105.83));
    // Lets the block be cut between whole lines across pages; without it the band would move whole
    // to the next page and run off its bottom once taller than a page.
    data.setCanSplit(true);
    auto& txtRiepilogo = data.addText(QStringLiteral("txtRiepilogo"), fromUnits(11.34, 0, 1031.81, 102.05));
    txtRiepilogo.font = {QStringLiteral("Courier New"), 8, false};
    txtRiepilogo.color = Qt::black;
    txtRiepilogo.alignment = Qt::AlignLeft | Qt::AlignTop;
    // A fixed spacing keeps the height computed in prepare() equal to the room the drawn lines
    // take.
    txtRiepilogo.lineSpacingMm = fromUnits(kLineUnits);

    // The footer closes every page with the date of printing and the page number.
    auto& footer = l.addBand(QStringLiteral("Footer"), report::Band::Kind::PageFooter, fromUnits(30.24));
    auto& txtPagina = footer.addText(QStringLiteral("txtPagina"), fromUnits(11.34, 7.56, 1028.03, 18.90),
                                     QStringLiteral("Stampa eseguita in data [DATE] - Pagina [PAGE] di [PAGES]"));
    txtPagina.font = {QStringLiteral("Verdana"), 8, true};
    txtPagina.color = Qt::white;
    txtPagina.fill = kSlateGrey;
    txtPagina.alignment = Qt::AlignCenter;
    txtPagina.expandDate = true;
    txtPagina.expandPageNumbers = true;
    return l;
}

report::PreparedReport prepare(const QString& title, const QStringList& lines)
{
    using report::fromUnits;

    report::ReportLayout l = layout();
    l.text(QStringLiteral("txtTitolo")).setText(title);
    auto& body = l.text(QStringLiteral("txtRiepilogo"));
    // Drops the design text, so the block holds only the given lines; an empty list leaves a text
    // of zero height.
    body.clearLines();
    for (const QString& line : lines)
        body.appendLine(line);
    // The text grows with its lines and the band with it, so pagination can cut between lines: 3
    // lines give 38.466 units, about 10.18 mm, and the band about 12.82 mm.
    body.setHeight(fromUnits(body.lineCount() * kLineUnits));
    l.band(QStringLiteral("MasterData")).setHeight(body.height() + fromUnits(kBlockMarginUnits));
    return report::prepare(l);
}

void print(QWidget* parent, const QString& title, const QStringList& lines)
{
    // Failed is the only outcome that is warned about; a cancelled dialog stays silent.
    if (report::print(parent, prepare(title, lines)) == PrintOutcome::Failed)
        ui::warning(parent, report::printFailedMessage());
}

void printSummary(QWidget* parent, const QString& title, const QStringList& entries, const QStringList& closingLines)
{
    if (entries.isEmpty()) {
        ui::warning(parent,
                    QStringLiteral("Operazione di stampa non applicabile: il riepilogo non contiene nessuna voce."));
        return;
    }
    if (!ui::confirm(parent, QStringLiteral("Si vuole stampare il presente riepilogo?")))
        return;
    // The closing lines follow the entries inside the same splittable block.
    print(parent, title, entries + closingLines);
}

} // namespace listreport
