// Starting with the session: the autostart entry as the desktop reads it, and the setting XTQD
// that the tray's switch and the settings window keep in step with it.

#include "common/store/Settings.h"
#include "lumio/shell/AutoStart.h"
#include "lumio/store/Program.h"
#include "platform/xdg/XdgDesktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace lumio;

class TestAutoStart : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    platform::XdgDesktop m_desktop;

    // A config folder with a blank in its name, as a user's home may have.
    QString configHome() const { return m_dir->filePath(QStringLiteral("my config")); }
    QString entryFile() const { return configHome() + QStringLiteral("/autostart/lumio.desktop"); }

    static int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, arguments);
        if (!p.waitForFinished(20000))
            return -1;
        if (output)
            *output = p.readAll();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
        store::setSettingsPath(m_dir->filePath(QStringLiteral("sys.ini")));
        program().settings = AppSettings{};
        platform::setDesktop(&m_desktop);
    }

    void cleanup() { platform::setDesktop(nullptr); }

    // The entry is valid for the desktop's own checker, and a session that reads it with the
    // desktop's library starts exactly our program, whatever characters its path holds.
    void entryStartsTheProgram_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("launch");
        QTest::newRow("plain") << "bin" << true;
        QTest::newRow("blanks") << "my programs/Lumio 2" << true;
        QTest::newRow("shell characters") << "a$HOME \"q\" `x` 'y' (z) &;|<>*?#~" << true;
        QTest::newRow("backslash") << "back\\slash" << true;
        QTest::newRow("Chinese") << "表情 盒" << true;
        // The desktop's library looks the program up before it expands field codes, so a % in
        // the path is found by no launcher; the entry is still written as the format wants it.
        QTest::newRow("percent") << "100% sure" << false;
    }

    void entryStartsTheProgram()
    {
        QFETCH(QString, folder);
        QFETCH(bool, launch);
        const QString dir = m_dir->filePath(folder);
        QVERIFY(QDir().mkpath(dir));
        const QString program = dir + QStringLiteral("/Lumio");
        const QString marker = m_dir->filePath(QStringLiteral("started"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Written aside and moved into place, so that the marker appears complete.
        script.write(QStringLiteral("#!/bin/sh\necho \"$0\" > '%1.part' && mv '%1.part' '%1'\n").arg(marker).toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

        QVERIFY(m_desktop.setAutoStart(true, program));
        QByteArray said;
        QCOMPARE(run(QStringLiteral("desktop-file-validate"), {entryFile()}, &said), 0);
        QVERIFY2(said.trimmed().isEmpty(), said.constData());
        if (!launch)
            return;
        QCOMPARE(run(QStringLiteral("gio"), {QStringLiteral("launch"), entryFile()}, &said), 0);
        QTRY_VERIFY(QFile::exists(marker));
        QFile started(marker);
        QVERIFY(started.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(started.readAll()).trimmed(), program);
    }

    void pathsThatCannotBeAnEntryAreRefused()
    {
        QVERIFY(!m_desktop.setAutoStart(true, QStringLiteral("Lumio")));
        QVERIFY(!m_desktop.setAutoStart(true, QString()));
        QVERIFY(!QFile::exists(entryFile()));
    }

    // Twice round the tray's switch: the setting, the check mark and the entry come back together.
    void toggledTwiceRestoresSettingAndEntry()
    {
        AutoStartToggle t = toggleAutoStartSetting();
        QVERIFY(t.on && t.entryFollowed);
        QCOMPARE(program().settings.XTQD, qint16(1));
        QCOMPARE(store::IniRead("set", "XTQD"), QStringLiteral("1"));
        QVERIFY(QFile::exists(entryFile()));
        QFile entry(entryFile());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.readAll().contains("Exec=" + platform::execArgument(autoStartProgramPath()).toUtf8() + "\n"));
        QVERIFY(autoStartStatus().isEmpty());

        t = toggleAutoStartSetting();
        QVERIFY(!t.on && t.entryFollowed);
        QCOMPARE(program().settings.XTQD, qint16(0));
        QCOMPARE(store::IniRead("set", "XTQD"), QStringLiteral("0"));
        QVERIFY(!QFile::exists(entryFile()));
        QVERIFY(autoStartStatus().isEmpty());
    }

    // Where the entry cannot follow, the setting and the check mark change all the same and the
    // mismatch is there for the settings window to say.
    void entryThatCannotFollow_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<int>("from");
        QTest::newRow("read-only folder, switched on") << "read-only" << 0;
        QTest::newRow("autostart is a file, switched on") << "file" << 0;
        QTest::newRow("entry is a folder, switched off") << "entry folder" << 1;
    }

    void entryThatCannotFollow()
    {
        QFETCH(QString, obstacle);
        QFETCH(int, from);
        const QString autostart = configHome() + QStringLiteral("/autostart");
        if (obstacle == "read-only") {
            if (::geteuid() == 0)
                QSKIP("permission bits do not bind the superuser; the other rows cover the failure");
            QVERIFY(QDir().mkpath(autostart));
            QVERIFY(QFile::setPermissions(autostart, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else if (obstacle == "file") {
            QVERIFY(QDir().mkpath(configHome()));
            QFile blocker(autostart);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            // A folder where the entry should be, with something in it: removing it fails.
            QVERIFY(QDir().mkpath(entryFile() + QStringLiteral("/x")));
        }
        program().settings.XTQD = static_cast<qint16>(from);

        const AutoStartToggle t = toggleAutoStartSetting();
        QCOMPARE(t.on, from == 0);
        QVERIFY(!t.entryFollowed);
        QCOMPARE(program().settings.XTQD, qint16(from == 0 ? 1 : 0));
        QCOMPARE(store::IniRead("set", "XTQD"), QString::number(from == 0 ? 1 : 0));
        QCOMPARE(autoStartStatus(), autoStartFailureText(from == 0));
        QFile::setPermissions(autostart, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestAutoStart)
#include "test_autostart.moc"
