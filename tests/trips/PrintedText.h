#pragma once

#include "../reports/PdfText.h"
#include "platform/UiPort.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

// The text of the pages a window sent to the printer, read back from a PDF;
// a null string when pdftotext is missing.
inline QString printedText(const PrintJob& job)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    {
        QPdfWriter writer(file);
        writer.setPageLayout(job.layout);
        writer.setResolution(300);
        QPainter painter(&writer);
        for (int i = 0; i < job.pageCount; ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            job.paintPage(painter, i, writer.resolution());
            painter.restore();
        }
    }
    return pdfToText(file);
}
