// The two news tickers: what a ticker file shows, how each ticker moves on, what pointing and
// clicking do, and when the file is fetched (once per run, at load or once online).

#include "CharacterLibrary.h"

#include "common/store/Settings.h"
#include "lumio/companions/Tickers.h"
#include "tests/support/FakeDesktop.h"

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace lumio;

namespace {
// Counts the requests made on it, as they are made.
class CountingManager : public QNetworkAccessManager {
public:
    // Counts every request the tickers start, including ones that fail at once, so a test can
    // assert how many fetches were made.
    int requests = 0;

protected:
    // All operations of QNetworkAccessManager pass through this hook, so counting before
    // forwarding raises the count as the request is issued, before any reply arrives.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        ++requests;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};
} // namespace

class TestTickers : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The fake's calls list records what the tickers asked the desktop to open, and its online
    // flag decides whether the tickers see the network as up.
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<QWidget> m_panel;
    // Raw pointers into children of m_panel; they are deleted when cleanup resets the panel, so
    // none may be used after that.
    QWidget* m_strip1 = nullptr;
    QWidget* m_strip2 = nullptr;
    QWidget* m_window2 = nullptr;
    Tickers* m_tickers = nullptr;

    // Widgets take Enter through a QEnterEvent carrying positions, so it is built with them; Leave
    // needs no data and goes as a plain QEvent.
    void send(QWidget* w, QEvent::Type type)
    {
        if (type == QEvent::Enter) {
            QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(w, &e);
        } else {
            QEvent e(type);
            QApplication::sendEvent(w, &e);
        }
    }

private slots:
    // Runs before each test so every test starts with a new panel of 287x500 and new tickers.
    // Ticker 2's strip and clipping window start hidden. The wait for exposure makes the
    // visibility checks and mouse clicks act on a shown window.
    void init()
    {
        character_library::UseFreshLibrary(m_dir.path());
        m_desktop = std::make_unique<FakeDesktop>();
        m_panel = std::make_unique<QWidget>();
        m_panel->resize(287, 500);
        m_strip1 = new QWidget(m_panel.get());
        m_strip1->setGeometry(8, 478, 144, 19);
        m_strip2 = new QWidget(m_panel.get());
        m_strip2->setGeometry(52, 45, 225, 21);
        m_window2 = new QWidget(m_panel.get());
        m_window2->setGeometry(60, 45, 209, 21);
        m_strip2->hide();
        m_window2->hide();
        m_tickers = new Tickers(m_strip1, m_strip2, m_window2, m_panel.get());
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }
    // The panel, and with it the tickers and strips, goes before the fake desktop, so nothing
    // parented to the panel outlives the fake.
    void cleanup()
    {
        m_panel.reset();
        m_desktop.reset();
    }

    void twoEntriesOneEntryAndTheAnnouncement()
    {
        QSignalSpy announcement(m_tickers, &Tickers::announcementDue);
        // '^' splits the text into ticker 1's entries, ticker 2's entries and a trailing flag. '|'
        // separates entries and ',' splits caption from address. Here A and B go to ticker 1 and C
        // to ticker 2. The flag 1 arms Timer5, while the captions test passes 0 and finds it idle.
        m_tickers->apply(QStringLiteral("A,http://a.example/|B,http://b.example/^C,http://c.example/^1"));
        QCOMPARE(m_tickers->LGDT1()->text(), QStringLiteral("A"));
        QCOMPARE(m_tickers->address1(), QStringLiteral("http://a.example/"));
        QCOMPARE(m_tickers->LGDT2()->text(), QStringLiteral("C"));
        QCOMPARE(m_tickers->address2(), QStringLiteral("http://c.example/"));
        // Ticker 2 starts at the clipping window's right edge and scrolls in.
        QCOMPARE(m_tickers->LGDT2()->x(), m_window2->width());
        // The announcement waits 30 seconds.
        QVERIFY(m_tickers->Timer5->isActive());
        QCOMPARE(m_tickers->Timer5->interval(), 30000);
        // Ticker 1 moves to its next entry every 5 seconds.
        QCOMPARE(m_tickers->TGDT1->interval(), 5000);

        // Ticks are called directly instead of waiting on the timer. With two entries, the second
        // tick wraps from B back to A.
        m_tickers->TGDT1Tick();
        QCOMPARE(m_tickers->LGDT1()->text(), QStringLiteral("B"));
        QCOMPARE(m_tickers->address1(), QStringLiteral("http://b.example/"));
        m_tickers->TGDT1Tick();
        QCOMPARE(m_tickers->LGDT1()->text(), QStringLiteral("A"));

        // Firing the announcement emits announcementDue and stops Timer5.
        m_tickers->Timer5Tick();
        QCOMPARE(announcement.count(), 1);
        QVERIFY(!m_tickers->Timer5->isActive()); // once only
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("ticker1");
        QTest::newRow("short") << QStringLiteral("新表情") << QStringLiteral("新表情");
        // Ticker 1 keeps at most 13 UTF-16 units. "Lumio news of" is exactly 13 characters. In the
        // last row 12 characters plus an emoji make 14 units, and cutting at 13 would split the
        // surrogate pair, so only 12 remain.
        QTest::newRow("exactly 13") << QStringLiteral("一二三四五六七八九十甲乙丙") << QStringLiteral("一二三四五六七八九十甲乙丙");
        QTest::newRow("14 cut to 13") << QStringLiteral("一二三四五六七八九十甲乙丙丁") << QStringLiteral("一二三四五六七八九十甲乙丙");
        QTest::newRow("latin cut to 13") << QStringLiteral("Lumio news of the week") << QStringLiteral("Lumio news of");
        QTest::newRow("a pair is not split") << QStringLiteral("一二三四五六七八九十甲乙😀") << QStringLiteral("一二三四五六七八九十甲乙");
    }
    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, ticker1);
        // The same caption feeds both tickers, so ticker 1's cut and ticker 2's whole text come
        // from one input. The flag 0 leaves the announcement unarmed.
        m_tickers->apply(caption + QStringLiteral(",http://a.example/^") + caption + QStringLiteral(",http://b.example/^0"));
        QCOMPARE(m_tickers->LGDT1()->text(), ticker1);
        // Ticker 2 shows captions whole.
        QCOMPARE(m_tickers->LGDT2()->text(), caption);
        QVERIFY(!m_tickers->Timer5->isActive());
    }

    void entryWithoutAddressKeepsThePreviousOne()
    {
        // Entry B has no comma and so no address; moving to it leaves address1 at A's.
        m_tickers->apply(QStringLiteral("A,http://a.example/|B^C,http://c.example/|D"));
        m_tickers->TGDT1Tick();
        QCOMPARE(m_tickers->LGDT1()->text(), QStringLiteral("B"));
        QCOMPARE(m_tickers->address1(), QStringLiteral("http://a.example/"));
    }

    void tickerTwoScrollsAndMovesOn()
    {
        m_tickers->apply(QStringLiteral("^C,http://c.example/|D,http://d.example/"));
        QLabel* label = m_tickers->LGDT2();
        const int start = label->x();
        m_tickers->TGDT2Tick();
        m_tickers->TGDT2Tick();
        // Each TGDT2 tick moves the label 2 pixels left.
        QCOMPARE(label->x(), start - 4);
        // It scrolls until its right edge is 6 pixels from the left, then the next one enters.
        int ticks = 0;
        // The tick count bounds the loop, so a ticker that never moves on fails instead of
        // hanging.
        while (label->text() == QStringLiteral("C") && ticks++ < 1000) {
            // The right edge is taken before the tick. The label switches only on the tick after
            // its right edge reached 6 pixels or less.
            const int right = label->x() + label->width();
            m_tickers->TGDT2Tick();
            if (label->text() == QStringLiteral("C"))
                QVERIFY(right > 6);
            else
                QVERIFY(right <= 6);
        }
        QCOMPARE(label->text(), QStringLiteral("D"));
        QCOMPARE(m_tickers->address2(), QStringLiteral("http://d.example/"));
        // Later entries enter at the window's width less 6, for example 209 - 6 = 203. The first
        // entry starts at the full width.
        QCOMPARE(label->x(), m_window2->width() - 6);
    }

    void scrollingGoesWithTheTabs()
    {
        // Scrolling on starts TGDT2 at 50 ms and shows strip 2 and its clipping window. Scrolling
        // off stops the timer and hides the strip.
        m_tickers->setScrolling(true);
        QVERIFY(m_tickers->TGDT2->isActive());
        QCOMPARE(m_tickers->TGDT2->interval(), 50);
        QVERIFY(m_strip2->isVisible());
        QVERIFY(m_window2->isVisible());
        m_tickers->setScrolling(false);
        QVERIFY(!m_tickers->TGDT2->isActive());
        QVERIFY(!m_strip2->isVisible());
    }

    void emptyFileLeavesTheTickersEmpty()
    {
        QSignalSpy announcement(m_tickers, &Tickers::announcementDue);
        // An empty file gives no entries: ticks leave both labels empty, no announcement is armed
        // and a click opens nothing.
        m_tickers->apply(QString());
        m_tickers->TGDT1Tick();
        m_tickers->TGDT2Tick();
        QCOMPARE(m_tickers->LGDT1()->text(), QString());
        QCOMPARE(m_tickers->LGDT2()->text(), QString());
        QVERIFY(!m_tickers->Timer5->isActive());
        QTest::mouseClick(m_tickers->LGDT1(), Qt::LeftButton);
        QVERIFY(m_desktop->calls.isEmpty());
    }

    void pointingUnderlinesAndClickingOpens()
    {
        m_tickers->apply(QStringLiteral("A,http://a.example/^C,http://c.example/"));
        QLabel* label = m_tickers->LGDT1();
        send(label, QEvent::Enter);
        QVERIFY(label->font().underline());
        send(label, QEvent::Leave);
        QVERIFY(!label->font().underline());
        send(label, QEvent::Enter);
        QTest::mouseClick(label, Qt::LeftButton);
        // A click clears the underline even while the pointer is still over the label, and opens
        // address1 through the desktop.
        QVERIFY(!label->font().underline());
        QCOMPARE(m_desktop->calls, QStringList{"open http://a.example/"});
    }

    void onlyWebAddressesFromTheSiteAreOpened()
    {
        // Neither address is a web address, and both are refused: ticker 1's by a click and ticker
        // 2's by calling open directly.
        m_tickers->apply(QStringLiteral("A,file:///etc/passwd^C,javascript:alert(1)"));
        QTest::mouseClick(m_tickers->LGDT1(), Qt::LeftButton);
        m_tickers->open(m_tickers->LGDT2());
        QVERIFY(m_desktop->calls.isEmpty());
    }

    // With the site unreachable, every fetch fails at once; what matters is how many are made.
    void fetchedOnceOnlineEvenAfterAFailure()
    {
        // A port taken and then closed refuses connections, so the fetch fails quickly and only
        // the number of fetches is measured.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close(); // nothing listens there now
        store::IniWrite(QStringLiteral("site"), QStringLiteral("SiteBase"), QStringLiteral("http://127.0.0.1:%1/").arg(port));

        CountingManager manager;
        // Swaps in the counting manager. It is set back to nullptr before the test ends, because
        // the manager lives on this function's stack.
        m_tickers->setNetworkManager(&manager);
        QSignalSpy fetched(m_tickers, &Tickers::fetched);
        QSignalSpy online(m_tickers, &Tickers::wentOnline);
        m_desktop->online = false;
        // Offline at load means no request is made. Timer6 then polls every 3 seconds and stays
        // active while the desktop reports offline.
        m_tickers->load();
        QCOMPARE(manager.requests, 0);
        QVERIFY(m_tickers->Timer6->isActive());
        QCOMPARE(m_tickers->Timer6->interval(), 3000);
        m_tickers->Timer6Tick(); // still offline: try again later
        QVERIFY(m_tickers->Timer6->isActive());
        QCOMPARE(manager.requests, 0);

        m_desktop->online = true;
        // The first tick that finds the desktop online stops Timer6, emits wentOnline once and
        // makes exactly one request.
        m_tickers->Timer6Tick();
        QVERIFY(!m_tickers->Timer6->isActive());
        QCOMPARE(online.count(), 1);
        QCOMPARE(manager.requests, 1);
        QVERIFY(fetched.wait(10000));
        // The fetched signal carries false for the failed fetch, and ticker 1 stays empty.
        QCOMPARE(fetched.first().first().toBool(), false);
        QCOMPARE(m_tickers->LGDT1()->text(), QString());
        // Never again in this run.
        m_tickers->Timer6Tick();
        // Even after the failure, neither another online tick nor a second load starts a new fetch
        // in this run.
        m_tickers->load();
        QCOMPARE(manager.requests, 1);
        m_tickers->setNetworkManager(nullptr);
    }

    void fetchedAtLoadWhenOnline()
    {
        store::IniWrite(QStringLiteral("site"), QStringLiteral("SiteBase"), QStringLiteral("http://127.0.0.1:1/"));
        CountingManager manager;
        m_tickers->setNetworkManager(&manager);
        QSignalSpy online(m_tickers, &Tickers::wentOnline);
        QSignalSpy fetched(m_tickers, &Tickers::fetched);
        m_desktop->online = true;
        m_tickers->load();
        // Online at load means the fetch is made at once.
        QCOMPARE(manager.requests, 1);
        // The first online tick has nothing left to fetch.
        m_tickers->Timer6Tick();
        QCOMPARE(online.count(), 1);
        QVERIFY(!m_tickers->Timer6->isActive());
        QCOMPARE(manager.requests, 1);
        // The fetch may already have failed and signalled before the wait, so the count is checked
        // first.
        QVERIFY(fetched.count() == 1 || fetched.wait(10000));
        m_tickers->setNetworkManager(nullptr);
    }
};

// QTEST_MAIN gives a full application, which the shown panel, widgets and mouse clicks need.
QTEST_MAIN(TestTickers)
#include "test_tickers.moc"
