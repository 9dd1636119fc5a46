// Pictures and thumbnails from the site are taken up to 20 MB. A reply announcing more, or sending
// more without saying so, is stopped and leaves no file; one of exactly the cap is taken. The
// site's padded bodies are real GIFs, so a refusal can only be for the size.

#include "FakeWindowSystem.h"
#include "SiteHarness.h"

#include "common/net/FileDownload.h"
#include "common/store/LibraryPaths.h"
#include "common/store/Settings.h"
#include "lumio/panel/Delivery.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/panel/Thumbnails.h"
#include "lumio/store/Program.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace lumio;

class TestDownloadCap : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    PrivateSite m_site;
    int m_folder = 0;

    // A padded GIF of `bytes` bytes; sent in chunks, without a length, when `chunked`.
    QString padded(qint64 bytes, bool chunked) const
    {
        return m_site.address() + QStringLiteral("test/padded/%1/%2").arg(bytes).arg(chunked ? "chunked/" : "");
    }
    QStringList filesUnder(const QString& folder) const
    {
        QStringList out;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.path() + "/site"));
        QVERIFY(m_site.start(m_dir.path() + "/site", {"--test-bodies"}));
    }
    void init()
    {
        program().AppFolder = m_dir.path() + QStringLiteral("/库%1/").arg(++m_folder);
        QVERIFY(QDir().mkpath(program().AppFolder));
    }

    void bodiesAreTakenUpToTheCap_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("taken");
        QTest::newRow("exactly the cap") << net::MaxDownloadBytes << false << true;
        QTest::newRow("exactly the cap, in chunks") << net::MaxDownloadBytes << true << true;
        QTest::newRow("one byte more, announced") << net::MaxDownloadBytes + 1 << false << false;
        QTest::newRow("one byte more, in chunks") << net::MaxDownloadBytes + 1 << true << false;
        QTest::newRow("far more, in chunks") << 3 * net::MaxDownloadBytes << true << false;
    }
    void bodiesAreTakenUpToTheCap()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, chunked);
        QFETCH(bool, taken);
        QNetworkAccessManager manager;
        const QString target = program().AppFolder + QStringLiteral("FACE/202401/大.gif");
        QList<net::DownloadResult> results;
        net::downloadToFile(manager, QUrl(padded(bytes, chunked)), target, net::Expect::Picture,
                            [&results](const net::DownloadResult& r) { results << r; });
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 30000);
        const net::DownloadResult& r = results.first();
        QCOMPARE(r.ok, taken);
        QCOMPARE(r.tooLarge, !taken);
        if (taken) {
            QCOMPARE(QFileInfo(target).size(), bytes);
            QVERIFY(QFile::remove(target));
        }
        // Neither the file nor a temporary one beside it is left.
        QCOMPARE(filesUnder(program().AppFolder), QStringList());
    }

    void aFullSizePictureOverTheCapIsNotStored()
    {
        FakeWindowSystem windows;
        platform::setWindowSystem(&windows);
        QWidget panel;
        HoverPreview preview(&panel);
        Delivery delivery(&panel, &preview);
        PageItem item;
        item.tag = QStringLiteral("7");
        item.saveFlag = QStringLiteral("1");
        item.picturePath = QStringLiteral("FACE\\202401\\大.gif");
        item.pictureUrl = padded(net::MaxDownloadBytes + 1, true);
        QSignalSpy finished(&delivery, &Delivery::fetchFinished);
        delivery.sendPicture(3, item);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.first().at(2).toBool(), false);
        QCOMPARE(filesUnder(program().AppFolder), QStringList());
        // The loading indicator stays, as for any picture that did not arrive; nothing was sent.
        QVERIFY(preview.loading());
        QCOMPARE(windows.log, QStringList());
        platform::setWindowSystem(nullptr);
    }

    void aThumbnailOverTheCapIsNotStored()
    {
        store::setSettingsPath(program().AppFolder + QStringLiteral("sys.ini"));
        // The thumbnails are asked for under the site address + "box/": point it at a padded body.
        store::IniWrite(QStringLiteral("site"), QStringLiteral("SiteBase"), padded(net::MaxDownloadBytes + 1, false));
        Thumbnails thumbnails;
        QSignalSpy failed(&thumbnails, &Thumbnails::failed);
        QSignalSpy arrived(&thumbnails, &Thumbnails::arrived);
        thumbnails.picture(program().AppFolder, QStringLiteral("mFACE\\200903\\a1.gif"), true);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
        QCOMPARE(arrived.size(), 0);
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("mFACE\\200903\\a1.gif"));
        QCOMPARE(filesUnder(program().AppFolder), QStringList{program().AppFolder + QStringLiteral("sys.ini")});
        QCOMPARE(thumbnails.transfersRunning(), 0);
    }
};

QTEST_MAIN(TestDownloadCap)
#include "test_download_cap.moc"
