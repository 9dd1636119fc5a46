// The tool page with a real browser engine (offscreen): made only when the tools tab is first
// shown, type-1 tools shown inside it, and a page that asks to close the browser sent home instead.

#include "CharacterLibrary.h"

#include "common/controls/UButton.h"
#include "common/store/Settings.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/companions/PanelCompanions.h"
#include "lumio/companions/ToolPage.h"
#include "lumio/panel/Form1.h"
#include "lumio/panel/MenuBox.h"
#include "tests/support/FakeDesktop.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <QtTest>

using namespace lumio;

namespace {
// Resident memory of this process in kB (Linux), for the report only.
long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
} // namespace

class TestToolPage : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<FakeDesktop> m_desktop;
    QString m_site;

    QUrl writePage(const QString& name, const QString& body)
    {
        QFile f(m_dir.path() + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(QStringLiteral("<html><head><meta charset='utf-8'></head><body>%1</body></html>").arg(body).toUtf8());
        return QUrl::fromLocalFile(f.fileName());
    }

private slots:
    void initTestCase()
    {
        // A site address nobody answers: the pages themselves do not matter here, where they lead does.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_site = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    }
    void init()
    {
        character_library::UseFreshLibrary(m_dir.path());
        store::IniWrite(QStringLiteral("site"), QStringLiteral("SiteBase"), m_site);
        m_desktop = std::make_unique<FakeDesktop>();
        m_desktop->online = false;
    }
    void cleanup()
    {
        m_desktop.reset();
        store::ShutdownLibrary();
    }

    void browserIsMadeWhenTheToolsTabIsFirstShown()
    {
        Form1 panel;
        // The panel loads the page's module, as the program does.
        new PanelCompanions(panel, ModuleToolPages(QStringLiteral(LUMIO_TOOLPAGE_MODULE)));
        panel.loadPanel();
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.SelectTab(1);
        QVERIFY(panel.findChildren<QWebEngineView*>().isEmpty());
        QVERIFY(!panel.toolPage());
        const long before = ResidentKb();

        panel.SelectTab(2);
        const auto views = panel.findChildren<QWebEngineView*>();
        QCOMPARE(views.size(), 1);
        QCOMPARE(panel.toolPage(), views.first());
        QWebEngineView* view = views.first();
        // A little larger than its frame, so that the page's borders fall outside.
        QCOMPARE(view->geometry(), QRect(-2, -2, 263 + 20, 395 + 20));
        QTRY_COMPARE(view->url(), QUrl(m_site + QStringLiteral("Tool/qz.html")));
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->load(writePage(QStringLiteral("tool.html"), QStringLiteral("<p>工具</p>")));
        QVERIFY(loaded.wait(20000));
        qInfo("resident memory: %ld kB before the tools tab, %ld kB after", before, ResidentKb());

        // A type-1 tool opens inside, a type-2 one in the user's browser.
        panel.SelectTab(0);
        panel.SelectTab(2);
        QCOMPARE(panel.findChildren<QWebEngineView*>().size(), 1);
        emit panel.skinFrame()->button("Image5")->Click();
        MenuBox* box = panel.menuBox();
        QCOMPARE(box->entryText(2), QStringLiteral("※汉字繁简转换"));
        QTest::mouseClick(box->entryWidget(2), Qt::LeftButton);
        QTRY_COMPARE(view->url(), QUrl(m_site + QStringLiteral("Tool/fj.html")));
        QVERIFY(m_desktop->calls.isEmpty());
        emit panel.skinFrame()->button("Image5")->Click();
        QTest::mouseClick(box->entryWidget(6), Qt::LeftButton);
        QCOMPARE(m_desktop->calls, QStringList{"open " + m_site + "Tool/NanJianZi.htm"});
        QCOMPARE(view->url(), QUrl(m_site + QStringLiteral("Tool/fj.html")));
    }

    // The engine lets a script close only a browser whose history holds nothing but the current
    // page; the tests clear the history to get there.
    void pageThatClosesTheBrowserIsSentHome()
    {
        QWidget frame;
        frame.resize(263, 395);
        const QUrl home = writePage(QStringLiteral("home.html"), QStringLiteral("<p>首页</p>"));
        const QUrl other = writePage(QStringLiteral("other.html"), QStringLiteral("<p>另一个工具</p>"));
        auto* page = new ToolPage(home, &frame);
        QPointer<ToolPage> alive(page);
        frame.show();
        QSignalSpy loaded(page, &QWebEngineView::loadFinished);
        QVERIFY(loaded.wait(20000));
        page->navigate(other);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(page->url(), other);

        page->history()->clear();
        QSignalSpy refused(page, &ToolPage::closeRefused);
        page->page()->runJavaScript(QStringLiteral("window.close();"));
        QVERIFY(refused.wait(20000));
        QVERIFY(alive);
        QVERIFY(page->isVisible());
        QTRY_COMPARE(page->url(), home);
        QTRY_VERIFY_WITH_TIMEOUT(page->pageShown(), 20000);
    }

    void firstToolAskingToCloseIsLeftAlone()
    {
        QWidget frame;
        frame.resize(263, 395);
        const QUrl home = writePage(QStringLiteral("closer.html"),
                                    QStringLiteral("<p>关闭</p><script>window.close();</script>"));
        auto* page = new ToolPage(home, &frame);
        QPointer<ToolPage> alive(page);
        QSignalSpy refused(page, &ToolPage::closeRefused);
        QSignalSpy started(page, &QWebEngineView::loadStarted);
        frame.show();
        QVERIFY(refused.wait(20000));
        const int loads = started.count();
        // A round trip through the page: a load started by the refusal would have begun by now.
        QSignalSpy roundTrip(this, &TestToolPage::answered);
        page->page()->runJavaScript(QStringLiteral("1"), [this](const QVariant&) { emit answered(); });
        QVERIFY(roundTrip.wait(20000));
        QVERIFY(alive);
        QCOMPARE(page->url(), home);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(started.count(), loads);
    }

signals:
    void answered();
};

QTEST_MAIN(TestToolPage)
#include "tst_ToolPage.moc"
