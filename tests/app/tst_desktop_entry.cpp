/*
 * Runs the desktop-entry install script in a child bash process whose XDG_DATA_HOME points into a
 * temporary folder, then reads back the .desktop file the script writes there. The test checks the
 * entry's Type, Icon and Exec values. Exec is unescaped by execProgram, which reverses both
 * escaping layers, so that a folder name full of shell characters still maps back to the exact
 * program path. When desktop-file-validate is on the PATH, it must exit 0 and print nothing. A
 * second run with --remove must delete the entry and the icon, and a folder without the program
 * must make the script exit with 1.
 */
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The application menu entry that run.sh installs for the portable folder.
class TestDesktopEntry : public QObject {
    Q_OBJECT

    static QString script() { return QStringLiteral(ROTAMONDO_SOURCE_DIR "/scripts/install-desktop-entry.sh"); }

    // Runs the script with the user's data folder in `data`; returns its exit code.
    static int runScript(const QString& data, const QStringList& arguments)
    {
        // If the 60-second wait runs out, the function returns -1, which matches neither expected
        // code (0 or 1), so a hung script fails the comparison.
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only XDG_DATA_HOME is overridden; everything else comes from the current environment,
        // and the script's applications and icons folders land under the temporary folder.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral("bash"), QStringList{script()} + arguments);
        if (!p.waitForFinished(60000))
            return -1;
        return p.exitCode();
    }

    // The value of `key` in the [Desktop Entry] group.
    static QString value(const QString& entry, const QString& key)
    {
        // The whole text is scanned line by line, and the first line that begins with key plus '='
        // wins. So "Icon" cannot match an "IconX=" line. When no line matches, the result is an
        // empty string.
        for (const QString& line : entry.split(QLatin1Char('\n'))) {
            if (line.startsWith(key + QLatin1Char('=')))
                return line.mid(key.size() + 1);
        }
        return {};
    }

    // Exec's program path: the quoted argument with its escapes undone (string
    // value escapes first, then the quoting's).
    static QString execProgram(QString exec)
    {
        // The string-value layer is undone first, turning each doubled backslash into one. For
        // example, a stored \\$HOME becomes \$HOME here, and the loop below then turns it into
        // $HOME.
        exec.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        // Only a value wrapped in double quotes is read. Anything else gives an empty string,
        // which can never equal the program path.
        if (!exec.startsWith(QLatin1Char('"')) || !exec.endsWith(QLatin1Char('"')))
            return {};
        exec = exec.mid(1, exec.size() - 2);
        QString out;
        // A backslash is dropped and the character after it is copied as it is. A lone backslash
        // at the very end is kept, because no character follows it.
        for (qsizetype i = 0; i < exec.size(); ++i) {
            if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size())
                ++i;
            out += exec[i];
        }
        // Percent signs are stored doubled, so '100%%' comes back as '100%'.
        return out.replace(QLatin1String("%%"), QLatin1String("%"));
    }

private Q_SLOTS:
    void entryValidatesAndStartsTheInstalledCopy_data()
    {
        // clang-format off
        QTest::addColumn<QString>("folderName");
        QTest::newRow("plain") << "Rotamondo";
        // This folder name holds a variable, double quotes, a percent sign and backticks, and each
        // needs its own escape in Exec.
        QTest::newRow("spaces and shell characters") << "Parco auto $HOME \"100%\" `x`";
        // clang-format on
    }
    void entryValidatesAndStartsTheInstalledCopy()
    {
        QFETCH(QString, folderName);
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("share"));
        const QString folder = home.filePath(folderName);
        QVERIFY(QDir().mkpath(folder));
        const QString program = QDir(folder).filePath(QStringLiteral("rotamondo"));
        QFile exe(program);
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.write("#!/bin/sh\n");
        exe.close();
        // The program is a stub script that only its owner may read, write and run. The last test
        // shows that a folder lacking it is refused.
        exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(runScript(data, {folder}), 0);
        const QString entryPath = data + QStringLiteral("/applications/rotamondo.desktop");
        const QString iconPath = data + QStringLiteral("/icons/hicolor/scalable/apps/rotamondo.svg");
        QVERIFY(QFile::exists(iconPath));
        QFile entryFile(entryPath);
        QVERIFY(entryFile.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(entryFile.readAll());
        QVERIFY(entry.startsWith(QLatin1String("[Desktop Entry]\n")));
        QCOMPARE(value(entry, QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(value(entry, QStringLiteral("Icon")), QStringLiteral("rotamondo"));
        // The unescaped Exec must name exactly the stub in this folder.
        QCOMPARE(execProgram(value(entry, QStringLiteral("Exec"))), program);

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // When the tool is missing, the test skips only the validation; the checks above have
        // already run.
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (package desktop-file-utils, scripts/setup.sh)");
        QProcess validate;
        validate.start(validator, {entryPath});
        QVERIFY(validate.waitForFinished(30000));
        const QString complaints
            = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
        // The test passes only when the exit code is 0 and nothing is printed, so a warning
        // printed alongside exit code 0 still fails. The printed text becomes the failure message.
        QVERIFY2(validate.exitCode() == 0 && complaints.trimmed().isEmpty(), qPrintable(complaints));

        // Removing takes the entry and the icon away.
        QCOMPARE(runScript(data, {QStringLiteral("--remove")}), 0);
        QVERIFY(!QFile::exists(entryPath));
        QVERIFY(!QFile::exists(iconPath));
    }

    void aFolderWithoutTheProgramIsRefused()
    {
        QTemporaryDir home;
        // The temporary folder itself is passed, with no program in it.
        QCOMPARE(runScript(home.filePath(QStringLiteral("share")), {home.path()}), 1);
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("share/applications/rotamondo.desktop"))));
    }
};

ROTA_TEST_GUILESS(TestDesktopEntry);
#include "tst_desktop_entry.moc"
