// WorkingWindow: the frame of the four working areas reached from the launcher.
#pragma once

#include <QWidget>

class QVBoxLayout;

// One of the four working areas reached from the launcher: a long-lived,
// maximised window whose content (about 1000 x 700) stays centred. Closing it,
// by its own exit command or by the title bar, brings the launcher back.
class WorkingWindow : public QWidget {
    Q_OBJECT
public:
    WorkingWindow(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    // Shows the window maximised (the launcher tile calls this).
    void open();
    // The fixed-size area in the middle of the window that holds the controls.
    QWidget* content() const { return content_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* content_;
};
