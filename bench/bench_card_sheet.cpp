// Measures what printing the vehicle card sheet costs with a large photo:
// peak memory beside the bytes of the decoded photo, and time, for the PDF
// (what the print dialog's printers and Qt's print-to-PDF get), the preview
// window and a screen-resolution image of the page.
//
//   rotamondo_bench_card_sheet [WIDTH HEIGHT [FOLDER]]   (default 6000 4000)
//
// With a FOLDER, the PDF (scheda.pdf) and the drawn preview (anteprima.png) stay there.
//
// Runs offscreen. Each step is measured from the resident memory before it to
// the peak during it (the kernel's peak is reset between steps).
#include "reports/CardSheet.h"
#include "reports/PreviewDialog.h"
#include "reports/Report.h"
#include "vehicles/Photo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

qint64 statusKilobytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Resets the peak resident memory to the current one (Linux 4.0 and later).
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void measure(const char* what, qint64 photoKb, const std::function<void()>& step)
{
    resetPeak();
    const qint64 before = statusKilobytes("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    step();
    const qint64 ms = clock.elapsed();
    const qint64 peak = statusKilobytes("VmHWM:");
    std::printf("%-34s %7lld ms   peak +%7lld kB   = %.2f x the photo\n", what, (long long)ms,
                (long long)(peak - before), double(peak - before) / double(photoKb));
}

// A photo-like picture: smooth shading with fine detail, so that JPEG works as on a real photo.
QImage syntheticPhoto(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 255 / size.width() + (x ^ y) % 23) & 0xff, (y * 255 / size.height()) & 0xff,
                           (128 + ((x / 40 + y / 40) % 2) * 60) & 0xff);
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QSize size = argc >= 3 ? QSize(atoi(argv[1]), atoi(argv[2])) : QSize(6000, 4000);

    QTemporaryDir temporary;
    const QDir dir(argc >= 4 ? QString::fromLocal8Bit(argv[3]) : temporary.path());
    const QString jpeg = dir.filePath(QStringLiteral("foto.jpg"));
    if (!photo::writeJpeg(syntheticPhoto(size), jpeg))
        return 1;
    QImage photo = photo::readPicture(jpeg);
    const qint64 photoKb = photo.sizeInBytes() / 1024;
    std::printf("photo %dx%d: %lld kB decoded, %lld kB as JPEG; resident now %lld kB\n", photo.width(), photo.height(),
                (long long)photoKb, (long long)(QFileInfo(jpeg).size() / 1024), (long long)statusKilobytes("VmRSS:"));

    report::PreparedReport sheet;
    measure("fill and prepare", photoKb, [&] {
        report::ReportLayout layout = cardsheet::layout();
        layout.picture(cardsheet::photoObject()).setImage(photo);
        for (int i = 0; i < cardsheet::kFields; ++i)
            cardsheet::setValue(layout, i, QStringLiteral("Valore %1").arg(i));
        sheet = report::prepare(layout);
    });
    const QString pdf = dir.filePath(QStringLiteral("scheda.pdf"));
    measure("PDF (printer path)", photoKb, [&] { report::writePdf(sheet, pdf); });
    std::printf("%-34s %lld kB\n", "  PDF file", (long long)(QFileInfo(pdf).size() / 1024));
    measure("page image at 96 dpi", photoKb, [&] { report::renderPage(sheet, 0, 96); });
    measure("preview window shown and drawn", photoKb, [&] {
        PreviewDialog preview(sheet);
        preview.resize(1366, 768);
        preview.show();
        QApplication::processEvents();
        const QPixmap drawn = preview.grab();
        if (argc >= 4)
            drawn.save(dir.filePath(QStringLiteral("anteprima.png")));
    });
    return 0;
}
