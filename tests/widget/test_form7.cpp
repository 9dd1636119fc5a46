// The locate dialog on a real library: refusals keep it open and change nothing, a good target
// moves the item and closes it, and the panel's opener fills in the current position.

#include "DialogTestLibrary.h"
#include "lumio/editing/Form7.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

using namespace lumio;
using namespace dialog_test;
using ordering_fixture::idOf;
using ordering_fixture::state;

class TestForm7 : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void init() { makeLibrary(m_tmp); }
    void cleanup() { store::shutdownLibrary(); }

    void badTargetOnConfirm_data()
    {
        QTest::addColumn<QString>("typed");
        for (const char* bad : {"0", "6", "-3", "2.5", "abc"})
            QTest::newRow(bad) << bad;
    }
    void badTargetOnConfirm()
    {
        QFETCH(QString, typed);
        const QStringList before = state();
        Form7 dialog(nullptr, editing::CallerPanel, editing::pictureById(idOf("k5")), 6);
        dialog.Text1->setText("5");
        dialog.show();
        dialog.Text2->setText(typed);
        Notices notices;
        click(dialog.Picture4);
        QCOMPARE(notices.shown, QStringList{editing::LocateTargetErrorText});
        QVERIFY(notices.oneButton);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.changed());
        QCOMPARE(state(), before);
    }

    void emptyTargetDoesNothing()
    {
        const QStringList before = state();
        Form7 dialog(nullptr, editing::CallerPanel, editing::pictureById(idOf("k5")), 6);
        dialog.show();
        Notices notices;
        click(dialog.Picture4);
        QCOMPARE(notices.shown, QStringList());
        QVERIFY(dialog.isVisible());
        QCOMPARE(state(), before);
    }

    // Leaving the box with a bad target tells once and takes the focus back; the notice taking
    // the focus from the box must not count as leaving it again.
    void badTargetOnLeaving()
    {
        Form7 dialog(nullptr, editing::CallerPanel, editing::pictureById(idOf("k5")), 6);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.Text2->setFocus();
        QTRY_VERIFY(dialog.Text2->hasFocus());
        dialog.Text2->setText("9");
        Notices notices;
        QTest::keyClick(dialog.Text2, Qt::Key_Tab);
        QTRY_COMPARE(notices.shown, QStringList{editing::LocateTargetErrorText});
        // The box is the dialog's focus again (the window itself may wait for the window manager).
        QTRY_COMPARE(dialog.focusWidget(), dialog.Text2);
        // Deliver what the focus changes queued: none may show a second notice.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(notices.shown.size(), 1);
    }

    // From the panel's item menu: the dialog shows the item's place, and a good target moves it.
    void panelOpenerMovesTheItem()
    {
        editing::PanelCell cell;
        cell.tag = QString::number(idOf("k4"));
        editing::PanelListingInfo listing;
        listing.currentCategory = "开心";
        listing.listEnd = 6;
        QString shownPosition, shownTag;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Form7*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shownPosition = dialog->Text1->text();
            shownTag = dialog->tag;
            dialog->Text2->setText(" 1 ");
            click(dialog->Picture4);
        });
        Notices notices;
        QVERIFY(Form7::locateFromPanel(nullptr, cell, listing));
        QCOMPARE(shownPosition, QString("4"));
        QCOMPARE(shownTag, QString("ZJM"));
        QCOMPARE(notices.shown, QStringList{editing::LocateDoneText});
        QCOMPARE(state().first(), QString("开心: k4 k1 k2 k3 k5"));

        // A series cover by its series name; its own place changes nothing but still reports.
        cell.tag = "XL";
        cell.seriesName = "B";
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Form7*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shownPosition = dialog->Text1->text();
            dialog->Text2->setText("2");
            click(dialog->Picture4);
        });
        listing.listEnd = 3;
        QVERIFY(!Form7::locateFromPanel(nullptr, cell, listing));
        QCOMPARE(shownPosition, QString("2"));
        QCOMPARE(notices.shown.last(), editing::LocateDoneText);
    }
};

QTEST_MAIN(TestForm7)
#include "test_form7.moc"
