// Where the program looks for its tool-page module: beside itself (a build folder, a portable
// copy) first, then where an installation puts it, relative to the executable.

#include "lumio/companions/PanelCompanions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestToolPageLocation : public QObject {
    Q_OBJECT

private slots:
    // The pattern accepts "../lib/lumio" or "../lib/<triplet>-linux-gnu…/lumio" (for example
    // "../lib/x86_64-linux-gnu/lumio"), always relative to the executable's folder, so the
    // installed folder sits beside bin/ under one prefix.
    void installed_folder_is_the_multiarch_library_folder()
    {
        // bin/ and lib/<multiarch>/lumio/ are siblings under the prefix.
        QVERIFY2(QRegularExpression("^\\.\\./lib(/[a-z0-9_]+-linux-gnu[a-z0-9_]*)?/lumio$")
                     .match(lumio::installedModuleFolder()).hasMatch(),
                 qPrintable(lumio::installedModuleFolder()));
    }

    void module_found_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("expected"); // relative to the prefix
        // A module beside the executable is found with nothing installed.
        QTest::newRow("build folder") << true << false << "bin/lumio-toolpage";
        QTest::newRow("installed") << false << true << "INSTALLED/lumio-toolpage";
        // When both copies exist, the one beside the executable is chosen, so a build or portable
        // copy overrides an installation.
        QTest::newRow("a copy beside wins") << true << true << "bin/lumio-toolpage";
        // With no module anywhere, the result still names the path beside the executable rather
        // than an empty string.
        QTest::newRow("nowhere: the usual place") << false << false << "bin/lumio-toolpage";
    }
    void module_found()
    {
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, expected);
        // The prefix and everything under it are removed when the temporary directory goes out of
        // scope, so each data row starts empty.
        QTemporaryDir prefix;
        const QString bin = prefix.path() + "/bin";
        // cleanPath folds the "../" in the installed folder, giving for example
        // <prefix>/lib/x86_64-linux-gnu/lumio.
        const QString installedFolder = QDir::cleanPath(bin + "/" + lumio::installedModuleFolder());
        // Both folders always exist, so rows differ only in which module files are present.
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(installedFolder));
        // Opening a file for writing creates an empty file, which is enough for the lookup to
        // count it as present.
        auto touch = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly);
        };
        if (beside)
            QVERIFY(touch(bin + "/lumio-toolpage.so"));
        if (installed)
            QVERIFY(touch(installedFolder + "/lumio-toolpage.so"));
        // "INSTALLED" becomes the installed folder relative to the prefix, for example
        // "lib/x86_64-linux-gnu/lumio", because the row data cannot know the multiarch name.
        expected.replace("INSTALLED", QDir(prefix.path()).relativeFilePath(installedFolder));
        // The files are created with ".so", but the expected path has no suffix.
        QCOMPARE(lumio::toolPageModulePath(bin), prefix.path() + "/" + expected);
    }
};

QTEST_GUILESS_MAIN(TestToolPageLocation)
#include "test_tool_page_location.moc"
