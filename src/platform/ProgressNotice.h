#pragma once

#include "shared/core/ListBuild.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

// How far a long piece of work is, shown over the window that waits for it
// (a list being read, a spreadsheet being written). Nothing shows during the
// first half second; then a small panel in the middle of the window, with its
// text and a progress bar, is painted about ten times a second. Meanwhile the
// keyboard and the mouse wait until the work is over, and the window cannot be
// closed: the work never runs again inside itself. Lives as long as the work.
class ProgressNotice final : public QObject {
public:
    static constexpr auto kDelay = std::chrono::milliseconds(500);

    explicit ProgressNotice(QWidget* window, QString text = QStringLiteral("Lettura dell'archivio in corso..."),
                            std::chrono::milliseconds delay = kDelay);
    ~ProgressNotice() override;
    ProgressNotice(const ProgressNotice&) = delete;
    ProgressNotice& operator=(const ProgressNotice&) = delete;

    // The fraction done, 0 to 1; from the window's thread.
    void update(double fraction);
    // update() as the scans take it.
    ScanProgress callback()
    {
        return [this](double fraction) { update(fraction); };
    }

    // The panel, once shown (for tests).
    QFrame* panel() const { return panel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QString text_;
    std::chrono::milliseconds delay_;
    QElapsedTimer started_;
    QElapsedTimer painted_;
    QFrame* panel_ = nullptr;
    QProgressBar* bar_ = nullptr;
};
