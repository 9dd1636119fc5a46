/*
 * Exercises the program's message box MM_TS in two forms. As a question it returns YES or NO, and
 * as a notice it shows one button and can close itself on Timer1. Questions are driven through
 * MM_TS::setResponder, a hook that is handed the box while ask or notify waits on it. cleanup
 * clears the hook so one test's responder never reaches the next. ConfirmAnswer is a shared global
 * the box writes its answer into, so tests seed it beforehand and check it afterwards. The
 * remaining tests check the notice layout, centring on an owner window and that every message text
 * the program uses fits in the box.
 */
#include "common/controls/UButton.h"
#include "common/ui/MM_TS.h"
#include "ClickUButton.h"
#include "TextInk.h"
#include "common/ui/SkinLayout.h"
#include "lumio/companions/CharacterSurface.h"
#include "lumio/companions/PanelCompanions.h"
#include "lumio/editing/CategoryRules.h"
#include "lumio/editing/DialogRules.h"
#include "lumio/panel/Delivery.h"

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
    void everyMessageShowsWhole_data();
    void everyMessageShowsWhole();
};

void TestMM_TS::cleanup()
{
    MM_TS::setResponder({});
}

void TestMM_TS::answers_data()
{
    // before is the ConfirmAnswer left by an earlier box; how is the way this box gets closed.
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
    // The stale answer is seeded so the test shows that ask overwrites it rather than keeping it.
    ConfirmAnswer = before;
    QString shownText;
    MM_TS::setResponder([&](MM_TS& box) {
        shownText = box.LLB1->text();
        // A question is modal and shows its no button.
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
    // ask returns the answer and also leaves it in ConfirmAnswer.
    QCOMPARE(MM_TS::ask(nullptr, "确定要删除吗？"), answer);
    QCOMPARE(ConfirmAnswer, answer);
    QCOMPARE(shownText, QString("确定要删除吗？"));
}

void TestMM_TS::noticeClosesItselfAndKeepsTheAnswer()
{
    ConfirmAnswer = "NO";
    QElapsedTimer clock;
    clock.start();
    // notify with true starts Timer1 by itself. The responder closes nothing, so the box has to go
    // away on its own.
    MM_TS::setResponder([&](MM_TS& box) { QVERIFY(box.Timer1->isActive()); });
    MM_TS::notify(nullptr, "表情已经复制到剪贴板", true);
    // The notice stays at least SelfCloseMs, and at most 1.5 s longer.
    QVERIFY(clock.elapsed() >= MM_TS::SelfCloseMs);
    QVERIFY(clock.elapsed() < MM_TS::SelfCloseMs + 1500);
    // A notice leaves ConfirmAnswer untouched.
    QCOMPARE(ConfirmAnswer, QString("NO"));
}

void TestMM_TS::noticeShowsOneCentredButton()
{
    MM_TS box;
    // makeNotice hides button 2 and centres button 1: (254 - 59) / 2 = 97.5 rounds down to x 97.
    // It does not start the timer by itself.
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
    // The centres are compared on frame geometry, and a pixel either way is allowed for halves
    // that cannot be split.
    const QPoint offset = box.frameGeometry().center() - owner.frameGeometry().center();
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1, "centred to the pixel");
    QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    // A tool window stays out of the taskbar.
    QCOMPARE(box.windowType(), Qt::Tool);
}

// Every question and notice the program puts in the box, as the user reads it: the box's text
// area shows the same lines as the text laid out without a height limit, above the buttons.
void TestMM_TS::everyMessageShowsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("notice");
    const QString pasteByHand = lumio::Delivery::PasteByHandHint;
    QTest::newRow("delete category") << editing::DeleteCategoryQuestion << false;
    QTest::newRow("delete emoticons") << editing::DeleteItemsQuestion << false;
    QTest::newRow("site unreachable") << lumio::SiteUnreachableText << true;
    QTest::newRow("picture copied") << lumio::Delivery::CopiedNotice << true;
    QTest::newRow("picture copied, paste by hand") << lumio::Delivery::CopiedNotice + pasteByHand << true;
    QTest::newRow("characters copied") << lumio::CharacterSurface::CopiedNotice << true;
    QTest::newRow("characters copied, paste by hand") << lumio::CharacterSurface::CopiedNotice + pasteByHand << true;
    for (const QString& text : {editing::NameEmptyText, editing::NameTooLongText, editing::NameTakenText,
                                editing::AddCategoryFailedText, editing::LocateTargetErrorText, editing::LocateDoneText,
                                editing::LocateFailedText, editing::RenameDoneText, editing::RenameFailedText})
        QTest::newRow(qPrintable(text)) << text << true;
}

void TestMM_TS::everyMessageShowsWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, notice);
    MM_TS box;
    box.LLB1->setText(text);
    if (notice)
        box.makeNotice();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The label's rectangle comes from the skin the box is built from. The checked area runs from
    // its top down to button 1, so text hidden under the buttons does not count as shown.
    const QRect label = lumio::skin::MM_TS.field("LLB1")->rect;
    const QRect area(label.left(), label.top(), label.width(), box.UButton1->y() - label.top());
    const auto shown = inkLines(box.grab().toImage(), area);
    // The same text is laid out at the label's width with no height limit, as the reference for
    // line-by-line comparison.
    const QImage whole = unclippedText(text, label.width(), box.LLB1->font());
    const auto full = inkLines(whole, whole.rect());
    QVERIFY2(sameLines(shown, full),
             qPrintable(QStringLiteral("%1 lines read, %2 expected, the last with %3 of %4 ink pixels")
                           .arg(shown.size()).arg(full.size()).arg(shown.isEmpty() ? 0 : shown.last().pixels)
                           .arg(full.isEmpty() ? 0 : full.last().pixels)));
    // The buttons keep their place above the lower edge.
    QCOMPARE(box.height() - box.UButton1->y(), lumio::skin::MM_TS.size.height() - 72);
}

QTEST_MAIN(TestMM_TS)
#include "test_mm_ts.moc"
