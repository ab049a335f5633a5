/*
 * Tests that every window tells a screen reader what its boxes and picture commands are. init
 * builds a TestApp and then the long-lived windows, and cleanup destroys them before the app, in
 * the reverse order. One test walks all seven windows and checks each accessible name twice: on
 * the widget's property, and again through QAccessible. Data-driven tests fix the rules of
 * accessible::spokenCaption and accessible::wordsOfName. Another checks that a PictureButton shows
 * up as a button whose press action emits clicked.
 */
#include "shared/AccessibleNames.h"
#include "TestApp.h"
#include "TestMain.h"
#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Password.h"
#include "app/Windows.h"
#include "deadlines/MenuScadenze.h"
#include "shared/PictureButton.h"
#include "summary/MenuRiepCosti.h"
#include "trips/Servizi.h"
#include "vehicles/Autoparco.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// A box is any widget the user types in or picks from. The walk also calls this on a widget's
// parent, so a line edit inside an editable combo box or spin box is skipped. A null parent simply
// gives false.
bool isBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

// What a screen reader is told of `w`.
QString spoken(QWidget* w, QAccessible::Text what)
{
    // queryAccessibleInterface can return null. Then the empty string makes the caller's name
    // check fail instead of crashing.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(what) : QString();
}

} // namespace

// The boxes and picture commands of the windows carry the names and
// descriptions a screen reader speaks.
class TestAccessibleNames : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<TestApp>();
        // The windows are created after the TestApp, so they open in its fresh folder.
        app::createWindows();
    }
    void cleanup()
    {
        // The windows go before the app's cleanup, which is the reverse of the order init made
        // them in.
        app::destroyWindows();
        ROTA_CLEANUP(app, *app);
    }

    void everyBoxAndPictureCommandOfEveryWindowHasAName()
    {
        const QList<QWidget*> windows
            = {app::frmPassword, app::frmCambiaPassword, app::frmAvvio,        app::frmAutoparco,
               app::frmServizi,  app::frmMenuScadenze,   app::frmMenuRiepCosti};
        int checked = 0;
        for (QWidget* window : windows) {
            QVERIFY(window);
            for (QWidget* w : window->findChildren<QWidget*>()) {
                const auto* picture = qobject_cast<PictureButton*>(w);
                const bool command = picture && picture->isClickable();
                // Skipped: widgets that are neither a box nor a clickable picture, disabled
                // widgets, Qt's own inner children (object names starting "qt_"), and parts of a
                // box.
                if ((!isBox(w) && !command) || !w->isEnabled() || w->objectName().startsWith(QLatin1String("qt_"))
                    || isBox(w->parentWidget()))
                    continue;
                // The failure message names the widget as window.widget, so a failing row points
                // at one control.
                const QString where = window->objectName() + QLatin1Char('.') + w->objectName();
                QVERIFY2(!w->accessibleName().trimmed().isEmpty(), qPrintable(where));
                // Setting the property is not enough on its own: the name must also reach the
                // interface a screen reader queries.
                QVERIFY2(!spoken(w, QAccessible::Name).trimmed().isEmpty(), qPrintable(where));
                // Only a command that has a hint needs a description, since the description is the
                // hint spoken.
                if (command && !w->toolTip().isEmpty())
                    QVERIFY2(!w->accessibleDescription().isEmpty(), qPrintable(where));
                ++checked;
            }
        }
        // The floor of more than 100 checked widgets means a walk that skipped everything cannot
        // pass.
        QVERIFY(checked > 100);
    }

    // A box speaks its caption, a command its hint (the keys in the description).
    void namesAreTheCaptionsAndHints()
    {
        TfrmAutoparco* card = app::frmAutoparco;
        QCOMPARE(card->txtTarga->accessibleName(), QStringLiteral("Targa"));
        QCOMPARE(card->cmdSalva->accessibleName(), QStringLiteral("Salva la scheda in archivio."));
        // The description is the whole tooltip turned into speech; it ends with the closing
        // parenthesis of the keys, as in "(Ctrl+P)".
        QCOMPARE(card->cmdSalva->accessibleDescription(), accessible::spokenCaption(card->cmdSalva->toolTip()));
        QVERIFY(card->cmdSalva->accessibleDescription().endsWith(QLatin1Char(')')));
    }

    // A picture command is a button that a screen reader can press.
    void aPictureCommandIsAButtonThatCanBePressed()
    {
        PictureButton button(QStringLiteral("cmdProva"), QStringLiteral(":/salva.svg"));
        button.setToolTip(QStringLiteral("Prova il comando. (Ctrl+P)"));
        int clicks = 0;
        connect(&button, &PictureButton::clicked, this, [&] { ++clicks; });
        // nameControls is applied to the button itself before its interface is queried.
        accessible::nameControls(&button);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&button);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QVERIFY(face->actionInterface());
        QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Pressing through the accessibility action must emit clicked exactly once.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks, 1);
    }

    // A name given on purpose is kept.
    void aNameGivenOnPurposeIsKept()
    {
        QWidget window;
        auto* box = new QLineEdit(&window);
        box->setObjectName(QStringLiteral("txtNote"));
        box->setAccessibleName(QStringLiteral("Annotazioni"));
        accessible::nameControls(&window);
        QCOMPARE(box->accessibleName(), QStringLiteral("Annotazioni"));
    }

    void spokenCaption_data()
    {
        // clang-format off
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("spoken");
        // The trailing colon and any blank before it are dropped. A single "&" mnemonic goes,
        // while "&&" becomes "&". Markup tags are removed, a line break becomes a blank, and empty
        // stays empty.
        QTest::newRow("colon") << "Targa:" << "Targa";
        QTest::newRow("mnemonic") << "&Nome 1° file allegato:" << "Nome 1° file allegato";
        QTest::newRow("double ampersand stays") << "Costi && spese" << "Costi & spese";
        QTest::newRow("markup") << "<b>Data</b> di partenza:" << "Data di partenza";
        QTest::newRow("line breaks") << "Chilometri\npercorsi :" << "Chilometri percorsi";
        QTest::newRow("empty") << "" << "";
        // clang-format on
    }
    void spokenCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, spoken);
        QCOMPARE(accessible::spokenCaption(caption), spoken);
    }

    void wordsOfName_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("words");
        // The lowercase prefix is dropped and a word starts at each capital after a lowercase
        // letter. A run of capitals stays one word, trailing digits go, an underscore also ends
        // the prefix, and a name with no prefix is kept whole.
        QTest::newRow("command") << "cmdSalva" << "Salva";
        QTest::newRow("two words") << "txtTelAutista" << "Tel Autista";
        QTest::newRow("number dropped") << "txtFile01" << "File";
        QTest::newRow("capitals together") << "txtKW" << "KW";
        QTest::newRow("underscore") << "cmd_esci" << "esci";
        QTest::newRow("no prefix") << "Timer" << "Timer";
        // clang-format on
    }
    void wordsOfName()
    {
        QFETCH(QString, name);
        QFETCH(QString, words);
        QCOMPARE(accessible::wordsOfName(name), words);
    }
};

ROTA_TEST(TestAccessibleNames);
#include "AccessibleNamesTest.moc"
