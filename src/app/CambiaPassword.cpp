// CambiaPassword: the password change window (TfrmCambiaPassword).

#include "app/CambiaPassword.h"

#include "app/Password.h"
#include "app/Windows.h"
#include "app/core/PasswordStore.h"
#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/FocusFrame.h"
#include "shared/core/Environment.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kWrongOld = QStringLiteral("Attenzione: vecchia password errata.");
const QString kNotConfirmed = QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                             "E' necessario reinserire entrambi i valori.");
// This limit is only announced here. The check that refuses the password comes from
// password::change.
const QString kTooLong = QStringLiteral("Attenzione: la nuova password non può superare i 255 caratteri. "
                                        "E' necessario reinserire entrambi i valori.");
const QString kUnsupported = QStringLiteral("Attenzione: la nuova password contiene caratteri non ammessi. "
                                            "E' necessario reinserire entrambi i valori.");
const QString kDone = QStringLiteral("Modifica della password completata con successo.");
const QString kError
    = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica della password. "
                     "Si consiglia di reinstallare il software.");

// Makes a masked field with no parent. It gets its parent once it is placed inside the window.
QLineEdit* passwordField(const QString& name)
{
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    field->setFont(look::verdana(12, true));
    field->setMinimumHeight(30);
    return field;
}
} // namespace

// Asks for a title bar with only the close button.
TfrmCambiaPassword::TfrmCambiaPassword(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TfrmCambiaPassword"));
    setWindowTitle(QStringLiteral(" Cambia password"));
    setWindowIcon(QIcon(QStringLiteral(":/logo.svg")));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::sheet(QStringLiteral("#TfrmCambiaPassword { background: @page; }"
                                             // the field captions only, not the labels of its message boxes
                                             " #TfrmCambiaPassword > QLabel { font-weight: bold; }")));

    txtPasswordOld = passwordField(QStringLiteral("txtPasswordOld"));
    txtPasswordNew = passwordField(QStringLiteral("txtPasswordNew"));
    txtConferma = passwordField(QStringLiteral("txtConferma"));
    effPasswordOld = new FocusFrame(QStringLiteral("effPasswordOld"), txtPasswordOld, this);
    effPasswordNew = new FocusFrame(QStringLiteral("effPasswordNew"), txtPasswordNew, this);
    effConferma = new FocusFrame(QStringLiteral("effConferma"), txtConferma, this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK starts disabled and is turned on by updateOk. None of the buttons is auto-default,
    // because Enter is handled in eventFilter to move between fields.
    cmdOK->setEnabled(false);
    cmdOK->setAutoDefault(false);
    cmdEsci = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Vecchia password:"), effPasswordOld);
    form->addRow(QStringLiteral("Nuova password:"), effPasswordNew);
    form->addRow(QStringLiteral("Conferma nuova password:"), effConferma);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdEsci);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(18, 18, 18, 18);
    main->addLayout(form);
    main->addStretch();
    main->addLayout(buttons);

    for (QLineEdit* field : {txtPasswordOld, txtPasswordNew, txtConferma}) {
        connect(field, &QLineEdit::textChanged, this, &TfrmCambiaPassword::updateOk);
        // Needed so that eventFilter sees Enter and key releases in each of the three fields.
        field->installEventFilter(this);
    }
    connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);

    // Centred on the primary screen's free area. When there is no primary screen, the position is
    // left as it is.
    setFixedSize(520, 230);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TfrmCambiaPassword::updateOk()
{
    // Uses password::hasText as the test for each field, so what counts as text is decided there.
    cmdOK->setEnabled(password::hasText(txtPasswordOld->text()) && password::hasText(txtPasswordNew->text())
                      && password::hasText(txtConferma->text()));
}

bool TfrmCambiaPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        // Checks again on every key release, on top of textChanged.
        updateOk();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter cycles the focus from old to new to confirmation and back to old. Returning true
        // consumes the key, so only a click on OK starts the change.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtPasswordOld)
                txtPasswordNew->setFocus();
            else if (watched == txtPasswordNew)
                txtConferma->setFocus();
            else if (watched == txtConferma)
                txtPasswordOld->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmCambiaPassword::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show empties all three fields, so a reopened window never shows what was typed before.
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    activateWindow();
    txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Hands control back to the password window, when there is one.
    if (app::frmPassword)
        app::frmPassword->returnFromChange();
}

void TfrmCambiaPassword::retypeNew(const QString& message, bool warning)
{
    if (warning)
        ui::warning(this, message);
    else
        ui::notice(this, message);
    txtPasswordNew->clear();
    txtConferma->clear();
    txtPasswordNew->setFocus();
}

void TfrmCambiaPassword::cmdOKClick()
{
    // The password store is a file in the program's folder.
    const QString store = env::programPath(QString::fromLatin1(password::StoreFile));
    switch (password::change(store, txtPasswordOld->text(), txtPasswordNew->text(), txtConferma->text())) {
    case password::ChangeResult::Done:
        ui::notice(this, kDone);
        close();
        break;
    case password::ChangeResult::WrongOld:
        // Only the old password is cleared; the new one and its confirmation stay as typed.
        ui::notice(this, kWrongOld);
        txtPasswordOld->clear();
        txtPasswordOld->setFocus();
        break;
    case password::ChangeResult::NotConfirmed:
    case password::ChangeResult::Blank: // the OK button stays off while a box is blank
        retypeNew(kNotConfirmed, false);
        break;
    // A password the store cannot hold is refused with a warning.
    case password::ChangeResult::TooLong: retypeNew(kTooLong, true); break;
    case password::ChangeResult::UnsupportedCharacter: retypeNew(kUnsupported, true); break;
    // On an error nothing is cleared and the window stays open.
    case password::ChangeResult::Error: ui::notice(this, kError); break;
    }
}

void TfrmCambiaPassword::cmdEsciClick()
{
    close();
}
