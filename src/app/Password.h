// Password: the access window (TfrmPassword): the first window, where the password is typed.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class FocusFrame;

// The access window: the program's main window, shown first.
class TfrmPassword : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget* parent = nullptr);

    QLabel* lblIstruzioni;
    QLineEdit* txtPassword;
    FocusFrame* effPassword;
    QPushButton* cmdOK;
    QPushButton* cmdEsci;
    QPushButton* btnCambiaPassword;
    // Shown instead of the password while the archive server cannot be used.
    QLabel* lblServer;
    QPushButton* cmdRiprova;

    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();
    void cmdRiprovaClick();
    // With the archives on a server: whether it can be used. When it cannot,
    // the window says so with the server's reason and offers to try again or
    // to quit, and nothing else can be done meanwhile.
    bool checkServer();
    // Back from the change window: empty field, shown, focused.
    void returnFromChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateOk();
};
