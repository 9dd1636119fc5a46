// The ticker file fetched from the reference site: the demo file shown in both tickers, an older
// site's GBK file, a missing file, and a site too slow to answer, which must neither hold the panel
// nor fill the tickers.

#include "common/store/Settings.h"
#include "lumio/companions/Tickers.h"
#include "lumio/store/Program.h"
#include "SiteHarness.h"
#include "tests/support/FakeDesktop.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace lumio;

class TestTickerFetch : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<QWidget> m_panel;
    Tickers* m_tickers = nullptr;
    // Outlives the panel, whose transfer may keep a connection to it open.
    std::unique_ptr<PrivateSite> m_site;
    int m_run = 0;

    QString freshFolder(const QString& name)
    {
        const QString folder = m_dir.path() + QStringLiteral("/%1-%2/").arg(name).arg(++m_run);
        QDir().mkpath(folder);
        return folder;
    }
    // Starts a site on `content` and points the settings at it.
    bool startSite(const QString& content, const QStringList& options = {})
    {
        m_site = std::make_unique<PrivateSite>();
        if (!m_site->start(content, options))
            return false;
        store::IniWrite(QStringLiteral("site"), QStringLiteral("SiteBase"), m_site->address());
        return true;
    }

private slots:
    void init()
    {
        const QString folder = freshFolder(QStringLiteral("library"));
        program().SettingsPath = folder + QStringLiteral("sys.ini");
        store::setSettingsPath(program().SettingsPath);
        m_desktop = std::make_unique<FakeDesktop>();
        m_desktop->online = true;
        m_panel = std::make_unique<QWidget>();
        m_panel->resize(287, 500);
        auto* strip1 = new QWidget(m_panel.get());
        strip1->setGeometry(8, 478, 144, 19);
        auto* strip2 = new QWidget(m_panel.get());
        strip2->setGeometry(52, 45, 225, 21);
        auto* window2 = new QWidget(m_panel.get());
        window2->setGeometry(60, 45, 209, 21);
        m_tickers = new Tickers(strip1, strip2, window2, m_panel.get());
    }
    void cleanup()
    {
        m_panel.reset();
        m_site.reset();
        m_desktop.reset();
    }

    void demoFileFillsBothTickers()
    {
        QVERIFY(startSite(freshFolder(QStringLiteral("site")), {QStringLiteral("--demo")}));
        QSignalSpy fetched(m_tickers, &Tickers::fetched);
        m_tickers->load();
        QVERIFY(fetched.wait(15000));
        QCOMPARE(fetched.first().first().toBool(), true);
        QCOMPARE(m_tickers->LGDT1()->text(), QStringLiteral("本周新表情：胖胖熊系列上线"));
        QCOMPARE(m_tickers->address1(), store::SiteBase() + QStringLiteral("TieTu/index.html"));
        QCOMPARE(m_tickers->LGDT2()->text(), QStringLiteral("欢迎使用 Lumio 表情盒，点这里看看最受欢迎的表情"));
        QCOMPARE(m_tickers->address2(), store::SiteBase() + QStringLiteral("index.html"));
        // The demo asks for the announcement.
        QVERIFY(m_tickers->Timer5->isActive());
        m_tickers->TGDT1Tick();
        QCOMPARE(m_tickers->LGDT1()->text(), QStringLiteral("分享你的表情，上传即可参加")); // cut to 13
        QCOMPARE(m_tickers->address1(), store::SiteBase() + QStringLiteral("box/upload/index.asp"));
    }

    void olderSitesGbkFileIsRead()
    {
        const QString content = freshFolder(QStringLiteral("gbk"));
        QDir().mkpath(content + QStringLiteral("box"));
        QFile file(content + QStringLiteral("box/gd.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QStringEncoder gbk("GB18030");
        file.write(gbk.encode(QStringLiteral("新闻一则,http://news.example/^滚动新闻,http://roll.example/^0")));
        file.close();
        QVERIFY(startSite(content));
        QSignalSpy fetched(m_tickers, &Tickers::fetched);
        m_tickers->load();
        QVERIFY(fetched.wait(15000));
        QCOMPARE(m_tickers->LGDT1()->text(), QStringLiteral("新闻一则"));
        QCOMPARE(m_tickers->LGDT2()->text(), QStringLiteral("滚动新闻"));
        QVERIFY(!m_tickers->Timer5->isActive());
    }

    void missingFileLeavesTheTickersEmpty()
    {
        QVERIFY(startSite(freshFolder(QStringLiteral("empty"))));
        QSignalSpy fetched(m_tickers, &Tickers::fetched);
        m_tickers->load();
        QVERIFY(fetched.wait(15000));
        // The site's "not found" page is not a ticker file.
        QCOMPARE(fetched.first().first().toBool(), false);
        QCOMPARE(m_tickers->LGDT1()->text(), QString());
        QCOMPARE(m_tickers->LGDT2()->text(), QString());
    }

    void slowSiteIsGivenUpWithoutHoldingThePanel()
    {
        QVERIFY(startSite(freshFolder(QStringLiteral("slow")),
                          {QStringLiteral("--demo"), QStringLiteral("--delay"), QStringLiteral("3000")}));
        m_tickers->setTimeoutMs(300);
        QSignalSpy fetched(m_tickers, &Tickers::fetched);
        m_tickers->load();
        // load() came back before the site answered: the panel goes on while the file is fetched.
        QVERIFY(m_tickers->fetchStarted());
        QCOMPARE(fetched.count(), 0);
        QVERIFY(fetched.wait(15000));
        QCOMPARE(fetched.first().first().toBool(), false);
        QCOMPARE(m_tickers->LGDT1()->text(), QString());
        QVERIFY(!m_tickers->Timer5->isActive());
    }
};

QTEST_MAIN(TestTickerFetch)
#include "test_ticker_fetch.moc"
