// The add window's and the folder import's decisions: the command-line picture, the upload size
// limit, the chosen folder's text, and the import's closing message.

#include "lumio/adding/AddingRules.h"

#include <QtTest>

using namespace adding;

// Checks the pure decision functions behind adding pictures by feeding them literal inputs and
// comparing the returned path, text or verdict. commandLinePictures_data supplies rows that Qt
// Test hands one at a time to commandLinePictures through QFETCH; the other slots call the
// functions directly.
class TestAddingRules : public QObject {
    Q_OBJECT

private slots:
    void commandLinePictures_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("description");
        QTest::newRow("plain") << "/home/u/happy.gif" << "/home/u/happy.gif" << "happy";
        // Surrounding quotes are stripped, and the description is the file name without its
        // extension, blanks and Chinese kept.
        QTest::newRow("quoted with blanks") << "\"/home/u/my pics/笑 脸.jpeg\"" << "/home/u/my pics/笑 脸.jpeg" << "笑 脸";
        // Only the last extension is dropped: "a.b.bmp" gives "a.b".
        QTest::newRow("single quotes") << "'/tmp/a.b.bmp'" << "/tmp/a.b.bmp" << "a.b";
        // A file URL becomes a local path, with %20 decoded to a blank.
        QTest::newRow("file url") << "file:///home/u/my%20pics/x.gif" << "/home/u/my pics/x.gif" << "x";
        QTest::newRow("lower-case settings word is a path") << "qxtsz" << "qxtsz" << "qxtsz";
        // A lone opening quote is not stripped, yet the description is still "x".
        QTest::newRow("one quote only kept") << "\"/tmp/x.gif" << "\"/tmp/x.gif" << "x";
    }
    void commandLinePictures()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, path);
        QFETCH(QString, description);
        QCOMPARE(commandLinePicture(commandLine), path);
        // The description is taken from the parsed path, not the raw command line.
        QCOMPARE(commandLineDescription(commandLinePicture(commandLine)), description);
    }

    void checksBeforeAnAdd()
    {
        QCOMPARE(addRefusal(PictureHint, PictureHint, "开心"), ChoosePictureText);
        // An empty path is refused the same way as the untouched hint text.
        QCOMPARE(addRefusal("", PictureHint, "开心"), ChoosePictureText);
        QCOMPARE(addRefusal("/x.gif", PictureHint, CategoryPrompt), ChooseCategoryText);
        QCOMPARE(addRefusal("/x.gif", PictureHint, "开心"), QString());
        QCOMPARE(importRefusal("", "开心"), ChooseFolderText);
        QCOMPARE(importRefusal("/x/", CategoryPrompt), ChooseCategoryText);
        // An empty typed description falls back to the file name, even from a backslash path.
        QCOMPARE(descriptionFor("", "C:\\x\\happy.gif"), QStringLiteral("happy"));
        QCOMPARE(descriptionFor("typed", "C:\\x\\happy.gif"), QStringLiteral("typed"));
    }

    void uploadLimitIs200K()
    {
        QVERIFY(uploadSizeAllowed(200 * 1024));
        // The limit is inclusive at 204800 bytes, so one byte more is refused.
        QVERIFY(!uploadSizeAllowed(200 * 1024 + 1)); // 200.001 KB is more than 200
        QVERIFY(!uploadSizeAllowed(201 * 1024));
        QVERIFY(!uploadSizeAllowed(205 * 1024));
    }

    void folderTexts()
    {
        QCOMPARE(folderText("/"), QStringLiteral("/"));
        QCOMPARE(folderText("/home/u/pics"), QStringLiteral("/home/u/pics/"));
        // A trailing slash is added only when missing, and "/" stays as it is.
        QCOMPARE(folderText("/home/u/pics/"), QStringLiteral("/home/u/pics/"));
    }

    void importEndMessages()
    {
        intake::ImportSummary all;
        all.total = all.added = 4;
        QCOMPARE(importEndText(all), QString());
        intake::ImportSummary some;
        some.added = 400;
        some.skipped = {{"a", intake::Refusal::Unreadable},
                        {"b", intake::Refusal::NotAPicture},
                        {"c", intake::Refusal::Unreadable},
                        {"d", intake::Refusal::Unreadable}};
        // Skips are counted by refusal kind, one line each: three unreadable, one not a picture.
        QCOMPARE(importEndText(some), QStringLiteral("已导入 400 张表情。\n3 张图片无法读取，已跳过。\n"
                                                     "1 张图片不是 GIF、JPG、BMP、PNG 或 WebP 图片，已跳过。"));
        intake::ImportSummary stopped;
        stopped.added = 64;
        stopped.cancelled = true;
        // A cancelled import gives one line with the count added so far.
        QCOMPARE(importEndText(stopped), QStringLiteral("导入已停止，已导入 64 张表情。"));
    }
};

QTEST_GUILESS_MAIN(TestAddingRules)
#include "test_adding_rules.moc"
