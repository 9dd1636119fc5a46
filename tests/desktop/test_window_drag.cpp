// Dragging a skinned window by its background under a real window manager, with the pointer of
// the X server: wherever the drag starts, the window ends where the hand took it, drag after drag.

#include "XUser.h"

#include "common/ui/Skin.h"
#include "common/ui/SkinLayout.h"
#include "common/ui/SkinnedFrame.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

using namespace lumio;

class TestWindowDrag : public QObject {
    Q_OBJECT

    XUser m_user;

    std::optional<XUser::Window> ourWindow(QSize size, int timeoutMs = 5000)
    {
        const qint64 pid = QCoreApplication::applicationPid();
        return m_user.waitForWindow([=](const XUser::Window& w) { return w.pid == pid && w.rect.size() == size; },
                                    timeoutMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.ok());
        initSkinResources();
    }

    void the_window_ends_where_the_hand_took_it()
    {
        QWidget window;
        SkinnedFrame frame(&window, skin::F_TJBQ);
        window.move(160, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize size = skin::F_TJBQ.size;
        auto before = ourWindow(size);
        QVERIFY(before);
        const QPoint grab(200, 240); // the background, clear of every control
        // Drags of different lengths and directions, one after the other, as a user tidies up.
        const QList<QPoint> moves = {{60, 40}, {-90, 30}, {25, -55}, {140, 90}};
        for (const QPoint& by : moves) {
            const QPoint from = before->rect.topLeft() + grab;
            m_user.moveTo(from);
            m_user.press();
            m_user.moveTo(from + by);
            m_user.release();
            QTRY_VERIFY2_WITH_TIMEOUT(ourWindow(size, 0) && ourWindow(size, 0)->rect.topLeft() == before->rect.topLeft() + by,
                                      qPrintable(QStringLiteral("dragged by %1,%2 from %3,%4, the window is at %5,%6")
                                                     .arg(by.x()).arg(by.y())
                                                     .arg(before->rect.x()).arg(before->rect.y())
                                                     .arg(ourWindow(size, 0)->rect.x()).arg(ourWindow(size, 0)->rect.y())),
                                      3000);
            before = ourWindow(size);
        }
    }
};

QTEST_MAIN(TestWindowDrag)
#include "test_window_drag.moc"
