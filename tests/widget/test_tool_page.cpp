// The tool page with a real browser engine (offscreen): made only when the tools tab is first
// shown, type-1 tools shown inside it, the shipped copies of the site's tools shown while the site
// is down, and a page that asks to close the browser sent home instead.

#include "CharacterLibrary.h"
#include "NoticeRecorder.h"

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
    QStringList m_notices;

    // What a script in the page gives back.
    QVariant evaluate(QWebEngineView* view, const QString& script)
    {
        QVariant result;
        bool done = false;
        view->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            return QStringLiteral("<no answer>");
        return result;
    }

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
        m_notices.clear();
        RecordNotices(m_notices);
    }
    void cleanup()
    {
        MM_TS::setResponder({});
        m_desktop.reset();
        store::shutdownLibrary();
    }

    void browserIsMadeWhenTheToolsTabIsFirstShown()
    {
        Form1 panel;
        // The panel loads the page's module, as the program does.
        new PanelCompanions(panel, moduleToolPages(QStringLiteral(LUMIO_TOOLPAGE_MODULE)));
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
        // Nobody answers at the site: its first tool is shown from the copy the program ships.
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(QStringLiteral("qrc:/toolpages/qz.html")), 20000);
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
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(QStringLiteral("qrc:/toolpages/fj.html")), 20000);
        QVERIFY(m_desktop->calls.isEmpty());
        // The type-2 one needs the site in the user's browser, and the site is down: the user is told.
        emit panel.skinFrame()->button("Image5")->Click();
        QTest::mouseClick(box->entryWidget(6), Qt::LeftButton);
        QTRY_COMPARE(m_notices, QStringList{SiteUnreachableText + QStringLiteral("|0|2000|1")});
        QVERIFY(m_desktop->calls.isEmpty());
        QCOMPARE(view->url(), QUrl(QStringLiteral("qrc:/toolpages/fj.html")));
    }

    // While the site is down its tools come from the shipped copies, which work without it; a page
    // the program does not ship keeps the engine's own error page.
    void shippedCopiesStandInForTheSite()
    {
        QWidget frame;
        frame.resize(263, 395);
        auto* page = new ToolPage(QUrl(m_site + QStringLiteral("Tool/qz.html")), &frame, {}, QUrl(m_site));
        frame.show();
        QTRY_COMPARE_WITH_TIMEOUT(page->url(), QUrl(QStringLiteral("qrc:/toolpages/qz.html")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("QQ强制聊天器"), 20000);
        // A stand-in, not the page asked for: coming online loads the site's page again.
        QVERIFY(!page->pageShown());

        // Folder and name in any case, as the site takes them.
        page->navigate(QUrl(m_site + QStringLiteral("tool/FJ.html")));
        QTRY_COMPARE_WITH_TIMEOUT(page->url(), QUrl(QStringLiteral("qrc:/toolpages/fj.html")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("汉字繁简转换"), 20000);
        QCOMPARE(evaluate(page, QStringLiteral("var t = document.getElementById('text'); t.value = '爱心表情';"
                                               "document.getElementById('toTraditional').click(); t.value"))
                     .toString(),
                 QStringLiteral("愛心表情"));

        QSignalSpy finished(page, &QWebEngineView::loadFinished);
        QSignalSpy started(page, &QWebEngineView::loadStarted);
        const QUrl unshipped(m_site + QStringLiteral("Tool/mine.html"));
        page->navigate(unshipped);
        const auto failed = [&] {
            return std::any_of(finished.begin(), finished.end(), [](const QList<QVariant>& a) { return !a.at(0).toBool(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(failed(), 20000);
        const int loads = started.count();
        evaluate(page, QStringLiteral("1")); // a round trip: a stand-in's load would have begun by now
        QCOMPARE(started.count(), loads);
        QCOMPARE(page->url(), unshipped);
        QVERIFY(!page->pageShown());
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
#include "test_tool_page.moc"
