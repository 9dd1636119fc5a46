// The X11 backend against real windows of another process, under Xvfb + openbox.

#include "platform/x11/X11WindowSystem.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using platform::WindowId;

namespace {

// Our own window, standing in for the panel: it must never receive the paste keys.
class CallerWindow : public QWidget {
public:
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys << QKeySequence(e->key() | e->modifiers()).toString(); }
};

struct FakeChat {
    QProcess process;
    QString record;
    QString title;

    QList<QJsonObject> events() const
    {
        QList<QJsonObject> out;
        QFile f(record);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    out << QJsonDocument::fromJson(line).object();
        return out;
    }
    int count(const QString& event) const
    {
        int n = 0;
        for (const auto& e : events())
            n += e.value("event").toString() == event;
        return n;
    }
};

} // namespace

class TestX11WindowSystem : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    platform::X11WindowSystem m_x11;
    FakeChat m_chats[2];
    CallerWindow m_caller;

    void start(FakeChat& chat, const QString& cls, const QString& title, const QString& geometry, int n)
    {
        chat.record = m_dir.path() + QStringLiteral("/chat%1.jsonl").arg(n);
        chat.title = title;
        chat.process.start(QStringLiteral(LUMIO_FAKE_CHAT),
                           {"--class", cls, "--caption", title, "--record", chat.record, "--rect", geometry});
        QVERIFY(chat.process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(chat.count("ready") == 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x11.windowWithTitleExists(title), 5000);
    }

    WindowId bringToFront(const QString& title)
    {
        [&] { QVERIFY(m_x11.activateByTitle(title)); }();
        WindowId id = 0;
        (void)QTest::qWaitFor([&] {
            const auto f = m_x11.foreground();
            id = f.title == title ? f.id : 0;
            return id != 0;
        }, 5000);
        return id;
    }

    void focusCaller()
    {
        m_caller.show();
        m_caller.raise();
        m_caller.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(m_x11.foreground().title == m_caller.windowTitle(), 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_x11.valid());
        m_caller.setWindowTitle(QStringLiteral("Lumio"));
        m_caller.setGeometry(900, 100, 200, 200);
        start(m_chats[0], "TXGuiFoundation", QStringLiteral("与张三聊天中"), "100,100,400,300", 0);
        start(m_chats[1], "#32770", QStringLiteral("李四 - 群聊"), "150,450,420,280", 1);
    }
    void cleanupTestCase()
    {
        for (auto& c : m_chats) {
            c.process.terminate();
            c.process.waitForFinished(3000);
        }
    }

    void foregroundReportsClassTitleAndFrame_data()
    {
        QTest::addColumn<int>("chat");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("client");
        QTest::newRow("TXGuiFoundation") << 0 << "TXGuiFoundation" << QRect(100, 100, 400, 300);
        QTest::newRow("#32770") << 1 << "#32770" << QRect(150, 450, 420, 280);
    }
    void foregroundReportsClassTitleAndFrame()
    {
        QFETCH(int, chat);
        QFETCH(QString, className);
        QFETCH(QRect, client);
        const WindowId id = bringToFront(m_chats[chat].title);
        QVERIFY(id);
        const platform::WindowInfo info = m_x11.foreground();
        QCOMPARE(info.className, className);
        QCOMPARE(info.title, m_chats[chat].title);
        // The frame includes the window manager's decoration around the client area.
        QVERIFY2(info.frame.contains(QRect(info.frame.x() + 1, info.frame.y() + 1, client.width(), client.height())),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(info.frame.x()).arg(info.frame.y())
                                .arg(info.frame.width()).arg(info.frame.height())));
        QVERIFY(info.frame.width() >= client.width() && info.frame.height() > client.height());
        QCOMPARE(m_x11.topLevelAt(info.frame.center()), id);
        QCOMPARE(m_x11.describe(id).title, m_chats[chat].title);
    }

    void missingCaptionIsNotFound()
    {
        QVERIFY(!m_x11.windowWithTitleExists(QStringLiteral("Lumio 表情更新")));
        QVERIFY(!m_x11.activateByTitle(QStringLiteral("Lumio 表情更新")));
    }

    void pasteReachesTheChatWindowOnly()
    {
        QApplication::clipboard()->setText(QStringLiteral("剪贴板里的字"));
        focusCaller();
        const int before = m_chats[0].count("paste");
        const WindowId chat = bringToFront(m_chats[0].title);
        QVERIFY(chat);
        QVERIFY(m_x11.paste(chat));
        QTRY_COMPARE_WITH_TIMEOUT(m_chats[0].count("paste"), before + 1, 5000);
        QCOMPARE(m_chats[0].events().last().value("text").toString(), QStringLiteral("剪贴板里的字"));
        QTest::qWait(100);
        QCOMPARE(m_caller.keys, QStringList());
        QCOMPARE(m_chats[1].count("paste"), 0);
    }

    void pasteWithoutTheFocusSendsNothing()
    {
        focusCaller();
        const int before = m_chats[1].count("paste");
        const WindowId other = m_x11.topLevelAt(QPoint(300, 550));
        QVERIFY(other);
        m_x11.focusWait = std::chrono::milliseconds(200);
        QVERIFY(!m_x11.paste(other)); // never activated: the focus stays with the caller
        QTest::qWait(200);
        QCOMPARE(m_chats[1].count("paste"), before);
        QCOMPARE(m_caller.keys, QStringList());
    }
};

QTEST_MAIN(TestX11WindowSystem)
#include "test_x11_window_system.moc"
