// The writers at once, as programs: Reaplet importing a feed from the reference site, lumio-cli
// importing a folder and Snaplet adding pictures (its command line, its window answered by the
// program's test switch), all into one category of one library. Afterwards every position is
// dense and unique, every expected row is there once, and no picture file lies without its row.

#include "SiteHarness.h"
#include "../unit/OrderingFixture.h"
#include "../unit/PictureFixtures.h"

#include "common/store/Library.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <memory>

using ordering_fixture::rows;

namespace {

constexpr int FeedItems = 2000;      // into 开心, one picture each
constexpr int SeriesItems = 20;      // two series of ten
constexpr int FolderPictures = 250;  // lumio-cli's import, run twice
constexpr int SnapletAdds = 12;
constexpr int SnapletsAtOnce = 3;

} // namespace

class TestConcurrentWriters : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QString m_app; // the library folder
    QProcessEnvironment m_env;

    std::unique_ptr<QProcess> program(const QString& path, const QStringList& arguments)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(m_env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(path, arguments);
        return p;
    }
    long long scalar(const std::string& sql) const
    {
        SQLite::Database db((m_app + "dat.db").toStdString(), SQLite::OPEN_READONLY);
        db.setBusyTimeout(store::BusyTimeoutMs);
        return db.execAndGet(sql).getInt64();
    }

private slots:
    void initTestCase()
    {
        m_app = m_home.filePath("data/Lumio/");
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("XDG_DATA_HOME", m_home.filePath("data"));
        m_env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        {
            const store::LibraryScope library(m_app + "dat.db");
            QVERIFY(library);
            for (const char* c : {"系列", "开心", "可爱"})
                ordering_fixture::addCategory(QString::fromUtf8(c));
        }
        store::shutdownLibrary();
        // The location record a first start writes: how Snaplet finds the library.
        WriteFile(m_home.filePath("config/Lumio/Lumio.conf"),
                  QStringLiteral("[%U8DEF%U5F84]\nMDB=%1dat.db\n").arg(m_app).toUtf8());
    }

    void reapletLumioCliAndSnapletAtOnce()
    {
        // The site: a catalogue of new pictures for 开心 (feed category 27) and two series, and
        // the picture Snaplet is given.
        QTemporaryDir content;
        QByteArray catalogue;
        for (int i = 1; i <= FeedItems; ++i)
            catalogue += QStringLiteral("%1\t27\t2009-03-09\t新%1\t200903/f%1.gif\n").arg(i).toUtf8();
        for (int i = 0; i < SeriesItems; ++i)
            catalogue += QStringLiteral("%1\t60\t2009-03-09\t系列%2\t200903/s%1.gif\n").arg(FeedItems + 1 + i).arg(i % 2).toUtf8();
        WriteFile(content.filePath(".site/catalogue.txt"), catalogue);
        QFile gif(qEnvironmentVariable("LUMIO_SOURCE_DIR") + "/resources/library/pictures/clown.gif");
        QVERIFY(gif.open(QIODevice::ReadOnly));
        WriteFile(content.filePath("img/cute.gif"), gif.readAll());
        PrivateSite site;
        QVERIFY(site.start(content.path(), {"--library", m_app, "--page-size", "50"}));

        QTemporaryDir folder;
        for (int i = 0; i < FolderPictures; ++i) {
            QVERIFY(picture_fixtures::writePicture(folder.filePath(QStringLiteral("p%1.gif").arg(i)),
                                                   picture_fixtures::filled({60, 60}, QColor::fromHsv(i % 360, 200, 255)),
                                                   "GIF"));
        }

        QElapsedTimer clock;
        clock.start();
        auto reaplet = program(LUMIO_REAPLET, {"qqbqgx1"});
        QVERIFY(reaplet->waitForStarted());
        const QStringList importArguments{"--library", m_app, "import", folder.path(), "--category", "开心",
                                          "--description", "导入"};
        std::unique_ptr<QProcess> importer = program(LUMIO_CLI, importArguments);
        int importsDone = 0;
        std::deque<std::unique_ptr<QProcess>> snaplets;
        int snapletsStarted = 0;
        int snapletsAdded = 0;
        const QString address = site.address() + "img/cute.gif";
        const auto feedRows = [this] { return scalar("SELECT COUNT(*) FROM TX WHERE TPID IS NOT NULL"); };
        // Until every writer is through: two imports one after the other, Snaplet three at a time,
        // and Reaplet until the whole feed is in (its window then waits for a click, so it is ended).
        while (importsDone < 2 || snapletsStarted < SnapletAdds || !snaplets.empty() ||
               reaplet->state() != QProcess::NotRunning) {
            QVERIFY2(clock.elapsed() < 50000, "the writers did not finish in time");
            if (importer && importer->state() == QProcess::NotRunning) {
                QCOMPARE(importer->exitCode(), 0);
                QCOMPARE(importer->readAllStandardOutput(), QStringLiteral("%1 added, 0 skipped\n").arg(FolderPictures).toUtf8());
                importer = ++importsDone < 2 ? program(LUMIO_CLI, importArguments) : nullptr;
            }
            while (snapletsStarted < SnapletAdds && static_cast<int>(snaplets.size()) < SnapletsAtOnce) {
                snaplets.push_back(program(SNAPLET_PROGRAM, {"--test-answer", "开心", address}));
                ++snapletsStarted;
            }
            while (!snaplets.empty() && snaplets.front()->state() == QProcess::NotRunning) {
                const QByteArray said = snaplets.front()->readAllStandardOutput();
                QVERIFY2(snaplets.front()->exitCode() == 0, said.constData());
                snapletsAdded += said.contains("添加表情图片完成");
                snaplets.pop_front();
            }
            if (reaplet->state() != QProcess::NotRunning && feedRows() == FeedItems + SeriesItems)
                reaplet->terminate();
            QTest::qWait(50);
        }
        qInfo() << "all writers through in" << clock.elapsed() << "ms";
        QCOMPARE(snapletsAdded, SnapletAdds);

        const store::LibraryScope library(m_app + "dat.db");
        QVERIFY(library);
        QCOMPARE(ordering_fixture::invariantViolations(), QStringList());
        // Every expected row, once.
        QCOMPARE(rows("SELECT COUNT(*), COUNT(DISTINCT TPID) FROM TX WHERE FL='开心' AND TPID IS NOT NULL"),
                 QStringList{QStringLiteral("%1|%1").arg(FeedItems)});
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE FL='系列'"), QStringList{QString::number(SeriesItems)});
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE FL='开心' AND SM='导入'"), QStringList{QString::number(2 * FolderPictures)});
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE FL='开心' AND SM='cute'"), QStringList{QString::number(SnapletAdds)});
        QCOMPARE(rows("SELECT COUNT(*) FROM TX WHERE FL='开心'"),
                 QStringList{QString::number(FeedItems + 2 * FolderPictures + SnapletAdds)});
        // Files and rows of the pictures added here agree both ways (the feed's pictures are
        // fetched later, by the panel).
        QSet<QString> named;
        for (const QString& row : rows("SELECT YTLJ FROM TX WHERE SLTLJ IS NULL AND FL='开心'")) {
            const QString picture = QString(row).replace('\\', '/');
            named << picture << "m" + picture;
            QVERIFY2(QFileInfo::exists(m_app + picture) && QFileInfo::exists(m_app + "m" + picture), qPrintable(row));
        }
        QStringList unnamed;
        QDirIterator it(m_app, {"*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = QDir(m_app).relativeFilePath(it.next());
            if ((f.startsWith("FACE/") || f.startsWith("mFACE/")) && !named.contains(f))
                unnamed << f;
        }
        QCOMPARE(unnamed, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestConcurrentWriters)
#include "test_concurrent_writers.moc"
