// The updater's decisions without its window: the mode from the argument, the settings it reads
// and what the two bars show.

#include "common/store/Settings.h"
#include "reaplet/UpdaterRules.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace reaplet;

// Lets Mode sit in a QTest data column and be compared by QTEST.
Q_DECLARE_METATYPE(reaplet::Mode)

class TestUpdaterRules : public QObject {
    Q_OBJECT

private slots:
    void mode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Mode>("mode");
        // A trailing 1 picks Automatic and a trailing 0 picks CloseWhenDone; no argument, or any
        // other final character or digit, falls back to Manual.
        QTest::newRow("from the menus") << QStringList{"qqbqgx"} << Mode::Manual;
        QTest::newRow("scheduled, automatic") << QStringList{"qqbqgx1"} << Mode::Automatic;
        QTest::newRow("scheduled, asked first") << QStringList{"qqbqgx0"} << Mode::CloseWhenDone;
        QTest::newRow("no argument") << QStringList{} << Mode::Manual;
        // The earlier argument ending in x does not stop the later one ending in 1 from choosing
        // Automatic.
        QTest::newRow("only the last character counts") << QStringList{"x", "anything1"} << Mode::Automatic;
        QTest::newRow("another digit") << QStringList{"qqbqgx5"} << Mode::Manual;
    }
    void mode()
    {
        QFETCH(QStringList, arguments);
        QTEST(modeFromArguments(arguments), "mode");
    }

    void pageBar_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QString>("label");
        // The fill is page/pages scaled to 0..255 and the label a whole percent: page 1 of 3 gives
        // 255/3 = 85 and 33%.
        QTest::newRow("first of three") << 1 << 3 << 85 << "33%";
        QTest::newRow("last") << 3 << 3 << 255 << "100%";
        // Zero pages give an empty bar and 0% rather than a division by zero.
        QTest::newRow("no pages") << 0 << 0 << 0 << "0%";
    }
    void pageBar()
    {
        QFETCH(int, page);
        QFETCH(int, pages);
        QTEST(pageFill(page, pages), "fill");
        QTEST(pageLabel(page, pages), "label");
    }

    void importBar_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QString>("label");
        // The expected labels equal index/(count − 1) at two decimals: 1 of 9 gives 1/8 = 12.50%,
        // and 4 of 5 gives 4/4 = 100.00%.
        QTest::newRow("first item") << 0 << 5 << true << "0.00%";
        QTest::newRow("one of nine") << 1 << 9 << true << "12.50%";
        QTest::newRow("last item") << 4 << 5 << true << "100.00%";
        // With one item there is nothing to step through, so the step reports no change and an
        // empty label.
        QTest::newRow("a single item leaves the bar") << 0 << 1 << false << "";
    }
    void importBar()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        const ImportStep step = importStep(index, count);
        QTEST(step.changes, "changes");
        QTEST(step.label, "label");
    }

    // The words an update ends with never call a loss complete.
    void completion_data()
    {
        // An itemsMissed of -1 means no item total was announced, so the message counts missed
        // pages instead.
        QTest::addColumn<int>("pagesMissed");
        QTest::addColumn<int>("itemsMissed");
        QTest::addColumn<QString>("libraryError");
        QTest::addColumn<QString>("message");
        QTest::newRow("everything") << 0 << -1 << "" << "表情更新完成。";
        QTest::newRow("a page missed, items announced")
            << 2 << 45 << "" << "表情更新完成，45 个表情未能获取，下次更新时重试。";
        QTest::newRow("a page missed, no total announced")
            << 1 << -1 << "" << "表情更新完成，1 页表情未能获取，下次更新时重试。";
        // All four pages missed turns the wording from completed into failed, still with the item
        // count.
        QTest::newRow("nothing came") << 4 << 100 << "" << "表情更新失败，100 个表情未能获取，下次更新时重试。";
        QTest::newRow("the library refused")
            << 0 << -1 << "disk I/O error" << "表情更新未完成：新表情没有写入表情库（disk I/O error），下次更新时重试。";
    }
    void completion()
    {
        QFETCH(int, pagesMissed);
        QFETCH(int, itemsMissed);
        QFETCH(QString, libraryError);
        UpdateOutcome outcome;
        // pages is fixed at 4 for every row, so pagesMissed 4 means no page arrived.
        outcome.pages = 4;
        outcome.pagesMissed = pagesMissed;
        outcome.itemsMissed = itemsMissed;
        outcome.libraryError = libraryError;
        QTEST(completionMessage(outcome), "message");
    }

    // Missing settings give the defaults; values are cut to 127 characters.
    void settings()
    {
        QTemporaryDir dir;
        // A settings file in a fresh temporary folder starts without keys, so each read below
        // returns its default.
        store::setSettingsPath(dir.filePath("sys.ini"));
        QCOMPARE(feedDate(), QStringLiteral("2009-1-25"));
        QCOMPARE(feedUpDate(), QStringLiteral("2009-1-15"));
        QCOMPARE(lastSeriesIdSetting(), QStringLiteral("1"));
        QVERIFY(!automaticUpdateChosen());
        setAutomaticUpdateChosen(true);
        QVERIFY(automaticUpdateChosen());
        // The setter stores "1" under section set, key JMXZ, which the raw read confirms.
        QCOMPARE(store::IniRead("set", "JMXZ"), QStringLiteral("1"));
        // A 200-character value written straight to the file comes back through feedDate cut to
        // 127 characters.
        store::IniWrite("UPDATE", "DATE", QString(200, QLatin1Char('7')));
        QCOMPARE(feedDate().size(), 127);
    }
};

QTEST_GUILESS_MAIN(TestUpdaterRules)
#include "test_updater_rules.moc"
