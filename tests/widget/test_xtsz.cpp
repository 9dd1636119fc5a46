// The settings window: what it selects on opening, what OK writes and hides, what cancel leaves.

#include "ClickUButton.h"
#include "FakeDesktop.h"
#include "FakeWindowSystem.h"

#include "common/store/Settings.h"
#include "lumio/shell/AutoStart.h"
#include "lumio/shell/XTSZ.h"
#include "lumio/store/Program.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumio;

namespace {

// The index of the checked button of a group, -1 when none is.
template <size_t N>
int checkedIndex(QRadioButton* const (&buttons)[N], std::initializer_list<int> ids)
{
    int i = 0;
    for (const int id : ids) {
        if (buttons[i]->isChecked())
            return id;
        ++i;
    }
    return -1;
}

int selectedTKWZ(const XTSZ& w) { return checkedIndex(w.Opt4, {0, 1, 2}); }
int selectedXTGX(const XTSZ& w) { return checkedIndex(w.Opt1, {0, 1, 2, 3}); }
int selectedJMXZ(const XTSZ& w) { return checkedIndex(w.Opt0, {0, 1}); }
int selectedXTQD(const XTSZ& w) { return checkedIndex(w.Opt3, {1, 0}); }
int selectedGXLB(const XTSZ& w) { return checkedIndex(w.Opt5, {0, 1}); }

// The desktop refuses to change the autostart entry (a folder without write access).
class StuckDesktop : public FakeDesktop {
public:
    bool setAutoStart(bool on, const QString& programPath) override
    {
        calls << QStringLiteral("autostart %1 %2").arg(on ? "on" : "off", programPath);
        return false;
    }
};

} // namespace

class TestXTSZ : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    FakeWindowSystem m_windows;

    static void setSettings(int TKWZ, int XTGX, int JMXZ, int XTQD, int GXLB)
    {
        AppSettings& s = program().settings;
        s.TKWZ = static_cast<qint16>(TKWZ);
        s.XTGX = static_cast<qint16>(XTGX);
        s.JMXZ = static_cast<qint16>(JMXZ);
        s.XTQD = static_cast<qint16>(XTQD);
        s.GXLB = static_cast<qint16>(GXLB);
    }
    static QString written(const char* key) { return store::IniRead("set", key); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        store::setSettingsPath(m_dir->filePath("sys.ini"));
        program().settings = AppSettings{};
        program().PanelShown = false;
        program().ToolbarShown = false;
        m_windows.docks = true;
        platform::setWindowSystem(&m_windows);
    }
    void cleanup() { platform::setWindowSystem(nullptr); }

    void looksLikeItsSkin()
    {
        XTSZ w;
        QCOMPARE(w.windowTitle(), QString("系统设置"));
        QCOMPARE(w.size(), QSize(459, 260));
        QVERIFY(w.isModal());
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w.windowFlags().testFlag(Qt::Tool)); // not in the taskbar
        QCOMPARE(w.UButton1->pos(), QPoint(312, 232));
        QCOMPARE(w.UButton2->pos(), QPoint(384, 232));
        QCOMPARE(w.UButton11->pos(), QPoint(432, 0));
        QVERIFY(w.Opt5[0]->isHidden() && w.Opt5[1]->isHidden());
    }

    void opensWithEachValueSelected_data()
    {
        QTest::addColumn<QList<int>>("values");   // TKWZ, XTGX, JMXZ, XTQD, GXLB as in memory
        QTest::addColumn<QList<int>>("selected"); // the same order; -1 none selected
        QTest::newRow("all zero") << QList<int>{0, 0, 0, 0, 0} << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("all highest") << QList<int>{2, 3, 1, 1, 1} << QList<int>{2, 3, 1, 1, 1};
        QTest::newRow("mixed") << QList<int>{1, 2, 0, 1, 0} << QList<int>{1, 2, 0, 1, 0};
        // Values no button stands for (a hand edit, a value the news file published) select none.
        QTest::newRow("out of range") << QList<int>{3, 4, 2, 2, 7} << QList<int>{-1, -1, -1, -1, -1};
        QTest::newRow("negative") << QList<int>{-1, -1, -1, -1, -1} << QList<int>{-1, -1, -1, -1, -1};
    }

    void opensWithEachValueSelected()
    {
        QFETCH(QList<int>, values);
        QFETCH(QList<int>, selected);
        setSettings(values[0], values[1], values[2], values[3], values[4]);
        XTSZ w;
        const QList<int> shown{selectedTKWZ(w), selectedXTGX(w), selectedJMXZ(w), selectedXTQD(w), selectedGXLB(w)};
        QCOMPARE(shown, selected);
    }

    void okWritesTheFiveValues()
    {
        FakeDesktop desktop;
        setSettings(0, 0, 0, 0, 1);
        XTSZ w;
        QSignalSpy autoStart(&w, &XTSZ::autoStartChosen);
        w.Opt4[1]->setChecked(true); // dock left
        w.Opt1[3]->setChecked(true); // never
        w.Opt0[1]->setChecked(true); // update without asking
        w.Opt3[0]->setChecked(true); // Opt3(1): start with the session
        w.show();
        clickUButton(w.UButton1);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(written("TKWZ"), QString("1"));
        QCOMPARE(written("XTGX"), QString("3"));
        QCOMPARE(written("JMXZ"), QString("1"));
        QCOMPARE(written("XTQD"), QString("1"));
        QCOMPARE(written("GXLB"), QString("1"));
        const AppSettings& s = program().settings;
        QCOMPARE(QList<int>({s.TKWZ, s.XTGX, s.JMXZ, s.XTQD, s.GXLB}), QList<int>({1, 3, 1, 1, 1}));
        QCOMPARE(desktop.calls, QStringList{"autostart on " + autoStartProgramPath()});
        QCOMPARE(autoStart.count(), 1);
        QCOMPARE(autoStart.at(0).at(0).toBool(), true);
    }

    // OK without a change writes the same values again and makes the entry match XTQD again.
    void okWithoutChangesRewritesAndRepairsTheEntry()
    {
        FakeDesktop desktop;
        desktop.autoStart = true; // an entry left over while XTQD says no
        setSettings(2, 1, 0, 0, 0);
        XTSZ w;
        QVERIFY(!w.Status->text().isEmpty()); // the mismatch is said on opening
        clickUButton(w.UButton1);
        QCOMPARE(written("TKWZ"), QString("2"));
        QCOMPARE(written("XTGX"), QString("1"));
        QCOMPARE(written("XTQD"), QString("0"));
        QVERIFY(!desktop.autoStart);
        QCOMPARE(desktop.calls, QStringList{"autostart off " + autoStartProgramPath()});
    }

    // A group whose value had no button writes nothing: the value stays as it was.
    void unselectedGroupKeepsItsValue()
    {
        FakeDesktop desktop;
        setSettings(0, 9, 0, 0, 0);
        XTSZ w;
        clickUButton(w.UButton1);
        QVERIFY(written("XTGX").isEmpty());
        QCOMPARE(program().settings.XTGX, qint16(9));
        QCOMPARE(written("TKWZ"), QString("0"));
    }

    void cancelAndCloseWriteNothing_data()
    {
        QTest::addColumn<bool>("closeMark");
        QTest::newRow("cancel") << false;
        QTest::newRow("close mark") << true;
    }

    void cancelAndCloseWriteNothing()
    {
        QFETCH(bool, closeMark);
        FakeDesktop desktop;
        setSettings(0, 0, 0, 0, 0);
        XTSZ w;
        w.Opt4[2]->setChecked(true);
        w.Opt3[0]->setChecked(true);
        w.show();
        clickUButton(closeMark ? w.UButton11 : w.UButton2);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(store::SettingsPath()));
        QCOMPARE(program().settings.TKWZ, qint16(0));
        QVERIFY(desktop.calls.isEmpty());
    }

    // Step 6: standalone puts the mini toolbar away and leaves the panel; a docking side puts the
    // panel away until the tracker finds a chat window (it shows a panel it does not count as shown).
    void okHidesWhatTheNewSideDoesNotUse_data()
    {
        QTest::addColumn<int>("TKWZ");
        QTest::addColumn<bool>("panelVisible");
        QTest::addColumn<bool>("toolbarVisible");
        QTest::newRow("standalone") << 2 << true << false;
        QTest::newRow("right") << 0 << false << true;
        QTest::newRow("left") << 1 << false << true;
    }

    void okHidesWhatTheNewSideDoesNotUse()
    {
        QFETCH(int, TKWZ);
        QFETCH(bool, panelVisible);
        QFETCH(bool, toolbarVisible);
        FakeDesktop desktop;
        QWidget panel, toolbar;
        panel.show();
        toolbar.show();
        program().PanelShown = true;
        program().ToolbarShown = true;
        XTSZ w({&panel, &toolbar});
        w.Opt4[TKWZ]->setChecked(true);
        clickUButton(w.UButton1);
        QCOMPARE(panel.isVisible(), panelVisible);
        QCOMPARE(toolbar.isVisible(), toolbarVisible);
        QCOMPARE(program().PanelShown, panelVisible);
        QCOMPARE(program().ToolbarShown, toolbarVisible);
        QCOMPARE(program().settings.TKWZ, qint16(TKWZ));
    }

    // The autostart entry could not follow: the other values are written, XTQD too, and the
    // window stays open saying so instead of the failure being lost.
    void failedAutoStartIsSaidInTheWindow()
    {
        StuckDesktop desktop;
        setSettings(0, 0, 0, 0, 0);
        XTSZ w;
        w.Opt3[0]->setChecked(true);
        w.Opt1[2]->setChecked(true);
        w.show();
        QVERIFY(w.Status->text().isEmpty());
        clickUButton(w.UButton1);
        QVERIFY(w.isVisible());
        QCOMPARE(w.Status->text(), autoStartFailureText(true));
        QCOMPARE(written("XTQD"), QString("1"));
        QCOMPARE(written("XTGX"), QString("2"));
        clickUButton(w.UButton2);
        QVERIFY(!w.isVisible());
    }

    // Where the window system cannot dock, the sides are not offered and the reason is given; OK
    // keeps the side the user chose on a desktop that docks.
    void withoutDockingTheSidesAreNotOffered()
    {
        FakeDesktop desktop;
        m_windows.docks = false;
        store::IniWrite("set", "TKWZ", "1");
        setSettings(2, 0, 0, 0, 0);
        XTSZ w;
        QVERIFY(!w.DockNote->isHidden());
        QVERIFY(!w.DockNote->text().isEmpty());
        QVERIFY(!w.Opt4[0]->isEnabled() && !w.Opt4[1]->isEnabled());
        QVERIFY(w.Opt4[2]->isChecked());
        clickUButton(w.UButton1);
        QCOMPARE(written("TKWZ"), QString("1"));

        m_windows.docks = true;
        XTSZ docking;
        QVERIFY(docking.DockNote->isHidden());
        QVERIFY(docking.Opt4[0]->isEnabled());
    }
};

QTEST_MAIN(TestXTSZ)
#include "test_xtsz.moc"
