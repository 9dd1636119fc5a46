// The capture component as a person meets it, in the real `snaplet` program on a real X server
// with openbox: started with a picture's web address (as a browser's menu starts it), the
// picture downloaded from the run's own site, the add refused without a category, a category
// chosen or added, the add, and the close mark. What happened is read from the library and the
// temporary folder.

#include "LumioRun.h"
#include "SkinRects.h"
#include "XUser.h"

#include "common/ui/SkinLayout.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

using namespace lumio;

namespace {

const QString AddTitle = QStringLiteral("添加网络图片");
const QString CategoryTitle = QStringLiteral("添加分类");
const skin::WindowSkin& AddSkin = skin::snaplet::Form1;
const skin::WindowSkin& CategorySkin = skin::snaplet::Form2;

QPoint in(const XUser::Window& w, const skin::WindowSkin& skin, const char* name)
{
    return w.rect.topLeft() + elementRect(skin, name).center();
}

} // namespace

class TestUserPathsSnaplet : public QObject {
    Q_OBJECT

    LumioRun m_run;
    XUser m_user;

    int rowCount() const { return m_run.value("SELECT COUNT(*) FROM TX").toInt(); }
    QString lastRow() const
    {
        return m_run.value("SELECT FL || '|' || SM || '|' || YTLJ FROM TX ORDER BY ID DESC LIMIT 1").toString();
    }
    QString lastCategory() const
    {
        return m_run.value("SELECT MC FROM FL WHERE MC<>'系列' ORDER BY XH DESC LIMIT 1").toString();
    }
    QStringList downloadsLeft() const
    {
        return QDir(m_run.home() + "/tmp").entryList({"snaplet-*"}, QDir::Dirs);
    }
    // Starts snaplet with the address and waits for its window.
    std::optional<XUser::Window> startOn(const QString& address)
    {
        if (!m_run.start({address}, QStringLiteral(SNAPLET_PROGRAM)))
            return std::nullopt;
        return m_user.waitForWindow(m_run.window(AddTitle, AddSkin.size), 10000);
    }
    // Presses add until the program answers with a message box: the button gives no answer
    // until the picture has come.
    bool addUntilAnswered(const XUser::Window& window)
    {
        for (int i = 0; i < 20; ++i) {
            m_user.click(in(window, AddSkin, "UButton1"));
            if (m_user.waitForWindow(m_run.messageBox(), 500))
                return true;
        }
        return false;
    }
    // Closes the message box as a user does, with Return.
    bool acknowledge()
    {
        m_user.key("Return");
        return m_user.waitUntilGone(m_run.messageBox());
    }
    bool programEnded(int status)
    {
        QProcess& program = m_run.process();
        if (program.state() != QProcess::NotRunning && !program.waitForFinished(10000))
            return false;
        return program.exitStatus() == QProcess::NormalExit && program.exitCode() == status;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.ok());
        QString why;
        QVERIFY2(m_run.prepare(&why), qPrintable(why));
        QFile picture(qEnvironmentVariable("LUMIO_SOURCE_DIR") + "/resources/library/pictures/clown.gif");
        QVERIFY(picture.open(QIODevice::ReadOnly));
        const QByteArray gif = picture.readAll();
        for (const QString& name : {QStringLiteral("中 文.gif"), QStringLiteral("cute.gif")}) {
            QDir().mkpath(m_run.home() + "/site/img");
            QFile out(m_run.home() + "/site/img/" + name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(gif);
        }
        // The location record, as the main program's first start leaves it.
        QSettings record(m_run.home() + "/config/Lumio/Lumio.conf", QSettings::IniFormat);
        record.setValue(QStringLiteral("路径/MDB"), m_run.folder() + "dat.db");
        record.sync();
        QDir().mkpath(m_run.home() + "/tmp");
        m_run.setVariable("TMPDIR", m_run.home() + "/tmp");
    }
    void cleanup() { LumioRun::saveScreenOnFailure("user_paths_snaplet"); }

    void addsThePictureAtAnAddress()
    {
        const int before = rowCount();
        // What a browser passes: the address as the page has it, CJK and a blank in it.
        const auto window = startOn(m_run.site() + "img/中 文.gif");
        QVERIFY(window);
        // Before a category is chosen the add is refused with the program's message.
        QVERIFY(addUntilAnswered(*window));
        QVERIFY(acknowledge());
        QCOMPARE(rowCount(), before);

        m_user.click(in(*window, AddSkin, "Cmb1"));
        XUser::rest(300);
        m_user.key("End");
        m_user.key("Return");
        XUser::rest(200);
        m_user.click(in(*window, AddSkin, "UButton1"));
        QVERIFY(m_user.waitForWindow(m_run.messageBox()));
        QCOMPARE(rowCount(), before + 1);
        // Stored under the address's name as the page showed it, described by it.
        const QString row = lastRow();
        QVERIFY2(row.startsWith(lastCategory() + "|中 文|FACE\\"), qPrintable(row));
        QVERIFY2(row.endsWith("\\中 文.gif"), qPrintable(row));
        QVERIFY(QFile::exists(m_run.folder() + QString(row.section('|', 2)).replace('\\', '/')));
        QVERIFY(acknowledge());
        // The window closes after the add, and the program with it; the download is gone.
        QVERIFY(m_user.waitUntilGone(m_run.window(AddTitle)));
        QVERIFY(programEnded(0));
        QCOMPARE(downloadsLeft(), QStringList());
    }

    void addsIntoACategoryAddedOnTheWay()
    {
        const auto window = startOn(m_run.site() + "img/cute.gif");
        QVERIFY(window);
        m_user.click(in(*window, AddSkin, "Image9"));
        const auto dialog = m_user.waitForWindow(m_run.window(CategoryTitle, CategorySkin.size));
        QVERIFY(dialog);
        m_user.click(in(*dialog, CategorySkin, "Text1"));
        m_user.type("fav");
        m_user.click(in(*dialog, CategorySkin, "UButton1"));
        QVERIFY(m_user.waitUntilGone(m_run.window(CategoryTitle)));
        QCOMPARE(lastCategory(), QString("fav"));

        // The new category is chosen: the add goes straight in.
        QVERIFY(addUntilAnswered(*window));
        QVERIFY2(lastRow().startsWith("fav|cute|FACE\\"), qPrintable(lastRow()));
        QVERIFY(acknowledge());
        QVERIFY(programEnded(0));
    }

    void closeMarkAddsNothing()
    {
        const int before = rowCount();
        const auto window = startOn(m_run.site() + "img/cute.gif");
        QVERIFY(window);
        m_user.click(in(*window, AddSkin, "UButton11"));
        QVERIFY(m_user.waitUntilGone(m_run.window(AddTitle)));
        QVERIFY(programEnded(1));
        QCOMPARE(rowCount(), before);
        QCOMPARE(downloadsLeft(), QStringList());
    }
};

QTEST_MAIN(TestUserPathsSnaplet)
#include "test_user_paths_snaplet.moc"
