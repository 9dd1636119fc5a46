// sys.ini access, the two number conversions, the start-up reading of the settings, auto-start.

#include "common/store/Settings.h"
#include "lumio/store/Program.h"
#include "lumio/store/StartupRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace store;

// Checks the settings store against a fresh sys.ini in every test: section and key reads and
// writes, the two text-to-qint16 conversions, how the start-up settings are read and converted,
// and the site address defaults. initTestCase points XDG_CONFIG_HOME into the temporary folder
// once. init then picks a new file name and hands it to setSettingsPath, so IniRead and IniWrite
// work on that file. IniFile writes to a path it is given directly, which lets a test act as
// another program would. Q_DECLARE_METATYPE lets std::optional<qint16> be a data column, where an
// empty optional means the text is refused.
Q_DECLARE_METATYPE(std::optional<qint16>)

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the settings file for the running test; init replaces it before each test.
    QString m_ini;

    // Replaces the file's whole content with raw bytes, so a test can lay out encodings, line ends
    // and NUL bytes exactly. A failing QVERIFY here only returns from this helper; the test is
    // still marked failed.
    void writeFile(const QByteArray& bytes)
    {
        QFile f(m_ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toUtf8());
        // With test mode off, QStandardPaths follows the XDG_CONFIG_HOME set above instead of Qt's
        // own test locations.
        QStandardPaths::setTestModeEnabled(false);
    }
    void init()
    {
        // A random number in the name, e.g. "sys123456.ini", means each test starts with no file.
        // All of them lie in m_dir and go when it is removed.
        m_ini = m_dir.path() + QStringLiteral("/sys%1.ini").arg(QRandomGenerator::global()->generate());
        setSettingsPath(m_ini);
    }

    void straightConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint16>>("expected");
        QTest::newRow("blank before digit") << " 2" << std::optional<qint16>(2);
        QTest::newRow("letters") << "abc" << std::optional<qint16>();
        QTest::newRow("empty") << "" << std::optional<qint16>();
        QTest::newRow("1.6 rounds up") << "1.6" << std::optional<qint16>(2);
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Other fractions go to the
        // nearest value, so 1.6 gives 2.
        QTest::newRow("2.5 to even") << "2.5" << std::optional<qint16>(2);
        QTest::newRow("3.5 to even") << "3.5" << std::optional<qint16>(4);
        QTest::newRow("negative") << "-1" << std::optional<qint16>(-1);
        QTest::newRow("trailing letters") << "2x" << std::optional<qint16>();
        // 40000 is beyond qint16's 32767, so the text is refused rather than clipped.
        QTest::newRow("too large") << "40000" << std::optional<qint16>();
    }
    void straightConversion()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint16>, expected);
        QCOMPARE(toInt16Setting(text), expected);
    }

    void leadingNumberConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // This conversion never refuses. It reads the longest numeric start and skips blanks even
        // inside it, so " 1 2" gives 12 and "1abc" gives 1. It honours an exponent ("1e1" is 10),
        // and letters or empty text give 0.
        QTest::newRow("1.6") << "1.6" << 2;
        QTest::newRow("2.5 to even") << "2.5" << 2;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("number then text") << "1abc" << 1;
        QTest::newRow("blank inside") << " 1 2" << 12;
        QTest::newRow("sign") << "-0.4" << 0;
        QTest::newRow("exponent") << "1e1" << 10;
    }
    void leadingNumberConversion()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // Cast to int so QCOMPARE compares it against the int column.
        QCOMPARE(int(leadingNumberToInt16(text)), expected);
    }

    void readWriteRoundTrip()
    {
        // The file has a comment line, mixed-case names, a blank after a value and a non-ASCII
        // value. The reads below show that names match without regard to case and that "2 " comes
        // back trimmed.
        writeFile("; installed defaults\n[Set]\nTkwz = 2 \nName=老值\n\n[UPDATE]\nVER=2.0160\n");
        QCOMPARE(IniRead("set", "TKWZ"), QStringLiteral("2"));
        QCOMPARE(IniRead("SET", "name"), QStringLiteral("老值"));
        // A missing key and a missing section both read as a null QString.
        QCOMPARE(IniRead("set", "missing"), QString());
        QCOMPARE(IniRead("nosection", "TKWZ"), QString());

        // Written as "tkwz", this replaces the existing "Tkwz" instead of adding a second key, as
        // the next read of "TKWZ" shows.
        IniWrite("set", "tkwz", "1");
        IniWrite("set", "GXRQ", "2009-5-19");
        QCOMPARE(IniRead("set", "TKWZ"), QStringLiteral("1"));
        QCOMPARE(IniRead("set", "GXRQ"), QStringLiteral("2009-5-19"));
        QCOMPARE(IniRead("UPDATE", "VER"), QStringLiteral("2.0160"));

        // A value written by another program between two reads is seen by the next read.
        IniFile(m_ini).write("set", "JMXZ", "1");
        QCOMPARE(IniRead("set", "JMXZ"), QStringLiteral("1"));

        // The comment and the other section survive, and no temporary file is left behind.
        QFile f(m_ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("; installed defaults"));
        // The pattern matches the file and anything whose name starts with it, so a count of 1
        // means no side file remains.
        QCOMPARE(QDir(m_dir.path()).entryList({QFileInfo(m_ini).fileName() + "*"}, QDir::Files).size(), 1);
    }

    void longValueIsCut()
    {
        IniWrite("set", "QQGDNR", QString(3000, QLatin1Char('a')));
        // 3000 characters go in, and the value comes back cut to MaxIniValueLength characters.
        QCOMPARE(IniRead("set", "QQGDNR").size(), MaxIniValueLength);
    }

    void gbkFileFromOlderInstallation()
    {
        // "[set]\nQQGL=群聊天,讨论组\n" as an older installation wrote it, in GBK.
        writeFile(QByteArray("[set]\r\nQQGL=") + QByteArray::fromHex("c8bac1c4ccec2cccd6c2dbd7e9") + "\r\n");
        // The bytes are not UTF-8, yet the read must give the expected text. The read after an
        // unrelated write shows that the rewrite keeps this value intact.
        QCOMPARE(IniRead("set", "QQGL"), QStringLiteral("群聊天,讨论组"));
        IniWrite("set", "TKWZ", "1");
        QCOMPARE(IniRead("set", "QQGL"), QStringLiteral("群聊天,讨论组"));
    }

    // A file that exists but cannot be read whole is never written over: rewriting it would keep
    // only what was read. The write is refused and says so in the log.
    void unreadableFileIsNotWrittenOver_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: a folder stands where the file should be
        QTest::newRow("zeros before the settings") << QByteArray(512, '\0') + "[set]\nTKWZ=2\nQQGL=群聊\n";
        QTest::newRow("zeros between sections")
            << QByteArray("[set]\nTKWZ=2\n") + QByteArray(64, '\0') + "[site]\nSiteBase=http://example.org/\n";
        QTest::newRow("a folder in its place") << QByteArray();
    }
    void unreadableFileIsNotWrittenOver()
    {
        QFETCH(QByteArray, bytes);
        // An empty row means a folder with a child stands at the file's path, so the path exists
        // but is not a file.
        if (bytes.isEmpty())
            QVERIFY(QDir().mkpath(m_ini + "/kept"));
        else
            writeFile(bytes);

        // QTest fails the test if a warning naming the key is not printed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not writing .*XTQD"));
        QVERIFY(!IniFile(m_ini).write("set", "XTQD", "1"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not writing .*TKWZ"));
        // chooseDisplayMode writes TKWZ through the same store, so the refusal also covers the
        // program's own settings code.
        lumio::chooseDisplayMode(1);

        if (bytes.isEmpty()) {
            QVERIFY(QFileInfo::exists(m_ini + "/kept"));
        } else {
            QFile f(m_ini);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Byte-for-byte equality shows that not even part of the file was rewritten.
            QCOMPARE(f.readAll(), bytes);
        }
        // Nothing was left beside it either.
        const auto entries = QDir::AllEntries | QDir::NoDotAndDotDot;
        // AllEntries counts folders too, so the folder row is checked as well.
        QCOMPARE(QDir(m_dir.path()).entryList({QFileInfo(m_ini).fileName() + "*"}, entries).size(), 1);
    }

    void missingFileMeansDefaults()
    {
        // init's new path has no file yet, so every field takes its default.
        const lumio::AppSettings s = lumio::loadAppSettings();
        QCOMPARE(s.TKWZ, qint16(0));
        QCOMPARE(s.TCTS, qint16(0));
        QCOMPARE(s.GXRQ, QString());
        QCOMPARE(s.ExcludedTitles, lumio::BuiltInExcludedTitles);
        // The built-in list is comma-separated; any change to it must keep this count in step.
        QCOMPARE(lumio::BuiltInExcludedTitles.split(QLatin1Char(',')).size(), 47);
    }

    void startupReadsAndConverts()
    {
        // XTGX "abc" gives 0 rather than no value, TCXX "2.5" goes to the even 2, and " 2" is read
        // despite its leading blank.
        writeFile("[set]\nTKWZ= 2\nXTGX=abc\nTCTS=1.6\nTCXX=2.5\nJMXZ=1.6\nGXRQ=2009-5-19\n");
        const lumio::AppSettings s = lumio::loadAppSettings();
        QCOMPARE(s.TKWZ, qint16(2));
        QCOMPARE(s.XTGX, qint16(0));
        QCOMPARE(s.TCTS, qint16(2));
        QCOMPARE(s.TCXX, qint16(2));
        QCOMPARE(s.JMXZ, qint16(2));
        QCOMPARE(s.GXRQ, QStringLiteral("2009-5-19"));
    }

    void excludedTitlesTakeQQGLAtNextStart()
    {
        const lumio::AppSettings running = lumio::loadAppSettings();
        IniWrite("set", "QQGL", "群公告,讨论组");
        // The loaded settings are a snapshot, and a later write does not reach them.
        QCOMPARE(running.ExcludedTitles, lumio::BuiltInExcludedTitles);
        const lumio::AppSettings next = lumio::loadAppSettings();
        // QQGL is appended to the built-in list after a comma.
        QCOMPARE(next.ExcludedTitles, lumio::BuiltInExcludedTitles + ",群公告,讨论组");
    }

    void siteAddressesHaveDefaults()
    {
        // With no site section, SiteBase gives the default.
        QCOMPARE(SiteBase(), site::DefaultSiteBase);
        QCOMPARE(accessCode().size(), 12);
        IniWrite("site", "SiteBase", "http://127.0.0.1:9/x");
        QCOMPARE(SiteBase(), QStringLiteral("http://127.0.0.1:9/x/"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
