// The copy-text dialog: pointing at a box selects its text once, a click puts exactly that text on
// the clipboard and confirms it.

#include "common/ui/MessageBox.h"
#include "lumio/editing/DialogRules.h"
#include "lumio/editing/F_FZD.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

using namespace lumio;

namespace {

// Mouse events for a QPlainTextEdit are delivered to its viewport, so the move goes there. No
// button is held, so this is a plain hover. The default point lies near the top-left of the text
// area.
void pointAt(QPlainTextEdit* box, QPoint at = QPoint(20, 10))
{
    QTest::mouseMove(box->viewport(), at);
}

} // namespace

// Each message request is recorded instead of being shown as a box, so the tests can check what
// the dialog announced and how often.
class TestF_FZD : public QObject {
    Q_OBJECT
    std::vector<messages::Request> m_messages;

private slots:
    void init()
    {
        m_messages.clear();
        // The handler answers Ok at once, so any code that waits on the box carries on as if the
        // user accepted. cleanup() clears it again so that nothing writes into the vector of a
        // finished test.
        messages::setHandler([this](const messages::Request& r) {
            m_messages.push_back(r);
            return QMessageBox::Ok;
        });
    }
    void cleanup() { messages::setHandler({}); }

    void pointingSelectsOnce()
    {
        // With no parent the dialog is a top-level window, which is needed for it to be shown and
        // exposed.
        F_FZD dialog(nullptr);
        // copyToTexts derives the box texts from a picture address and a site base. Later checks
        // use at least its forumCode and htmlCode members.
        dialog.fill(editing::copyToTexts("http://s/BiaoQin/UploadFiles_1237/200903/x.gif", "http://s/"));
        dialog.show();
        // Hover events only reach a mapped window, so the pointing below would do nothing before
        // exposure.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        pointAt(dialog.Text2);
        // QTRY retries because the selection follows the hover through the event loop. Text2 gives
        // current() 1 and Text3 gives 2.
        QTRY_COMPARE(dialog.current(), 1);
        QCOMPARE(dialog.focusWidget(), dialog.Text2);
        QCOMPARE(dialog.Text2->textCursor().selectedText(), dialog.Text2->toPlainText());

        // The user narrows the selection; moving on inside the same box keeps it.
        QTextCursor cursor = dialog.Text2->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        dialog.Text2->setTextCursor(cursor);
        // The point differs from the first one but lies in the same box. The five-character
        // selection must survive rather than be widened to the whole text again.
        pointAt(dialog.Text2, QPoint(40, 12));
        QCOMPARE(dialog.Text2->textCursor().selectedText(), QString("[img]"));

        // Another box becomes the current one with all its text selected.
        pointAt(dialog.Text3);
        QTRY_COMPARE(dialog.current(), 2);
        QCOMPARE(dialog.focusWidget(), dialog.Text3);
        QCOMPARE(dialog.Text3->textCursor().selectedText(), dialog.Text3->toPlainText());
    }

    void clickCopiesExactlyThatText()
    {
        F_FZD dialog(nullptr);
        const auto texts = editing::copyToTexts("http://s/a b.gif", "http://s/");
        dialog.fill(texts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The clipboard is seeded with a known value so that a click that copied nothing fails the
        // next compare instead of passing on text left behind.
        QGuiApplication::clipboard()->setText("before");

        pointAt(dialog.Text2);
        // The box is pointed at first and clicked second, the order a user follows. The click
        // position is not where the earlier hover was.
        QTest::mouseClick(dialog.Text2->viewport(), Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(QGuiApplication::clipboard()->text(), texts.forumCode);
        // Only a plain-text format may be offered, with no rich-text copy alongside.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
        // One confirmation per click. The second click below must bring the count to exactly two.
        QCOMPARE(m_messages.size(), size_t(1));
        QCOMPARE(m_messages.front().text, editing::CopiedText);
        QCOMPARE(m_messages.front().caption, QString("提示"));
        QCOMPARE(m_messages.front().icon, QMessageBox::Information);
        // Selected whole again, and the click did not change the text.
        QCOMPARE(dialog.Text2->textCursor().selectedText(), texts.forumCode);
        QCOMPARE(dialog.Text2->toPlainText(), texts.forumCode);

        // Text3 is clicked without hovering first, and it still copies its own text, the HTML
        // code.
        QTest::mouseClick(dialog.Text3->viewport(), Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(QGuiApplication::clipboard()->text(), texts.htmlCode);
        QCOMPARE(m_messages.size(), size_t(2));
    }
};

QTEST_MAIN(TestF_FZD)
#include "test_f_fzd.moc"
