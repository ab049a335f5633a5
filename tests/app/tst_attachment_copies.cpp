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

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kCopyFailed
    = QStringLiteral("Attenzione: non è stato possibile copiare il file nella cartella dei documenti allegati.\r\n\r\n"
                     "Il file non è stato allegato.");

} // namespace

// Attached copies the record can find again, copies that fail, and files the
// desktop cannot open.
class TestAttachmentCopies : public QObject, private AttachmentFolders {
    Q_OBJECT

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
        QCOMPARE(d.txtFile01->text(), QStringLiteral("_ód_.pdf"));
        QCOMPARE(readFile(attachments() + QStringLiteral("/_ód_.pdf")), QByteArray("PDF"));
        QVERIFY(!QFileInfo::exists(attachments() + QStringLiteral("/Łódź.pdf")));

        TSchedaVeicolo record;
        record[TSchedaVeicolo::File01] = d.txtFile01->text();
        QCOMPARE(TSchedaVeicolo::decode(record.encode())[TSchedaVeicolo::File01], d.txtFile01->text());
    }

    // A copy that fails leaves the slot as it was, with a warning.
    void failedCopyLeavesTheSlotAsItWas_data()
    {
        // clang-format off
        QTest::addColumn<bool>("folderBlocked");
        QTest::newRow("folder cannot be made") << true;
        QTest::newRow("copy fails") << false;
        // clang-format on
    }
    void failedCopyLeavesTheSlotAsItWas()
    {
        QFETCH(bool, folderBlocked);
        QString picked = source(QStringLiteral("fattura.pdf"), "PDF");
        if (folderBlocked)
            writeFile(attachments(), "a file where the folder should be");
        else
            QFile::remove(picked); // gone between the pick and the copy
        TfrmAllegaCartella d;
        d.txtFile02->setText(QStringLiteral("vecchia.pdf"));
        app->ui.answerOpenFile(picked);
        app->ui.expectMessage(MessageKind::Warning, kCopyFailed);
        d.btnSfoglia02->click();
        QCOMPARE(d.txtFile02->text(), QStringLiteral("vecchia.pdf"));
        QVERIFY(d.btnApri02->isEnabled());
        QVERIFY(!QFileInfo::exists(attachments() + QStringLiteral("/fattura.pdf")));
    }

    void storableName_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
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
        QCOMPARE(TSchedaViaggio::decode(record.encode())[TSchedaViaggio::File02], stored);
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
        app->ui.failNextOpen();
        QUrl url;
        if (opener == QLatin1String("attachment")) {
            url = QUrl::fromLocalFile(attachments() + QStringLiteral("/fattura.xyz"));
            writeFile(url.toLocalFile(), "X");
            app->ui.expectMessage(MessageKind::Warning, TMisc::failureText(url));
            TfrmAllegaCartella d;
            d.txtFile01->setText(QStringLiteral("fattura.xyz"));
            d.btnApri01->click();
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
            QVERIFY(!TMisc::Open(maker::webAddress()));
            QVERIFY(TMisc::failureText(url).contains(maker::webAddress()));
        }
        QCOMPARE(app->ui.openedUrls(), QList<QUrl>{url});
    }
};

ROTA_TEST(TestAttachmentCopies);
#include "tst_attachment_copies.moc"
