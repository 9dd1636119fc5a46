// The about window: the one window with the system's title bar, its texts and its link.

#include "FakeDesktop.h"

#include "common/store/Settings.h"
#include "lumio/shell/F_GY.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace lumio;

// Each test builds its own F_GY, so no window state carries from one test to the next.
class TestF_GY : public QObject {
    Q_OBJECT

private slots:
    // The version is set before any F_GY exists, because the Version label is read right after
    // construction and must already contain it.
    void initTestCase() { QCoreApplication::setApplicationVersion("2.0.160"); }

    void hasATitleBarAndItsTexts()
    {
        F_GY about;
        QCOMPARE(about.windowTitle(), QString("关于Lumio"));
        QCOMPARE(about.size(), QSize(365, 139));
        QVERIFY(about.isModal());
        // The window keeps the system frame with a title and a close button only, and neither
        // minimise nor maximise.
        const Qt::WindowFlags flags = about.windowFlags();
        QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint) && flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint) && !flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes make the window fixed-size.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QVERIFY(about.Version->text().contains("2.0.160"));
        // The attribution the pictures' licence asks for: the work, its makers, the licence.
        const QString licence = about.Licence->text();
        // QVERIFY2 reports the missing part by name, so a failure says which piece of the
        // attribution is absent.
        for (const char* part : {"Twemoji", "Twitter", "Jason Sofonia", "Justine De Caires", "CC-BY 4.0",
                                 "https://creativecommons.org/licenses/by/4.0/"})
            QVERIFY2(licence.contains(QLatin1String(part)), part);
        // Label2 shows the site address and uses a pointing-hand cursor so it reads as a link.
        QVERIFY(about.Label2->text().contains(store::SiteBase()));
        QCOMPARE(about.Label2->cursor().shape(), Qt::PointingHandCursor);
    }

    void escapeCloses()
    {
        F_GY about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::keyClick(&about, Qt::Key_Escape);
        // QTRY because the hiding may complete only after the key event has been processed.
        QTRY_VERIFY(!about.isVisible());
    }

    // A click on the address opens the site; a click on the licence's link opens that page.
    void linksOpenTheirPages()
    {
        // FakeDesktop records "open ..." calls instead of launching a browser, so the licence link
        // can be checked without leaving the test.
        FakeDesktop desktop;
        F_GY about;
        // The address click leaves the dialog as the siteRequested signal carrying SiteBase, not
        // as a desktop call.
        QSignalSpy site(&about, &F_GY::siteRequested);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QPoint onAddress(about.Label2->width() / 2, about.Label2->height() / 2);
        QTest::mouseClick(about.Label2, Qt::LeftButton, {}, onAddress);
        QTRY_COMPARE(site.count(), 1);
        QCOMPARE(site.at(0).at(0).toString(), store::SiteBase());

        // Emitting linkActivated directly avoids finding the link's pixel position inside the
        // rich-text label. The desktop must then record exactly one open of that address.
        emit about.Licence->linkActivated("https://creativecommons.org/licenses/by/4.0/");
        QCOMPARE(desktop.calls, QStringList{"open https://creativecommons.org/licenses/by/4.0/"});
    }
};

QTEST_MAIN(TestF_GY)
#include "test_f_gy.moc"
