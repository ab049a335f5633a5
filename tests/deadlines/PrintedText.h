/*
 * Header-only test helper. PrintedText::of paints every page of a PrintJob onto a private device
 * whose engine drops all drawing except text items, then returns the texts in the order drawn.
 */
#pragma once

#include "platform/UiPort.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>

// The texts a print job draws, in drawing order, read by painting its pages
// onto a device that keeps only the text. Lets a test check what a window
// sends to the printer without a printer or a PDF reader.
class PrintedText final : public QPaintDevice {
public:
    static QStringList of(const PrintJob& job)
    {
        // The device takes the job's full page size in pixels at 96 dpi, and the same dpi is
        // passed to paintPage so layout math matches.
        PrintedText device(job.layout);
        for (int page = 0; page < job.pageCount; ++page) {
            // A fresh QPainter per page begins painting and ends it when the loop body exits. The
            // texts survive between pages because they live in the engine, not the painter.
            QPainter painter(&device);
            job.paintPage(painter, page, kDpi);
        }
        return device.engine_.texts;
    }

    // paintEngine is const, which is why engine_ is mutable: a non-const pointer must be handed
    // out.
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        // Millimetres are derived from pixels: 960 px at 96 dpi gives 960 × 25.4 / 96 = 254 mm.
        case PdmWidthMM: return int(size_.width() * 25.4 / kDpi);
        case PdmHeightMM: return int(size_.height() * 25.4 / kDpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return kDpi;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    static constexpr int kDpi = 96;

    // Private, so a device is only ever built inside of().
    explicit PrintedText(const QPageLayout& layout) : size_(layout.fullRectPixels(kDpi).size()) { }

    class Engine final : public QPaintEngine {
    public:
        // Declaring every feature keeps QPainter from emulating drawing through other engine
        // calls.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) { }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
        void drawPath(const QPainterPath&) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawRects(const QRectF*, int) override { }
        void drawLines(const QLineF*, int) override { }
        // Only text items are recorded; every other draw call is accepted and discarded.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts.append(item.text()); }
        Type type() const override { return QPaintEngine::User; }

        QStringList texts;
    };

    QSize size_;
    mutable Engine engine_;
};
