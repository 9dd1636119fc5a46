// The announcement window: where it starts and comes to rest, its page made only when it shows,
// and its close mark.

#include "ClickUButton.h"

#include "common/store/Settings.h"
#include "common/ui/SkinLayout.h"
#include "lumio/online/F_GG.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumio;

class TestF_GG : public QObject {
    Q_OBJECT

private slots:
    void geometry_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("restTop");
        // 200 twips are 13 pixels, 500 twips 33.
        QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QPoint(1024 - 250 - 13, 768 - 33) << 768 - 163 - 33;
        QTest::newRow("a second screen to the right")
            << QRect(1280, 0, 1920, 1080) << QPoint(1280 + 1920 - 250 - 13, 1080 - 33) << 1080 - 163 - 33;
    }
    void geometry()
    {
        QFETCH(QRect, screen);
        QTEST(announcementStart(screen, skin::F_GG.size), "start");
        QTEST(announcementRestTop(screen, skin::F_GG.size), "restTop");
    }

    // The page is made inside Pic1 when the window shows, on SiteBase + "box/xiaoxi.html"; the
    // window slides up two pixels a tick to its resting place and stops there.
    void showsAndSlides()
    {
        QTemporaryDir dir;
        store::setSettingsPath(dir.filePath("sys.ini"));
        store::IniWrite("site", "SiteBase", "http://news.test/");
        QStringList asked;
        QWidget* frame = nullptr;
        auto* window = new F_GG([&](QWidget* into, const QString& address) {
            asked << address;
            frame = into;
            auto* page = new QLabel(QStringLiteral("公告"), into);
            page->show();
            return ToolPageHandle{page, nullptr};
        });
        QPointer<F_GG> alive(window);
        QCOMPARE(window->size(), QSize(250, 163));
        QCOMPARE(window->windowTitle(), QStringLiteral("Lumio 公告"));
        QVERIFY(asked.isEmpty()); // nothing of the engine before the window shows
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(window->pos(), announcementStart(screen, window->size()));
        window->show();
        QCOMPARE(asked, QStringList{"http://news.test/box/xiaoxi.html"});
        QCOMPARE(frame, window->Pic1);
        QCOMPARE(window->Pic1->geometry().topLeft(), QPoint(1, 22));
        QVERIFY(window->Timer1->isActive());
        QCOMPARE(window->Timer1->interval(), 50);
        QTRY_VERIFY_WITH_TIMEOUT(!window->Timer1->isActive(), 10000);
        QCOMPARE(window->y(), announcementRestTop(screen, window->size()));
        // A second show makes no second page.
        window->hide();
        window->show();
        QCOMPARE(asked.size(), 1);
        clickUButton(window->Image6);
        QTRY_VERIFY(!alive);
    }
};

QTEST_MAIN(TestF_GG)
#include "test_f_gg.moc"
