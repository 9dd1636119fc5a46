/*
 * Drives UButton through scripted mouse, enable and resize steps, then checks which picture its
 * "pic1" label shows, how many Click signals fired and the button's final size. Each faces row
 * builds a fresh host and button with three solid pictures, replays its steps straight into pic1
 * and identifies the shown picture by cache key, with "empty" standing for a null pixmap.
 * storedProperties writes a button's properties to a PropertyBag, passes them through JSON into a
 * second button, and also loads an empty bag to check the defaults.
 */
#include "common/controls/PropertyBag.h"
#include "common/controls/UButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using lumio::PropertyBag;
using lumio::UButton;

namespace {

// Each colour gets its own pixmap, so each face has a distinct cacheKey and faces can be told
// apart without comparing pixels.
QPixmap solid(QSize size, QColor colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// sendEvent delivers synchronously to the target alone, and the global position is mapped from the
// local one so that either coordinate a handler reads agrees.
void sendMouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class TestUButton : public QObject {
    Q_OBJECT

private slots:
    void faces_data();
    void faces();
    void storedProperties();
};

void TestUButton::faces_data()
{
    // Steps: "move x y" (no button held), "drag x y" (left button held), "click x y",
    // "leave", "disable", "enable", "resize w h", "nodisabledpicture". The face is 59 x 20.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QSize>("size");

    // Every row expects this size, the size of the pictures, so even a host's resize must end at
    // 59 x 20.
    const QSize face(59, 20);
    QTest::newRow("a new button rests") << QStringList{} << "rest" << 0 << face;
    QTest::newRow("inside hovers") << QStringList{"move 30 10"} << "hover" << 0 << face;
    // These two rows fix the hit test's boundary: on a 59 x 20 face, (59, 20) is expected inside
    // and (60, 20) outside.
    QTest::newRow("right-bottom edge counts as inside") << QStringList{"move 59 20"} << "hover" << 0 << face;
    QTest::newRow("one past the edge is outside") << QStringList{"move 30 10", "move 60 20"} << "rest" << 0 << face;
    QTest::newRow("leaving restores") << QStringList{"move 30 10", "leave"} << "rest" << 0 << face;
    QTest::newRow("moves with a button held change nothing (in)") << QStringList{"drag 30 10"} << "rest" << 0 << face;
    QTest::newRow("moves with a button held change nothing (out)")
        << QStringList{"move 30 10", "drag 80 40"} << "hover" << 0 << face;
    QTest::newRow("click shows the resting face") << QStringList{"move 30 10", "click 30 10"} << "rest" << 1 << face;
    QTest::newRow("after a click the next move hovers again")
        << QStringList{"move 30 10", "click 30 10", "move 31 10"} << "hover" << 1 << face;
    QTest::newRow("release outside is no click") << QStringList{"click 90 10"} << "rest" << 0 << face;
    QTest::newRow("disabled shows its own picture") << QStringList{"disable"} << "disabled" << 0 << face;
    QTest::newRow("disabled without PictureEnabled is empty")
        << QStringList{"nodisabledpicture", "disable"} << "empty" << 0 << face;
    QTest::newRow("disabled ignores moves and clicks")
        << QStringList{"disable", "move 30 10", "click 30 10"} << "disabled" << 0 << face;
    QTest::newRow("enabled again rests") << QStringList{"disable", "enable"} << "rest" << 0 << face;
    QTest::newRow("a host's resize snaps back") << QStringList{"resize 100 100"} << "rest" << 0 << face;
}

void TestUButton::faces()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, face);
    QFETCH(int, clicks);
    QFETCH(QSize, size);

    QWidget host;
    auto* button = new UButton(&host);
    // All three pictures share one size, which the rows' expected final size depends on.
    const auto rest = solid({59, 20}, Qt::red);
    const auto hover = solid({59, 20}, Qt::green);
    const auto disabled = solid({59, 20}, Qt::gray);
    button->setPicture(rest);
    button->setPictureHover(hover);
    button->setPictureEnabled(disabled);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Input goes to the child label named "pic1" rather than to the button, and the test stops
    // here if no such child exists.
    auto* pic1 = button->findChild<QLabel*>("pic1");
    QVERIFY(pic1);
    QSignalSpy clicked(button, &UButton::Click);

    for (const auto& step : steps) {
        const auto words = step.split(' ');
        // For steps without coordinates, such as "leave", words.value gives a default QString,
        // which converts to 0.
        const auto x = words.value(1).toDouble();
        const auto y = words.value(2).toDouble();
        if (words[0] == "move") {
            sendMouse(pic1, QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::NoButton);
        } else if (words[0] == "drag") {
            sendMouse(pic1, QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::LeftButton);
        } else if (words[0] == "click") {
            // A disabled button gets no input at all, as Qt delivers none to it.
            if (!button->isEnabled())
                continue;
            // Press and release land on the same point, so a "click" outside the face releases
            // outside too and must raise no Click.
            sendMouse(pic1, QEvent::MouseButtonPress, {x, y}, Qt::LeftButton, Qt::LeftButton);
            sendMouse(pic1, QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton, Qt::NoButton);
        } else if (words[0] == "leave") {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(pic1, &leave);
        } else if (words[0] == "disable") {
            button->setEnabled(false);
        } else if (words[0] == "enable") {
            button->setEnabled(true);
        } else if (words[0] == "resize") {
            // For this step, the two numbers are a width and a height, not a position.
            button->resize(int(x), int(y));
        } else if (words[0] == "nodisabledpicture") {
            // A null pixmap removes the disabled picture, so a disabled button is expected to show
            // nothing.
            button->setPictureEnabled(QPixmap());
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }

    // A picture that had been redrawn or converted would carry a new cache key and fail this
    // comparison, even if its pixels were the same.
    const auto shown = pic1->pixmap();
    const QMap<QString, qint64> faces{{"rest", rest.cacheKey()}, {"hover", hover.cacheKey()},
                                      {"disabled", disabled.cacheKey()}};
    if (face == "empty")
        QVERIFY(shown.isNull());
    else
        QCOMPARE(shown.cacheKey(), faces.value(face));
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(button->size(), size);
}

void TestUButton::storedProperties()
{
    // Written in the fixed order; loading applies Enabled through its setter and then shows
    // the resting face, here the disabled picture at its own size.
    UButton source;
    source.setPicture(solid({40, 15}, Qt::red));
    source.setPictureHover(solid({40, 15}, Qt::green));
    source.setPictureEnabled(solid({40, 15}, Qt::gray));
    source.setEnabled(false);
    PropertyBag bag;
    source.writeProperties(bag);
    // The key list is compared in order, so the stored order matters as well as which keys are
    // present.
    QCOMPARE(bag.keys(), (QStringList{"Picture", "PictureHover", "Enabled", "PictureEnabled"}));

    UButton loaded;
    // Reading back from JSON checks loading on data that went through serialization, not on the
    // source bag itself.
    loaded.readProperties(PropertyBag::fromJson(bag.toJson()));
    QVERIFY(!loaded.isEnabled());
    QCOMPARE(loaded.size(), QSize(40, 15));
    // A gray pixel at (5, 5) shows that the disabled picture is the one displayed.
    QCOMPARE(loaded.findChild<QLabel*>("pic1")->pixmap().toImage().pixelColor(5, 5), QColor(Qt::gray));

    // Defaults: no pictures, enabled.
    UButton fresh;
    // An empty bag must leave the button enabled and without a picture.
    fresh.readProperties(PropertyBag());
    QVERIFY(fresh.isEnabled());
    QVERIFY(fresh.picture().isNull());
}

QTEST_MAIN(TestUButton)
#include "test_ubutton.moc"
