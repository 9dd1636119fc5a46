// The tool and content link tables: built-in rows with the site's address, the user's rows from
// sys.ini, and which addresses are handed to a browser at all.

#include "lumio/companions/LinkTables.h"
#include "lumio/companions/PanelCompanions.h"

#include <QtTest>

using namespace lumio;

namespace {
// Site ends in a slash, so each expected address is Site followed directly by a relative path such
// as "Tool/qz.html".
const QString Site = QStringLiteral("http://127.0.0.1:8765/");
}

class TestLinkTables : public QObject {
    Q_OBJECT

private slots:
    // Rows for browserEngineCanStart: as root only "1" in disableSandbox counts, not "0", and a
    // flag counts only when the whole token is --no-sandbox, so "--no-sandboxing" is refused.
    void browserEngineStartsWhereItCan_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("disableSandbox");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("starts");
        QTest::newRow("a user") << false << "" << "" << true;
        QTest::newRow("root, sandbox on") << true << "" << "" << false;
        QTest::newRow("root, switched off as \"0\"") << true << "0" << "" << false;
        QTest::newRow("root, sandbox switched off") << true << "1" << "" << true;
        QTest::newRow("root, --no-sandbox among flags") << true << "" << "--disable-gpu --no-sandbox" << true;
        QTest::newRow("root, a flag that only looks like it") << true << "" << "--no-sandboxing" << false;
    }
    void browserEngineStartsWhereItCan()
    {
        QFETCH(bool, root);
        QFETCH(QString, disableSandbox);
        QFETCH(QString, flags);
        QFETCH(bool, starts);
        QCOMPARE(browserEngineCanStart(root, disableSandbox, flags), starts);
    }

    void builtInTools()
    {
        // An empty user text yields only the seven built-in rows.
        const auto tools = toolLinks(Site, QString());
        QCOMPARE(tools.size(), 7);
        // The caption gets a "※" mark in front of the stored name; the stored row text checked
        // below begins with the bare name.
        QCOMPARE(tools.first().caption, QStringLiteral("※QQ强制聊天器"));
        QCOMPARE(tools.first().address, Site + QStringLiteral("Tool/qz.html"));
        // Two names carry a trailing blank, which the menu shows.
        QCOMPARE(tools.at(4).caption, QStringLiteral("※QQ彩字工具 "));
        QCOMPARE(tools.at(6).caption, QStringLiteral("※空间颜色配色 "));
        QCOMPARE(tools.at(6).address, Site + QStringLiteral("Tool/YanSe.htm"));
        // The first five built-in tools open inside and the last two outside, matching the type
        // field of each stored row.
        for (int i = 0; i < 7; ++i)
            QCOMPARE(tools.at(i).opensInside(), i < 5);
        // Stored as one text in the row syntax, the site written out in every row.
        QCOMPARE(builtInToolList(Site).count(Site), 7);
        // Row syntax: fields split by commas as name, address, type; rows split by '|'.
        QCOMPARE(builtInToolList(Site).split(QLatin1Char('|')).first(), QStringLiteral("QQ强制聊天器,") + Site +
                                                                             QStringLiteral("Tool/qz.html,1"));
    }

    void userTools_data()
    {
        QTest::addColumn<QString>("QQGJFL");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("lastCaption");
        QTest::addColumn<QString>("lastAddress");
        QTest::addColumn<bool>("inside");
        // Rows from the user's QQGJFL value are appended after the seven built-ins, each caption
        // marked with "※", so the last entry is the last user row.
        QTest::newRow("one row of type 1 is the 8th tool")
            << QStringLiteral("我的工具,http://example.com/t.html,1") << 8 << QStringLiteral("※我的工具")
            << QStringLiteral("http://example.com/t.html") << true;
        // A value of only blanks adds no row, so the last entry stays the seventh built-in, which
        // opens outside.
        QTest::newRow("blank value adds nothing") << QStringLiteral("   ") << 7 << QStringLiteral("※空间颜色配色 ")
                                                  << Site + QStringLiteral("Tool/YanSe.htm") << false;
        QTest::newRow("no type opens outside") << QStringLiteral("短,http://example.com/s.html") << 8
                                               << QStringLiteral("※短") << QStringLiteral("http://example.com/s.html")
                                               << false;
        // A row with only a name still adds a tool, with an empty address, and it opens outside.
        QTest::newRow("name only has no address") << QStringLiteral("单") << 8 << QStringLiteral("※单") << QString()
                                                  << false;
        // The empty row between "||" is skipped, giving 7 + 2 = 9 tools; 乙 has type 2, and only
        // type 1 opens inside.
        QTest::newRow("two rows, blank row between left out")
            << QStringLiteral("甲,http://a.example/,1||乙,http://b.example/,2") << 9 << QStringLiteral("※乙")
            << QStringLiteral("http://b.example/") << false;
    }
    void userTools()
    {
        QFETCH(QString, QQGJFL);
        QFETCH(int, count);
        QFETCH(QString, lastCaption);
        QFETCH(QString, lastAddress);
        QFETCH(bool, inside);
        const auto tools = toolLinks(Site, QQGJFL);
        QCOMPARE(tools.size(), count);
        QCOMPARE(tools.last().caption, lastCaption);
        QCOMPARE(tools.last().address, lastAddress);
        QCOMPARE(tools.last().opensInside(), inside);
    }

    void contentLinkTable()
    {
        // Eight built-in content links come in a fixed order; the fifth, QQ安全, points at
        // Article/AnQuan/Index.html under the site.
        const auto builtIn = contentLinks(Site, QString());
        QStringList names;
        for (const auto& c : builtIn)
            names << c.name;
        QCOMPARE(names, (QStringList{"QQ头像", "QQ网名", "QQ皮肤", "QQ技巧", "QQ安全", "QQ贺卡", "QQ空间", "QQ非主流"}));
        QCOMPARE(builtIn.at(4).address, Site + QStringLiteral("Article/AnQuan/Index.html"));

        // User rows use the same comma and bar syntax as name,address; they follow the eight
        // built-ins at indices 8 and 9, and content names get no "※" mark.
        const auto more = contentLinks(Site, QStringLiteral("新闻,http://news.example/|游戏,http://games.example/"));
        QCOMPARE(more.size(), 10);
        QCOMPARE(more.at(8).name, QStringLiteral("新闻"));
        QCOMPARE(more.at(9).address, QStringLiteral("http://games.example/"));
    }

    void onlyWebAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::newRow("http") << Site + QStringLiteral("TieTu/index.html") << Site + QStringLiteral("TieTu/index.html");
        QTest::newRow("https") << QStringLiteral("https://example.com/a?b=1") << QStringLiteral("https://example.com/a?b=1");
        QTest::newRow("bare host") << QStringLiteral("www.example.com/x") << QStringLiteral("http://www.example.com/x");
        QTest::newRow("blanks around") << QStringLiteral("  http://example.com/ ") << QStringLiteral("http://example.com/");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString();
        QTest::newRow("windows path") << QStringLiteral("C:\\Windows\\notepad.exe") << QString();
        QTest::newRow("other scheme") << QStringLiteral("smb://host/share") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void onlyWebAddressesAreOpened()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        const QUrl result = webAddress(text);
        // An invalid result is compared as an empty string, so refused rows expect QString().
        QCOMPARE(result.isValid() ? result.toString() : QString(), url);
    }
};

QTEST_GUILESS_MAIN(TestLinkTables)
#include "test_link_tables.moc"
