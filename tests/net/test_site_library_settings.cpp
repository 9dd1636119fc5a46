// lumio-site --library: the site points a library's sys.ini at itself before it prints its address,
// through the programs' own settings code.

#include "SiteHarness.h"

#include "common/store/Settings.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A settings file as a person or an older installation leaves it: comments, a key in other case,
// settings the site must not touch.
const char* const HandWritten = "; kept by hand\n"
                                "[set]\n"
                                "TKWZ=0\n"
                                "PLSJ=5\n"
                                "\n"
                                "[site]\n"
                                "; the old site\n"
                                "sitebase=http://old.example/\n"
                                "AccessCode=123456789012\n";

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSiteLibrarySettings : public QObject {
    Q_OBJECT

private slots:
    void pointsLibraryAtSite_data()
    {
        QTest::addColumn<QByteArray>("before"); // empty: no sys.ini yet
        QTest::newRow("hand-written settings") << QByteArray(HandWritten);
        QTest::newRow("no settings file yet") << QByteArray();
    }

    void pointsLibraryAtSite()
    {
        QFETCH(QByteArray, before);
        QTemporaryDir content, library;
        QVERIFY(content.isValid() && library.isValid());
        const QString ini = library.filePath("sys.ini");
        if (!before.isEmpty()) {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }

        PrivateSite site;
        QVERIFY(site.start(content.path(), {"--library", library.path(), "--library-setting", "set/TKWZ=2",
                                            "--library-setting", "news/Url=http://h.example/n?a=b"}));
        const QString address = site.address();

        const store::IniFile settings(ini);
        QCOMPARE(settings.read("site", "SiteBase"), address);
        QCOMPARE(settings.read("site", "UploadSite"), address + "box/upload/index.asp");
        QCOMPARE(settings.read("site", "FaceSite"), address);
        QCOMPARE(settings.read("set", "TKWZ"), QString("2"));
        QCOMPARE(settings.read("news", "Url"), QString("http://h.example/n?a=b"));

        if (before.isEmpty())
            return;
        const QString text = QString::fromUtf8(ReadAll(ini));
        QVERIFY2(text.contains("; kept by hand") && text.contains("; the old site"), qPrintable(text));
        QCOMPARE(settings.read("set", "PLSJ"), QString("5"));
        QCOMPARE(settings.read("site", "AccessCode"), QString("123456789012"));
        // The key written in another case is replaced, not repeated.
        QCOMPARE(text.count(QRegularExpression("^sitebase\\s*=", QRegularExpression::CaseInsensitiveOption
                                                                    | QRegularExpression::MultilineOption)),
                 1);
        QVERIFY(!text.contains("old.example"));
    }

    void refusesWithoutServing_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("setting without a section") << QStringList{"--library-setting", "TKWZ=2"} << 2;
        QTest::newRow("setting without a value") << QStringList{"--library-setting", "set/TKWZ"} << 2;
        QTest::newRow("setting without a key") << QStringList{"--library-setting", "set/=2"} << 2;
        QTest::newRow("library folder that does not exist") << QStringList{"--library", "@/no/such/folder"} << 1;
    }

    // Nothing is written and no address is printed: a caller waiting for the address must not
    // start the programs on settings that were not written.
    void refusesWithoutServing()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QTemporaryDir content, library;
        QVERIFY(content.isValid() && library.isValid());
        QStringList arguments{"--port", "0", "--quiet", "--exit-after", "60", "--content", content.path()};
        if (!options.contains("--library"))
            arguments << "--library" << library.path();
        for (const QString& option : options)
            arguments << QString(option).replace("@", library.path());

        QProcess process;
        process.start(qEnvironmentVariable("LUMIO_SITE_BINARY"), arguments);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), exitCode);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        QVERIFY(!QFile::exists(library.filePath("sys.ini")));
    }
};

QTEST_GUILESS_MAIN(TestSiteLibrarySettings)
#include "test_site_library_settings.moc"
