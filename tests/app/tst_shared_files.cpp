// Two workstations on one archive server: the photo, the attached document
// and the password one of them stores are what the other finds. Runs only
// with the test server (CTest's _server run).

#include "AttachmentFixture.h"
#include "TestMain.h"
#include "app/CambiaPassword.h"
#include "app/Password.h"
#include "app/core/PasswordStore.h"
#include "shared/AllegaCartella.h"
#include "shared/PictureButton.h"
#include "shared/core/Settings.h"
#include "storage/StoredFiles.h"
#include "vehicles/Autoparco.h"
#include "vehicles/Photo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");

QString labelText(QWidget* window, const QString& name)
{
    auto* label = window->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

} // namespace

class TestSharedFiles : public QObject, private AttachmentFolders {
    Q_OBJECT

    // Another workstation: a program folder of its own on the same server,
    // with the long-lived windows made again over it.
    struct Workstation {
        QTemporaryDir folder;
        std::unique_ptr<EnvironmentOverride> env;
    };
    std::unique_ptr<Workstation> other;

    void moveToAnotherWorkstation()
    {
        app::destroyWindows();
        other = std::make_unique<Workstation>();
        other->env = std::make_unique<EnvironmentOverride>(other->folder.path());
        app::createWindows();
    }

private Q_SLOTS:
    void init()
    {
        setUp();
        QVERIFY2(testserver::given(), "these tests need the test server (ROTAMONDO_TEST_SERVER)");
    }
    void cleanup()
    {
        app::destroyWindows();
        other.reset();
        tearDown();
    }

    void photoAndDocumentStoredOnOneAreFoundOnTheOther();
    void passwordChangedOnOneIsAskedOnTheOther();
    void settingsOfTheFirstWorkstationAreSharedButNotItsOwn();
};

void TestSharedFiles::photoAndDocumentStoredOnOneAreFoundOnTheOther()
{
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 200));
    const QString photoFile = elsewhere->filePath(QStringLiteral("panda.jpg"));
    QVERIFY(photo::writeJpeg(picture, photoFile));
    const QByteArray document("%PDF-1.4 libretto\x00\xff", 19);
    const QString documentFile = source(QStringLiteral("libretto.pdf"), document);

    // The first workstation: a new card with its photo and a document attached.
    TfrmAutoparco* card = app::frmAutoparco;
    card->open();
    card->txtTipo->setText(QStringLiteral("Autovettura"));
    card->txtMarca->setText(QStringLiteral("Fiat"));
    card->txtModello->setText(QStringLiteral("Panda"));
    card->txtTarga->setText(QStringLiteral("AB123CD"));
    app->ui.answerOpenFile(photoFile);
    card->btnCaricaFoto->click();
    app->ui.answerOpenFile(documentFile);
    app->ui.onModal([](QDialog& d) {
        auto& w = static_cast<TfrmAllegaCartella&>(d);
        w.btnSfoglia01->click();
        w.txtDesc01->setText(QStringLiteral("Libretto"));
        w.btnApplica->click();
    });
    openAttachments(card, QStringLiteral("autoparco"), {});
    app->ui.expectMessage(MessageKind::Information, kInserted);
    card->cmdSalvaClick();
    // Nothing of it stays in the workstation's folder.
    QVERIFY(!QFileInfo::exists(app->path(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"))));
    QVERIFY(!QFileInfo::exists(app->path(QStringLiteral("Documenti_Allegati/libretto.pdf"))));

    // The second workstation shows the card with the same photo and opens the document.
    moveToAnotherWorkstation();
    card = app::frmAutoparco;
    card->open();
    card->cmdPrimoClick();
    QCOMPARE(card->txtTarga->text(), QStringLiteral("AB123CD"));
    QCOMPARE(card->imgFoto->picture().size(), picture.size());
    QCOMPARE(card->imgFoto->picture().pixelColor(320, 240).blue(), picture.pixelColor(320, 240).blue());
    QCOMPARE(labelText(card, QStringLiteral("lblFile01")), QStringLiteral("libretto.pdf"));
    QCOMPARE(labelText(card, QStringLiteral("lblDesc01")), QStringLiteral("Libretto"));
    app->ui.onModal([](QDialog& d) { static_cast<TfrmAllegaCartella&>(d).btnApri01->click(); });
    openAttachments(card, QStringLiteral("autoparco"), {QStringLiteral("libretto.pdf"), QStringLiteral("Libretto")});
    const QString copy = other->folder.filePath(QStringLiteral("Copie_dal_server/Documenti_Allegati/libretto.pdf"));
    QCOMPARE(app->ui.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(copy)});
    QCOMPARE(readFile(copy), document);

    // Attaching the same file there finds the copy the first one made.
    TfrmAllegaCartella again;
    app->ui.answerOpenFile(documentFile);
    again.btnSfoglia02->click();
    QCOMPARE(again.txtFile02->text(), QStringLiteral("libretto.pdf"));
    std::vector<storage::StoredFile> documents;
    QVERIFY(storage::files::list(QStringLiteral("Documenti_Allegati"), documents).ok());
    QCOMPARE(int(documents.size()), 1);
}

void TestSharedFiles::passwordChangedOnOneIsAskedOnTheOther()
{
    // The first workstation brings its store to the server and changes the password there.
    app->writeFile(QStringLiteral("unins000.dll"),
                   "[Accesso]\r\nValore=" + password::storedValue(QStringLiteral("VECCHIA")).toLatin1() + "\r\n");
    TfrmCambiaPassword change;
    change.txtPasswordOld->setText(QStringLiteral("vecchia"));
    change.txtPasswordNew->setText(QStringLiteral("nuova"));
    change.txtConferma->setText(QStringLiteral("nuova"));
    app->ui.expectMessage(MessageKind::Notice, QStringLiteral("Modifica della password completata con successo."));
    change.cmdOK->click();

    // The second, whose folder still holds the store of before, asks the new one.
    moveToAnotherWorkstation();
    QVERIFY(writeFile(other->folder.filePath(QStringLiteral("unins000.dll")),
                      "[Accesso]\r\nValore=" + password::storedValue(QStringLiteral("VECCHIA")).toLatin1() + "\r\n"));
    TfrmPassword access;
    access.txtPassword->setText(QStringLiteral("vecchia"));
    app->ui.expectMessage(MessageKind::Notice, QStringLiteral("Attenzione: password errata."));
    access.cmdOK->click();
    QCOMPARE(password::check(QString::fromLatin1(password::StoreFile), QStringLiteral("nuova")),
             password::CheckResult::Granted);
}

void TestSharedFiles::settingsOfTheFirstWorkstationAreSharedButNotItsOwn()
{
    app->writeFile(QStringLiteral("rotamondo.ini"),
                   "[Scadenze]\r\nPreavviso=30\r\n[Finestre]\r\nTfrmAutoparco=800x600\r\n");
    // The windows asked already, with no settings in the folder: a server that has none yet.
    QVERIFY(storage::files::remove(QStringLiteral("rotamondo.ini")).ok());
    QCOMPARE(settings::leadDays(), 30);

    moveToAnotherWorkstation();
    QVERIFY(writeFile(other->folder.filePath(QStringLiteral("rotamondo.ini")), "[Scadenze]\r\nPreavviso=5\r\n"));
    QCOMPARE(settings::leadDays(), 30);
    QVERIFY(settings::setLeadDays(12));
    // The window sizes stayed with the first workstation, the lead time is the office's.
    QByteArray shared;
    QVERIFY(storage::files::read(QStringLiteral("rotamondo.ini"), shared).ok());
    QCOMPARE(shared, QByteArray("[Scadenze]\r\nPreavviso=12\r\n"));
    QCOMPARE(readFile(other->folder.filePath(QStringLiteral("rotamondo.ini"))),
             QByteArray("[Scadenze]\r\nPreavviso=5\r\n"));
}

ROTA_TEST(TestSharedFiles);
#include "tst_shared_files.moc"
