// The companions inside the panel: the character tab through the page selector, the character,
// tool and content menus with what their entries do, the tickers' strip with the tabs, and the
// search on the character tab, and the pages of the site, opened only when the site answers. On a
// real library file; the tool page is left out (no browser engine here), so type-1 tools go to the
// user's browser.

#include "CharacterLibrary.h"
#include "NoticeRecorder.h"

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/store/Settings.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/companions/CharacterSurface.h"
#include "lumio/companions/PanelCompanions.h"
#include "lumio/companions/Tickers.h"
#include "lumio/panel/Form1.h"
#include "lumio/panel/MenuBox.h"
#include "tests/support/FakeDesktop.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace lumio;
using namespace character_library;

namespace {
// Nobody answers there.
const QString Site = QStringLiteral("http://127.0.0.1:9/");
// The entry the notice recorder keeps when the site cannot be reached: the text followed by the
// box's further fields joined by "|".
const QString SiteDownNotice = SiteUnreachableText + QStringLiteral("|0|2000|1");

// A site that answers every request with an empty page.
class AnsweringSite : public QTcpServer {
public:
    // Listens on localhost at a port the system picks, and address() reads that port back. Every
    // request gets an empty 200 reply and the connection is closed.
    AnsweringSite()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                // Each socket deletes itself once it has disconnected.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
};
} // namespace

// Each test builds a fresh library with two character categories and a FakeDesktop that records
// what the program opens. Message boxes and notices are recorded instead of shown. cleanup drops
// the panel first, then the handlers, the desktop and the library.
class TestPanelCompanions : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<Form1> m_panel;
    PanelCompanions* m_companions = nullptr;
    QStringList m_messages;
    QStringList m_notices;
    // A single server serves the whole test object, so its port stays fixed across tests. init
    // points the settings back at the dead address each time.
    AnsweringSite m_answering;

    // Points the settings at a site that answers.
    QString useAnsweringSite()
    {
        store::IniWrite(QStringLiteral("site"), QStringLiteral("SiteBase"), m_answering.address());
        return m_answering.address();
    }

    void openPanel()
    {
        m_panel = std::make_unique<Form1>();
        m_companions = new PanelCompanions(*m_panel, {});
        m_panel->loadPanel();
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }
    // Clicks the menu entry whose text matches, counting from 1 as the menu box does, and fails
    // the test when no entry has that text.
    void clickEntry(const QString& text)
    {
        MenuBox* box = m_panel->menuBox();
        for (int i = 1; i <= box->count(); ++i) {
            if (box->entryText(i) == text) {
                QTest::mouseClick(box->entryWidget(i), Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable("no entry " + text));
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 1; i <= m_panel->menuBox()->count(); ++i)
            out << m_panel->menuBox()->entryText(i);
        return out;
    }
    // Emitting Image5's Click acts as the button press that opens the current tab's category menu.
    void moreCategories() { emit m_panel->skinFrame()->button("Image5")->Click(); }
    CharacterSurface* surface() const { return m_companions->characterSurface(); }

private slots:
    void init()
    {
        UseFreshLibrary(m_dir.path());
        store::IniWrite(QStringLiteral("site"), QStringLiteral("SiteBase"), Site);
        QVERIFY(store::LibraryScope(program().LibraryPath));
        // The row counts give each category two pages in the page selector.
        AddCharacters(QStringLiteral("字符表情"), 36, QStringLiteral("face"));
        AddCharacters(QStringLiteral("数学符号"), 108, QStringLiteral("m"));
        m_desktop = std::make_unique<FakeDesktop>();
        m_desktop->online = false;
        m_messages.clear();
        // Every message box is answered OK at once, and only its text is kept.
        messages::setHandler([this](const messages::Request& r) {
            m_messages << r.text;
            return QMessageBox::Ok;
        });
        m_notices.clear();
        RecordNotices(m_notices);
    }
    void cleanup()
    {
        m_panel.reset();
        messages::setHandler({});
        MM_TS::setResponder({});
        m_desktop.reset();
        store::shutdownLibrary();
    }

    // Reads the process's own memory map to see whether the web engine library got loaded.
    // Visiting tab 1 and coming back must not load it.
    void browserEngineIsNotLoadedBeforeTheToolsTab()
    {
        auto mapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
        };
        Form1 panel;
        installCompanions(panel);
        panel.loadPanel();
        panel.SelectTab(1);
        panel.SelectTab(0);
        QVERIFY(!mapped());
    }

    void characterTabLoadsItsCategoryThroughThePageSelector()
    {
        openPanel();
        QVERIFY(!surface()->isVisible());
        m_panel->SelectTab(1);
        QVERIFY(surface()->isVisible());
        QCOMPARE(surface()->geometry(), QRect(12, 75, 263, 395));
        // listCount reports the number of pages as a string.
        QCOMPARE(m_panel->pageSelector()->listCount(), QStringLiteral("2"));
        QCOMPARE(m_panel->pageLabel(), QStringLiteral("第1页/2页"));
        QCOMPARE(surface()->cellTexts().at(0), QStringLiteral("face1"));
        // Page 2 by the selector.
        m_panel->pageSelector()->setText(QStringLiteral("2"));
        QCOMPARE(surface()->cellTexts().at(0), QStringLiteral("face36"));
        QCOMPARE(m_panel->pageLabel(), QStringLiteral("第2页/2页"));
    }

    void characterMenuChangesTheCategory()
    {
        openPanel();
        m_panel->SelectTab(1);
        moreCategories();
        QCOMPARE(m_panel->menuBox()->count(), 12);
        clickEntry(QStringLiteral("※数学符号"));
        // Choosing an entry closes the menu and switches the surface to that category, starting
        // again at its first page.
        QVERIFY(!m_panel->menuBox()->isVisible());
        QCOMPARE(surface()->category(), QStringLiteral("数学符号"));
        QCOMPARE(m_panel->pageSelector()->listCount(), QStringLiteral("2"));
        QCOMPARE(surface()->cellTexts().size(), 108);
        QCOMPARE(surface()->cellTexts().at(106), QStringLiteral("m107"));
        // A category without rows: one empty page.
        moreCategories();
        clickEntry(QStringLiteral("※制表符"));
        QCOMPARE(m_panel->pageSelector()->listCount(), QStringLiteral("1"));
        // A category with no rows still gives one page, and its cells are all empty.
        QCOMPARE(surface()->cellTexts().join(QString()), QString());
        // Changing the category opens nothing on the desktop.
        QVERIFY(m_desktop->calls.isEmpty());
    }

    void stickersEntryOpensTheWebPageOnly()
    {
        const QString site = useAnsweringSite();
        openPanel();
        m_panel->SelectTab(1);
        moreCategories();
        clickEntry(QStringLiteral("※个性贴图"));
        // Opening waits for the site's answer, hence QTRY. The sticker entry opens a page only;
        // the category and cells stay as they were.
        QTRY_COMPARE(m_desktop->calls, QStringList{"open " + site + "TieTu/index.html"});
        QCOMPARE(surface()->category(), QStringLiteral("字符表情"));
        QCOMPARE(surface()->cellTexts().at(0), QStringLiteral("face1"));
    }

    void userToolIsTheEighth()
    {
        // The setting holds name, URL and type separated by commas. The tool becomes the eighth
        // entry with its URL as the tag, while the built-in entries take their tags from the site
        // address.
        store::IniWrite(QStringLiteral("set"), QStringLiteral("QQGJFL"), QStringLiteral("我的工具,http://tools.example/mine.html,1"));
        openPanel();
        m_panel->SelectTab(2);
        moreCategories();
        QCOMPARE(m_panel->menuBox()->count(), 8);
        QCOMPARE(m_panel->menuBox()->entryText(8), QStringLiteral("※我的工具"));
        QCOMPARE(m_panel->menuBox()->entryTag(8), QStringLiteral("http://tools.example/mine.html"));
        QCOMPARE(m_panel->menuBox()->entryTag(1), Site + QStringLiteral("Tool/qz.html"));
        // Without a tool page, even a type-1 tool opens in the user's browser.
        clickEntry(QStringLiteral("※我的工具"));
        QVERIFY(!m_panel->menuBox()->isVisible());
        QCOMPARE(m_desktop->calls, QStringList{"open http://tools.example/mine.html"});
        // The table was read once: a later change waits for the next start.
        store::IniWrite(QStringLiteral("set"), QStringLiteral("QQGJFL"), QString());
        moreCategories();
        QCOMPARE(m_panel->menuBox()->count(), 8);
    }

    void contentMenuIsReadAtEveryOpening()
    {
        const QString site = useAnsweringSite();
        openPanel();
        // On tab 3 the entries are there as soon as the tab is selected, with no category button
        // involved.
        m_panel->SelectTab(3);
        QCOMPARE(entries(), (QStringList{"QQ头像", "QQ网名", "QQ皮肤", "QQ技巧", "QQ安全", "QQ贺卡", "QQ空间", "QQ非主流"}));
        clickEntry(QStringLiteral("QQ皮肤"));
        QTRY_COMPARE(m_desktop->calls, QStringList{"open " + site + "PiFu/index.html"});

        // Unlike the tool table, QQGDNR is read again at each selection of tab 3, so the news link
        // shows up as a ninth entry.
        store::IniWrite(QStringLiteral("set"), QStringLiteral("QQGDNR"), QStringLiteral("新闻,http://news.example/"));
        m_panel->SelectTab(3);
        QCOMPARE(m_panel->menuBox()->count(), 9);
        clickEntry(QStringLiteral("新闻"));
        // A link to another site opens at once, without waiting for an answer, so no QTRY is
        // needed.
        QCOMPARE(m_desktop->calls.last(), QStringLiteral("open http://news.example/"));
    }

    // Each entry that opens a page of the site in the user's browser: opened once the site has
    // answered, and while it does not, the program's box says so and nothing is opened.
    void sitePagesOpenOnlyWhileTheSiteAnswers_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("answers");
        const struct {
            const char* name;
            int tab;
            const char* entry;
            const char* page;
        } entries[] = {{"help", 4, "使用帮助", "tool/bz.html"},
                       {"site", 4, "访问官网", ""},
                       {"suggestions", 4, "意见建议", "guestbook/index.asp"},
                       {"sponsor", 4, "赞助(谢谢)", "tool/zz.html"},
                       {"content link", 3, "QQ技巧", "article/JiQiao/index.html"},
                       {"stickers", 1, "※个性贴图", "TieTu/index.html"},
                       {"tool opening outside", 2, "※难检字大全", "Tool/NanJianZi.htm"}};
        for (const auto& e : entries) {
            QTest::addRow("%s, site up", e.name) << e.tab << e.entry << e.page << true;
            QTest::addRow("%s, site down", e.name) << e.tab << e.entry << e.page << false;
        }
    }
    void sitePagesOpenOnlyWhileTheSiteAnswers()
    {
        QFETCH(int, tab);
        QFETCH(QString, entry);
        QFETCH(QString, page);
        QFETCH(bool, answers);
        // A row for a site that answers uses the local server. Otherwise the settings keep port 9,
        // where nobody listens.
        const QString site = answers ? useAnsweringSite() : Site;
        openPanel();
        m_panel->SelectTab(tab);
        // Tabs 1 and 2 show their entries only after the category menu is opened. Tabs 3 and 4
        // show them on selection.
        if (tab == 1 || tab == 2)
            moreCategories();
        clickEntry(entry);
        if (answers) {
            QTRY_COMPARE(m_desktop->calls, QStringList{"open " + site + page});
            QVERIFY(m_notices.isEmpty());
        } else {
            // While the site is down, the notice is shown once and nothing is opened.
            QTRY_COMPARE(m_notices, QStringList{SiteDownNotice});
            QVERIFY(m_desktop->calls.isEmpty());
        }
    }

    // A link of the user's own to another site does not wait for ours.
    void otherSitesOpenWhileTheSiteIsDown()
    {
        store::IniWrite(QStringLiteral("set"), QStringLiteral("QQGDNR"), QStringLiteral("新闻,http://news.example/"));
        openPanel();
        m_panel->SelectTab(3);
        clickEntry(QStringLiteral("新闻"));
        QCOMPARE(m_desktop->calls, QStringList{"open http://news.example/"});
        QVERIFY(m_notices.isEmpty());
    }

    void secondTickerShowsWithTheCharacterAndToolTabs()
    {
        openPanel();
        // PGDT is the second ticker's strip. It is hidden on tab 0, where only TGDT1 runs.
        QLabel* strip = m_panel->skinFrame()->picture("PGDT");
        QVERIFY(strip);
        Tickers* tickers = m_companions->tickers();
        QVERIFY(!strip->isVisible());
        QVERIFY(tickers->TGDT1->isActive());
        m_panel->SelectTab(1);
        QVERIFY(strip->isVisible());
        QVERIFY(tickers->TGDT2->isActive());
        m_panel->SelectTab(2);
        QVERIFY(tickers->TGDT2->isActive());
        m_panel->SelectTab(0);
        QVERIFY(!strip->isVisible());
        // Going back to tab 0 hides the strip and stops TGDT2.
        QVERIFY(!tickers->TGDT2->isActive());
        // The first ticker's label lives in its strip at the bottom.
        QCOMPARE(tickers->LGDT1()->parentWidget(), m_panel->skinFrame()->picture("PGDT2"));
    }

    void searchOnTheCharacterTabWithAnEmptyCategory()
    {
        openPanel();
        m_panel->SelectTab(1);
        moreCategories();
        clickEntry(QStringLiteral("※制表符"));
        m_panel->searchBox()->setText(QStringLiteral("箭头"));
        // Image8's Click starts the search. In an empty category it finds nothing and says so in a
        // message box.
        emit m_panel->skinFrame()->button("Image8")->Click();
        QCOMPARE(m_messages, QStringList{"没有您搜索的内容。"});
    }

    void pointingAtATabHidesTheTip()
    {
        openPanel();
        m_panel->SelectTab(1);
        const chars::Grid g = surface()->grid();
        // Points just inside the first cell, at one thirtieth of a column and a row from its
        // corner, so that the tip shows.
        surface()->hoverAt(QPointF(g.columnWidth() / 30, g.rowHeight() / 30));
        QVERIFY(surface()->tip()->isVisible());
        // Hovering a tab hides the tip at once.
        emit m_panel->tabHovered();
        QVERIFY(!surface()->tip()->isVisible());
    }
};

QTEST_MAIN(TestPanelCompanions)
#include "test_panel_companions.moc"
