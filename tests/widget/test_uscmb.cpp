#include "common/controls/PropertyBag.h"
#include "common/controls/UsCmb.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using lumio::PropertyBag;
using lumio::UsCmb;
using lumio::UsCmbVariant;

class TestUsCmb : public QObject {
    Q_OBJECT

private slots:
    void selection_data();
    void selection();
    void storedProperties();
    void layoutVariants();
};

void TestUsCmb::selection_data()
{
    // Steps: "fill" (Clear, then the items "1" to "9"), "clear", "text t", "index i",
    // "count n", "remove i", "arrow" (a press on the arrow button), "key" (the user steps
    // to the next item with the keyboard).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("listIndex");
    QTest::addColumn<QString>("listCount");
    QTest::addColumn<bool>("open");

    QTest::newRow("empty list") << QStringList{} << 0 << "" << "-1" << "0" << false;
    QTest::newRow("placeholder text is dropped on an empty list")
        << QStringList{"text ABC"} << 0 << "" << "-1" << "0" << false;
    QTest::newRow("text of an item selects it and raises Click once")
        << QStringList{"fill", "text 3"} << 1 << "3" << "2" << "9" << false;
    QTest::newRow("text that is not an item changes nothing")
        << QStringList{"fill", "text 3", "text 10"} << 1 << "3" << "2" << "9" << false;
    QTest::newRow("ListIndex of an item raises Click") << QStringList{"fill", "index 4"} << 1 << "5" << "4" << "9" << false;
    QTest::newRow("ListIndex past the end changes nothing") << QStringList{"fill", "index 9"} << 0 << "" << "-1" << "9" << false;
    QTest::newRow("ListIndex -1 deselects without Click")
        << QStringList{"fill", "text 2", "index -1"} << 1 << "" << "-1" << "9" << false;
    QTest::newRow("ListCount cannot be set") << QStringList{"fill", "count 3"} << 0 << "" << "-1" << "9" << false;
    QTest::newRow("RemoveItem drops one item") << QStringList{"fill", "remove 0", "text 1"} << 0 << "" << "-1" << "8" << false;
    QTest::newRow("Clear empties the list") << QStringList{"fill", "text 5", "clear"} << 1 << "" << "-1" << "0" << false;
    QTest::newRow("a user's choice raises Click") << QStringList{"fill", "text 1", "key"} << 2 << "2" << "1" << "9" << false;
    QTest::newRow("arrow opens the list") << QStringList{"fill", "arrow"} << 0 << "" << "-1" << "9" << true;
    QTest::newRow("arrow twice opens and closes it") << QStringList{"fill", "arrow", "arrow"} << 0 << "" << "-1" << "9" << false;
}

void TestUsCmb::selection()
{
    QFETCH(QStringList, steps);
    QFETCH(int, clicks);
    QFETCH(QString, text);
    QFETCH(QString, listIndex);
    QFETCH(QString, listCount);
    QFETCH(bool, open);

    QWidget host;
    host.resize(200, 100);
    auto* cmb = new UsCmb(&host);
    cmb->setGeometry(10, 10, 60, 18);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto* arrow = cmb->findChild<QLabel*>("Pic2");
    QVERIFY(arrow);
    QSignalSpy clicked(cmb, &UsCmb::Click);

    for (const auto& step : steps) {
        const auto words = step.split(' ');
        const auto arg = words.value(1);
        if (words[0] == "fill") {
            cmb->Clear();
            for (int i = 1; i <= 9; ++i)
                cmb->AddItem(QString::number(i));
        } else if (words[0] == "clear") {
            cmb->Clear();
        } else if (words[0] == "text") {
            cmb->setText(arg);
        } else if (words[0] == "index") {
            cmb->setListIndex(arg);
        } else if (words[0] == "count") {
            cmb->setListCount(arg);
        } else if (words[0] == "remove") {
            cmb->RemoveItem(qint16(arg.toInt()));
        } else if (words[0] == "arrow") {
            // Straight to the arrow: an open list would otherwise take the press to close itself.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), arrow->mapToGlobal(QPointF(5, 5)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(arrow, &press);
        } else if (words[0] == "key") {
            QTest::keyClick(cmb->comboBox(), Qt::Key_Down);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }

    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(cmb->text(), text);
    QCOMPARE(cmb->listIndex(), listIndex);
    QCOMPARE(cmb->listCount(), listCount);
    QCOMPARE(cmb->isListOpen(), open);
}

void TestUsCmb::storedProperties()
{
    UsCmb source;
    source.setForeColor(QColor("#869518"));
    source.setBackColor(QColor("#F4FAD8"));
    source.setLocked(true);
    source.setEnabled(false);
    PropertyBag bag;
    source.writeProperties(bag);
    QCOMPARE(bag.keys(), (QStringList{"Text", "ForeColor", "Font", "ButtonIcon", "Enabled", "RightToLeft",
                                      "BackColor", "Locked"}));

    UsCmb loaded;
    loaded.readProperties(PropertyBag::fromJson(bag.toJson()));
    QCOMPARE(loaded.foreColor(), QColor("#869518"));
    QCOMPARE(loaded.backColor(), QColor("#F4FAD8"));
    QVERIFY(loaded.locked());
    QVERIFY(!loaded.isEnabled());
    QCOMPARE(loaded.buttonIcon().deviceIndependentSize().toSize(), QSize(18, 16));

    // Defaults of an empty bag: black on white, enabled, unlocked, left to right; the
    // placeholder text finds no item and leaves nothing selected.
    UsCmb fresh;
    QSignalSpy clicked(&fresh, &UsCmb::Click);
    fresh.readProperties(PropertyBag());
    QCOMPARE(fresh.foreColor(), QColor(Qt::black));
    QCOMPARE(fresh.backColor(), QColor(Qt::white));
    QVERIFY(fresh.isEnabled());
    QVERIFY(!fresh.locked());
    QVERIFY(!fresh.rightToLeft());
    QCOMPARE(fresh.text(), QString());
    QCOMPARE(clicked.count(), 0);
}

void TestUsCmb::layoutVariants()
{
    // The panel's page selector: the arrow covers the right end of the frame and the combo
    // box reaches under it, so its own arrow never shows.
    auto g = lumio::layoutUsCmb(UsCmbVariant::Standard, 39, {18, 16}, false);
    QCOMPARE(g.height, 18);
    QCOMPARE(g.sh1, QRect(0, 0, 39, 18));
    QCOMPARE(g.pic2, QRect(21, 1, 18, 16));
    QCOMPARE(g.pic1, QRect(3, 1, 21, 16));
    QVERIFY(g.pic1.left() + g.combo.right() > g.pic2.right());

    // Right to left puts the arrow at the left end.
    QCOMPARE(lumio::layoutUsCmb(UsCmbVariant::Standard, 148, {18, 16}, true).pic2.left(), 1);

    // The capture component's list: a 149-pixel control whose frame runs on 17 pixels past
    // its right edge, under an arrow narrowed to 17 pixels.
    g = lumio::layoutUsCmb(UsCmbVariant::Snaplet, 149, {18, 16}, false);
    QCOMPARE(g.pic2, QRect(133, 1, 17, 16));
    QCOMPARE(g.pic1, QRect(1, 1, 149, 16));
    QCOMPARE(g.sh1.width(), 166);
    QCOMPARE(g.combo.width(), 152);
    QCOMPARE(g.height, 18);

    // The widget applies the variant it was made with.
    UsCmb capture(nullptr, UsCmbVariant::Snaplet);
    capture.resize(149, 18);
    capture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&capture));
    QCOMPARE(capture.findChild<QLabel*>("Pic2")->geometry(), QRect(133, 1, 17, 16));
}

QTEST_MAIN(TestUsCmb)
#include "test_uscmb.moc"
