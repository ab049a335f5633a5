/*
 * Tests how a picked file is copied into Documenti_Allegati. The pure rules are tested directly:
 * attachment::storableName makes a name the record can hold, attachment::numberedName numbers a
 * taken name, and attachment::placeCopy chooses between copying and reusing. The dialog tests
 * queue the user's answers on app->ui before the click that asks for them, then check the slot
 * text and the stored document. The last test makes the desktop open fail and checks the warning
 * for attachments, the manual and the web site.
 */
#include "AttachmentFixture.h"
#include "TestMain.h"
#include "app/Windows.h"
#include "app/core/Maker.h"
#include "shared/AllegaCartella.h"
#include "shared/Guida.h"
#include "shared/LinkLabel.h"
#include "shared/OpenURL.h"
#include "shared/core/AttachmentName.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "vehicles/Autoparco.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The warning expected when the copy fails, with CRLF line breaks.
const QString kCopyFailed
    = QStringLiteral("Attenzione: non è stato possibile copiare il file nella cartella dei documenti allegati.\r\n\r\n"
                     "Il file non è stato allegato.");

} // namespace

// Attached copies the record can find again, copies that fail, and files the
// desktop cannot open.
class TestAttachmentCopies : public QObject, private AttachmentFolders {
    Q_OBJECT

    // Picks `path` for slot 1 of the vehicle card's attachments and applies.
    void attachInSlot1(const QString& path)
    {
        app->ui.answerOpenFile(path);
        // The pick is queued first. The handler then runs when the modal attach dialog opens from
        // the card: it browses in slot 1 and applies.
        app->ui.onModal([](QDialog& d) {
            auto& w = static_cast<TfrmAllegaCartella&>(d);
            w.btnSfoglia01->click();
            w.btnApplica->click();
        });
        openAttachments(app::frmAutoparco, QStringLiteral("autoparco"), {});
    }
    QString cardFile() const
    {
        auto* label = app::frmAutoparco->findChild<QLabel*>(QStringLiteral("lblFile01"));
        // A missing label gives a readable text that no comparison will match.
        return label ? label->text() : QStringLiteral("<no lblFile01>");
    }

private Q_SLOTS:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // A name the record cannot hold is copied under one it can hold, and the
    // slot shows that name: after saving the card the link still works.
    void nameOutsideTheCodePageIsCopiedUnderOneTheRecordHolds()
    {
        const QString picked = source(QStringLiteral("Łódź.pdf"), "PDF");
        TfrmAllegaCartella d;
        app->ui.answerOpenFile(picked);
        d.btnSfoglia01->click();
        // Ł and ź are outside the code page and become "_", while ó is held.
        QCOMPARE(d.txtFile01->text(), QStringLiteral("_ód_.pdf"));
        QCOMPARE(storedDocument(QStringLiteral("_ód_.pdf")), QByteArray("PDF"));
        QVERIFY(!documentStored(QStringLiteral("Łódź.pdf")));

        TSchedaVeicolo record;
        record[TSchedaVeicolo::File01] = d.txtFile01->text();
        // Encoding and decoding the record gives the same name back, so the link still works after
        // saving.
        QCOMPARE(TSchedaVeicolo::decode(record.encode())[TSchedaVeicolo::File01], d.txtFile01->text());
    }

    // A copy that fails leaves the slot as it was, with a warning.
    void failedCopyLeavesTheSlotAsItWas_data()
    {
        // clang-format off
        QTest::addColumn<bool>("folderBlocked");
        // Blocking the folder needs the local folder path, so that row runs only without a test
        // server.
        if (!testserver::given()) // a server has no folders to make
            QTest::newRow("folder cannot be made") << true;
        QTest::newRow("copy fails") << false;
        // clang-format on
    }
    void failedCopyLeavesTheSlotAsItWas()
    {
        QFETCH(bool, folderBlocked);
        QString picked = source(QStringLiteral("fattura.pdf"), "PDF");
        // A plain file at the folder's path means the folder cannot be made.
        if (folderBlocked)
            writeFile(attachments(), "a file where the folder should be");
        else
            QFile::remove(picked); // gone between the pick and the copy
        TfrmAllegaCartella d;
        d.txtFile02->setText(QStringLiteral("vecchia.pdf"));
        app->ui.answerOpenFile(picked);
        app->ui.expectMessage(MessageKind::Warning, kCopyFailed);
        d.btnSfoglia02->click();
        // The slot keeps its old name, its Open button stays enabled, and nothing is stored under
        // the new name.
        QCOMPARE(d.txtFile02->text(), QStringLiteral("vecchia.pdf"));
        QVERIFY(d.btnApri02->isEnabled());
        QVERIFY(!documentStored(QStringLiteral("fattura.pdf")));
    }

    void storableName_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        // Held characters pass. Characters outside the code page become "_", and a character
        // beyond the basic plane becomes a single "_". Blanks around the name are trimmed. Names
        // are cut to 250 characters keeping the extension: 300 x's plus ".pdf" become 246 x's plus
        // ".pdf".
        QTest::newRow("held as it is") << QStringLiteral("Fattura è 2024 (copia).pdf")
                                       << QStringLiteral("Fattura è 2024 (copia).pdf");
        QTest::newRow("outside the code page") << QStringLiteral("Łódź.pdf") << QStringLiteral("_ód_.pdf");
        QTest::newRow("euro sign is held") << QStringLiteral("€.txt") << QStringLiteral("€.txt");
        QTest::newRow("one character beyond the basic plane")
            << QStringLiteral("a\U0001F600b.jpg") << QStringLiteral("a_b.jpg");
        QTest::newRow("blanks around") << QStringLiteral("  a.pdf ") << QStringLiteral("a.pdf");
        QTest::newRow("too long keeps its extension")
            << QString(300, QLatin1Char('x')) + QStringLiteral(".pdf") << QString(246, QLatin1Char('x')) + QStringLiteral(".pdf");
        QTest::newRow("too long without extension") << QString(300, QLatin1Char('y')) << QString(250, QLatin1Char('y'));
        // clang-format on
    }
    void storableName()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QCOMPARE(attachment::storableName(name), stored);
        TSchedaViaggio record;
        record[TSchedaViaggio::File02] = stored;
        // The stored name must also survive a trip record's encode and decode.
        QCOMPARE(TSchedaViaggio::decode(record.encode())[TSchedaViaggio::File02], stored);
    }

    // Two vehicles, each with its own libretto.pdf: the second is copied under
    // a name of its own and the first vehicle's document keeps every byte.
    void secondVehiclesFileOfTheSameNameLeavesTheFirstOneAlone()
    {
        const QByteArray first = "%PDF libretto della Panda AB123CD";
        const QByteArray second = "%PDF libretto del Ducato EF456GH, altro file";
        // A hash of the first file checks that the second copy did not overwrite any of its bytes.
        const QByteArray firstSum = QCryptographicHash::hash(first, QCryptographicHash::Sha256);
        const QString libretto = QStringLiteral("libretto.pdf");

        attachInSlot1(source(QStringLiteral("panda/libretto.pdf"), first));
        QCOMPARE(cardFile(), libretto);

        attachInSlot1(source(QStringLiteral("ducato/libretto.pdf"), second));
        // Same name but different bytes, so the copy takes the next numbered name.
        QCOMPARE(cardFile(), QStringLiteral("libretto (2).pdf"));

        QCOMPARE(QCryptographicHash::hash(storedDocument(libretto), QCryptographicHash::Sha256), firstSum);
        QCOMPARE(storedDocument(QStringLiteral("libretto (2).pdf")), second);

        // The first vehicle's file picked again is found, not copied a third time.
        attachInSlot1(source(QStringLiteral("panda/libretto.pdf"), first));
        QCOMPARE(cardFile(), libretto);
        // Picking the same bytes again reuses "libretto.pdf", which leaves exactly two stored
        // documents.
        QCOMPARE(storedDocuments().size(), 2);
    }

    void numberedName_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("numbered");
        // Number 1 is the plain name. The number goes before the last dot, and a leading dot is no
        // extension. A full-length name is shortened to fit: " (2)" is 4 characters, so 246 x's
        // become 242, and " (12)" is 5, so 250 y's become 245.
        QTest::newRow("first is the name") << "libretto.pdf" << 1 << "libretto.pdf";
        QTest::newRow("second") << "libretto.pdf" << 2 << "libretto (2).pdf";
        QTest::newRow("tenth") << "libretto.pdf" << 10 << "libretto (10).pdf";
        QTest::newRow("before the last dot") << "archivio.tar.gz" << 2 << "archivio.tar (2).gz";
        QTest::newRow("no extension") << "LEGGIMI" << 3 << "LEGGIMI (3)";
        QTest::newRow("leading dot is no extension") << ".config" << 2 << ".config (2)";
        QTest::newRow("already numbered") << "foto (2).jpg" << 2 << "foto (2) (2).jpg";
        QTest::newRow("full length keeps extension and number")
            << QString(246, QLatin1Char('x')) + ".pdf" << 2 << QString(242, QLatin1Char('x')) + " (2).pdf";
        QTest::newRow("full length without extension")
            << QString(250, QLatin1Char('y')) << 12 << QString(245, QLatin1Char('y')) + " (12)";
        // clang-format on
    }
    void numberedName()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QFETCH(QString, numbered);
        QCOMPARE(attachment::numberedName(name, number), numbered);
        // Every numbered name must still fit the vehicle record's file field.
        QVERIFY(numbered.size() <= TSchedaVeicolo::capacity(TSchedaVeicolo::File01));
    }

    void placeCopy_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QStringList>("same");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copy");
        QTest::newRow("free") << QStringList{} << QStringList{} << "a.pdf" << true;
        QTest::newRow("same file there") << QStringList{} << QStringList{"a.pdf"} << "a.pdf" << false;
        QTest::newRow("other file there") << QStringList{"a.pdf"} << QStringList{} << "a (2).pdf" << true;
        QTest::newRow("two others") << QStringList{"a.pdf", "a (2).pdf"} << QStringList{} << "a (3).pdf" << true;
        QTest::newRow("same under the second") << QStringList{"a.pdf"} << QStringList{"a (2).pdf"} << "a (2).pdf" << false;
        // Candidate names are tried in order, so the free "a (2).pdf" wins before "a (3).pdf". A
        // copy is made only onto a free name; the same file already there is reused.
        QTest::newRow("first free name wins") << QStringList{"a.pdf", "a (3).pdf"} << QStringList{} << "a (2).pdf" << true;
        // clang-format on
    }
    void placeCopy()
    {
        QFETCH(QStringList, others);
        QFETCH(QStringList, same);
        QFETCH(QString, name);
        QFETCH(bool, copy);
        // The probe checks "others" before "same", so a name in both lists counts as another file.
        const attachment::CopyPlace place = attachment::placeCopy(QStringLiteral("a.pdf"), [&](const QString& n) {
            return others.contains(n) ? attachment::Occupant::OtherFile
                : same.contains(n)    ? attachment::Occupant::SameFile
                                      : attachment::Occupant::Free;
        });
        QCOMPARE(place.name, name);
        QCOMPARE(place.copy, copy);
    }

    // A folder where every numbered name is taken by another file refuses the copy.
    void noFreeNameGivesNoPlace()
    {
        const attachment::CopyPlace place = attachment::placeCopy(
            QStringLiteral("a.pdf"), [](const QString&) { return attachment::Occupant::OtherFile; });
        // An empty name with no copy is how placeCopy reports that no name is free.
        QVERIFY(place.name.isEmpty());
        QVERIFY(!place.copy);
    }

    // When no program is registered for a file, the user is told which file.
    void failedDesktopOpenIsReported_data()
    {
        // clang-format off
        QTest::addColumn<QString>("opener");
        QTest::newRow("attachment") << "attachment";
        QTest::newRow("manual") << "manual";
        QTest::newRow("web site") << "web";
        // clang-format on
    }
    void failedDesktopOpenIsReported()
    {
        QFETCH(QString, opener);
        // Only the next desktop open fails. Each branch expects the warning from
        // TMisc::failureText for its own URL, and the last check requires that exactly that one
        // URL was tried.
        app->ui.failNextOpen();
        QUrl url;
        if (opener == QLatin1String("attachment")) {
            // The attachment opens from openedPath, which is the local copy in a run with a
            // server.
            url = QUrl::fromLocalFile(openedPath(QStringLiteral("fattura.xyz")));
            // The document is stored first, so the dialog gets as far as handing it to the
            // desktop.
            QVERIFY(storage::files::write(QStringLiteral("Documenti_Allegati/fattura.xyz"), "X").ok());
            app->ui.expectMessage(MessageKind::Warning, TMisc::failureText(url));
            TfrmAllegaCartella d;
            d.txtFile01->setText(QStringLiteral("fattura.xyz"));
            d.btnApri01->click();
            // The warning quotes the local path of the file that would not open.
            QVERIFY(TMisc::failureText(url).contains(QStringLiteral("\"%1\"").arg(url.toLocalFile())));
        } else if (opener == QLatin1String("manual")) {
            url = QUrl::fromLocalFile(app->folder() + QStringLiteral("/Guida.pdf"));
            app->ui.expectMessage(MessageKind::Warning, TMisc::failureText(url));
            TfrmGuida g;
            g.show();
            QTest::mouseClick(g.lnkWeb, Qt::LeftButton);
        } else {
            url = QUrl(maker::webAddress());
            app->ui.expectMessage(MessageKind::Warning, TMisc::failureText(url));
            // Open returns false when the desktop fails, and the warning names the web address.
            QVERIFY(!TMisc::Open(maker::webAddress()));
            QVERIFY(TMisc::failureText(url).contains(maker::webAddress()));
        }
        QCOMPARE(app->ui.openedUrls(), QList<QUrl>{url});
    }
};

ROTA_TEST(TestAttachmentCopies);
#include "tst_attachment_copies.moc"
