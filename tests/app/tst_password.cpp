/*
 * Tests the access password from end to end: the hex scrambling in Crypt, password::check and
 * password::change against an INI-style store, the ini helpers, and the access window when the
 * archive server cannot be reached. init gives each test function and each data row a fresh
 * TestApp, and cleanup tears it down, so no store carries over between rows. Stores are written
 * through the app and read back through storage::files, so the same checks hold whether the store
 * is kept in the program folder or on the server. writeStore encodes a plain password with
 * password::storedValue, so every check result also tests that encoding against check's decoding.
 */
#include "TestApp.h"
#include "app/Password.h"
#include "app/core/Crypt.h"
#include "app/core/PasswordStore.h"
#include "shared/FocusFrame.h"
#include "shared/core/IniFile.h"
#include "storage/ArchiveServer.h"
#include "storage/StoredFiles.h"

#include "FileSizeLimit.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using password::ChangeResult;
using password::CheckResult;

class TestPassword : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;
    // Every check and change call takes this path; the store is the file named unins000.dll inside
    // the app's folder.
    QString store() const { return app->path(QStringLiteral("unins000.dll")); }
    // Builds a one-section store with CRLF line ends that holds the encoded plain password under
    // [Accesso] Valore; each test that needs a known password starts from this.
    void writeStore(const QString& plain)
    {
        app->writeStored(QStringLiteral("unins000.dll"),
                         "[Accesso]\r\nValore=" + password::storedValue(plain).toLatin1() + "\r\n");
    }
    // The store as it is kept: in the program folder, or on the server.
    static QByteArray storedText()
    {
        QByteArray bytes;
        // Reads by name through storage::files, not by path, so byte-for-byte comparisons still
        // work when the store lives on the server.
        storage::files::read(QStringLiteral("unins000.dll"), bytes);
        return bytes;
    }

private Q_SLOTS:
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    // Builds the 256 code units 0..255 and scrambles them in four 64-character slices starting at
    // 0, 64, 128 and 192. Each character must become exactly two upper-case hex digits, so 64
    // characters give 128 digits, and unscrambling must return the slice whether the digits are
    // upper or lower case. An empty string scrambles to an empty string.
    void scrambleRoundTripsEveryCharacterBelow256()
    {
        QString all;
        for (int c = 0; c < 256; ++c)
            all.append(QChar(char16_t(c)));
        for (int start = 0; start < 256; start += 64) {
            const QString part = all.mid(start, 64);
            const QString hex = Crypt::ScrambleToHex(part);
            QCOMPARE(hex.size(), part.size() * 2);
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(hex).hasMatch());
            QCOMPARE(Crypt::UnscrambleFromHex(hex).value(), part);
            QCOMPARE(Crypt::UnscrambleFromHex(hex.toLower()).value(), part);
        }
        QCOMPARE(Crypt::ScrambleToHex(QString()), QString());
    }

    // "ABC" scrambles to six digits: a seventh trailing digit is dropped rather than refused, but
    // a non-hex pair such as "0G", or "Z1" after two good digits, empties the whole optional.
    void unscrambleIgnoresAnOddLastDigitAndRefusesNonHex()
    {
        const QString hex = Crypt::ScrambleToHex(QStringLiteral("ABC"));
        QCOMPARE(Crypt::UnscrambleFromHex(hex + QLatin1Char('7')).value(), QStringLiteral("ABC"));
        QVERIFY(!Crypt::UnscrambleFromHex(QStringLiteral("0G")).has_value());
        QVERIFY(!Crypt::UnscrambleFromHex(hex.left(2) + QStringLiteral("Z1")).has_value());
    }

    // Loads the store that ships in the source tree's install folder and checks that the initial
    // password opens it, so a change to the scrambling or to the store layout that breaks
    // installed stores fails here.
    void shippedStoreHoldsTheInitialPassword()
    {
        QFile shipped(QStringLiteral(ROTAMONDO_SOURCE_DIR "/install/unins000.dll"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        app->writeStored(QStringLiteral("unins000.dll"), shipped.readAll());
        QCOMPARE(password::check(store(), QStringLiteral("primoingressox")), CheckResult::Granted);
    }

    void checkTypedPasswords_data()
    {
        // clang-format off
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        // Matching ignores ASCII case and surrounding blanks; "à" does not match a stored "À", so
        // only the typed form that keeps À as stored is granted, and the euro sign, which is
        // outside Latin-1, must survive the store.
        QTest::newRow("lower case matches") << "SEGRETO" << "segreto" << int(CheckResult::Granted);
        QTest::newRow("mixed case") << "SEGRETO" << "SeGreTo" << int(CheckResult::Granted);
        QTest::newRow("surrounding blanks") << "SEGRETO" << "  segreto\t" << int(CheckResult::Granted);
        QTest::newRow("accents must match exactly") << QStringLiteral("CITTÀ") << QStringLiteral("città")
                                                    << int(CheckResult::Wrong);
        QTest::newRow("accent typed as stored") << QStringLiteral("CITTÀ") << QStringLiteral("cittÀ")
                                                << int(CheckResult::Granted);
        QTest::newRow("euro sign survives the store") << QStringLiteral("COSTO€") << QStringLiteral("costo€")
                                                      << int(CheckResult::Granted);
        QTest::newRow("wrong") << "SEGRETO" << "segreta" << int(CheckResult::Wrong);
        // clang-format on
    }
    void checkTypedPasswords()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, result);
        writeStore(stored);
        // The expected result is kept as int in the table, so the enum is cast to int before
        // comparing.
        QCOMPARE(int(password::check(store(), typed)), result);
    }

    // A store that is missing (the program copied without its folder) or
    // cannot be read gives the reading error, which advises reinstalling,
    // never a "wrong" password; changing it fails without making a store.
    void storeFaultsAreReadingErrors_data()
    {
        // clang-format off
        QTest::addColumn<QString>("fault");
        QTest::newRow("no store") << "missing";
        // A folder in place of the store is only tried when no test server is given; the fault is
        // made with mkpath on the store's path in the program folder.
        if (!testserver::given())
            QTest::newRow("store is a folder") << "folder";
        QTest::newRow("value not hexadecimal") << "not hex";
        // clang-format on
    }
    void storeFaultsAreReadingErrors()
    {
        QFETCH(QString, fault);
        // For "missing" nothing is written, so the fresh app has no store at all.
        if (fault == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(store()));
        else if (fault == QLatin1String("not hex"))
            app->writeStored(QStringLiteral("unins000.dll"), "[Accesso]\r\nValore=E8Q1\r\n");
        QCOMPARE(password::check(store(), QStringLiteral("primoingressox")), CheckResult::ReadError);
        QCOMPARE(password::change(store(), QStringLiteral("primoingressox"), QStringLiteral("y"), QStringLiteral("y")),
                 ChangeResult::Error);
        // A failed change must not create a store: afterwards a store exists only if the fault
        // itself put something there.
        QCOMPARE(storage::files::exists(QStringLiteral("unins000.dll")), fault != QLatin1String("missing"));
    }

    void blankIsNeverAPassword_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("storeText");
        // Four stores that hold no usable password: no section, no key, an empty value, and a
        // value that decodes to blanks.
        QTest::newRow("no section") << QByteArray("[Altro]\r\nK=1\r\n");
        QTest::newRow("no value") << QByteArray("[Accesso]\r\n");
        QTest::newRow("empty value") << QByteArray("[Accesso]\r\nValore=\r\n");
        QTest::newRow("value of blanks") << ("[Accesso]\r\nValore=" + password::storedValue(QStringLiteral("   ")).toLatin1()
                                             + "\r\n");
        // clang-format on
    }
    void blankIsNeverAPassword()
    {
        QFETCH(QByteArray, storeText);
        app->writeStored(QStringLiteral("unins000.dll"), storeText);
        // Tries each blank typed form (empty, spaces, tab) against each store, both as a password
        // and as the old password of a change.
        for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t")}) {
            QVERIFY(password::check(store(), blank) != CheckResult::Granted);
            // Nor does a blank old password open the way to a new one.
            QCOMPARE(password::change(store(), blank, QStringLiteral("mia"), QStringLiteral("mia")),
                     ChangeResult::WrongOld);
            // The refused change must not have left "mia" behind as a password.
            QVERIFY(password::check(store(), QStringLiteral("mia")) != CheckResult::Granted);
        }
        // And a known password is never changed into a blank one.
        writeStore(QStringLiteral("VECCHIA"));
        // "  " and " " both trim to nothing, so the pair counts as confirmed and the refusal is
        // Blank; the old password must still open the store afterwards.
        QCOMPARE(password::change(store(), QStringLiteral("vecchia"), QStringLiteral("  "), QStringLiteral(" ")),
                 ChangeResult::Blank);
        QCOMPARE(password::check(store(), QStringLiteral("vecchia")), CheckResult::Granted);
    }

    // The section and the key are written as [ACCESSO] and valore= and must still be found. The
    // rewrite must keep the leading comment, the other section with its own Valore key, and Extra,
    // and exactly two "alore=" lines must remain, so the value was replaced in place rather than a
    // second key added.
    void changeKeepsOtherSectionsAndIsCaseInsensitiveForNames()
    {
        app->writeStored(QStringLiteral("unins000.dll"),
                         "; note\r\n[Altro]\r\nValore=1\r\n[ACCESSO]\r\nvalore="
                             + password::storedValue(QStringLiteral("VECCHIA")).toLatin1() + "\r\nExtra=2\r\n");
        QCOMPARE(
            password::change(store(), QStringLiteral(" vecchia "), QStringLiteral("Nuova"), QStringLiteral("Nuova")),
            ChangeResult::Done);
        QCOMPARE(password::check(store(), QStringLiteral("NUOVA")), CheckResult::Granted);
        QCOMPARE(password::check(store(), QStringLiteral("vecchia")), CheckResult::Wrong);
        const QByteArray text = storedText();
        // The prefix up to [ACCESSO] must match byte for byte, CRLF included, so lines before the
        // changed key are left untouched.
        QVERIFY(text.startsWith("; note\r\n[Altro]\r\nValore=1\r\n[ACCESSO]\r\n"));
        QVERIFY(text.contains("Extra=2"));
        QCOMPARE(text.count("alore="), 2);
    }

    void changeRefusals_data()
    {
        // clang-format off
        QTest::addColumn<QString>("oldPw");
        QTest::addColumn<QString>("newPw");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("result");
        QTest::newRow("wrong old") << "altra" << "nuova" << "nuova" << int(ChangeResult::WrongOld);
        // The confirmation is compared after trimming but with case kept; 255 characters is the
        // longest new password accepted, and a character outside the store's code page is refused.
        QTest::newRow("confirmation differs in case") << "vecchia" << "Nuova" << "nuova" << int(ChangeResult::NotConfirmed);
        QTest::newRow("confirmation with blanks is fine") << "vecchia" << " nuova" << "nuova  " << int(ChangeResult::Done);
        QTest::newRow("256 characters refused") << "vecchia" << QString(256, QLatin1Char('a')) << QString(256, QLatin1Char('a'))
                                                << int(ChangeResult::TooLong);
        QTest::newRow("255 characters accepted") << "vecchia" << QString(255, QLatin1Char('a')) << QString(255, QLatin1Char('a'))
                                                 << int(ChangeResult::Done);
        QTest::newRow("character outside the code page") << "vecchia" << QStringLiteral("ア") << QStringLiteral("ア")
                                                         << int(ChangeResult::UnsupportedCharacter);
        // clang-format on
    }
    void changeRefusals()
    {
        QFETCH(QString, oldPw);
        QFETCH(QString, newPw);
        QFETCH(QString, confirmation);
        QFETCH(int, result);
        writeStore(QStringLiteral("VECCHIA"));
        QCOMPARE(int(password::change(store(), oldPw, newPw, confirmation)), result);
        // A refused change must leave the old password working; a done change must make the new
        // one work.
        const bool changed = result == int(ChangeResult::Done);
        QCOMPARE(password::check(store(), QStringLiteral("vecchia")) == CheckResult::Granted, !changed);
        if (changed)
            QCOMPARE(password::check(store(), newPw), CheckResult::Granted);
    }

    void failedWriteKeepsTheOldPassword()
    {
#ifdef ROTA_HAS_FILE_SIZE_LIMIT
        // A file-size limit applies only to files in the folder, so the test is skipped when the
        // app keeps its files on the server.
        if (app->onServer())
            QSKIP("a file-size limit cuts only the files of the folder");
        writeStore(QStringLiteral("VECCHIA"));
        const QByteArray before = storedText();
        ChangeResult result;
        {
            // The limit lasts only until the closing brace, so the checks below read and write
            // without it; the change must report Error and leave the stored bytes exactly as
            // before.
            FileSizeLimit limit(8); // the new store cannot be written whole
            result = password::change(store(), QStringLiteral("vecchia"), QStringLiteral("nuova"),
                                      QStringLiteral("nuova"));
        }
        QCOMPARE(result, ChangeResult::Error);
        QCOMPARE(storedText(), before);
        QCOMPARE(password::check(store(), QStringLiteral("vecchia")), CheckResult::Granted);
#else
        QSKIP("needs a file-size limit");
#endif
    }

    void iniCreatesFileSectionAndKey()
    {
        const QString path = app->path(QStringLiteral("nuovo.ini"));
        // writeValue creates the missing file, section and key. Section and key names are read
        // without regard to case, a new section follows after a blank line, and rewriting a key
        // replaces its value in place.
        QVERIFY(ini::writeValue(path, QStringLiteral("Accesso"), QStringLiteral("Valore"), QStringLiteral("AB")));
        QCOMPARE(ini::readValue(path, QStringLiteral("accesso"), QStringLiteral("VALORE")).value, QStringLiteral("AB"));
        QVERIFY(ini::writeValue(path, QStringLiteral("Altro"), QStringLiteral("K"), QStringLiteral("1")));
        QVERIFY(ini::writeValue(path, QStringLiteral("Accesso"), QStringLiteral("Valore"), QStringLiteral("CD")));
        QCOMPARE(app->readFile(QStringLiteral("nuovo.ini")),
                 QByteArray("[Accesso]\r\nValore=CD\r\n\r\n[Altro]\r\nK=1\r\n"));
        // Reading a file that does not exist reports Missing rather than giving an empty value.
        QCOMPARE(
            ini::readValue(app->path(QStringLiteral("manca.ini")), QStringLiteral("A"), QStringLiteral("B")).status,
            ini::ReadStatus::Missing);
    }

    // Archives on a server that does not answer: the access window says so
    // with the server's reason, and offers only to try again or to quit; the
    // password comes back once the archives can be reached.
    void unreachableServerIsToldUntilItAnswers()
    {
        // The previous server is restored right after the last click, ahead of the final checks.
        const auto previous = storage::archiveServer();
        // No server listens in the program folder.
        storage::setArchiveServer(QStringLiteral("host=") + app->folder() + QStringLiteral(" dbname=rotamondo"));
        TfrmPassword window;
        // The reason label is shown, starts with the fixed warning and names the folder; only
        // retry and quit are visible, while the password field, OK and the change-password button
        // are hidden.
        const auto onlyRetryAndQuit = [&]() {
            QVERIFY(!window.lblServer->isHidden());
            QVERIFY(window.lblServer->text().startsWith(
                QStringLiteral("Attenzione: non è possibile accedere agli archivi sul server.")));
            QVERIFY2(window.lblServer->text().contains(app->folder()), qPrintable(window.lblServer->text()));
            QVERIFY(!window.cmdRiprova->isHidden() && !window.cmdEsci->isHidden());
            QVERIFY(window.effPassword->isHidden() && window.cmdOK->isHidden() && window.btnCambiaPassword->isHidden());
        };
        // checkServer returns false while the server cannot be reached.
        QVERIFY(!window.checkServer());
        onlyRetryAndQuit();
        // Retrying against the same unreachable server must leave the window exactly as it was.
        window.cmdRiprova->click();
        onlyRetryAndQuit();
        // With no server set, the next retry succeeds, so the reason and retry are hidden and the
        // password field and OK come back.
        storage::setArchiveServer(std::nullopt);
        window.cmdRiprova->click();
        storage::setArchiveServer(previous);
        QVERIFY(window.lblServer->isHidden() && window.cmdRiprova->isHidden());
        QVERIFY(!window.effPassword->isHidden() && !window.cmdOK->isHidden());
        // Nothing was written in the program folder meanwhile.
        QCOMPARE(QDir(app->folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

ROTA_TEST(TestPassword);
#include "tst_password.moc"
