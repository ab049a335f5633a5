// CambiaPassword: the password change window (TfrmCambiaPassword).
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class FocusFrame;

// Changes the access password.
class TfrmCambiaPassword : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(QWidget* parent = nullptr);

    QLineEdit* txtPasswordOld;
    QLineEdit* txtPasswordNew;
    QLineEdit* txtConferma;
    FocusFrame* effPasswordOld;
    FocusFrame* effPasswordNew;
    FocusFrame* effConferma;
    QPushButton* cmdOK;
    QPushButton* cmdEsci;

    void cmdOKClick();
    void cmdEsciClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateOk();
    // Shows `message` (a warning or a plain notice), then empties the new password and its confirmation.
    void retypeNew(const QString& message, bool warning);
};
