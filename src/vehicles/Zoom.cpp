#include "vehicles/Zoom.h"

#include "vehicles/Photo.h"

#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

QSize screenPictureArea(const QWidget* window)
{
    const QScreen* screen = window->screen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    return QSize(std::max(1, size.width() - 60), std::max(1, size.height() - 90));
}

TfrmZoom::TfrmZoom(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmZoom"));
    setWindowTitle(QStringLiteral(" Fai clic sulla foto per chiudere questa finestra"));
    setWindowState(Qt::WindowMaximized);
    setStyleSheet(QStringLiteral("TfrmZoom { background: #1b1e24; }"));

    panContainer = new QFrame(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setCursor(Qt::PointingHandCursor);
    imgFoto = new PhotoBox(QStringLiteral("imgFoto"), panContainer);
    auto* inner = new QVBoxLayout(panContainer);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(imgFoto);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(panContainer, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    panContainer->installEventFilter(this);
    connect(imgFoto, &PhotoBox::clicked, this, &TfrmZoom::imgFotoClick);
}

void TfrmZoom::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmZoom::FormShow()
{
    panContainer->setFixedSize(screenPictureArea(this));
}

void TfrmZoom::imgFotoClick()
{
    close();
}

void TfrmZoom::panContainerClick()
{
    close();
}

bool TfrmZoom::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panContainer && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        panContainerClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
