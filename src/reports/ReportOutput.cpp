// Where the prepared pages go: a PDF file, the printer (through the printer
// seam) and the preview dialog.

#include "reports/Report.h"

#include "platform/UiPort.h"
#include "reports/PreviewDialog.h"

#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

bool writePdfWith(const PreparedReport& report, QPdfWriter& writer)
{
    // Each PDF page takes the report's page layout, so it matches the printed sheet.
    writer.setPageLayout(report.pageLayout);
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("Rotamondo"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < report.pageCount(); ++i) {
        // A page that cannot be started stops the export with false.
        if (i > 0 && !writer.newPage())
            return false;
        paintPage(report, i, painter, writer.resolution());
    }
    // The result of end() is returned, so a write that fails while finishing still gives false.
    return painter.end();
}

} // namespace

bool writePdf(const PreparedReport& report, const QString& fileName)
{
    QPdfWriter writer(fileName);
    return writePdfWith(report, writer);
}

bool writePdf(const PreparedReport& report, QIODevice* device)
{
    QPdfWriter writer(device);
    return writePdfWith(report, writer);
}

PrintJob printJob(const PreparedReport& report)
{
    PrintJob job;
    job.documentName = report.name;
    job.layout = report.pageLayout;
    job.pageCount = report.pageCount();
    // The lambda holds its own copy of the report, so the job keeps working after the caller's
    // report is gone.
    job.paintPage = [report](QPainter& painter, int index, double dpi) { paintPage(report, index, painter, dpi); };
    return job;
}

QString printFailedMessage()
{
    return QStringLiteral("Attenzione: la stampa del documento non è andata a buon fine.");
}

PrintOutcome print(QWidget* parent, const PreparedReport& report)
{
    return UiPort::current().print(parent, printJob(report));
}

void preview(QWidget* parent, const PreparedReport& report)
{
    PreviewDialog dialog(report, parent);
    // Runs modally through the platform port; the dialog lives on the stack until it is closed.
    ui::runModal(dialog);
}

} // namespace report
