/*
 * Tests look::sheet, which swaps each "@name" in a style sheet for that palette entry's colour or
 * gradient. It also tests look::palette. One test scans the program's sources so that no window
 * names a colour the palette lacks. The tests run without an application object.
 */
#include "platform/Look.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// The palette that every window's style sheet names its colours from.
class LookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Names are swapped anywhere, even back to back or at the end. Gradient names become a
    // qlineargradient. Unknown names and a bare "@" are left as they are, and a name is not
    // matched as the prefix of a longer one.
    void sheetSpellsOutThePalette_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("colour") << "#a { color: @title; }" << "#a { color: #1f4e9c; }";
        QTest::newRow("two, no space") << "@frame@focus" << "#b0c4de#ffff00";
        QTest::newRow("at the end") << "border: 1px solid @fieldBorder" << "border: 1px solid #87ceeb";
        QTest::newRow("gradient") << "background: @page;"
                                  << "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dbe6f3);";
        QTest::newRow("horizontal gradient") << "@banner"
                                             << "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3a7bdc, stop:1 #1a4285)";
        QTest::newRow("unknown name stays") << "color: @nothing;" << "color: @nothing;";
        QTest::newRow("bare at stays") << "a @ b @" << "a @ b @";
        QTest::newRow("a longer name is not a shorter one") << "@frameless" << "@frameless";
        QTest::newRow("no names") << "#lblTitolo { font-weight: bold; }" << "#lblTitolo { font-weight: bold; }";
        // clang-format on
    }
    void sheetSpellsOutThePalette()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, expected);
        QCOMPARE(look::sheet(sheet), expected);
    }

    void paletteNamesAreUniqueAndOpaque()
    {
        int count = 0;
        // palette() returns the first swatch and gives the number of swatches through count.
        const look::Swatch* swatches = look::palette(&count);
        QSet<QString> names;
        for (int i = 0; i < count; ++i) {
            const QString name = QString::fromLatin1(swatches[i].name);
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            // Every swatch must be fully opaque.
            QCOMPARE(qAlpha(swatches[i].rgb), 255);
        }
    }

    // A misspelt name in a style sheet would silently leave a window without
    // its colour: every "@name" in the program's sources must be in the palette.
    void everyNameInTheSourcesIsInThePalette()
    {
        // Not the "@" of a mail address, which follows a name.
        const QRegularExpression token(QStringLiteral("(?<![A-Za-z0-9._+-])@([A-Za-z][A-Za-z0-9]*)"));
        // ROTAMONDO_SOURCE_DIR is pasted in front of "/src", and every .cpp and .h below it is
        // read.
        QDirIterator it(QStringLiteral(ROTAMONDO_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        int seen = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            // Look's own files are skipped: they hold the definitions, not uses of the names.
            if (path.contains(QLatin1String("/platform/Look.")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& m : token.globalMatch(text)) {
                ++seen;
                // A name is known when sheet() changes the token. Output equal to the input means
                // the palette lacks it.
                const QString spelt = look::sheet(m.captured(0));
                QVERIFY2(spelt != m.captured(0),
                         qPrintable(QStringLiteral("%1: %2 is not in the palette").arg(path, m.captured(0))));
            }
        }
        // More than 20 tokens must be seen, so a scan that found no sources cannot pass.
        QVERIFY(seen > 20);
    }
};

ROTA_TEST_APPLESS(LookTest);
#include "LookTest.moc"
