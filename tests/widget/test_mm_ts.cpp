#include "common/controls/UButton.h"
#include "common/ui/MM_TS.h"
#include "ClickUButton.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

using lumio::ConfirmAnswer;
using lumio::MM_TS;


class TestMM_TS : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void answers_data();
    void answers();
    void noticeClosesItselfAndKeepsTheAnswer();
    void noticeShowsOneCentredButton();
    void centredOnItsOwner();
};

void TestMM_TS::cleanup()
{
    MM_TS::setResponder({});
}

void TestMM_TS::answers_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");
    QTest::newRow("yes") << "NO" << "yes" << "YES";
    QTest::newRow("no") << "YES" << "no" << "NO";
    // A question closed without a yes is a no, whatever an earlier box answered.
    QTest::newRow("Escape after a yes") << "YES" << "escape" << "NO";
    QTest::newRow("window manager after a yes") << "YES" << "close" << "NO";
    QTest::newRow("timer after a yes") << "YES" << "timer" << "NO";
    QTest::newRow("accepted not by the yes button") << "YES" << "accept" << "NO";
    QTest::newRow("Escape as the first box") << "" << "escape" << "NO";
}

void TestMM_TS::answers()
{
    QFETCH(QString, before);
    QFETCH(QString, how);
    QFETCH(QString, answer);
    ConfirmAnswer = before;
    QString shownText;
    MM_TS::setResponder([&](MM_TS& box) {
        shownText = box.LLB1->text();
        QVERIFY(box.isModal());
        QVERIFY(box.UButton2->isVisible());
        if (how == "yes")
            clickUButton(box.UButton1);
        else if (how == "no")
            clickUButton(box.UButton2);
        else if (how == "escape")
            QTest::keyClick(&box, Qt::Key_Escape);
        else if (how == "close")
            box.close();
        else if (how == "timer")
            box.Timer1->start(1);
        else if (how == "accept")
            box.accept();
    });
    QCOMPARE(MM_TS::ask(nullptr, "确定要删除吗？"), answer);
    QCOMPARE(ConfirmAnswer, answer);
    QCOMPARE(shownText, QString("确定要删除吗？"));
}

void TestMM_TS::noticeClosesItselfAndKeepsTheAnswer()
{
    ConfirmAnswer = "NO";
    QElapsedTimer clock;
    clock.start();
    MM_TS::setResponder([&](MM_TS& box) { QVERIFY(box.Timer1->isActive()); });
    MM_TS::notify(nullptr, "表情已经复制到剪贴板", true);
    QVERIFY(clock.elapsed() >= MM_TS::SelfCloseMs);
    QVERIFY(clock.elapsed() < MM_TS::SelfCloseMs + 1500);
    QCOMPARE(ConfirmAnswer, QString("NO"));
}

void TestMM_TS::noticeShowsOneCentredButton()
{
    MM_TS box;
    box.makeNotice();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(!box.UButton2->isVisible());
    QVERIFY(box.UButton1->isVisible());
    QCOMPARE(box.size(), QSize(254, 104));
    QCOMPARE(box.UButton1->geometry(), QRect(97, 72, 59, 20));
    QVERIFY(!box.Timer1->isActive());
}

void TestMM_TS::centredOnItsOwner()
{
    QWidget owner;
    owner.setGeometry(300, 200, 400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    MM_TS box(&owner);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QPoint offset = box.frameGeometry().center() - owner.frameGeometry().center();
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1, "centred to the pixel");
    QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    // A tool window stays out of the taskbar.
    QCOMPARE(box.windowType(), Qt::Tool);
}

QTEST_MAIN(TestMM_TS)
#include "test_mm_ts.moc"
