// WorkingWindow: the frame of the four working areas reached from the launcher.

#include "shared/WorkingWindow.h"

#include "platform/Look.h"
#include "shared/WindowRegistry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QIcon>

WorkingWindow::WorkingWindow(const QString& objectName, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowIcon(QIcon(QStringLiteral(":/logo.svg")));
    setAttribute(Qt::WA_StyledBackground);
    // The ID selector matches only this window's object name, so the soft background does not
    // spill onto child widgets, and WA_StyledBackground lets a plain QWidget paint it.
    setStyleSheet(look::sheet(QStringLiteral("#%1 { background: @pageSoft; }").arg(objectName)));
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    content_->setFixedSize(1000, 700);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(content_, 1, 1);
    // In this 3x3 grid the content sits in the middle cell, and only rows and columns 0 and 2
    // stretch, so spare space splits evenly around it and the 1000 x 700 area stays centred at any
    // window size.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    resize(1024, 740);
}

void WorkingWindow::open()
{
    showMaximized();
    raise();
    activateWindow();
}

void WorkingWindow::closeEvent(QCloseEvent* event)
{
    if (QWidget* launcher = windows::find(AppWindow::Avvio))
        launcher->showMaximized();
    event->accept(); // hides the window; it lives on for the next opening
}
