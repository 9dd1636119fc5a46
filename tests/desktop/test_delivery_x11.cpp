// One click into a real chat window of another process, under Xvfb + openbox: the panel stands
// flush against the chat window, the chat window is found beside it, brought forward and sent
// Ctrl+V, and what it reads from the clipboard is the picture file, its image and its own bytes.

#include "common/store/LibraryPaths.h"
#include "lumio/panel/Delivery.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/store/Program.h"
#include "platform/WindowSystem.h"
#include "tests/support/ChatRecord.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace lumio;

namespace {

// The stand-in panel: it must never receive the paste keys itself.
class StandInPanel : public QWidget {
public:
    StandInPanel()
        : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        setWindowTitle(QStringLiteral("Lumio"));
        resize(287, 500);
    }
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys << QKeySequence(e->key() | e->modifiers()).toString(); }
};


const QString ChatTitle = QStringLiteral("与王五聊天中");
const QString Stored = QStringLiteral("FACE\\202401\\动画 表情.gif");

} // namespace

class TestDeliveryX11 : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_chat;
    QString m_record;
    platform::WindowId m_chatId = 0;
    QRect m_chatFrame;
    StandInPanel m_panel;
    HoverPreview* m_preview = nullptr;
    Delivery* m_delivery = nullptr;
    QString m_picture;

    platform::WindowId bringChatToFront()
    {
        auto& windows = platform::windowSystem();
        if (!windows.activateByTitle(ChatTitle))
            return 0;
        platform::WindowId id = 0;
        (void)QTest::qWaitFor([&] {
            const auto front = windows.foreground();
            id = front.title == ChatTitle ? front.id : 0;
            return id != 0;
        }, 5000);
        return id;
    }

    // Puts the panel at `topLeft` and gives it the focus, as after a click on it.
    void placePanel(QPoint topLeft)
    {
        auto& windows = platform::windowSystem();
        m_panel.move(topLeft);
        m_panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_panel));
        const auto id = static_cast<platform::WindowId>(m_panel.winId());
        QTRY_COMPARE_WITH_TIMEOUT(windows.describe(id).frame.topLeft(), topLeft, 5000);
        m_panel.raise();
        m_panel.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(windows.foreground().id == id, 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        program().AppFolder = m_dir.path() + QStringLiteral("/表情库/");
        m_picture = *store::pathInsideLibrary(program().AppFolder, Stored);
        QVERIFY(QDir().mkpath(QFileInfo(m_picture).absolutePath()));
        QVERIFY(QFile::copy(qEnvironmentVariable("LUMIO_SOURCE_DIR") +
                                QStringLiteral("/resources/library/pictures/bye_anim.gif"),
                            m_picture));

        m_record = m_dir.path() + QStringLiteral("/chat.jsonl");
        m_chat.start(QStringLiteral(LUMIO_FAKE_CHAT), {"--class", "TXGuiFoundation", "--caption", ChatTitle,
                                                       "--record", m_record, "--rect", "420,150,400,300"});
        QVERIFY(m_chat.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(ChatEvents(m_record, "ready").size(), 1, 10000);
        m_chatId = bringChatToFront();
        QVERIFY(m_chatId);
        m_chatFrame = platform::windowSystem().describe(m_chatId).frame;
        QVERIFY(m_chatFrame.width() >= 400);

        m_preview = new HoverPreview(&m_panel);
        m_delivery = new Delivery(&m_panel, m_preview);
    }
    void cleanupTestCase()
    {
        m_chat.terminate();
        m_chat.waitForFinished(3000);
    }

    void clickSendsTheGifIntoTheChatBesideThePanel_data()
    {
        QTest::addColumn<int>("TKWZ");
        QTest::newRow("panel right of the chat") << 0;
        QTest::newRow("panel left of the chat") << 1;
    }
    void clickSendsTheGifIntoTheChatBesideThePanel()
    {
        QFETCH(int, TKWZ);
        program().settings.TKWZ = TKWZ;
        placePanel(TKWZ == 0 ? QPoint(m_chatFrame.right() + 1, m_chatFrame.top())
                             : QPoint(m_chatFrame.left() - m_panel.width(), m_chatFrame.top()));
        m_panel.keys.clear();
        const int before = ChatEvents(m_record, "paste").size();

        PageItem item;
        item.tag = QStringLiteral("17");
        item.saveFlag = QStringLiteral("1");
        item.picturePath = Stored;
        QSignalSpy delivered(m_delivery, &Delivery::delivered);
        m_delivery->sendPicture(0, item);
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 5000);
        QCOMPARE(delivered.first().at(1).value<DeliveryResult>(), DeliveryResult::Pasted);

        // The chat window reads the clipboard from us: our event loop must run to serve it.
        QTRY_COMPARE_WITH_TIMEOUT(ChatEvents(m_record, "paste").size(), before + 1, 10000);
        const QJsonObject paste = ChatEvents(m_record, "paste").last();
        const QStringList formats = paste.value("formats").toVariant().toStringList();
        QVERIFY2(formats.contains("text/uri-list") && formats.contains("x-special/gnome-copied-files") &&
                     formats.contains("image/gif"),
                 qPrintable(formats.join(' ')));
        QCOMPARE(paste.value("urls").toArray().toVariantList().value(0).toString(),
                 QUrl::fromLocalFile(m_picture).toString());
        QCOMPARE(paste.value("image").toString(), QStringLiteral("64x64"));
        QFile file(m_picture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(paste.value("gifSha1").toString(),
                 QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()));
        QCOMPARE(m_panel.keys, QStringList());
        // Besides the Ctrl of the paste itself, no key reached the chat window.
        for (const QJsonObject& key : ChatEvents(m_record, "key"))
            QCOMPARE(key.value("key").toInt(), int(Qt::Key_Control));
    }

    void noChatBesideThePanelSendsNothing()
    {
        // The panel stands away from the chat window: 150 pixels beside it is the bare desktop.
        program().settings.TKWZ = 0;
        placePanel(QPoint(m_chatFrame.right() + 250, m_chatFrame.top()));
        const int before = ChatEvents(m_record, "paste").size();
        PageItem item;
        item.tag = QStringLiteral("17");
        item.picturePath = Stored;
        QSignalSpy delivered(m_delivery, &Delivery::delivered);
        m_delivery->sendPicture(0, item);
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 5000);
        QCOMPARE(delivered.first().at(1).value<DeliveryResult>(), DeliveryResult::NotSent);
        QTest::qWait(300); // give stray keys the time to arrive
        QCOMPARE(ChatEvents(m_record, "paste").size(), before);
        QCOMPARE(m_panel.keys, QStringList());
    }
};

QTEST_MAIN(TestDeliveryX11)
#include "test_delivery_x11.moc"
