// The ticker file and the news file as the main program reads them.

#include "common/net/NewsFile.h"
#include "common/net/TickerFile.h"

#include <QTest>

using namespace net;

class TestSiteTexts : public QObject {
    Q_OBJECT

private slots:
    void tickerSections()
    {
        // Sections are split on "^", entries on "|", and caption from address on ",". The third
        // comma field of the B entry is not part of its address, and the trailing CRLF does not
        // keep the flag "1" from counting.
        const TickerFile file = parseTickerFile(QStringLiteral("A,http://a/|B,http://b/,x^C,http://c/^1\r\n"));
        QCOMPARE(file.ticker1.size(), 2);
        QCOMPARE(file.ticker1[0].caption, QStringLiteral("A"));
        QCOMPARE(file.ticker1[1].address.value_or(QString()), QStringLiteral("http://b/"));
        QCOMPARE(file.ticker2.size(), 1);
        QCOMPARE(file.ticker2[0].caption, QStringLiteral("C"));
        QVERIFY(file.asksForAnnouncement());
    }

    void tickerGaps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ticker1");
        QTest::addColumn<int>("ticker2");
        QTest::addColumn<bool>("hasFlag");
        QTest::addColumn<int>("flag");
        // An empty file gives no entries and no flag.
        QTest::newRow("empty file") << "" << 0 << 0 << false << 0;
        QTest::newRow("first section only") << "A,u" << 1 << 0 << false << 0;
        // Empty sections give no entries, yet "0" still sets the flag.
        QTest::newRow("empty sections") << "^^0" << 0 << 0 << true << 0;
        // A flag that is not a number leaves the flag unset.
        QTest::newRow("flag not a number") << "A,u^B,v^yes" << 1 << 1 << false << 0;
        // 1.5 rounds to 2, to the even neighbour, and 1.4 rounds to 1.
        QTest::newRow("flag rounds half to even") << "A,u^B,v^1.5" << 1 << 1 << true << 2;
        QTest::newRow("flag rounds down") << "A,u^B,v^1.4" << 1 << 1 << true << 1;
        QTest::newRow("text after third separator ignored") << "A,u^B,v^1^C,w|D,x" << 1 << 1 << true << 1;
        // A leading byte order mark does not upset the counts or the flag.
        QTest::newRow("byte order mark") << QString(QChar(0xFEFF)) + "A,u^B,v^1" << 1 << 1 << true << 1;
    }
    void tickerGaps()
    {
        QFETCH(QString, text);
        QFETCH(bool, hasFlag);
        const TickerFile file = parseTickerFile(text);
        // size() returns qsizetype; QTEST needs the int type of the column, so the cast is needed.
        QTEST(int(file.ticker1.size()), "ticker1");
        QTEST(int(file.ticker2.size()), "ticker2");
        QCOMPARE(file.announcementFlag.has_value(), hasFlag);
        // The flag is read only when it is set.
        if (hasFlag)
            QTEST(*file.announcementFlag, "flag");
    }

    void tickerEntryWithoutAddress()
    {
        // An entry without a comma keeps its whole text as the caption and has no address.
        const TickerFile file = parseTickerFile(QStringLiteral("只有标题|下一条,http://n/"));
        QCOMPARE(file.ticker1[0].caption, QStringLiteral("只有标题"));
        QVERIFY(!file.ticker1[0].address.has_value());
        QVERIFY(file.ticker1[1].address.has_value());
    }

    void newsSettings()
    {
        // The fields are the version, the date, and then KEY=value settings. Here DATE is expected
        // to land in section UPDATE and BQKCGX in section set.
        const NewsFile news = parseNewsFile(QStringLiteral("2.0.161^2009-5-1^DATE=2009-5-1^BQKCGX=2009-5-2\r\n"));
        QCOMPARE(news.version, QStringLiteral("2.0.161"));
        QCOMPARE(news.date, QStringLiteral("2009-5-1"));
        // lastField keeps the last field as it was written.
        QCOMPARE(news.lastField, QStringLiteral("BQKCGX=2009-5-2"));
        QCOMPARE(news.settings.size(), 2);
        QCOMPARE(news.settings[0].section, QStringLiteral("UPDATE"));
        QCOMPARE(news.settings[0].key, QStringLiteral("DATE"));
        QCOMPARE(news.settings[0].value, QStringLiteral("2009-5-1"));
        QCOMPARE(news.settings[1].section, QStringLiteral("set"));
        QCOMPARE(news.settings[1].value, QStringLiteral("2009-5-2"));
    }

    void newsOddFields()
    {
        // A field without "=" writes nothing; a value stops at its second "=".
        const NewsFile news = parseNewsFile(QStringLiteral("1^d^junk^QQGJFL=a=b^=x"));
        // "junk" has no "=", and "=x" has an empty key, so neither makes a setting.
        QCOMPARE(news.settings.size(), 1);
        QCOMPARE(news.settings[0].key, QStringLiteral("QQGJFL"));
        QCOMPARE(news.settings[0].value, QStringLiteral("a"));

        const NewsFile empty = parseNewsFile(QString());
        QVERIFY(empty.version.isEmpty());
        QVERIFY(empty.settings.isEmpty());
        // With only a version, the date stays empty.
        const NewsFile versionOnly = parseNewsFile(QStringLiteral("2.0.160"));
        QCOMPARE(versionOnly.version, QStringLiteral("2.0.160"));
        QVERIFY(versionOnly.date.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSiteTexts)
#include "test_site_texts.moc"
