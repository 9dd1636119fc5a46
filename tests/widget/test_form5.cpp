// The add-category dialog on a real library: names are stored exactly as typed, refusals keep the
// dialog open, and open windows hear of the new category with the caller's tag.

#include "DialogTestLibrary.h"
#include "lumio/editing/DialogRules.h"
#include "lumio/editing/Form5.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

using namespace lumio;
using namespace dialog_test;
using ordering_fixture::rows;

// Each test gets a fresh library in m_tmp from init, and cleanup shuts it down, so every data row
// starts from the same categories.
class TestForm5 : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

    // Lists each category as name, LX and XH joined by "|", ordered by XH, so one comparison
    // checks both the stored name and where the new row landed.
    QStringList categories() { return rows("SELECT MC, LX, XH FROM FL ORDER BY XH"); }

private slots:
    void init() { makeLibrary(m_tmp); }
    void cleanup() { store::shutdownLibrary(); }

    void namesStoredAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << "it's";
        QTest::newRow("percent") << "100%";
        QTest::newRow("quote") << "\"ok\"";
        QTest::newRow("all at once") << "a'b%c\"d_";
    }
    void namesStoredAsTyped()
    {
        QFETCH(QString, name);
        const QStringList before = categories();
        QSignalSpy heard(&categoryNotifier(), &CategoryNotifier::categoryAdded);
        QString added;
        // addCategory runs the modal dialog in its own event loop, so the typing is queued with a
        // zero-delay timer. It then runs inside that loop, finds the dialog as the active modal
        // widget, types the name key by key and confirms with Image1.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Form5*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTest::keyClicks(dialog->Text1, name);
            click(dialog->Image1);
        });
        Notices notices;
        added = Form5::addCategory(nullptr, editing::CallerAddWindow);
        QCOMPARE(added, name);
        QCOMPARE(notices.shown, QStringList());
        // The new category is appended last, with LX 1 and XH 4, after the library's existing
        // rows. Characters such as ' % " and _ reach the table unchanged.
        QCOMPARE(categories(), before + QStringList{name + "|1|4"});
        QCOMPARE(heard.size(), 1);
        // The signal carries the stored name and the tag "TJBQ", which comes from the
        // CallerAddWindow caller.
        QCOMPARE(heard.first(), (QVariantList{name, QString("TJBQ")}));
    }

    void refusalsKeepTheDialogOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty") << "" << editing::NameEmptyText;
        // Eleven characters are refused.
        QTest::newRow("11 characters") << "一二三四五六七八九十零" << editing::NameTooLongText;
        // A name the fixture library already holds.
        QTest::newRow("existing") << "开心" << editing::NameTakenText;
    }
    void refusalsKeepTheDialogOpen()
    {
        QFETCH(QString, name);
        QFETCH(QString, notice);
        const QStringList before = categories();
        QSignalSpy heard(&categoryNotifier(), &CategoryNotifier::categoryAdded);
        // The dialog is built and shown directly, not through an opener, so the test can inspect
        // it after a refusal without a nested modal loop.
        Form5 dialog(nullptr, editing::CallerEditorAdd);
        dialog.show();
        dialog.Text1->setText(name);
        Notices notices;
        click(dialog.Image1);
        QCOMPARE(notices.shown, QStringList{notice});
        QVERIFY(notices.oneButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.added(), QString());
        QCOMPARE(categories(), before);
        QCOMPARE(heard.size(), 0);

        // Cancel closes without adding.
        click(dialog.Image2);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(categories(), before);
    }
};

QTEST_MAIN(TestForm5)
#include "test_form5.moc"
