// Avvio: the launcher (TfrmAvvio): the four tiles of the working areas, information, help, credits, backups and exit.
#pragma once

#include <QWidget>

#include <memory>

class PictureButton;
class QLabel;
struct DueVehicles;

// The launcher: four tiles that open the working areas, and the information,
// help, credits, web, backup and exit pictures.
class TfrmAvvio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAvvio(QWidget* parent = nullptr);
    ~TfrmAvvio() override;

    PictureButton* icoTitolo;
    PictureButton* icoSottotitolo;
    PictureButton* imgApp01;
    PictureButton* btnApp01;
    PictureButton* imgApp02;
    PictureButton* btnApp02;
    PictureButton* imgApp03;
    PictureButton* btnApp03;
    PictureButton* imgApp04;
    PictureButton* btnApp04;
    PictureButton* imgInfo;
    PictureButton* imgGuida;
    PictureButton* imgCopyright;
    PictureButton* icoSito;
    PictureButton* imgBackup;
    PictureButton* imgEsci;
    // The badge on tile 2: how many vehicles have a deadline listed by the
    // deadline lists; hidden when none.
    QLabel* lblScadenze;

    void imgApp01Click();
    void imgApp02Click();
    void imgApp03Click();
    void imgApp04Click();
    void imgInfoClick();
    void imgGuidaClick();
    void imgCopyrightClick();
    void icoSitoClick();
    // The backup window; after a restore the program closes, since its windows hold the data of before.
    void imgBackupClick();
    void imgEsciClick();

    // Counts again the vehicles with something due and shows the badge (each
    // time the launcher shows). The count runs on a thread of its own, so that
    // a large archive never holds the launcher up; the badge follows when the
    // count is done, and a newer count takes the place of one still running.
    void refreshBadge();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* tile(PictureButton*& picture, PictureButton*& caption, int number);
    void showBadge(const DueVehicles& due);

    class BadgeCount;
    std::unique_ptr<BadgeCount> badgeCount_;
    int badgeRequest_ = 0;
};
