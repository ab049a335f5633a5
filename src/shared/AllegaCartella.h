// AllegaCartella: the attachments window of the two cards (TfrmAllegaCartella).
#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class PictureButton;

// The three attachments of a card: each a file copied into Documenti_Allegati
// and a description. Hands the six texts back to the card named by the caller
// tag ("autoparco" or "servizi") in `lblMemory`.
class TfrmAllegaCartella : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAllegaCartella(QWidget* parent = nullptr);

    QLabel* lblMemory;
    QLineEdit* txtFile01;
    QLineEdit* txtFile02;
    QLineEdit* txtFile03;
    QLineEdit* txtDesc01;
    QLineEdit* txtDesc02;
    QLineEdit* txtDesc03;
    PictureButton* imgCancella01;
    PictureButton* imgCancella02;
    PictureButton* imgCancella03;
    QPushButton* btnSfoglia01;
    QPushButton* btnSfoglia02;
    QPushButton* btnSfoglia03;
    QPushButton* btnApri01;
    QPushButton* btnApri02;
    QPushButton* btnApri03;
    QPushButton* btnAnnulla;
    QPushButton* btnApplica;

    void btnApplicaClick();
    void btnAnnullaClick();
    // Slot n = 1, 2, 3.
    void btnSfogliaClick(int n);
    void btnApriClick(int n);
    void imgCancellaClick(int n);
    void txtFileChange(int n);

    // The folder that holds every attached copy.
    static QString folder();

private:
    struct Slot {
        QLineEdit* file;
        QLineEdit* desc;
        PictureButton* clear;
        QPushButton* browse;
        QPushButton* open;
    };
    Slot slot(int n) const;
};

// The card's six attachment labels in the order File01, Desc01, File02, Desc02, File03, Desc03.
using AttachmentTexts = std::array<QString, 6>;

// Opens a fresh attachments window for the card of `tag` with its current texts, modally.
void openAttachments(QWidget* owner, const QString& tag, const AttachmentTexts& texts);
