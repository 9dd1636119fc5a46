// Lumio on Plasma Wayland, against KWin itself: kwin_wayland with its virtual backend (drawn in
// software, no GPU), a session bus of the test's own, and a chat window of another process drawn
// natively on Wayland. Windows are read through a KWin script of the test, clicks go in through
// KWin's fake input, what the chat window receives is its record.

#include "ChatRecord.h"
#include "KWinSession.h"
#include "LumioRun.h"
#include "SkinRects.h"

#include "common/ui/SkinLayout.h"
#include "lumio/panel/PanelGrid.h"
#include "platform/kwin/KWinFakeInput.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace lumio;

namespace {

const QString ChatTitle = QStringLiteral("与王五聊天中");
const QRect ChatAsked(200, 150, 420, 380);

} // namespace

class TestKWinSession : public QObject {
    Q_OBJECT

    std::unique_ptr<KWinSession> m_kwin;
    std::unique_ptr<LumioRun> m_run;
    QProcess m_chat;

    // KWin, the chat window in front, and Lumio started as in a Plasma session.
    void startSession(const QString& lumio)
    {
        QString why;
        QVERIFY2(m_kwin->start({QCoreApplication::applicationFilePath(), QFileInfo(lumio).canonicalFilePath()}, &why),
                 qPrintable(why));
        QVERIFY2(m_run->prepare(&why), qPrintable(why));
        QProcessEnvironment chatEnv = m_kwin->environment();
        chatEnv.insert("QT_QPA_PLATFORM", "wayland");
        m_chat.setProcessEnvironment(chatEnv);
        m_chat.start(QStringLiteral(LUMIO_FAKE_CHAT),
                     {"--class", "TXGuiFoundation", "--caption", ChatTitle, "--record", m_run->home() + "/chat.jsonl",
                      "--rect", QStringLiteral("%1,%2,%3,%4").arg(ChatAsked.x()).arg(ChatAsked.y()).arg(ChatAsked.width()).arg(ChatAsked.height())});
        QVERIFY(m_chat.waitForStarted());
        QVERIFY2(m_kwin->waitForWindow([](const SeenWindow& w) { return w.caption == ChatTitle; }),
                 qPrintable("the chat window never showed in KWin: " + m_kwin->log().right(800)));

        // The test's own clicks go to the same compositor, through fake input as a client of it.
        const QProcessEnvironment session = m_kwin->environment();
        for (const char* name : {"XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"}) {
            m_run->setVariable(name, session.value(name));
            qputenv(name, session.value(name).toLocal8Bit());
        }
        // The test's X server stands in for XWayland: Lumio must still choose Wayland and KWin, since
        // X would not show it the chat window.
        m_run->setVariable("DISPLAY", qEnvironmentVariable("DISPLAY"));
        m_run->setVariable("QT_QPA_PLATFORM", QString());
        m_run->setVariable("XDG_CURRENT_DESKTOP", "KDE");
        QVERIFY(m_run->start({}, lumio));
    }

    std::function<bool(const SeenWindow&)> lumioWindow(QSize size) const
    {
        const qint64 pid = m_run->pid();
        return [pid, size](const SeenWindow& w) { return w.pid == pid && w.frame.size() == size; };
    }

private slots:
    void init()
    {
        m_kwin = std::make_unique<KWinSession>();
        m_run = std::make_unique<LumioRun>();
    }
    void cleanup()
    {
        m_run.reset();
        m_chat.terminate();
        m_chat.waitForFinished(3000);
        m_kwin.reset();
    }

    // Lumio native on Wayland: the toolbar docks flush beside the chat window, the panel comes
    // in its place, and a click on a picture puts the picture's own bytes into the chat window.
    void docks_beside_a_native_wayland_chat_and_pastes_into_it()
    {
        startSession(QStringLiteral(LUMIO_PROGRAM));
        if (QTest::currentTestFailed())
            return;
        const auto chat = m_kwin->waitForWindow([](const SeenWindow& w) { return w.caption == ChatTitle; });
        QVERIFY(chat);
        const QRect c = chat->frame;
        // sys.ini's default side (TKWZ 0): the chat window on the left, Lumio on its right edge.
        std::optional<SeenWindow> toolbar;
        QVERIFY2(QTest::qWaitFor([&] {
                     toolbar = m_kwin->waitForWindow(lumioWindow(skin::F_ZJM.size), 1000);
                     return toolbar && toolbar->frame.left() == c.left() + c.width();
                 }, 15000),
                 qPrintable(QStringLiteral("the toolbar never docked at x=%1: %2").arg(c.left() + c.width())
                                .arg(toolbar ? QStringLiteral("at %1,%2").arg(toolbar->frame.x()).arg(toolbar->frame.y())
                                             : QStringLiteral("not shown"))));

        platform::KWinFakeInput pointer;
        QVERIFY2(pointer.valid(), qPrintable(pointer.whyNot()));
        QVERIFY(pointer.click(toolbar->frame.topLeft() + elementRect(skin::F_ZJM, "UButton2").center()));
        std::optional<SeenWindow> panel;
        QVERIFY2(QTest::qWaitFor([&] {
                     panel = m_kwin->waitForWindow(lumioWindow(skin::Form1.size), 1000);
                     return panel && panel->frame.left() == c.left() + c.width() && panel->frame.top() == c.top();
                 }, 10000),
                 "the panel never came flush beside the chat window");

        const QString record = m_run->home() + "/chat.jsonl";
        const qsizetype pastesBefore = ChatEvents(record, "paste").size();
        // The first page shows the series: the second one opens, then its first picture is sent.
        // The pointer comes over each before the button goes down, as a hand moves it.
        for (const int n : {1, 0}) {
            const QPoint cell = panel->frame.topLeft() + PanelGrid::cellRect(n).center();
            QVERIFY(pointer.movePointer(cell - QPoint(3, 3)));
            QTest::qWait(300);
            QVERIFY(pointer.click(cell));
        }
        QJsonObject paste;
        QVERIFY2(QTest::qWaitFor([&] {
                     const QList<QJsonObject> pastes = ChatEvents(record, "paste");
                     if (pastes.size() <= pastesBefore)
                         return false;
                     paste = pastes.last();
                     return true;
                 }, 10000),
                 qPrintable("no Ctrl+V reached the chat window; it recorded: " + [&] {
                     QFile f(record);
                     return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
                 }()));
        const QString file = QUrl(paste["urls"].toArray().first().toString()).toLocalFile();
        QVERIFY2(file.startsWith(m_run->folder()) && file.endsWith(".gif"), qPrintable(file));
        QFile gif(file);
        QVERIFY(gif.open(QIODevice::ReadOnly));
        QCOMPARE(paste["gifSha1"].toString(),
                 QString::fromLatin1(QCryptographicHash::hash(gif.readAll(), QCryptographicHash::Sha1).toHex()));
    }

    // Without its script (here: a copy of Lumio with no script beside it nor in the data
    // folders) KWin cannot show Lumio the windows: the panel stands alone and never types into
    // the chat window.
    void without_the_script_the_panel_stands_alone_and_only_copies()
    {
        QTemporaryDir bare;
        const QString lumio = bare.path() + "/Lumio";
        QVERIFY(QFile::copy(QStringLiteral(LUMIO_PROGRAM), lumio));
        QFile::setPermissions(lumio, QFile::ExeOwner | QFile::ReadOwner);
        m_run->setVariable("XDG_DATA_DIRS", bare.path());
        startSession(lumio);
        if (QTest::currentTestFailed())
            return;
        const auto panel = m_kwin->waitForWindow(lumioWindow(skin::Form1.size), 15000);
        QVERIFY2(panel, "the panel never stood alone");
        QVERIFY(!m_kwin->waitForWindow(lumioWindow(skin::F_ZJM.size), 500));
        platform::KWinFakeInput pointer;
        for (const int n : {1, 0})
            QVERIFY(pointer.click(panel->frame.topLeft() + PanelGrid::cellRect(n).center()));
        QTest::qWait(1500);
        QCOMPARE(ChatEvents(m_run->home() + "/chat.jsonl", "paste").size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestKWinSession)
#include "test_kwin_session.moc"
