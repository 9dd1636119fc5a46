// A click on an emoticon whose full-size picture is missing: the picture is fetched from the site
// into the library and shown in the preview, nothing is sent, and the next click sends it.
// Replies that are no picture leave no file; a transfer that completes after its cell shows
// another emoticon writes only its own file.

#include "FakeWindowSystem.h"
#include "SiteHarness.h"

#include "common/store/LibraryPaths.h"
#include "lumio/panel/Delivery.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/store/Program.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace lumio;

namespace {

constexpr platform::WindowId Chat = 0x2001;

QString Fixture(const QString& name)
{
    return qEnvironmentVariable("LUMIO_SOURCE_DIR") + QStringLiteral("/resources/library/pictures/") + name;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

PageItem Item(const QString& id, const QString& stored, const QString& url)
{
    PageItem item;
    item.tag = id;
    item.description = QStringLiteral("表情") + id;
    item.saveFlag = QStringLiteral("1");
    item.picturePath = stored;
    item.pictureUrl = url;
    return item;
}

} // namespace

class TestFullSizeFetch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_content;
    PrivateSite m_site;
    PrivateSite m_slowSite; // the same pictures, each reply held back a little
    FakeWindowSystem m_windows;
    QWidget* m_panel = nullptr;
    HoverPreview* m_preview = nullptr;
    Delivery* m_delivery = nullptr;
    int m_folder = 0;

    QString url(const QString& sitePath) const { return m_site.address() + sitePath; }
    QString abs(const QString& stored) const { return *store::pathInsideLibrary(program().AppFolder, stored); }
    QStringList filesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_content = m_dir.path() + QStringLiteral("/site");
        const QString store = m_content + QStringLiteral("/BiaoQin/UploadFiles_1237/202401/");
        QVERIFY(QDir().mkpath(store));
        QVERIFY(QFile::copy(Fixture("alarm_anim.gif"), store + "a.gif"));
        QVERIFY(QFile::copy(Fixture("bye_anim.gif"), store + "b.gif"));
        QFile page(store + "notapicture.gif");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body>已删除</body></html>");
        page.close();
        QVERIFY(m_site.start(m_content));
        QVERIFY(m_slowSite.start(m_content, {"--delay", "400"}));

        m_panel = new QWidget(nullptr, Qt::FramelessWindowHint);
        m_panel->setWindowTitle(QStringLiteral("Lumio"));
        m_panel->setGeometry(500, 100, 287, 500);
        m_panel->show();
        m_preview = new HoverPreview(m_panel);
        m_delivery = new Delivery(m_panel, m_preview);
        platform::setWindowSystem(&m_windows);
    }
    void cleanupTestCase()
    {
        delete m_panel;
        platform::setWindowSystem(nullptr);
    }
    void init()
    {
        // A fresh library folder for every test: nothing of an earlier test is on disk.
        program().AppFolder = m_dir.path() + QStringLiteral("/库%1/").arg(++m_folder);
        QVERIFY(QDir().mkpath(program().AppFolder));
        program().settings.TKWZ = 0;
        m_windows.log.clear();
        m_windows.windows = {{Chat, "TXGuiFoundation", QStringLiteral("与张三聊天中"), QRect(100, 100, 400, 300)}};
        m_windows.front = {static_cast<platform::WindowId>(m_panel->winId()), {}, "Lumio", m_panel->geometry()};
        QApplication::clipboard()->setText(QStringLiteral("之前的内容"));
        m_preview->hideAll();
    }

    void missingPictureIsFetchedShownAndSentOnTheNextClick()
    {
        const PageItem item = Item("31", "FACE\\202401\\a.gif", url("BiaoQin/UploadFiles_1237/202401/a.gif"));
        QSignalSpy finished(m_delivery, &Delivery::fetchFinished);
        m_delivery->sendPicture(2, item);
        QVERIFY(m_preview->boxShown());
        QVERIFY(m_preview->loading());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(finished.first().at(0).toInt(), 2);
        QCOMPARE(finished.first().at(1).toString(), abs(item.picturePath));
        QVERIFY(finished.first().at(2).toBool());
        // The month folder was made and the picture is the site's, byte for byte.
        QCOMPARE(Bytes(abs(item.picturePath)), Bytes(m_content + "/BiaoQin/UploadFiles_1237/202401/a.gif"));
        QCOMPARE(filesIn(program().AppFolder + "FACE/202401"), QStringList{"a.gif"});
        // The preview shows it; nothing was sent and the clipboard is as it was.
        QVERIFY(!m_preview->loading());
        QCOMPARE(m_preview->shownPicture(), abs(item.picturePath));
        QCOMPARE(m_windows.log, QStringList());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("之前的内容"));

        m_delivery->sendPicture(2, item);
        QTRY_COMPARE(m_windows.log, (QStringList{"activate 8193", "paste 8193"}));
        QCOMPARE(QApplication::clipboard()->mimeData()->urls().value(0).toLocalFile(), abs(item.picturePath));
        QCOMPARE(m_delivery->runningFetches(), 0);
    }

    void refusedRepliesLeaveNoFile_data()
    {
        QTest::addColumn<QString>("sitePath");
        QTest::newRow("404") << "BiaoQin/UploadFiles_1237/202401/gone.gif";
        QTest::newRow("an HTML page") << "BiaoQin/UploadFiles_1237/202401/notapicture.gif";
    }
    void refusedRepliesLeaveNoFile()
    {
        QFETCH(QString, sitePath);
        const PageItem item = Item("32", "FACE\\202401\\c.gif", url(sitePath));
        QSignalSpy finished(m_delivery, &Delivery::fetchFinished);
        m_delivery->sendPicture(5, item);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QVERIFY(!finished.first().at(2).toBool());
        QVERIFY(!QFile::exists(abs(item.picturePath)));
        QCOMPARE(filesIn(program().AppFolder + "FACE/202401"), QStringList());
        // The indicator stays; nothing is sent, and a click sends nothing either.
        QVERIFY(m_preview->loading());
        m_delivery->sendPicture(5, item);
        QCOMPARE(m_windows.log, QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(m_delivery->runningFetches(), 0, 15000);
    }

    void lateCompletionWritesOnlyItsOwnFile()
    {
        const PageItem first = Item("41", "FACE\\202401\\first.gif", url("BiaoQin/UploadFiles_1237/202401/a.gif"));
        // The second comes from the slower site, so that the first one normally arrives while the
        // box waits for the second.
        const PageItem second = Item("42", "FACE\\202401\\second.gif",
                                     m_slowSite.address() + "BiaoQin/UploadFiles_1237/202401/b.gif");
        QSignalSpy finished(m_delivery, &Delivery::fetchFinished);
        m_delivery->sendPicture(0, first);
        // Before the first picture arrives the page changes: cell 0 now holds another emoticon,
        // which the mouse rests on and clicks.
        m_preview->cellHovered(0, second);
        m_delivery->sendPicture(0, second);
        QCOMPARE(m_delivery->runningFetches(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 15000);
        QCOMPARE(Bytes(abs(first.picturePath)), Bytes(m_content + "/BiaoQin/UploadFiles_1237/202401/a.gif"));
        QCOMPARE(Bytes(abs(second.picturePath)), Bytes(m_content + "/BiaoQin/UploadFiles_1237/202401/b.gif"));
        // The box waited for the second picture and shows it, not the first.
        QCOMPARE(m_preview->shownPicture(), abs(second.picturePath));
        QCOMPARE(m_windows.log, QStringList());
    }

    void completionAfterTheBoxMovedOnDoesNotReopenIt()
    {
        const PageItem first = Item("51", "FACE\\202401\\late.gif", url("BiaoQin/UploadFiles_1237/202401/a.gif"));
        QSignalSpy finished(m_delivery, &Delivery::fetchFinished);
        m_delivery->sendPicture(7, first);
        // The mouse left the panel before the picture arrived.
        m_preview->hideAll();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QVERIFY(QFile::exists(abs(first.picturePath)));
        QVERIFY(!m_preview->boxShown());
    }
};

QTEST_MAIN(TestFullSizeFetch)
#include "test_full_size_fetch.moc"
