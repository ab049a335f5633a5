#include "shared/RecordList.h"
#include "TestApp.h"
#include "TestMain.h"
#include "platform/ProgressNotice.h"
#include "shared/ListDialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

namespace {

const QString kEmptyNotice = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

const QStringList kFindLines{
    QStringLiteral("Autobus  FIAT Ducato"),   // 0
    QStringLiteral("Autocarro  Iveco Daily"), // 1
    QStringLiteral("Furgone  Fiat Doblò"),    // 2
    QStringLiteral("Moto  Ducati"),           // 3
    QStringLiteral("Trattore  fiat 640"),     // 4
};

// A list window that notes, when it builds its list, whether it is on its
// way to the screen already (its native window shown), and how often it built it.
class OnScreenCheck final : public ListDialog {
public:
    OnScreenCheck() : ListDialog(nullptr, QStringLiteral("OnScreenCheck"), QStringLiteral("Prova"), QSize(300, 200), {})
    { }
    void FormShow() override
    {
        ++builds;
        onScreen = windowHandle() && windowHandle()->isVisible();
    }
    void FormClose() override { }
    void refreshList() override { }
    int builds = 0;
    bool onScreen = false;
};

// The lines as lines made from the records of a file in the program folder:
// 40-byte records, the line as the record's text; a record that is not listed
// sits between the first two.
StoredLines storedLines(const TestApp& app, const QStringList& lines)
{
    StoredLines stored(QStringLiteral("Righe.pro"), 40,
                       [](const char* raw) { return QString::fromLatin1(raw, qsizetype(qstrnlen(raw, 40))); });
    QByteArray records;
    int position = 0;
    for (const QString& line : lines) {
        records += line.toLatin1().leftJustified(40, '\0', true);
        stored.positions().append(++position);
        if (position == 1) {
            records += QByteArray(40, 'X');
            ++position;
        }
    }
    app.writeFile(QStringLiteral("Righe.pro"), records);
    return stored;
}

} // namespace

class RecordListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

private Q_SLOTS:
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    void linesStandInListOrder_data();
    void linesStandInListOrder();
    void selectionAndDoubleClick();
    void longLinesScrollSideways();
    void findNext_data();
    void findNext();
    void findInAnEmptyListShowsTheNoticeAndKeepsTheLastText();
    void storedLinesShowTheirRecords();
    void longWorkShowsItsProgressOverTheWindow();
    void listWindowBuildsItsListOnceOnTheScreen();
};

void RecordListTest::linesStandInListOrder_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<bool>("sort");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("small letters as capitals")
        << QStringList{"beta", "Alpha", "ALPHA"} << true << QStringList{"Alpha", "ALPHA", "beta"};
    QTest::newRow("prefix first") << QStringList{"Fiat Panda", "Fiat", "FIAT P"} << true
                                  << QStringList{"Fiat", "FIAT P", "Fiat Panda"};
    QTest::newRow("capitals, not small letters, are the key")
        << QStringList{"_x", "Zeta", "alfa"} << true << QStringList{"alfa", "Zeta", "_x"};
    QTest::newRow("dates in date order") << QStringList{"Dal: 02/01/2024", "Dal: 15/12/2023"} << true
                                         << QStringList{"Dal: 15/12/2023", "Dal: 02/01/2024"};
    QTest::newRow("file order kept") << QStringList{"b", "C", "a"} << false << QStringList{"b", "C", "a"};
    // clang-format on
}

void RecordListTest::linesStandInListOrder()
{
    QFETCH(QStringList, given);
    QFETCH(bool, sort);
    QFETCH(QStringList, shown);

    RecordList list;
    list.setLines(given, sort);
    QCOMPARE(list.lines(), shown);
    QCOMPARE(list.count(), shown.size());
    QCOMPARE(list.line(1), shown.at(1));
    QCOMPARE(list.selectedRow(), -1);
}

void RecordListTest::selectionAndDoubleClick()
{
    RecordList list;
    QCOMPARE(list.objectName(), QStringLiteral("lstRecords"));
    list.resize(500, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setLines({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(list.selectedText(), QString());

    list.selectRow(2);
    QCOMPARE(list.selectedRow(), 2);
    QCOMPARE(list.selectedText(), QStringLiteral("c"));

    QSignalSpy spy(&list, &RecordList::lineDoubleClicked);
    const QPoint at = list.visualRect(list.model()->index(1, 0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.front().front().toInt(), 1);
    QCOMPARE(list.selectedText(), QStringLiteral("b"));

    list.setLines({QStringLiteral("x")}); // a new fill drops the selection
    QCOMPARE(list.selectedRow(), -1);
    list.clearLines();
    QCOMPARE(list.count(), 0);
}

void RecordListTest::longLinesScrollSideways()
{
    RecordList list;
    list.resize(400, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setLines({QString(300, QLatin1Char('A')), QStringLiteral("corta")});
    QVERIFY(list.horizontalScrollBar()->isVisible());
    QTRY_VERIFY(list.horizontalScrollBar()->maximum() >= 1600 - list.viewport()->width());
    QCOMPARE(list.visualRect(list.model()->index(1, 0)).width(), 1600);
}

void RecordListTest::findNext_data()
{
    // clang-format off
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QList<int>>("selectedAfter");

    QTest::newRow("first hit from the top") << -1 << QStringList{"fiat"} << QList<int>{0};
    QTest::newRow("new text ignores the selection") << 3 << QStringList{"IVECO"} << QList<int>{1};
    QTest::newRow("same text moves on and wraps")
        << -1 << QStringList{"fiat", "fiat", "fiat", "fiat"} << QList<int>{0, 2, 4, 0};
    QTest::newRow("same text after a case change") << -1 << QStringList{"fiat", "FIAT"} << QList<int>{0, 2};
    QTest::newRow("changed text restarts") << -1 << QStringList{"fiat", "fiat", "duca"} << QList<int>{0, 2, 0};
    QTest::newRow("no hit leaves the selection") << 3 << QStringList{"scooter"} << QList<int>{3};
    QTest::newRow("no hit and no selection selects the first") << -1 << QStringList{"scooter"} << QList<int>{0};
    QTest::newRow("only hit stays selected") << -1 << QStringList{"iveco", "iveco"} << QList<int>{1, 1};
    QTest::newRow("spaces are part of the text") << -1 << QStringList{" 640 ", "fiat 6"} << QList<int>{0, 4};
    QTest::newRow("accented letter by its code") << -1 << QStringList{"DOBLÒ", "doblò"} << QList<int>{0, 2};
    // clang-format on
}

void RecordListTest::findNext()
{
    QFETCH(int, selected);
    QFETCH(QStringList, presses);
    QFETCH(QList<int>, selectedAfter);

    // Lines made beforehand, and lines made from their records as needed.
    for (const bool stored : {false, true}) {
        RecordList list;
        if (stored)
            list.setStoredLines(storedLines(*app, kFindLines));
        else
            list.setLines(kFindLines, false);
        if (selected >= 0)
            list.selectRow(selected);
        ListFinder finder;
        for (int i = 0; i < presses.size(); ++i) {
            finder.findNext(nullptr, &list, presses.at(i));
            QCOMPARE(list.selectedRow(), selectedAfter.at(i));
        }
    }
}

// Lines made from the records a list keeps read as lines made beforehand,
// and each stands for its own record, not for its row.
void RecordListTest::storedLinesShowTheirRecords()
{
    RecordList list;
    list.setStoredLines(storedLines(*app, kFindLines));
    QCOMPARE(list.count(), kFindLines.size());
    QCOMPARE(list.lines(), kFindLines);
    QCOMPARE(list.model()->index(2, 0).data().toString(), kFindLines.at(2));
    QCOMPARE(list.position(0), 1);
    QCOMPARE(list.position(1), 3); // the record after the one not listed
    QCOMPARE(list.position(kFindLines.size()), 0);
    list.selectRow(4);
    QCOMPARE(list.selectedText(), kFindLines.at(4));
    QCOMPARE(list.selectedPosition(), 6);
    list.setLines({QStringLiteral("altro")});
    QCOMPARE(list.lines(), QStringList{QStringLiteral("altro")});
    QCOMPARE(list.position(0), 0);
}

void RecordListTest::findInAnEmptyListShowsTheNoticeAndKeepsTheLastText()
{
    RecordList list;
    list.setLines(kFindLines, false);
    ListFinder finder;
    finder.findNext(nullptr, &list, QStringLiteral("fiat"));
    QCOMPARE(list.selectedRow(), 0);

    list.clearLines();
    app->ui.expectMessage(MessageKind::Notice, kEmptyNotice);
    finder.findNext(nullptr, &list, QStringLiteral("iveco"));
    QCOMPARE(list.selectedRow(), -1);

    // "fiat" is still the last text: the next press moves on from the selection.
    list.setLines(kFindLines, false);
    list.selectRow(2);
    finder.findNext(nullptr, &list, QStringLiteral("fiat"));
    QCOMPARE(list.selectedRow(), 4);

    finder.reset(); // the window is shown again: a new find
    finder.findNext(nullptr, &list, QStringLiteral("fiat"));
    QCOMPARE(list.selectedRow(), 0);
}

// A piece of work that outlasts the delay shows a panel over its window with
// how far it is; the window cannot be closed under it; the panel goes with it.
void RecordListTest::longWorkShowsItsProgressOverTheWindow()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    {
        ProgressNotice quick(&window);
        quick.update(0.5); // within the first half second: nothing shows
        QVERIFY(!quick.panel());
    }
    auto notice = std::make_unique<ProgressNotice>(&window, QStringLiteral("Lettura dell'archivio in corso..."),
                                                   std::chrono::milliseconds(0));
    notice->update(0.25);
    QFrame* panel = notice->panel();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->parentWidget(), &window);
    QVERIFY(window.rect().contains(panel->geometry()));
    auto* bar = panel->findChild<QProgressBar*>(QStringLiteral("barAvanzamento"));
    QVERIFY(bar);
    QCOMPARE(bar->value(), 25);
    QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("lblAvanzamento"))->text(),
             QStringLiteral("Lettura dell'archivio in corso..."));

    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    notice.reset();
    QVERIFY(window.findChildren<QFrame*>(QStringLiteral("panAvanzamento")).isEmpty());
    QVERIFY(window.close());
}

// A list that takes long paints its progress over its own window, so the
// window is put on the screen before its list is built, and built once for
// each showing.
void RecordListTest::listWindowBuildsItsListOnceOnTheScreen()
{
    OnScreenCheck window;
    window.show();
    QCOMPARE(window.builds, 1);
    QVERIFY(window.onScreen);
    window.show(); // already shown: nothing more
    QCOMPARE(window.builds, 1);
    window.hide();
    window.show();
    QCOMPARE(window.builds, 2);
}

#include "RecordListTest.moc"

ROTA_TEST(RecordListTest);
