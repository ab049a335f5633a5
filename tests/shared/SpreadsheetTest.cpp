#include "FileSizeLimit.h"

#include "TestMain.h"
#include "shared/core/Spreadsheet.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace spreadsheet;

namespace {

const QByteArray kCell = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";

Sheet oneColumn()
{
    return Sheet{QStringLiteral("Foglio"), {{QStringLiteral("Testo"), 120}}};
}

// The data rows of a document: what lies between the header row and the end.
QByteArray dataRows(const QByteArray& document)
{
    const qsizetype start = document.indexOf("</tr>") + 5;
    const qsizetype end = document.lastIndexOf("</table>");
    return document.mid(start, end - start);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A device that takes `room` bytes and then refuses every write.
class FullDevice final : public QIODevice {
public:
    explicit FullDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        if (length > room_)
            return -1;
        room_ -= length;
        return length;
    }

private:
    qint64 room_;
};

} // namespace

// The spreadsheet document: escaping, text format, code page, writing pieces
// and replacing the file only when it is whole.
class TestSpreadsheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dataCellIsTheFieldsExactText_data()
    {
        // clang-format off
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("markup and quotes") << QStringLiteral("<b>&\"x\"") << QByteArray("&lt;b&gt;&amp;&quot;x&quot;");
        QTest::newRow("an entity stays text") << QStringLiteral("&amp;") << QByteArray("&amp;amp;");
        QTest::newRow("formula") << QStringLiteral("=1+1") << QByteArray("=1+1");
        QTest::newRow("leading zero") << QStringLiteral("0612345678") << QByteArray("0612345678");
        QTest::newRow("accented letter") << QStringLiteral("città") << QByteArray("citt\xE0");
        QTest::newRow("euro sign") << QStringLiteral("10 €") << QByteArray("10 \x80");
        QTest::newRow("outside the code page") << QStringLiteral("Ω漢") << QByteArray("??");
        QTest::newRow("blanks around") << QStringLiteral("  Roma \t") << QByteArray("Roma");
        QTest::newRow("empty") << QString() << QByteArray();
        // clang-format on
    }
    void dataCellIsTheFieldsExactText()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, written);
        const QByteArray doc = document(oneColumn(), TextRows({{field}}));
        QCOMPARE(dataRows(doc), "<tr>" + kCell + written + "</td></tr>");
    }

    void documentIsOneLineWithoutByteOrderMark()
    {
        const QByteArray doc = document(oneColumn(), TextRows({{QStringLiteral("a\r\nb")}, {QStringLiteral("è")}}));
        QVERIFY(doc.startsWith("<html xmlns:o="));
        QVERIFY(doc.endsWith("</table></body></html>"));
        // The line break inside a field is the field's own; the document adds none.
        QCOMPARE(doc.count('\n'), 1);
        QCOMPARE(doc.count('\r'), 1);
        QVERIFY(doc.contains(kCell + "\xE8</td>"));
    }

    void headerCellsKeepTheirFormAndAreEscapedToo()
    {
        const Sheet sheet{QStringLiteral("A&B"), {{QStringLiteral("Targa"), 200}, {QStringLiteral("<x>"), 7}}};
        const QByteArray doc = document(sheet, TextRows({}));
        QVERIFY(doc.contains("<x:Name>A&amp;B</x:Name>"));
        QVERIFY(doc.contains("<table x:str><tr>"
                             "<td style=\"text-align: left; font-weight: bold;\" width=200>Targa</td>"
                             "<td style=\"text-align: left; font-weight: bold;\" width=7>&lt;x&gt;</td>"
                             "</tr></table>"));
    }

    void largeDocumentIsWrittenInPiecesAlike()
    {
        QList<QStringList> rows;
        for (int i = 0; i < 40000; ++i)
            rows.append({QStringLiteral("riga %1 <&>").arg(i)});
        const TextRows text(rows);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(write(buffer, oneColumn(), text));
        QVERIFY(buffer.data().size() > 2 * 1024 * 1024);
        QCOMPARE(buffer.data(), document(oneColumn(), text));
    }

    // The fraction of the rows written, told after each piece: rising to 1
    // when every piece is written, stopping short of it when a write fails.
    void writeTellsHowFarItIs_data()
    {
        // clang-format off
        QTest::addColumn<int>("thirds"); // of the document the device takes
        QTest::addColumn<bool>("written");
        QTest::newRow("whole document") << 3 << true;
        QTest::newRow("refused after two pieces") << 2 << false;
        // clang-format on
    }
    void writeTellsHowFarItIs()
    {
        QFETCH(int, thirds);
        QFETCH(bool, written);
        QList<QStringList> rows;
        for (int i = 0; i < 40000; ++i)
            rows.append({QStringLiteral("riga %1 <&>").arg(i)});
        const TextRows text(rows);
        const qint64 size = document(oneColumn(), text).size();
        FullDevice device(thirds * size / 3);
        QList<double> told;
        QCOMPARE(write(device, oneColumn(), text, [&](double f) { told << f; }), written);
        QVERIFY2(told.size() >= 2, qPrintable(QString::number(told.size())));
        for (qsizetype i = 1; i < told.size(); ++i)
            QVERIFY(told[i] > told[i - 1]);
        QVERIFY(told.first() > 0);
        if (written)
            QCOMPARE(told.last(), 1.0);
        else
            QVERIFY(told.last() < 1.0);
    }

    void refusedWriteIsReported()
    {
        FullDevice device(100);
        QVERIFY(!write(device, oneColumn(), TextRows({{QStringLiteral("x")}})));
    }

    void saveReplacesTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Viaggi.xls"));
        const TextRows first({{QStringLiteral("prima")}});
        const TextRows second({{QStringLiteral("seconda")}});
        QVERIFY(save(path, oneColumn(), first));
        QVERIFY(save(path, oneColumn(), second));
        QCOMPARE(readAll(path), document(oneColumn(), second));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Viaggi.xls")});
    }

    void failedSaveLeavesTheOldFileWhole_data()
    {
        // clang-format off
        QTest::addColumn<bool>("directoryInTheWay");
        QTest::newRow("disk full part way") << false;
        QTest::newRow("target cannot be replaced") << true;
        // clang-format on
    }
    void failedSaveLeavesTheOldFileWhole()
    {
        QFETCH(bool, directoryInTheWay);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Viaggi.xls"));
        QList<QStringList> rows;
        for (int i = 0; i < 2000; ++i)
            rows.append({QStringLiteral("riga %1").arg(i)});
        if (directoryInTheWay) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Viaggi.xls")));
            QVERIFY(!save(path, oneColumn(), TextRows(rows)));
            QVERIFY(QFileInfo(path).isDir());
        } else {
#ifdef ROTA_HAS_FILE_SIZE_LIMIT
            const QByteArray old = "il vecchio file";
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
            f.close();
            {
                FileSizeLimit limit(16 * 1024);
                QVERIFY(!save(path, oneColumn(), TextRows(rows)));
            }
            QCOMPARE(readAll(path), old);
#else
            QSKIP("no file size limit on this system");
#endif
        }
        // Nothing written beside it stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Viaggi.xls")});
    }
};

ROTA_TEST(TestSpreadsheet);

#include "SpreadsheetTest.moc"
