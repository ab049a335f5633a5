// Zoom: the full-screen view of a card's photo (TfrmZoom).

#include "vehicles/Zoom.h"

#include "platform/Look.h"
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
    // With no screen known, a 1024 by 768 area is assumed.
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    // For a 1920 by 1080 screen the picture gets 1860 by 990; the max with 1 keeps both sides
    // positive on a tiny screen.
    return QSize(std::max(1, size.width() - 60), std::max(1, size.height() - 90));
}

PictureScreen::PictureScreen(const QString& objectName, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowState(Qt::WindowMaximized);
    // The selector names this window's objectName, so the background applies to it and not to its
    // children.
    setStyleSheet(look::sheet(QStringLiteral("#%1 { background: @photoBack; }").arg(objectName)));

    panContainer = new QFrame(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setCursor(Qt::PointingHandCursor);
    imgFoto = new PhotoBox(QStringLiteral("imgFoto"), panContainer);
    auto* inner = new QVBoxLayout(panContainer);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(imgFoto);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // The centre cell of a 3 by 3 grid whose outer rows and columns stretch, which keeps the
    // fixed-size container centred.
    grid->addWidget(panContainer, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // Clicks on the frame around the photo reach eventFilter below.
    panContainer->installEventFilter(this);
    connect(imgFoto, &PhotoBox::clicked, this, &PictureScreen::imgFotoClick);
}

void PictureScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for resize the picture; spontaneous ones from the window system,
    // such as restoring from minimised, do not call FormShow again.
    if (!event->spontaneous())
        FormShow();
}

void PictureScreen::FormShow()
{
    // A fixed size keeps the photo's own size from driving the window layout.
    panContainer->setFixedSize(screenPictureArea(this));
}

void PictureScreen::imgFotoClick()
{
    close();
}

void PictureScreen::panContainerClick()
{
    close();
}

bool PictureScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panContainer && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        panContainerClick();
        // The release is consumed so the frame does not handle it too; every other event goes on
        // to QDialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TfrmZoom::TfrmZoom(QWidget* parent)
    : PictureScreen(QStringLiteral("TfrmZoom"), QStringLiteral(" Fai clic sulla foto per chiudere questa finestra"),
                    parent)
{ }
