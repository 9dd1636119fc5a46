// The capture component's rules: the percent-encoder, the speed meter, the location record and
// the names taken from an address.

#include "snaplet/CaptureRules.h"
#include "snaplet/Snaplet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Tests the rules of the snaplet capture component in isolation: the UTF8EncodeURI
// percent-encoder, the clsCount speed meter driven by a fake clock, and the library location read
// from a record. It also covers the file name and description taken from an address, and the
// refusal of non-web addresses and redirects. Two tests run python3 as a child process. One
// compares the encoder with urllib.parse.quote; the other loads the built library through ctypes
// in a session with no display. initTestCase points XDG_CONFIG_HOME into m_home, where tests write
// the location record as config/Lumio/Lumio.conf. That file stays there for the rest of the run.
class TestSnapletRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void imgUrlRefusals();
    void imgUrlWithoutDisplay();
    void encodes_data();
    void encodes();
    void agreesWithPython();
    void encodesThroughThePublicClass();
    void totals_data();
    void totals();
    void speedReadings();
    void locationRecord_data();
    void locationRecord();
    void namesFromTheAddress_data();
    void namesFromTheAddress();
    void refusesAddressesThatAreNotWeb_data();
    void refusesAddressesThatAreNotWeb();
    void redirects_data();
    void redirects();

private:
    // Holds the configuration folder and the empty library file for the whole run, and is removed
    // with the test object.
    QTemporaryDir m_home;
};

void TestSnapletRules::initTestCase()
{
    // The location record is read from here; nothing is recorded yet.
    QVERIFY(m_home.isValid());
    // Set before any test runs, so the first ImgURL call finds no record.
    qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
}

void TestSnapletRules::imgUrlRefusals()
{
    snaplet::clsLumiGetImg capture;
    // Without a record: an error to the caller before anything else.
    try {
        capture.ImgURL("http://127.0.0.1:9/a.gif");
        QFAIL("ImgURL went on without a library");
    } catch (const snaplet::Error& e) {
        // e.what() is printed if the message lacks the expected text.
        QVERIFY2(QString::fromUtf8(e.what()).contains("位置记录"), e.what());
    }
    // With one, an application object that shows no windows is refused too.
    QFile library(m_home.filePath("dat.db"));
    QVERIFY(library.open(QIODevice::WriteOnly));
    // In IniFormat the key with a slash is stored as a group and a key. sync() puts it on disk
    // before ImgURL reads it.
    QSettings record(m_home.filePath("config/Lumio/Lumio.conf"), QSettings::IniFormat);
    record.setValue("路径/MDB", library.fileName());
    record.sync();
    try {
        // The record now names an existing file, so the refusal left is the missing QApplication:
        // QTEST_GUILESS_MAIN made only a QCoreApplication.
        capture.ImgURL("http://127.0.0.1:9/a.gif");
        QFAIL("ImgURL went on without a QApplication");
    } catch (const snaplet::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("QApplication"), e.what());
    }
}

void TestSnapletRules::encodes_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("encoded");
    // The null input must give an empty result.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("ascii") << "abc" << "abc";
    QTest::newRow("e acute") << "é" << "%C3%A9";
    QTest::newRow("CJK") << "中" << "%E4%B8%AD";
    QTest::newRow("CJK file") << "http://s/img/中文.gif" << "http://s/img/%E4%B8%AD%E6%96%87.gif";
    // Below 128 nothing is encoded: blanks, "%" and reserved characters stay as they are.
    QTest::newRow("blank") << "a b.gif" << "a b.gif";
    // A "%" stays as it is, so text that is already encoded is never encoded twice.
    QTest::newRow("percent") << "100%" << "100%";
    QTest::newRow("reserved") << "?a=1&b=#x;:@" << "?a=1&b=#x;:@";
    QTest::newRow("already encoded") << "http://s/%E4%B8%AD.gif" << "http://s/%E4%B8%AD.gif";
    // U+07FF is the last code point with a two-byte UTF-8 form and U+0800 the first with three.
    QTest::newRow("two bytes edge") << QString(QChar(0x7FF)) << "%DF%BF";
    QTest::newRow("three bytes edge") << QString(QChar(0x800)) << "%E0%A0%80";
    QTest::newRow("last 16-bit") << QString(QChar(0xFFFD)) << "%EF%BF%BD";
    // A surrogate pair becomes one four-byte sequence, not two three-byte ones.
    QTest::newRow("pair of halves") << QString::fromUtf8("😀") << "%F0%9F%98%80";
    // A lone high surrogate is encoded as a three-byte sequence of its own.
    QTest::newRow("half alone") << QString(QChar(0xD800)) << "%ED%A0%80";
}

void TestSnapletRules::encodes()
{
    QFETCH(QString, input);
    QFETCH(QString, encoded);
    QCOMPARE(snaplet::UTF8EncodeURI(input), encoded);
}

// A caller without an application object, in a session without any window system: ImgURL is
// refused with the reason, and the caller's process goes on (the toolkit would have ended it).
void TestSnapletRules::imgUrlWithoutDisplay()
{
    // The test is skipped, not failed, where python3 cannot be found.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    // Library file and record are set up as in imgUrlRefusals, so the missing display is the only
    // reason left.
    QFile library(m_home.filePath("dat.db"));
    QVERIFY(library.open(QIODevice::WriteOnly));
    QSettings record(m_home.filePath("config/Lumio/Lumio.conf"), QSettings::IniFormat);
    record.setValue("路径/MDB", library.fileName());
    record.sync();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing these leaves Qt no display to connect to and no chosen platform plugin.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    process.setProcessEnvironment(env);
    // The script loads SNAPLET_LIBRARY and calls snaplet_img_url. It prints the status and the
    // last error text on one line, separated by a blank.
    process.start(python, {"-c", "import ctypes, sys\n"
                                 "lib = ctypes.CDLL(sys.argv[1])\n"
                                 "lib.snaplet_last_error.restype = ctypes.c_char_p\n"
                                 "status = lib.snaplet_img_url(b'http://127.0.0.1:9/a.gif')\n"
                                 "print(status, lib.snaplet_last_error().decode())\n",
                           QStringLiteral(SNAPLET_LIBRARY)});
    QVERIFY(process.waitForFinished(20000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // A normal exit with code 0 shows the process was not ended from inside the library. On
    // failure the message shows standard output followed by standard error.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(out + QString::fromUtf8(process.readAllStandardError())));
    // The status must be SNAPLET_NO_APPLICATION and the text NoDisplayText.
    QCOMPARE(out, QStringLiteral("%1 %2").arg(int(SNAPLET_NO_APPLICATION)).arg(snaplet::NoDisplayText));
}

void TestSnapletRules::agreesWithPython()
{
    // Python's quote with every character below 128 declared safe is the same encoding; a lone
    // half is no text there, so it is left out.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    // No input contains a newline, so each one is a single line for the script.
    const QStringList inputs = {"abc", "é", "中", "http://s/img/中文 表情.gif?x=%20&y=ü", "😀🎉", "a b%c#d", "ß→☃"};
    QProcess process;
    // Declaring every character below 128 safe makes quote encode only non-ASCII characters, as
    // UTF-8 bytes.
    process.start(python, {"-c", "import sys, urllib.parse\n"
                                 "safe = ''.join(chr(i) for i in range(128))\n"
                                 "for line in sys.stdin.read().split('\\n'):\n"
                                 "    print(urllib.parse.quote(line, safe=safe))\n"});
    QVERIFY(process.waitForStarted());
    // Closing the write channel ends stdin, so sys.stdin.read() returns.
    process.write(inputs.join(QLatin1Char('\n')).toUtf8());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(20000));
    const QStringList answers = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    // print ends each line with a newline, so the split gives a trailing empty entry; hence at
    // least as many answers as inputs.
    QVERIFY2(answers.size() >= inputs.size(), qPrintable(answers.join(QLatin1Char('|'))));
    for (int i = 0; i < inputs.size(); ++i)
        QCOMPARE(snaplet::UTF8EncodeURI(inputs.at(i)), answers.at(i));
}

void TestSnapletRules::encodesThroughThePublicClass()
{
    const snaplet::clsLumiGetImg capture;
    // The std::string form works on UTF-8 bytes, and the std::u16string form on UTF-16 text, with
    // the same rule.
    QCOMPARE(capture.UTF8EncodeURI(std::string("中 a")), std::string("%E4%B8%AD a"));
    QCOMPARE(capture.UTF8EncodeURI(std::u16string(u"é")), std::u16string(u"%C3%A9"));
}

void TestSnapletRules::totals_data()
{
    // Columns: the tick at Clear, the starting count, the tick at Count, the amount counted, then
    // the expected elapsed ticks and speed per second.
    QTest::addColumn<qint64>("clearTick");
    QTest::addColumn<int>("countStart");
    QTest::addColumn<qint64>("countTick");
    QTest::addColumn<int>("amount");
    QTest::addColumn<qint64>("totalTicks");
    QTest::addColumn<int>("totalSpeed");
    // The speed uses the amount counted, not CountEnd: 400 over 2000 ms is 200, though CountEnd is
    // 500.
    QTest::newRow("200 a second") << qint64(0) << 100 << qint64(2000) << 400 << qint64(2000) << 200;
    // 5 over 2 s is 2.5, which goes to the even 2; 7 over 2 s is 3.5, which goes to 4.
    QTest::newRow("half rounds down to even") << qint64(0) << 0 << qint64(2000) << 5 << qint64(2000) << 2;
    QTest::newRow("half rounds up to even") << qint64(0) << 0 << qint64(2000) << 7 << qint64(2000) << 4;
    // With no time elapsed the total speed is 0 rather than a division by zero.
    QTest::newRow("no time counted") << qint64(500) << 0 << qint64(500) << 99 << qint64(0) << 0;
    // 10 over 250 ms is 40 per second.
    QTest::newRow("fraction of a second") << qint64(0) << 0 << qint64(250) << 10 << qint64(250) << 40;
    // Where a 32-bit tick count would wrap, the monotonic clock goes on.
    QTest::newRow("past 2^32 ms") << qint64(4294967000) << 0 << qint64(4294968000) << 1000 << qint64(1000) << 1000;
}

void TestSnapletRules::totals()
{
    QFETCH(qint64, clearTick);
    QFETCH(int, countStart);
    QFETCH(qint64, countTick);
    QFETCH(int, amount);
    QFETCH(qint64, totalTicks);
    QFETCH(int, totalSpeed);
    qint64 tick = clearTick;
    // The meter reads time through the callable, and the lambda reads tick by reference, so
    // setting tick moves the meter's clock.
    snaplet::clsCount meter([&tick] { return tick; });
    // Clear takes the tick at this moment as the start of the total time.
    meter.Clear();
    meter.setCountStart(countStart);
    // Before anything is counted, CountEnd equals the starting count.
    QCOMPARE(meter.CountEnd(), countStart);
    tick = countTick;
    meter.Count(amount);
    QCOMPARE(meter.CountStart(), countStart);
    QCOMPARE(meter.CountEnd(), countStart + amount);
    QCOMPARE(meter.TotalTickCount(), totalTicks);
    QCOMPARE(meter.TotalSpeed(), totalSpeed);
}

void TestSnapletRules::speedReadings()
{
    // Each step: counted at a tick, then NewSpeed and Speed read.
    struct Step {
        qint64 tick;
        int amount;
        bool newSpeed;
        int speed;
    };
    const Step steps[] = {
        {1000, 100, false, 100},  // exactly one second since Clear: not more than one
        {1000, 0, false, 100},    // nothing since the reading: the previous speed
        {2001, 300, true, 300},   // 300 over 1.001 s: 299.7
        {2501, 50, false, 100},   // 50 over 0.5 s
        {3001, 25, false, 50},
        {3001, 0, false, 50},     // same tick: no new reading, the counts stay for the next
        {5001, 50, true, 25},
    };
    // Speed is taken over the time since the previous reading, and NewSpeed is true only when that
    // time exceeds 1000 ms. At 2501, 50 over the 500 ms since 2001 gives 100. At 5001, 50 over
    // 2000 ms gives 25, and NewSpeed is true.
    qint64 tick = 0;
    snaplet::clsCount meter([&tick] { return tick; });
    for (const Step& step : steps) {
        tick = step.tick;
        meter.Count(step.amount);
        QCOMPARE(meter.NewSpeed(), step.newSpeed);
        QCOMPARE(meter.Speed(), step.speed);
    }
    // The total runs from tick 0, where the meter was made, since Clear was not called.
    QCOMPARE(meter.TotalSpeed(), 105); // 525 over 5.001 s
    // Clear zeroes the counts, the speed and the elapsed time.
    meter.Clear();
    QCOMPARE(meter.CountEnd(), 0);
    QCOMPARE(meter.Speed(), 0);
    QCOMPARE(meter.TotalTickCount(), qint64(0));
}

void TestSnapletRules::locationRecord_data()
{
    QTest::addColumn<QString>("record"); // "<lib>" stands for the library folder
    QTest::addColumn<bool>("found");
    QTest::newRow("missing") << QString() << false;
    // Every record that is not an absolute path to an existing dat.db is refused.
    QTest::newRow("shorter than the file name") << "db" << false;
    QTest::newRow("relative") << "dat.db" << false;
    QTest::newRow("other file") << "<lib>/other.db" << false;
    QTest::newRow("no file there") << "<lib>/gone/dat.db" << false;
    QTest::newRow("the library") << "<lib>/dat.db" << true;
}

void TestSnapletRules::locationRecord()
{
    QFETCH(QString, record);
    QFETCH(bool, found);
    // Both files exist in a fresh folder, so only the record's text decides.
    QTemporaryDir lib;
    for (const char* name : {"dat.db", "other.db"}) {
        QFile file(lib.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    record.replace(QStringLiteral("<lib>"), lib.path());
    const auto location = snaplet::libraryFromRecord(record);
    QCOMPARE(location.has_value(), found);
    // locationRefusal gives empty text exactly when libraryFromRecord finds a location.
    QCOMPARE(snaplet::locationRefusal(record).isEmpty(), found);
    if (found) {
        // The application folder is the library's folder with a trailing slash.
        QCOMPARE(location->appFolder, lib.path() + "/");
        QCOMPARE(location->libraryPath, lib.filePath("dat.db"));
    }
}

void TestSnapletRules::namesFromTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    // The name is the address's last path segment, percent-decoded. The description is the typed
    // text when there is any, otherwise the name without its extension.
    QTest::newRow("cute.gif") << "http://s/img/cute.gif" << "" << "cute.gif" << "cute";
    QTest::newRow("typed description") << "http://s/img/cute.gif" << "可爱" << "cute.gif" << "可爱";
    QTest::newRow("encoded CJK, decoded") << snaplet::UTF8EncodeURI("http://s/中.gif") << "" << "中.gif" << "中";
    QTest::newRow("already encoded") << "http://s/a%20b%2Bc.gif" << "" << "a b+c.gif" << "a b+c";
    // Query and fragment are dropped before the name is taken, even when they hold slashes or
    // dots.
    QTest::newRow("query") << "http://s/img/x.gif?a=1.5&b=/y.png" << "" << "x.gif" << "x";
    QTest::newRow("fragment") << "http://s/img/x.gif#top.jpg" << "" << "x.gif" << "x";
    QTest::newRow("fragment after query") << "http://s/x.gif?a#b/c.gif" << "" << "x.gif" << "x";
    // With no usable name, "picture" is used and the description stays empty.
    QTest::newRow("query without a name") << "http://s/img/?x=a.gif" << "" << "picture" << "";
    QTest::newRow("script name") << "http://s/show.php?id=7" << "" << "show.php" << "show";
    // A slash or a control character that decoding yields becomes "_" in the file name, but stays
    // in the description.
    QTest::newRow("encoded slash cleaned") << "http://s/a%2Fb.gif" << "" << "a_b.gif" << "a/b";
    // "%2E%2E" decodes to "..", which cannot be a file name, so "picture" is used. Cutting the
    // extension from ".." leaves ".".
    QTest::newRow("encoded dot-dot") << "http://s/%2E%2E" << "" << "picture" << ".";
    QTest::newRow("encoded control") << "http://s/a%0Ab.gif" << "" << "a_b.gif" << "a\nb";
    QTest::newRow("no name") << "http://s/img/" << "" << "picture" << "";
    QTest::newRow("only dots") << "http://s/.." << "" << "picture" << ".";
}

void TestSnapletRules::namesFromTheAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QCOMPARE(snaplet::downloadName(address), name);
    // The typed description, when given, wins over the one from the address.
    QCOMPARE(snaplet::descriptionFor(typed, address), description);
}

void TestSnapletRules::refusesAddressesThatAreNotWeb_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("taken");
    // Only http and https are taken, in any case, and only with a host.
    QTest::newRow("http") << "http://s/a.gif" << true;
    QTest::newRow("HTTPS") << "HTTPS://s/a.gif" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://s/a.gif" << false;
    QTest::newRow("no scheme") << "/tmp/a.gif" << false;
    QTest::newRow("no host") << "http:///a.gif" << false;
}

void TestSnapletRules::refusesAddressesThatAreNotWeb()
{
    QFETCH(QString, address);
    QFETCH(bool, taken);
    QCOMPARE(snaplet::addressRefusal(QUrl(address)).isEmpty(), taken);
}

void TestSnapletRules::redirects_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("followed");
    // A redirect may keep its scheme or go from http to https, never back to http and never off
    // the web. The number counts redirects from 1, and MaxRedirects is the last one followed.
    QTest::newRow("http to https") << "http://s/a.gif" << "https://t/a.gif" << 1 << true;
    QTest::newRow("http to http") << "http://s/a.gif" << "http://t/b.gif" << 2 << true;
    QTest::newRow("https to https") << "https://s/a.gif" << "https://t/b.gif" << 1 << true;
    QTest::newRow("upper-case scheme") << "http://s/a.gif" << "HTTPS://s/a.gif" << 1 << true;
    QTest::newRow("the fifth") << "http://s/a.gif" << "https://s/a.gif" << snaplet::MaxRedirects << true;
    QTest::newRow("the sixth") << "http://s/a.gif" << "https://s/a.gif" << snaplet::MaxRedirects + 1 << false;
    QTest::newRow("https back to http") << "https://s/a.gif" << "http://s/a.gif" << 1 << false;
    QTest::newRow("HTTPS back to HTTP") << "HTTPS://s/a.gif" << "HTTP://s/a.gif" << 1 << false;
    QTest::newRow("ftp") << "http://s/a.gif" << "ftp://s/a.gif" << 1 << false;
    QTest::newRow("local file") << "http://s/a.gif" << "file:///etc/passwd" << 1 << false;
    // A data: address is refused like any other non-web scheme.
    QTest::newRow("data") << "https://s/a.gif" << "data:image/gif;base64,R0lGOD" << 1 << false;
    QTest::newRow("no host") << "http://s/a.gif" << "http:///a.gif" << 1 << false;
}

void TestSnapletRules::redirects()
{
    QFETCH(QString, from);
    QFETCH(QString, target);
    QFETCH(int, number);
    QFETCH(bool, followed);
    // Empty refusal text means the redirect is followed.
    QCOMPARE(snaplet::redirectRefusal(QUrl(from), QUrl(target), number).isEmpty(), followed);
}

// Runs the tests under a QCoreApplication, which is why ImgURL reports no QApplication.
QTEST_GUILESS_MAIN(TestSnapletRules)
#include "test_snaplet_rules.moc"
