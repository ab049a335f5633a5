// Password: the access window (TfrmPassword): the first window, where the password is typed.

#include "app/Password.h"

#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Windows.h"
#include "app/core/PasswordStore.h"
#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/FocusFrame.h"
#include "shared/PictureButton.h"
#include "shared/core/Environment.h"
#include "storage/ArchiveServer.h"
#include "storage/server/ServerArchive.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kWrong = QStringLiteral("Attenzione: password errata.");
// The %1 receives the server's own error detail in checkServer, and the window is then made taller
// to fit the wrapped text.
const QString kServerUnreachable
    = QStringLiteral("Attenzione: non è possibile accedere agli archivi sul server.\n\n%1\n\n"
                     "Controllare la rete e il server, poi premere Riprova; oppure premere Esci.");
const QString kReadError
    = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura della password. "
                     "Si consiglia di reinstallare il software.");

// Centres by the widget's current size, so it must run after that size is fixed; with no primary
// screen the window stays where it is.
void centreOnScreen(QWidget* w)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}
} // namespace

// The title bar has no close, minimise or maximise button: CustomizeWindowHint with only
// WindowTitleHint leaves the title alone.
TfrmPassword::TfrmPassword(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TfrmPassword"));
    setWindowTitle(QStringLiteral(" Rotamondo - Autenticazione"));
    setWindowIcon(QIcon(QStringLiteral(":/logo.svg")));
    // The background gradient is painted by the window itself: a style sheet
    // would restyle every control of the first window the program shows.

    auto* logo = new PictureButton(QStringLiteral("imgLogo"), QStringLiteral(":/logo.svg"), this);
    logo->setClickable(false);
    logo->setFixedSize(96, 96);

    lblIstruzioni = new QLabel(QStringLiteral("Immetti la password e premi OK."), this);
    lblIstruzioni->setObjectName(QStringLiteral("lblIstruzioni"));
    QFont hintFont = lblIstruzioni->font();
    hintFont.setPointSize(11);
    hintFont.setBold(true);
    lblIstruzioni->setFont(hintFont);

    txtPassword = new QLineEdit;
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMinimumHeight(30);
    txtPassword->setFont(look::verdana(12, true));
    effPassword = new FocusFrame(QStringLiteral("effPassword"), txtPassword, this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK starts disabled; updateOk enables it only when password::hasText accepts the typed text.
    cmdOK->setEnabled(false);
    // No button is default or auto-default, so Return in the field is not taken by a button; the
    // event filter handles it instead.
    cmdOK->setDefault(false);
    cmdOK->setAutoDefault(false);
    cmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setAutoDefault(false);
    btnCambiaPassword = new QPushButton(QStringLiteral("Cambia password"), this);
    btnCambiaPassword->setObjectName(QStringLiteral("btnCambiaPassword"));
    btnCambiaPassword->setAutoDefault(false);

    lblServer = new QLabel(this);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    lblServer->setWordWrap(true);
    lblServer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The server message and Riprova stay hidden until checkServer finds that the server cannot be
    // reached.
    lblServer->hide();
    cmdRiprova = new QPushButton(QStringLiteral("Riprova"), this);
    cmdRiprova->setObjectName(QStringLiteral("cmdRiprova"));
    cmdRiprova->setAutoDefault(false);
    cmdRiprova->hide();

    auto* right = new QVBoxLayout;
    right->addWidget(lblIstruzioni);
    right->addWidget(effPassword);
    right->addWidget(lblServer);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCambiaPassword);
    buttons->addStretch();
    buttons->addWidget(cmdRiprova);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdEsci);
    right->addStretch();
    right->addLayout(buttons);

    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(18, 18, 18, 18);
    main->setSpacing(18);
    main->addWidget(logo, 0, Qt::AlignTop);
    main->addLayout(right, 1);

    // The OK state follows both textChanged and, through the event filter, each key release in the
    // field.
    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::updateOk);
    txtPassword->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
    connect(cmdRiprova, &QPushButton::clicked, this, &TfrmPassword::cmdRiprovaClick);

    // 470 by 190 is the size checkServer restores when the server is reached. Centring comes after
    // it because it uses the current size.
    setFixedSize(470, 190);
    centreOnScreen(this);
}

void TfrmPassword::updateOk()
{
    cmdOK->setEnabled(password::hasText(txtPassword->text()));
}

// Return or Enter in the field is always swallowed, even with nothing typed, and starts the check
// only when password::hasText accepts the text; every other event goes on to the base filter.
bool TfrmPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPassword) {
        if (event->type() == QEvent::KeyRelease) {
            updateOk();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (password::hasText(txtPassword->text()))
                    cmdOKClick();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// After the window is shown, focus goes to Riprova when the password frame is hidden (server
// unreachable), and otherwise to the field.
void TfrmPassword::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activateWindow();
    (effPassword->isHidden() ? static_cast<QWidget*>(cmdRiprova) : txtPassword)->setFocus();
}

// Any close of this window, Esci included, ends the program through app::terminate, which is why
// the other paths hide the window instead of closing it.
void TfrmPassword::closeEvent(QCloseEvent* event)
{
    event->accept();
    app::terminate();
}

// Checks the typed text against the password store in the program's folder. A granted password
// opens the launcher maximised, a wrong one is cleared for another try, and a read error only
// shows its notice and keeps the text.
void TfrmPassword::cmdOKClick()
{
    switch (password::check(env::programPath(QString::fromLatin1(password::StoreFile)), txtPassword->text())) {
    case password::CheckResult::Granted:
        app::createOtherWindows(); // a fast typist may get here before they were made
        app::frmAvvio->showMaximized();
        // Hidden, not closed: closing would end the program through closeEvent.
        hide();
        break;
    case password::CheckResult::Wrong:
        ui::notice(this, kWrong);
        txtPassword->clear();
        txtPassword->setFocus();
        break;
    case password::CheckResult::ReadError: ui::notice(this, kReadError); break;
    }
}

// Asks for the configured archive server; without one, the ok() of a default-built ArchiveError
// decides. The password controls and the server controls are shown in opposite ways, and the
// height grows from 190 to 300 to fit the message.
bool TfrmPassword::checkServer()
{
    const std::optional<QString> server = storage::archiveServer();
    const ArchiveError error = server ? storage::server::reachServer(*server) : ArchiveError();
    const bool reached = error.ok();
    if (!reached)
        lblServer->setText(kServerUnreachable.arg(error.detail()));
    lblServer->setVisible(!reached);
    cmdRiprova->setVisible(!reached);
    for (QWidget* w : std::initializer_list<QWidget*>{lblIstruzioni, effPassword, cmdOK, btnCambiaPassword})
        w->setVisible(reached);
    setFixedSize(470, reached ? 190 : 300);
    (reached ? static_cast<QWidget*>(txtPassword) : cmdRiprova)->setFocus();
    return reached;
}

void TfrmPassword::cmdRiprovaClick()
{
    checkServer();
}

void TfrmPassword::cmdEsciClick()
{
    close();
}

// Makes sure the change window exists, shows it and hides this one; returnFromChange is the way
// back.
void TfrmPassword::btnCambiaPasswordClick()
{
    app::createOtherWindows();
    app::frmCambiaPassword->show();
    hide();
}

// Clears the field before showing, so no earlier text is left when the window returns; focus is
// set after show so that it lands in a visible field.
void TfrmPassword::returnFromChange()
{
    txtPassword->clear();
    show();
    txtPassword->setFocus();
}

void TfrmPassword::paintEvent(QPaintEvent*)
{
    // The gradient runs vertically over the full height, from the window colour at the top to
    // windowEnd at the bottom.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, look::colour(u"window"));
    gradient.setColorAt(1, look::colour(u"windowEnd"));
    QPainter(this).fillRect(rect(), gradient);
}
