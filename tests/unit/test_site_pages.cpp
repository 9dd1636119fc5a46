// Which addresses need the site, and which site pages have a copy shipped with the program.

#include "lumio/companions/LinkTables.h"
#include "lumio/companions/ShippedPages.h"
#include "lumio/companions/SiteCheck.h"
#include "lumio/panel/MenuLayout.h"

#include <QStringDecoder>
#include <QtTest>

using namespace lumio;

// Checks two address rules against a site base address and then the pages shipped as resources.
// needsSite tells whether an address lies on the site: the same scheme and port, the host in any
// case, and a path at or below the base folder. shippedToolPage maps a page directly in the site's
// Tool folder to its copy under qrc:/toolpages/, and isShippedToolPage recognises such a copy. The
// last test gathers every tool link and every help entry that names a tool page. It checks that
// each has a copy, that the copies are exactly shippedToolPageNames, and that each is a complete
// UTF-8 page.
class TestSitePages : public QObject {
    Q_OBJECT

private slots:
    void whichAddressesNeedTheSite_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("needs");
        const QString site = QStringLiteral("http://127.0.0.1:8765/");
        QTest::newRow("a page") << site << site + "PiFu/index.html" << true;
        // The base itself counts as on the site, as does the base folder written without its
        // slash.
        QTest::newRow("the site itself") << site << site << true;
        QTest::newRow("host in capitals") << "http://Site.Example/" << "http://site.example/tool/bz.html" << true;
        QTest::newRow("another port") << site << "http://127.0.0.1:8766/PiFu/index.html" << false;
        QTest::newRow("another host") << site << "http://news.example/" << false;
        QTest::newRow("https for http") << site << "https://127.0.0.1:8765/PiFu/index.html" << false;
        QTest::newRow("inside a site folder") << "http://h.example/box/" << "http://h.example/box/Tool/qz.html" << true;
        QTest::newRow("the folder without its slash") << "http://h.example/box/" << "http://h.example/box" << true;
        // "boxes" starts with the same letters as "box" but is not inside "box/", so the match
        // goes by folder, not by text prefix.
        QTest::newRow("beside a site folder") << "http://h.example/box/" << "http://h.example/boxes/x.html" << false;
        // A null address lies on no site.
        QTest::newRow("no address") << site << QString() << false;
    }
    void whichAddressesNeedTheSite()
    {
        QFETCH(QString, site);
        QFETCH(QString, address);
        QFETCH(bool, needs);
        QCOMPARE(lumio::needsSite(QUrl(address), QUrl(site)), needs);
    }

    void shippedCopy_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("copy");
        const QString site = QStringLiteral("http://127.0.0.1:8765/");
        QTest::newRow("first tool") << site << site + "Tool/qz.html" << "qrc:/toolpages/qz.html";
        // Both the folder and the file name match in any case, and the result keeps the resource's
        // own spelling.
        QTest::newRow("any case, as the site") << site << site + "tool/NANJIANZI.HTM" << "qrc:/toolpages/NanJianZi.htm";
        // The query and the fragment play no part in finding the copy.
        QTest::newRow("query left out") << site << site + "Tool/fj.html?from=menu#top" << "qrc:/toolpages/fj.html";
        QTest::newRow("site in a folder") << "http://h.example/box/" << "http://h.example/box/Tool/py.html"
                                          << "qrc:/toolpages/py.html";
        QTest::newRow("not shipped") << site << site + "Tool/other.html" << QString();
        QTest::newRow("not in the tool folder") << site << site + "qz.html" << QString();
        QTest::newRow("below the tool folder") << site << site + "Tool/x/qz.html" << QString();
        // Only files directly in Tool/ map to a copy; a path with ".." segments gets none, even
        // one that would lead back into Tool.
        QTest::newRow("climbing out") << site << site + "Tool/../Tool/qz.html/.." << QString();
        QTest::newRow("another site") << site << "http://tools.example/Tool/qz.html" << QString();
        QTest::newRow("another port") << site << "http://127.0.0.1:9/Tool/qz.html" << QString();
        QTest::newRow("site outside its folder") << "http://h.example/box/" << "http://h.example/Tool/qz.html"
                                                 << QString();
    }
    void shippedCopy()
    {
        QFETCH(QString, site);
        QFETCH(QString, address);
        QFETCH(QString, copy);
        const QUrl found = shippedToolPage(QUrl(address), QUrl(site));
        // An empty expected text stands for a null QUrl. isShippedToolPage must be true exactly
        // when a copy was found.
        QCOMPARE(found, copy.isEmpty() ? QUrl() : QUrl(copy));
        QCOMPARE(isShippedToolPage(found), !copy.isEmpty());
    }

    // Every page of the site that the tool menu and the help entries name is shipped, and each is a
    // whole UTF-8 page that the reference site can serve as it stands.
    void everyToolAndHelpPageIsShipped()
    {
        const QString site = QStringLiteral("http://127.0.0.1:8765/");
        QStringList pages;
        // Tool link addresses come back already absolute on the given site.
        for (const ToolLink& tool : toolLinks(site, QString()))
            pages << tool.address;
        for (const SystemMenuEntry& entry : systemMenuTable())
            if (entry.page.startsWith(QLatin1String("tool/"), Qt::CaseInsensitive))
                pages << site + entry.page;
        // Adding a tool or a help page that names a tool page changes this count.
        QCOMPARE(pages.size(), 9);
        QStringList shipped;
        for (const QString& page : pages) {
            const QUrl copy = shippedToolPage(QUrl(page), QUrl(site));
            QVERIFY2(copy.isValid(), qPrintable(page));
            shipped << copy.fileName();
        }
        // Both lists are sorted the same way, so equality means the named pages and the shipped
        // pages are the same, counted with repeats.
        shipped.sort(Qt::CaseInsensitive);
        QStringList names = shippedToolPageNames();
        names.sort(Qt::CaseInsensitive);
        QCOMPARE(shipped, names);
        for (const QString& name : names) {
            const QByteArray bytes = shippedToolPageBytes(name);
            // A new decoder for each page keeps one page's error from carrying over. hasError
            // after the whole page shows whether every byte was valid UTF-8.
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8(bytes);
            QVERIFY2(!utf8.hasError(), qPrintable(name));
            QVERIFY2(text.contains(QLatin1String("<meta charset=\"utf-8\">")), qPrintable(name));
            QVERIFY2(text.contains(QLatin1String("</html>")), qPrintable(name));
            // The site would put its address in for this mark; a shipped page must not need it.
            QVERIFY2(!text.contains(QLatin1String("{{SITE}}")), qPrintable(name));
        }
        // Lookup by name ignores case.
        QVERIFY(shippedToolPageBytes(QStringLiteral("QZ.HTML")) == shippedToolPageBytes(QStringLiteral("qz.html")));
        // A name that climbs out of the page folder gives no bytes, so this lookup reads nothing
        // but the shipped pages.
        QVERIFY(shippedToolPageBytes(QStringLiteral("../skin/skin.qrc")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSitePages)
#include "test_site_pages.moc"
