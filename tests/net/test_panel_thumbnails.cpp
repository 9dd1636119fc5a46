// Thumbnails the panel fetches from the site when they are missing: the interrupted (zero-byte)
// file fetched again, replies that are no picture refused, and a transfer that completes after
// the page changed writing only its own file.

#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "lumio/panel/Form1.h"
#include "lumio/panel/PanelGrid.h"
#include "lumio/panel/Thumbnails.h"
#include "lumio/store/Program.h"
#include "SiteHarness.h"
#include "tests/support/FakeDesktop.h"
#include "tests/unit/OrderingFixture.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumio;
using namespace ordering_fixture;

namespace {
// Builds a solid 39 by 39 picture, so a fetched thumbnail is told from the 16 by 16 placeholder by
// its size and one file from another by the colour of a pixel.
QImage Square(QColor colour)
{
    QImage image(39, 39, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
// Creates the parent folder first, because the thumbnail and site folders do not exist yet in a
// fresh library; the picture is saved as BMP even under a .gif name.
void SavePicture(const QString& path, const QImage& image)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(image.save(path, "BMP"));
}
} // namespace

class TestPanelThumbnails : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_content;
    std::unique_ptr<FakeDesktop> m_desktop;

    // Category "动物" of `count` pictures labelled a1…; their thumbnails are not on disk.
    void makeLibrary(int count)
    {
        store::shutdownLibrary();
        // A random subfolder on each call gives every test its own library and sys.ini inside the
        // one temporary directory kept for the whole run.
        m_folder = m_dir.path() + QStringLiteral("/%1/").arg(QRandomGenerator::global()->generate());
        m_content = m_folder + QStringLiteral("site/");
        QDir().mkpath(m_folder + QStringLiteral("Images"));
        // The 16 by 16 placeholder that cells show while a transfer runs.
        SavePicture(m_folder + QStringLiteral("Images/smLoad.gif"), Square(Qt::gray).scaled(16, 16));
        program().AppFolder = m_folder;
        program().LibraryPath = m_folder + QStringLiteral("dat.db");
        program().SettingsPath = m_folder + QStringLiteral("sys.ini");
        store::setSettingsPath(program().SettingsPath);
        // The scope stays open while the categories and pictures are added below.
        const store::LibraryScope library(program().LibraryPath);
        QVERIFY(library);
        addCategory(QStringLiteral("系列"));
        addCategory(QStringLiteral("动物"));
        for (int i = 1; i <= count; ++i)
            addPicture(QStringLiteral("动物"), i, QStringLiteral("a%1").arg(i));
    }
    // Where the panel keeps a thumbnail; the site serves the same relative path under box/, as
    // siteFile gives.
    QString thumbnailFile(const QString& label) const { return m_folder + QStringLiteral("mFACE/200903/%1.gif").arg(label); }
    QString siteFile(const QString& label) const { return m_content + QStringLiteral("box/mFACE/200903/%1.gif").arg(label); }
    // The panel fetches from whatever address is written as SiteBase in sys.ini, so this must run
    // before openCategory.
    void pointAt(const PrivateSite& site) { store::IniWrite(QStringLiteral("site"), QStringLiteral("SiteBase"), site.address()); }

    std::unique_ptr<Form1> openCategory()
    {
        // Showing the category is what starts the transfers for thumbnails missing on disk.
        auto panel = std::make_unique<Form1>();
        panel->loadPanel();
        panel->listing().ShowCategory(QStringLiteral("动物"));
        return panel;
    }

private slots:
    void init()
    {
        m_desktop = std::make_unique<FakeDesktop>();
        // Each test starts online, so missing thumbnails are fetched.
        m_desktop->online = true;
    }
    void cleanup()
    {
        m_desktop.reset();
        store::shutdownLibrary();
    }

    void zero_byte_thumbnail_is_fetched_again_behind_the_placeholder()
    {
        makeLibrary(2);
        SavePicture(siteFile("a1"), Square(Qt::red));
        SavePicture(siteFile("a2"), Square(Qt::blue));
        QDir().mkpath(QFileInfo(thumbnailFile("a1")).absolutePath());
        // Opening for writing creates an empty file, closed when the temporary QFile is destroyed.
        QFile(thumbnailFile("a1")).open(QIODevice::WriteOnly); // left by an interrupted transfer
        PrivateSite site;
        // The 300 ms delay keeps the transfers running long enough to see the placeholder.
        QVERIFY(site.start(m_content, {"--delay", "300"}));
        pointAt(site);

        auto panel = openCategory();
        // Placeholders while the transfers run.
        QCOMPARE(panel->grid()->picture(0).size(), QSize(16, 16));
        QTRY_COMPARE(panel->grid()->picture(0).size(), QSize(39, 39));
        QTRY_COMPARE(panel->grid()->picture(1).size(), QSize(39, 39));
        QCOMPARE(panel->grid()->picture(0).pixelColor(5, 5), QColor(Qt::red));
        QVERIFY(QFileInfo(thumbnailFile("a1")).size() > 0);
        QCOMPARE(QImage(thumbnailFile("a2")).pixelColor(5, 5), QColor(Qt::blue));

        // Offline a missing thumbnail leaves the cell without a picture, but the cell keeps its item.
        QFile::remove(thumbnailFile("a2"));
        // Offline, showing the category again must start no transfer for the removed a2.
        m_desktop->online = false;
        panel->listing().ShowCategory(QStringLiteral("动物"));
        QVERIFY(panel->grid()->picture(1).isNull());
        QCOMPARE(panel->listing().PageItems()[1].tag.isEmpty(), false);
        QCOMPARE(panel->thumbnails()->transfersRunning(), 0);
    }

    void replies_that_are_no_picture_leave_no_file()
    {
        makeLibrary(2);
        QDir().mkpath(QFileInfo(siteFile("a1")).absolutePath());
        QFile page(siteFile("a1"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Service unavailable</body></html>");
        page.close();
        // a2 is not on the site at all: 404.
        PrivateSite site;
        QVERIFY(site.start(m_content));
        pointAt(site);

        auto panel = openCategory();
        QSignalSpy failed(panel->thumbnails(), &Thumbnails::failed);
        QTRY_COMPARE(failed.size(), 2);
        QVERIFY(!QFile::exists(thumbnailFile("a1")));
        QVERIFY(!QFile::exists(thumbnailFile("a2")));
        QStringList why;
        // The second argument of each failed signal holds the reason; the list is sorted because
        // the two replies may end in either order.
        for (const auto& call : failed)
            why << call.at(1).toString();
        why.sort();
        QCOMPARE(why, QStringList({"HTTP status 404", "the reply is not a picture"}));
    }

    void late_transfer_writes_its_own_file_and_leaves_the_new_page_alone()
    {
        // With 55 pictures, page 2 holds only a55, so a page shows 54 items.
        makeLibrary(55);
        SavePicture(siteFile("a1"), Square(Qt::red));
        // Page 2's only picture is on disk already.
        SavePicture(thumbnailFile("a55"), Square(Qt::green));
        PrivateSite site;
        // The 700 ms delay lets NextPage run while a1's transfer is still waiting.
        QVERIFY(site.start(m_content, {"--delay", "700"}));
        pointAt(site);

        auto panel = openCategory();
        QSignalSpy arrived(panel->thumbnails(), &Thumbnails::arrived);
        panel->listing().NextPage(); // before a1's transfer completes
        QCOMPARE(panel->listing().PageItems()[0].description, QStringLiteral("a55"));
        // Waits up to 15 s until a1 has arrived and no transfer is left running.
        QTRY_VERIFY_WITH_TIMEOUT(arrived.size() >= 1 && !panel->thumbnails()->transfersRunning(), 15000);

        // a1 still reaches its own file, but cell 0, now a55's, keeps the green picture and cell 1
        // stays empty.
        QCOMPARE(QImage(thumbnailFile("a1")).pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(panel->grid()->picture(0).pixelColor(5, 5), QColor(Qt::green));
        QVERIFY(panel->grid()->picture(1).isNull());
        QCOMPARE(QImage(thumbnailFile("a55")).pixelColor(5, 5), QColor(Qt::green));
    }
};

QTEST_MAIN(TestPanelThumbnails)
#include "test_panel_thumbnails.moc"
