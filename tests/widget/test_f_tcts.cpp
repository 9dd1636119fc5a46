// The close prompt: what it preselects and what each answer writes.

#include "ClickUButton.h"

#include "common/store/Settings.h"
#include "lumio/companions/F_TCTS.h"
#include "lumio/store/Program.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace lumio;

// Declaring the metatype lets Choice serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(lumio::F_TCTS::Choice)

class TestF_TCTS : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The remembered values are written into the in-memory settings only, never into sys.ini. They
    // are narrowed to the qint16 the fields hold.
    static void setRemembered(int TCTS, int TCXX)
    {
        program().settings.TCTS = static_cast<qint16>(TCTS);
        program().settings.TCXX = static_cast<qint16>(TCXX);
    }

private slots:
    void init()
    {
        // Each test points at the same sys.ini path and deletes the file. IniRead of a key that
        // was never written then returns "", which answers_data relies on.
        store::setSettingsPath(m_dir.filePath(QStringLiteral("sys.ini")));
        QFile::remove(store::SettingsPath());
        // The in-memory settings return to their defaults, and PanelHidden is cleared so each
        // answer's effect on it shows.
        program().settings = AppSettings{};
        program().PanelHidden = false;
    }

    void looksLikeItsSkin()
    {
        F_TCTS prompt;
        QCOMPARE(prompt.windowTitle(), QString("提示"));
        QCOMPARE(prompt.size(), QSize(254, 104));
        QVERIFY(prompt.isModal());
        QCOMPARE(prompt.UButton1->pos(), QPoint(64, 78));
        QCOMPARE(prompt.UButton2->pos(), QPoint(136, 78));
    }

    void preselectsTheRememberedChoice_data()
    {
        QTest::addColumn<int>("TCTS");
        QTest::addColumn<int>("TCXX");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("ticked");
        // TCXX 1 preselects Opt1[1]. Every other value, 0 and also out-of-range 7 and -1, falls
        // back to Opt1[0]. ChK1 is ticked only when TCTS is 1.
        QTest::newRow("tray") << 0 << 0 << 0 << false;
        QTest::newRow("exit") << 0 << 1 << 1 << false;
        QTest::newRow("ticked") << 1 << 1 << 1 << true;
        QTest::newRow("unknown TCXX puts away") << 0 << 7 << 0 << false;
        QTest::newRow("negative TCXX puts away") << 0 << -1 << 0 << false;
    }
    void preselectsTheRememberedChoice()
    {
        QFETCH(int, TCTS);
        QFETCH(int, TCXX);
        QFETCH(int, option);
        QFETCH(bool, ticked);
        setRemembered(TCTS, TCXX);
        F_TCTS prompt;
        QVERIFY(prompt.Opt1[option]->isChecked());
        // With two options, 1 - option indexes the other one, so exactly one of them may be
        // checked.
        QVERIFY(!prompt.Opt1[1 - option]->isChecked());
        QCOMPARE(prompt.ChK1->isChecked(), ticked);
    }

    void answers_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<F_TCTS::Choice>("choice");
        QTest::addColumn<QString>("iniTCTS"); // what sys.ini holds afterwards; "" when not written
        QTest::addColumn<QString>("iniTCXX");
        QTest::addColumn<bool>("panelHidden");
        // On OK, TCXX is always written with the chosen option. TCTS is written as "1" only when
        // ChK1 is ticked, otherwise not at all. Only the tray choice sets PanelHidden. Cancel
        // (UButton2) writes neither key.
        QTest::newRow("tray, ask again") << 0 << false << true << F_TCTS::Choice::MinimiseToTray << "" << "0" << true;
        QTest::newRow("tray, remembered") << 0 << true << true << F_TCTS::Choice::MinimiseToTray << "1" << "0" << true;
        QTest::newRow("exit, ask again") << 1 << false << true << F_TCTS::Choice::Exit << "" << "1" << false;
        QTest::newRow("exit, remembered") << 1 << true << true << F_TCTS::Choice::Exit << "1" << "1" << false;
        QTest::newRow("cancel writes nothing") << 1 << true << false << F_TCTS::Choice::Cancelled << "" << "" << false;
    }
    void answers()
    {
        QFETCH(int, option);
        QFETCH(bool, tick);
        QFETCH(bool, ok);
        QFETCH(F_TCTS::Choice, choice);
        QFETCH(QString, iniTCTS);
        QFETCH(QString, iniTCXX);
        QFETCH(bool, panelHidden);
        // The owner has a known geometry, so the prompt's centring can be measured against it.
        QWidget owner;
        owner.setGeometry(100, 100, 287, 500);
        owner.show();
        QRect shownAt;
        // ask() blocks in a modal loop, so the answer is scheduled with a zero-delay timer. The
        // timer fires inside that loop and finds the prompt through activeModalWidget.
        QTimer::singleShot(0, this, [&] {
            if (auto* prompt = qobject_cast<F_TCTS*>(QApplication::activeModalWidget())) {
                shownAt = prompt->geometry();
                prompt->Opt1[option]->setChecked(true);
                prompt->ChK1->setChecked(tick);
                clickUButton(ok ? prompt->UButton1 : prompt->UButton2);
            }
        });
        // ask() returns only after the prompt has closed, with the Choice for the button that
        // closed it.
        QCOMPARE(F_TCTS::ask(&owner), choice);
        // Shown modally, centred on the panel.
        QCOMPARE(shownAt.size(), QSize(254, 104));
        // Up to two pixels of difference are allowed for integer halving. For example, centring
        // 254 in 287 puts the left edge at 100 + 16 = 116, so the prompt's centre x is 242 against
        // the owner's 243.
        QVERIFY((shownAt.center() - owner.geometry().center()).manhattanLength() <= 2);
        QCOMPARE(store::IniRead("set", "TCTS"), iniTCTS);
        QCOMPARE(store::IniRead("set", "TCXX"), iniTCXX);
        // The in-memory values must follow the file: "1" gives 1, and "" or "0" give the default 0
        // set in init().
        QCOMPARE(program().settings.TCTS, qint16(iniTCTS == "1" ? 1 : 0));
        QCOMPARE(program().settings.TCXX, qint16(iniTCXX == "1" ? 1 : 0));
        QCOMPARE(program().PanelHidden, panelHidden);
    }
};


QTEST_MAIN(TestF_TCTS)
#include "test_f_tcts.moc"
