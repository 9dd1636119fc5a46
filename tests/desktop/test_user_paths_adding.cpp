// Adding pictures as a person does it, in the real Lumio on a real X server with openbox: the
// add window started with a picture path (as a file manager's "Open with" starts it), the add
// window and the folder import opened from the editing window with the desktop's file chooser
// answered on the keyboard. What happened is read from the library file and the picture folders.

#include "../unit/PictureFixtures.h"
#include "LumioRun.h"
#include "UserChoices.h"
#include "XUser.h"

#include "common/store/Settings.h"
#include "common/ui/SkinLayout.h"

#include <QFile>
#include <QtTest>

using namespace lumio;

namespace {

const QString AddTitle = QStringLiteral("添加表情");
const QString ImportTitle = QStringLiteral("导入QQ表情");

} // namespace

class TestUserPathsAdding : public QObject {
    Q_OBJECT

    LumioRun m_run;
    XUser m_user;
    QString m_pictures; // pictures the user adds, outside the library

    QVariant value(const char* sql, const QVariantList& binds = {}) const { return m_run.value(sql, binds); }
    int rowCount() const { return value("SELECT COUNT(*) FROM TX").toInt(); }
    // The last category the add windows offer: the last one in order that is not the series.
    QString lastCategory() const
    {
        return value("SELECT MC FROM FL WHERE MC<>'系列' ORDER BY XH DESC LIMIT 1").toString();
    }
    QString libraryFile(const QString& stored) const
    {
        return m_run.folder() + QString(stored).replace('\\', '/');
    }
    QPoint in(const XUser::Window& w, const skin::WindowSkin& skin, const char* name) const
    {
        return skinPoint(w, skin, name);
    }
    // Opens a window's category list and chooses its last entry on the keyboard.
    void chooseLastCategory(const XUser::Window& w, const skin::WindowSkin& skin)
    {
        chooseLastEntry(m_user, in(w, skin, "Cmb1"));
    }
    bool answerChooser(const QString& title, const QString& path) { return answerFileChooser(m_user, m_run, title, path); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.ok());
        QString why;
        QVERIFY2(m_run.prepare(&why), qPrintable(why));
        m_pictures = m_run.home() + "/my pictures/";
        using namespace picture_fixtures;
        QVERIFY(writePicture(m_pictures + "笑 脸.gif", filled({60, 40}, Qt::red), "GIF"));
        QVERIFY(writePicture(m_pictures + "happy face.gif", filled({30, 30}, Qt::blue), "GIF"));
        QVERIFY(writePicture(m_pictures + "folder/a.gif", filled({20, 20}, Qt::green), "GIF"));
        QVERIFY(writePicture(m_pictures + "folder/b.JPG", filled({50, 50}, Qt::red), "JPEG"));
        QVERIFY(writePicture(m_pictures + "folder/c.bmp", filled({10, 40}, Qt::blue), "BMP"));
        QFile broken(m_pictures + "folder/d.gif");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture at all");
    }
    void cleanup() { LumioRun::saveScreenOnFailure("user_paths_adding"); }

    void startedWithAPicturePath()
    {
        const int before = rowCount();
        // What a file manager passes: one argument, blanks and all.
        QVERIFY(m_run.start({m_pictures + "笑 脸.gif"}));
        const auto window = m_user.waitForWindow(m_run.window(AddTitle, skin::F_TJBQ.size), 10000);
        QVERIFY(window);
        // Adding before a category is chosen is refused with the program's message.
        m_user.click(in(*window, skin::F_TJBQ, "UButton1"));
        QVERIFY(m_user.waitForWindow(m_run.messageBox()));
        m_user.key("Return");
        QVERIFY(m_user.waitUntilGone(m_run.messageBox()));
        QCOMPARE(rowCount(), before);

        chooseLastCategory(*window, skin::F_TJBQ);
        m_user.click(in(*window, skin::F_TJBQ, "UButton1"));
        QTRY_COMPARE(rowCount(), before + 1);
        QCOMPARE(value("SELECT FL || '|' || SM FROM TX ORDER BY ID DESC LIMIT 1").toString(),
                 lastCategory() + "|笑 脸");
        const QString stored = value("SELECT YTLJ FROM TX ORDER BY ID DESC LIMIT 1").toString();
        QVERIFY(stored.endsWith("\\笑 脸.gif"));
        QCOMPARE(QImage(libraryFile(stored)).size(), QSize(60, 40));
        QVERIFY(QFile::exists(libraryFile("m" + stored)));

        // Closing the window ends the program: nothing else of it was started.
        XUser::rest(2200); // the done panel gives the buttons back after 2 s
        m_user.click(in(*window, skin::F_TJBQ, "UButton2"));
        QTRY_COMPARE(m_run.process().state(), QProcess::NotRunning);
        QCOMPARE(m_run.process().exitStatus(), QProcess::NormalExit);
        QVERIFY(m_user.waitUntilGone(m_run.window(AddTitle)));
    }

    void addAndImportFromTheEditingWindow()
    {
        const auto editor = startWithEditingWindow(m_user, m_run);
        QVERIFY(editor);

        // The add window, its picture chosen in the desktop's file chooser.
        int before = rowCount();
        m_user.click(in(*editor, skin::Form3, "UButton3"));
        const auto add = m_user.waitForWindow(m_run.window(AddTitle, skin::F_TJBQ.size));
        QVERIFY(add);
        m_user.click(in(*add, skin::F_TJBQ, "UButton3"));
        QVERIFY(answerChooser(QStringLiteral("选择表情文件 ..."), m_pictures + "happy face.gif"));
        chooseLastCategory(*add, skin::F_TJBQ);
        m_user.click(in(*add, skin::F_TJBQ, "UButton1"));
        QTRY_COMPARE(rowCount(), before + 1);
        QCOMPARE(value("SELECT FL || '|' || SM FROM TX ORDER BY ID DESC LIMIT 1").toString(),
                 lastCategory() + "|happy face");
        m_user.click(in(*add, skin::F_TJBQ, "UButton11")); // the close mark works while the buttons wait
        QVERIFY(m_user.waitUntilGone(m_run.window(AddTitle)));

        // The folder import: a folder of three pictures and one that is none.
        before = rowCount();
        const int end = value("SELECT MAX(XH) FROM TX WHERE FL=?", {lastCategory()}).toInt();
        m_user.click(in(*editor, skin::Form3, "UButton4"));
        const auto import = m_user.waitForWindow(m_run.window(ImportTitle, skin::Form8.size));
        QVERIFY(import);
        m_user.click(in(*import, skin::Form8, "UButton3"));
        QVERIFY(answerChooser(QStringLiteral("请选择图片路径"), m_pictures + "folder"));
        chooseLastCategory(*import, skin::Form8);
        m_user.click(in(*import, skin::Form8, "UButton1"));
        // The closing message says one picture was skipped.
        QVERIFY(m_user.waitForWindow(m_run.messageBox(), 10000));
        QCOMPARE(rowCount(), before + 3);
        QCOMPARE(value("SELECT group_concat(SM || XH, ',') FROM (SELECT SM, XH FROM TX WHERE FL=? AND XH>? ORDER BY XH)",
                       {lastCategory(), end})
                     .toString(),
                 QStringLiteral("a%1,b%2,c%3").arg(end + 1).arg(end + 2).arg(end + 3));
        m_user.key("Return");
        QVERIFY(m_user.waitUntilGone(m_run.messageBox()));
        m_user.click(in(*import, skin::Form8, "UButton2"));
        QVERIFY(m_user.waitUntilGone(m_run.window(ImportTitle)));
    }
};

QTEST_MAIN(TestUserPathsAdding)
#include "test_user_paths_adding.moc"
