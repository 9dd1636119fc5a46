// The folder import on a real library: stepping through the folder's pictures, its messages, a
// run with its progress and closing message, and a cancel that keeps what was committed.

#include "../unit/PictureFixtures.h"
#include "DialogTestLibrary.h"
#include "RecordedMessages.h"
#include "common/controls/UsCmb.h"
#include "common/intake/PicturePreview.h"
#include "lumio/adding/AddingRules.h"
#include "lumio/adding/Form8.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace lumio;
using namespace dialog_test;
using ordering_fixture::rows;

// Each test gets a fresh library and its own source folder of pictures. Message boxes go to
// m_recorded, so no real box ever blocks.
class TestForm8 : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    RecordedMessages m_recorded;
    // A reference into the recorded texts, so tests compare and clear them directly.
    QStringList& m_messages = m_recorded.texts;
    QString m_src;

    // Writes a red GIF of the given size, 40x30 by default, into the source folder.
    void put(const QString& name, QSize size = {40, 30})
    {
        QVERIFY(picture_fixtures::writePicture(m_src + name, picture_fixtures::filled(size, Qt::red), "GIF"));
    }
    // Returns only the rows past XH 5 in 开心, as description and XH, which are the ones an import
    // appended after the fixture's five items.
    static QStringList imported() { return rows("SELECT SM, XH FROM TX WHERE FL='开心' AND XH>5 ORDER BY XH"); }
    // Returns true only while UButton1, UButton2 and UButton3 are all enabled. A running import
    // disables them.
    static bool buttonsEnabled(Form8& w)
    {
        return w.UButton1->isEnabled() && w.UButton2->isEnabled() && w.UButton3->isEnabled();
    }

private slots:
    void init()
    {
        makeLibrary(m_tmp);
        // m_tmp lives as long as the test object, so a random suffix keeps each test's source
        // folder apart from the folders of earlier tests.
        m_src = m_tmp.path() + QStringLiteral("/src%1/").arg(QRandomGenerator::global()->generate());
        QDir().mkpath(m_src);
        m_messages.clear();
    }
    void cleanup() { store::shutdownLibrary(); }

    void steppingThroughTheFolder()
    {
        put("b.gif", {20, 60});
        put("a.GIF", {60, 20});
        put("c.gif", {30, 30});
        QFile(m_src + "notes.txt").open(QIODevice::WriteOnly);
        Form8 w(nullptr);
        w.show();
        // The chooser returns the folder without its trailing slash. The window adds exactly one
        // back.
        w.folderChooser = [this](QWidget*) { return m_src.chopped(1); };
        click(w.UButton3);
        QCOMPARE(w.Text1->text(), m_src); // one "/" at the end
        // Only the pictures are listed, in name order; notes.txt is left out, and an upper-case
        // extension still counts.
        QCOMPARE(w.File1, QStringList({"a.GIF", "b.gif", "c.gif"}));
        QCOMPARE(w.File1Index, 0);
        // The preview takes the picture's own size, 60x20 for a.GIF.
        QCOMPARE(w.Pic1->picture()->geometry().size(), QSize(60, 20));
        click(w.Image5); // previous on the first: nothing
        QCOMPARE(w.File1Index, 0);
        click(w.Image6);
        QCOMPARE(w.File1Index, 1);
        QCOMPARE(w.Pic1->picture()->geometry().size(), QSize(20, 60));
        click(w.Image6);
        click(w.Image6); // next on the last: nothing
        QCOMPARE(w.File1Index, 2);
        w.folderChooser = [](QWidget*) { return QString(); }; // cancelled chooser changes nothing
        click(w.UButton3);
        QCOMPARE(w.Text1->text(), m_src);
    }

    void importRefusesWithoutFolderOrCategory()
    {
        put("a.gif");
        Form8 w(nullptr);
        // The first confirm has no folder. The second has a folder, but the window was built
        // without a category, so each click gives its own message in that order.
        click(w.UButton1);
        w.setFolder(m_src);
        click(w.UButton1);
        QCOMPARE(m_messages, QStringList({adding::ChooseFolderText, adding::ChooseCategoryText}));
        QCOMPARE(imported(), QStringList());
    }

    void importRunsToItsEndWithProgressAndMessage()
    {
        put("a.gif");
        put("smile.big.gif");
        put("c.gif");
        QFile bad(m_src + "broken.gif");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("GIF89a but nothing after it");
        bad.close();
        Form8 w(nullptr, "开心");
        w.show();
        w.setFolder(m_src);
        QSignalSpy finished(&w, &Form8::importFinished);
        click(w.UButton1);
        QVERIFY(w.Pict2->isVisible());
        QVERIFY(!buttonsEnabled(w));
        QVERIFY(w.UButton11->isEnabled()); // the close mark stays usable during a run
        QVERIFY(finished.wait());
        // The three readable pictures are appended as XH 6, 7 and 8 in name order, and broken.gif
        // is skipped. "smile.big.gif" is stored as "smile", the name up to its first dot.
        QCOMPARE(imported(), QStringList({"a|6", "c|7", "smile|8"}));
        // The progress counts all four files, the broken one included.
        QCOMPARE(w.Progress->value(), 4);
        QCOMPARE(w.Progress->maximum(), 4);
        QCOMPARE(m_messages, QStringList{QStringLiteral("已导入 3 张表情。\n1 张图片已损坏，无法解码，已跳过。")});
        QVERIFY(w.Text1->text().isEmpty());
        QVERIFY(w.Pict1->isVisible() && !w.Pict2->isVisible());
        QVERIFY(buttonsEnabled(w));
        // Pict1 hides itself later, so QTRY waits for it.
        QTRY_VERIFY(!w.Pict1->isVisible());
        QCOMPARE(ordering_fixture::invariantViolations(), QStringList());
        // Text1 is empty after a run: import again asks for a folder; the list stays.
        click(w.UButton1);
        QCOMPARE(m_messages.last(), adding::ChooseFolderText);
        QCOMPARE(w.File1.size(), 4);
    }

    void cancelStopsAfterTheCurrentBatch()
    {
        // Three batches' worth of files. The zero padding keeps the name order equal to the
        // numeric order.
        for (int i = 0; i < 3 * intake::ImportBatchSize; ++i)
            put(QStringLiteral("p%1.gif").arg(i, 3, 10, QChar('0')));
        Form8 w(nullptr, "开心");
        w.show();
        w.setFolder(m_src);
        QSignalSpy finished(&w, &Form8::importFinished);
        click(w.UButton1);
        // Cancel is clicked right after the start. The run still finishes the batch it is in, so
        // exactly one batch is committed, and addedCount agrees with the table.
        w.Cancel->click();
        QVERIFY(finished.wait());
        QCOMPARE(imported().size(), intake::ImportBatchSize);
        QCOMPARE(w.addedCount(), intake::ImportBatchSize);
        QCOMPARE(m_messages, QStringList{QStringLiteral("导入已停止，已导入 %1 张表情。").arg(intake::ImportBatchSize)});
        QCOMPARE(ordering_fixture::invariantViolations(), QStringList());
    }

    void closingDuringARunStopsIt()
    {
        for (int i = 0; i < 3 * intake::ImportBatchSize; ++i)
            put(QStringLiteral("q%1.gif").arg(i, 3, 10, QChar('0')));
        {
            Form8 w(nullptr, "开心");
            w.show();
            w.setFolder(m_src);
            click(w.UButton1);
            // UButton11, the close mark, hides the window even while an import runs. QTRY then
            // waits for the run to stop.
            click(w.UButton11);
            QVERIFY(!w.isVisible());
            QTRY_VERIFY(!w.importing());
        }
        // Some files are imported, but not all of them, and only in whole batches. A batch stopped
        // part-way leaves none of its rows.
        QVERIFY(imported().size() < 3 * intake::ImportBatchSize);
        QCOMPARE(imported().size() % intake::ImportBatchSize, 0);
        QCOMPARE(ordering_fixture::invariantViolations(), QStringList());
    }
};

QTEST_MAIN(TestForm8)
#include "test_form8.moc"
