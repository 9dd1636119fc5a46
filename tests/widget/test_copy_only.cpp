// Copy-only sessions (no docking offered by the window system): the panel stands alone for the
// run without touching sys.ini, never docks, and a click copies, takes the focus for the clipboard
// and tells the user to paste.

#include "FakeWindowSystem.h"
#include "NoticeRecorder.h"

#include "common/store/Settings.h"
#include "common/ui/MM_TS.h"
#include "lumio/companions/CharacterSurface.h"
#include "lumio/companions/F_ZJM.h"
#include "lumio/companions/Tracker.h"
#include "lumio/panel/Delivery.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/store/Program.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace lumio;

namespace {

const platform::WindowInfo Chat{0x7000011, QStringLiteral("TXGuiFoundation"), QStringLiteral("与张三聊天中"),
                                QRect(300, 100, 500, 400)};

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCopyOnly : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeWindowSystem m_windows;
    QStringList m_notices;
    QWidget* m_panel = nullptr;
    QWidget* m_elsewhere = nullptr; // another window of ours, holding the focus before a click
    F_ZJM* m_toolbar = nullptr;
    Tracker* m_tracker = nullptr;
    HoverPreview* m_preview = nullptr;
    Delivery* m_delivery = nullptr;

    QString picture() const { return qEnvironmentVariable("LUMIO_SOURCE_DIR") + "/resources/library/pictures/alien.jpg"; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        platform::setWindowSystem(&m_windows);
        RecordNotices(m_notices);
        store::setSettingsPath(m_dir.filePath(QStringLiteral("sys.ini")));
        store::IniWrite(QStringLiteral("set"), QStringLiteral("TKWZ"), QStringLiteral("0"));
    }
    void cleanupTestCase()
    {
        platform::setWindowSystem(nullptr);
        MM_TS::setResponder({});
    }
    void init()
    {
        ProgramState& p = program();
        p.settings = AppSettings{};
        p.settings.TKWZ = 0; // the user chose to dock right of the chat window
        p.settings.ExcludedTitles = BuiltInExcludedTitles;
        p.PanelMode = 2;
        p.PanelShown = p.ToolbarShown = p.PanelHidden = false;
        m_windows = FakeWindowSystem{};
        m_windows.docks = false;
        m_windows.windows = {Chat};
        m_windows.front = Chat; // where docking is offered, the tracker would dock beside it
        m_notices.clear();

        m_panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        m_panel->setWindowTitle(QStringLiteral("Lumio"));
        m_panel->setFixedSize(287, 500);
        m_elsewhere = new QWidget;
        m_toolbar = new F_ZJM;
        m_tracker = new Tracker(m_panel, m_toolbar);
        m_preview = new HoverPreview(m_panel);
        m_delivery = new Delivery(m_panel, m_preview);
    }
    void cleanup()
    {
        delete m_delivery;
        delete m_tracker;
        delete m_toolbar;
        delete m_elsewhere;
        delete m_panel;
    }

    void panelStandsAloneOnlyWithoutDocking_data()
    {
        QTest::addColumn<bool>("docks");
        QTest::addColumn<int>("TKWZ");
        QTest::newRow("docking offered") << true << 0;
        QTest::newRow("copy-only") << false << 2;
    }
    void panelStandsAloneOnlyWithoutDocking()
    {
        QFETCH(bool, docks);
        QFETCH(int, TKWZ);
        m_windows.docks = docks;
        const QByteArray before = Bytes(store::SettingsPath());
        QCOMPARE(Tracker::standAloneWithoutDocking(), !docks);
        QCOMPARE(int(program().settings.TKWZ), TKWZ);
        // The user's choice stays in the file for sessions where docking works.
        QCOMPARE(Bytes(store::SettingsPath()), before);
        QCOMPARE(store::IniRead(QStringLiteral("set"), QStringLiteral("TKWZ")), QStringLiteral("0"));
    }

    void trackerNeverDocksAndTheDisplayModeButtonOffersNoMenu()
    {
        QVERIFY(Tracker::standAloneWithoutDocking());
        m_panel->move(200, 120);
        m_panel->show();
        m_tracker->tick();
        QCOMPARE(m_panel->pos(), QPoint(200, 120));
        QVERIFY(!m_toolbar->isVisible());

        QSignalSpy menuRequests(m_tracker, &Tracker::displayModeMenuRequested);
        m_tracker->onDisplayModeButton();
        QCOMPARE(menuRequests.count(), 0);
        // Standalone, the button puts the panel away to the tray.
        QVERIFY(!m_panel->isVisible());
        QVERIFY(program().PanelHidden);
    }

    void clickCopiesTakesTheFocusAndTellsTheUserToPaste()
    {
        QVERIFY(Tracker::standAloneWithoutDocking());
        m_panel->show();
        m_elsewhere->show();
        m_elsewhere->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_elsewhere);

        // The notice box takes the focus in its turn: what matters is that the panel had it.
        QSignalSpy focus(qApp, &QGuiApplication::focusWindowChanged);
        QCOMPARE(m_delivery->deliver(picture()), DeliveryResult::NoticeShown);
        const auto panelHadFocus = [&] {
            for (const QList<QVariant>& change : focus)
                if (change.at(0).value<QWindow*>() == m_panel->windowHandle())
                    return true;
            return false;
        };
        QTRY_VERIFY(panelHadFocus());
        QCOMPARE(m_notices, QStringList{QStringLiteral("表情已经复制到剪贴板，粘贴到聊天窗口（Ctrl+V）|1|2000|1")});
        QCOMPARE(m_windows.log, QStringList()); // nothing activated, no keys
        const QList<QUrl> urls = QApplication::clipboard()->mimeData()->urls();
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.first().toLocalFile(), QFileInfo(picture()).absoluteFilePath());

        // The character page's click is told the same way.
        m_notices.clear();
        QCOMPARE(Delivery::sendText(m_panel, QStringLiteral("(^_^)"), CharacterSurface::CopiedNotice, this, {}),
                 DeliveryResult::NoticeShown);
        QCOMPARE(m_notices, QStringList{QStringLiteral("字符已经复制到剪贴板，粘贴到聊天窗口（Ctrl+V）|1|2000|1")});
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("(^_^)"));
        QCOMPARE(m_windows.log, QStringList());
    }
};

QTEST_MAIN(TestCopyOnly)
#include "test_copy_only.moc"
