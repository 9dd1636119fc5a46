#include "common/controls/UButton.h"
#include "common/ui/Skin.h"
#include "common/ui/SkinnedFrame.h"
#include "common/ui/WindowDrag.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using namespace lumio;

class TestSkinnedFrame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyWindowIsDressed_data();
    void everyWindowIsDressed();
    void menuStripsFitTheirEntries();
    void backgroundPressDragsByHand();
};

void TestSkinnedFrame::initTestCase()
{
    initSkinResources();
}

void TestSkinnedFrame::everyWindowIsDressed_data()
{
    QTest::addColumn<const skin::WindowSkin*>("window");
    for (const auto* window : skin::allWindows())
        QTest::newRow(window->name) << window;
}

// Every element gets pictures that exist and match its place: a missing or misnamed picture
// would show an empty face, a picture of the wrong size would push the button off its place.
void TestSkinnedFrame::everyWindowIsDressed()
{
    QFETCH(const skin::WindowSkin*, window);
    QWidget host;
    SkinnedFrame frame(&host, *window);
    QCOMPARE(host.size(), window->size);
    QVERIFY(host.windowFlags().testFlag(Qt::FramelessWindowHint));

    for (const auto& element : window->elements) {
        const auto faces = skin::faces(element);
        for (const auto* face : {&faces.normal, &faces.hover, &faces.disabled}) {
            QVERIFY2(!face->isNull(), element.name);
            QCOMPARE(face->deviceIndependentSize().toSize(), element.rect.size());
            // Not a blank picture: something is drawn.
            const QImage image = face->toImage();
            bool drawn = false;
            for (int y = 0; y < image.height() && !drawn; ++y)
                for (int x = 0; x < image.width() && !drawn; ++x)
                    drawn = qAlpha(image.pixel(x, y)) > 0;
            QVERIFY2(drawn, element.name);
        }
        if (element.kind == skin::ElementKind::Picture) {
            QVERIFY2(frame.picture(element.name), element.name);
        } else {
            auto* button = frame.button(element.name);
            QVERIFY2(button, element.name);
            QCOMPARE(button->geometry(), element.rect);
        }
        QVERIFY2(QRect(QPoint(0, 0), window->size).contains(element.rect), element.name);
    }
    for (const auto& field : window->fields) {
        // Fields lie inside the window, except ones the window keeps out of sight.
        QVERIFY2(QRect(QPoint(0, 0), window->size).contains(field.rect), field.name);
    }

    if (window->outline != skin::Outline::Rectangle) {
        const QRegion mask = host.mask();
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(mask.contains(QPoint(window->size.width() / 2, window->size.height() / 2)));
        QVERIFY(!mask.contains(QPoint(window->size.width() - 1, window->size.height() - 1)));
    }
}

// The icon of entry i sits level with the entry's text and the strip holds all of them.
void TestSkinnedFrame::menuStripsFitTheirEntries()
{
    constexpr int entryTextHeight = 17;
    for (int i = 0; i < 5; ++i) {
        const auto& strip = skin::CIMG1[i];
        const QImage image = skin::menuStrip(i).toImage();
        QCOMPARE(image.height() / image.devicePixelRatio(), qreal(strip.height));
        const int lastEntryBottom = strip.top + (strip.count - 1) * strip.step + entryTextHeight - skin::MenuStripPos.y();
        QVERIFY2(lastEntryBottom <= strip.height + 2, strip.art);
        // Around the middle of each entry's text line the strip carries solid ink of its icon.
        const qreal ratio = image.devicePixelRatio();
        for (int entry = 0; entry < strip.count; ++entry) {
            const int middle = strip.top + entry * strip.step + entryTextHeight / 2 - skin::MenuStripPos.y();
            bool inked = false;
            for (int y = int((middle - 2) * ratio); y <= int((middle + 2) * ratio) && !inked; ++y)
                for (int x = int(6 * ratio); x < int(15 * ratio) && !inked; ++x)
                    inked = qAlpha(image.pixel(x, y)) == 255;
            QVERIFY2(inked, qPrintable(QString("%1 entry %2").arg(strip.art).arg(entry + 1)));
        }
    }
}

void TestSkinnedFrame::backgroundPressDragsByHand()
{
    // Without a window manager the system move is refused and the window follows by hand.
    QWidget window;
    SkinnedFrame frame(&window, skin::F_TJBQ);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    const QPoint grab(200, 240); // the background, clear of every control
    // Positions on the screen as the pointer had them, measured from where the window started.
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(local), QPointF(origin + local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    };
    // A click without travel moves nothing and leaves no move going on.
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, grab + QPoint(40, 40), Qt::NoButton, Qt::NoButton);
    QCOMPARE(window.pos(), start);

    send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, grab + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    QVERIFY(frame.dragger()->movedByHand());
    send(QEvent::MouseMove, grab + QPoint(35, 25), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grab + QPoint(35, 25), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(window.pos(), start + QPoint(35, 25));

    // A window that may not be dragged now stays put.
    frame.setDragAllowed([] { return false; });
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, grab + QPoint(50, 50), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(window.pos(), start + QPoint(35, 25));
}

QTEST_MAIN(TestSkinnedFrame)
#include "test_skinned_frame.moc"
