/*
 * Shows a centred progress panel over a busy window once the work has run past a delay. The
 * constructor starts the clock and makes this object the window's event filter, which refuses
 * close requests for as long as it lives. update() does nothing inside the delay, builds the panel
 * on its first later call, then repaints at most every kRepaintMs while user input stays queued.
 * The destructor removes the filter and deletes the panel.
 */
#include "platform/ProgressNotice.h"

#include "platform/Look.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// How often the panel is painted while the work goes on.
constexpr qint64 kRepaintMs = 100;

} // namespace

ProgressNotice::ProgressNotice(QWidget* window, QString text, std::chrono::milliseconds delay)
    : window_(window),
      text_(std::move(text)),
      delay_(delay)
{
    started_.start();
    if (window_)
        window_->installEventFilter(this);
}

ProgressNotice::~ProgressNotice()
{
    if (window_)
        window_->removeEventFilter(this);
    delete panel_;
}

bool ProgressNotice::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the window would pull the list from under the work.
    if (watched == window_ && event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Calls inside the delay, or after the window has been destroyed (window_ is a QPointer and turns
// null), return without drawing anything.
void ProgressNotice::update(double fraction)
{
    if (!window_ || started_.elapsed() < delay_.count())
        return;
    // painted_ is consulted only once the panel exists, so the first call past the delay always
    // shows the panel even though painted_ has never been started.
    if (panel_ && painted_.elapsed() < kRepaintMs)
        return;
    if (!panel_) {
        panel_ = new QFrame(window_);
        panel_->setObjectName(QStringLiteral("panAvanzamento"));
        panel_->setFrameShape(QFrame::StyledPanel);
        panel_->setAutoFillBackground(true);
        panel_->setStyleSheet(
            look::sheet(QStringLiteral("QFrame#panAvanzamento { background: white; border: 1px solid @bannerEnd;"
                                       " border-radius: 6px; }")));
        auto* label = new QLabel(text_, panel_);
        label->setObjectName(QStringLiteral("lblAvanzamento"));
        label->setFont(look::verdana(10, true));
        label->setAlignment(Qt::AlignCenter);
        bar_ = new QProgressBar(panel_);
        bar_->setObjectName(QStringLiteral("barAvanzamento"));
        bar_->setRange(0, 100);
        auto* column = new QVBoxLayout(panel_);
        column->setContentsMargins(18, 14, 18, 14);
        column->setSpacing(10);
        column->addWidget(label);
        column->addWidget(bar_);
        // The panel is centred and at most 380 wide: in an 800 x 600 window it starts at x = 210,
        // while a window 300 wide gets a panel 300 wide at x = 0.
        const QSize size(std::min(380, window_->width()), panel_->sizeHint().height());
        panel_->setGeometry(
            QRect(QPoint((window_->width() - size.width()) / 2, (window_->height() - size.height()) / 2), size));
        panel_->show();
        panel_->raise();
    }
    // Fractions outside 0 to 1 are clamped and the percentage is truncated: 0.456 gives 45, 1.3
    // gives 100 and -0.2 gives 0.
    bar_->setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0));
    // Paints the window and the panel; keys and clicks stay queued for later.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    painted_.start();
}
