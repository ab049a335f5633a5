/*
 * Tests the six list windows. Each can be resized and maximised, gives all the extra room to the
 * page on show, and remembers its size. The size is kept in the windowsize settings file under one
 * key per window object name. listWindowsRememberTheirSize opens the same window four times in a
 * row, each later opening reading what the previous close wrote. The other tests check that
 * unrelated entries survive a write and that a value which does not read falls back to the
 * designed size.
 */
#include "TestApp.h"
#include "TestMain.h"
#include "deadlines/ScadenzeList.h"
#include "shared/ListDialog.h"
#include "shared/core/IniFile.h"
#include "shared/core/WindowSize.h"
#include "trips/InCorso.h"
#include "trips/TrovaServizi.h"
#include "vehicles/AllegaExcel.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// Any name not matched gives TfrmScadBollo, the last row of the data table.
std::unique_ptr<ListDialog> makeListWindow(const QString& name)
{
    if (name == QLatin1String("TfrmTrovaAutomezzi"))
        return std::make_unique<TfrmTrovaAutomezzi>();
    if (name == QLatin1String("TfrmTrovaServizi"))
        return std::make_unique<TfrmTrovaServizi>();
    if (name == QLatin1String("TfrmInCorso"))
        return std::make_unique<TfrmInCorso>();
    if (name == QLatin1String("TfrmAllegaExcel"))
        return std::make_unique<TfrmAllegaExcel>();
    if (name == QLatin1String("TfrmScadRevisione"))
        return std::make_unique<TfrmScadRevisione>();
    return std::make_unique<TfrmScadBollo>();
}

// The page of the window that holds its list, as shown.
RecordList* listOf(ListDialog& window)
{
    // Returns the first child named lstRecords, or null when there is none.
    for (RecordList* list : window.findChildren<RecordList*>(QStringLiteral("lstRecords")))
        return list;
    return nullptr;
}

} // namespace

// The list windows can be resized and maximised, give the room to their
// list, and open at the size they had when last closed.
class TestListWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;
    QString settings() const { return app->path(QString::fromLatin1(windowsize::SettingsFile)); }
    QString remembered(const QString& window) const
    {
        return ini::readValue(settings(), QString::fromLatin1(windowsize::Section), window).value;
    }

private Q_SLOTS:
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    void listWindowsRememberTheirSize_data()
    {
        // clang-format off
        QTest::addColumn<QString>("window");
        QTest::newRow("vehicle search") << "TfrmTrovaAutomezzi";
        QTest::newRow("trip search") << "TfrmTrovaServizi";
        QTest::newRow("trips in progress") << "TfrmInCorso";
        QTest::newRow("cost ledger") << "TfrmAllegaExcel";
        QTest::newRow("inspection deadlines") << "TfrmScadRevisione";
        QTest::newRow("road tax deadlines") << "TfrmScadBollo";
        // clang-format on
    }
    void listWindowsRememberTheirSize()
    {
        QFETCH(QString, window);
        QSize designed;
        {
            const std::unique_ptr<ListDialog> w = makeListWindow(window);
            QCOMPARE(w->objectName(), window);
            QVERIFY(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            QVERIFY(!w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(w->minimumSize() != w->maximumSize());
            w->show();
            designed = w->size();
            // This first opening records the size the window is made with. It also checks for a
            // maximise button, no close button, and a minimum size that differs from the maximum.
            w->close();
            // Closed at the size it was made with: no settings file appears.
            QVERIFY(!QFileInfo::exists(settings()));
        }
        // The larger size, 500 by 300 above the designed one, is what the second close must store.
        const QSize wider = designed + QSize(500, 300);
        {
            const std::unique_ptr<ListDialog> w = makeListWindow(window);
            w->show();
            QCOMPARE(w->size(), designed);
            RecordList* list = listOf(*w);
            QVERIFY(list);
            // The page on show takes all the room; on it, the list (the searches
            // show their filter page first).
            QWidget* page = list->isVisible() ? static_cast<QWidget*>(list) : w->focusWidget();
            QVERIFY(page);
            while (page->parentWidget() != w.get() && !list->isVisible())
                page = page->parentWidget();
            const QSize before = page->size();
            w->resize(wider);
            QCOMPARE(w->size(), wider);
            // The page must grow by the whole 500 by 300, so nothing else in the window took any
            // of the extra room.
            QCOMPARE(page->size(), before + QSize(500, 300));
            w->close();
        }
        // After the close, the stored value is the larger size, marked as not maximised.
        QCOMPARE(remembered(window), windowsize::format({wider, false}));
        {
            const std::unique_ptr<ListDialog> w = makeListWindow(window);
            w->show();
            const QSize available = w->screen()->availableGeometry().size();
            // The reopened size is the stored size passed through windowsize::fitted, with the
            // window's minimum size hint and the screen's available area.
            QCOMPARE(w->size(), windowsize::fitted(wider, w->minimumSizeHint(), available));
            QVERIFY(!w->isMaximized());
            w->setWindowState(Qt::WindowMaximized);
            w->close();
        }
        // Closing while maximised marks the stored value with " massimizzata", and the fourth
        // opening comes up maximised again.
        QVERIFY(remembered(window).endsWith(QStringLiteral(" massimizzata")));
        {
            const std::unique_ptr<ListDialog> w = makeListWindow(window);
            w->show();
            QVERIFY(w->isMaximized());
            w->close();
        }
    }

    // The sizes of other windows and other settings in the file are kept.
    void otherSettingsAreKept()
    {
        // The file is seeded with another window's size and a second section, in CRLF lines.
        app->writeFile(QString::fromLatin1(windowsize::SettingsFile),
                       "[Finestre]\r\nTfrmInCorso=1000x700\r\n[Altro]\r\nChiave=1\r\n");
        {
            TfrmTrovaServizi w;
            w.show();
            // Growing the window by 10 makes its size differ from the designed one, so the close
            // writes an entry.
            w.resize(w.size() + QSize(10, 10));
            w.close();
        }
        QCOMPARE(remembered(QStringLiteral("TfrmInCorso")), QStringLiteral("1000x700"));
        QCOMPARE(ini::readValue(settings(), QStringLiteral("Altro"), QStringLiteral("Chiave")).value,
                 QStringLiteral("1"));
        QVERIFY(!remembered(QStringLiteral("TfrmTrovaServizi")).isEmpty());
    }

    // A damaged line is the window's own size.
    void aDamagedSizeIsIgnored()
    {
        // The value "enorme" is not a size.
        app->writeFile(QString::fromLatin1(windowsize::SettingsFile), "[Finestre]\r\nTfrmInCorso=enorme\r\n");
        TfrmInCorso w;
        w.show();
        // 862 by 560 is what this test expects as TfrmInCorso's own size when the stored value
        // does not read.
        QCOMPARE(w.size(), QSize(862, 560));
    }
};

ROTA_TEST(TestListWindows);
#include "ListWindowsTest.moc"
