// The paste's waits, against a scripted window system: the keys go once the target has the focus
// and the modifiers are up, and not at all when either never happens; the waiting runs on the
// event loop, so the focus and the key releases that end it arrive as events meanwhile.

#include "FakeWindowSystem.h"

#include "platform/PasteSequence.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using platform::PasteOutcome;
using platform::PasteSequence;

Q_DECLARE_METATYPE(platform::PasteOutcome)

namespace {

constexpr platform::WindowId Panel = 0x10, Chat = 0x20, Other = 0x30;
const QString ChatTitle = QStringLiteral("与张三聊天中");

// What a finished paste reported, in order.
struct Outcomes {
    QList<PasteOutcome> list;
    PasteSequence::Done recorder()
    {
        return [this](PasteOutcome o) { list << o; };
    }
};

} // namespace

class TestPasteSequence : public QObject {
    Q_OBJECT

    FakeWindowSystem m_windows;
    QObject m_context;

private slots:
    void initTestCase() { platform::setWindowSystem(&m_windows); }
    void cleanupTestCase() { platform::setWindowSystem(nullptr); }
    void init()
    {
        m_windows = FakeWindowSystem();
        m_windows.windows = {{Panel, {}, QStringLiteral("Lumio"), QRect(500, 100, 287, 500)},
                             {Chat, "TXGuiFoundation", ChatTitle, QRect(100, 100, 400, 300)},
                             {Other, "TXGuiFoundation", QStringLiteral("李四"), QRect(900, 100, 300, 300)}};
        m_windows.front = m_windows.windows.at(0);
    }

    // Each row changes the scene while the paste waits, as the window manager and the user do.
    void waitsThenPastesOrGivesUp_data()
    {
        QTest::addColumn<int>("focusAfterMs");    // the chat window comes forward then (-1: never)
        QTest::addColumn<int>("releaseAfterMs");  // the user lets go of the modifiers then (-1: never, 0: none held)
        QTest::addColumn<int>("focusLostAfterMs"); // another window takes the focus then (-1: never)
        QTest::addColumn<PasteOutcome>("outcome");
        QTest::newRow("focus already there") << 0 << 0 << -1 << PasteOutcome::Pasted;
        QTest::newRow("focus comes later") << 80 << 0 << -1 << PasteOutcome::Pasted;
        QTest::newRow("focus never comes") << -1 << 0 << -1 << PasteOutcome::NoFocus;
        QTest::newRow("Shift held, then released") << 0 << 80 << -1 << PasteOutcome::Pasted;
        QTest::newRow("Shift held for good") << 0 << -1 << -1 << PasteOutcome::ModifiersHeld;
        // While the user still holds Shift, another window comes to the front: the keys would go there.
        QTest::newRow("focus moves on while Shift is held") << 0 << 150 << 50 << PasteOutcome::NoFocus;
    }
    void waitsThenPastesOrGivesUp()
    {
        QFETCH(int, focusAfterMs);
        QFETCH(int, releaseAfterMs);
        QFETCH(int, focusLostAfterMs);
        QFETCH(PasteOutcome, outcome);
        const auto chat = m_windows.windows.at(1);
        if (focusAfterMs == 0)
            m_windows.front = chat;
        else if (focusAfterMs > 0)
            QTimer::singleShot(focusAfterMs, this, [this, chat] { m_windows.front = chat; });
        m_windows.modifiers = releaseAfterMs != 0;
        if (releaseAfterMs > 0)
            QTimer::singleShot(releaseAfterMs, this, [this] { m_windows.modifiers = false; });
        if (focusLostAfterMs > 0)
            QTimer::singleShot(focusLostAfterMs, this, [this] { m_windows.front = m_windows.windows.at(2); });

        PasteSequence sequence;
        Outcomes done;
        sequence.start(Chat, &m_context, done.recorder());
        // Nothing happens inside start(): the caller gets back to its event loop first.
        QVERIFY(sequence.waiting());
        QVERIFY(done.list.isEmpty());
        QVERIFY(m_windows.log.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(done.list.size(), 1, 5000);
        QCOMPARE(done.list.first(), outcome);
        QVERIFY(!sequence.waiting());
        QCOMPARE(m_windows.log, outcome == PasteOutcome::Pasted ? QStringList{"paste 32"} : QStringList());
    }

    void byTitleTakesTheWindowThatComesForward()
    {
        PasteSequence sequence;
        Outcomes done;
        QTimer::singleShot(50, this, [this] { m_windows.front = m_windows.windows.at(1); });
        sequence.startByTitle(ChatTitle, &m_context, done.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(done.list, QList<PasteOutcome>{PasteOutcome::Pasted}, 5000);
        QCOMPARE(m_windows.log, QStringList{"paste 32"});

        // Another window in front, and none with the title: nothing is sent.
        m_windows.front = m_windows.windows.at(2);
        sequence.startByTitle(QStringLiteral("王五"), &m_context, done.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(done.list.size(), 2, 5000);
        QCOMPARE(done.list.last(), PasteOutcome::NoFocus);
        QCOMPARE(m_windows.log, QStringList{"paste 32"});
    }

    // Two clicks in quick succession: the clipboard holds the second one's content, so only the
    // second paste may go, and only once.
    void aNewPasteReplacesTheWaitingOne()
    {
        PasteSequence sequence;
        Outcomes first, second;
        // The first click's window is in front: left alone, its paste would go at the first look.
        m_windows.front = m_windows.windows.at(1);
        sequence.start(Chat, &m_context, first.recorder());
        sequence.start(Other, &m_context, second.recorder());
        QTRY_COMPARE_WITH_TIMEOUT(first.list, QList<PasteOutcome>{PasteOutcome::Replaced}, 5000);
        QVERIFY(sequence.waiting());
        QVERIFY(m_windows.log.isEmpty());
        m_windows.front = m_windows.windows.at(2);
        QTRY_COMPARE_WITH_TIMEOUT(second.list, QList<PasteOutcome>{PasteOutcome::Pasted}, 5000);
        QCOMPARE(m_windows.log, QStringList{"paste 48"});

        // cancel() gives up a waiting paste the same way.
        sequence.start(Chat, &m_context, first.recorder());
        sequence.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(first.list.size(), 2, 5000);
        QCOMPARE(first.list.last(), PasteOutcome::Replaced);
        QVERIFY(!sequence.waiting());
        QCOMPARE(m_windows.log, QStringList{"paste 48"});
    }

    void anOwnerThatWentIsNotCalledBack()
    {
        PasteSequence sequence;
        Outcomes done;
        m_windows.front = m_windows.windows.at(1);
        auto* owner = new QObject;
        sequence.start(Chat, owner, done.recorder());
        delete owner;
        QTRY_VERIFY(!sequence.waiting());
        QCOMPARE(m_windows.log, QStringList{"paste 32"});
        QCoreApplication::processEvents();
        QVERIFY(done.list.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPasteSequence)
#include "test_paste_sequence.moc"
