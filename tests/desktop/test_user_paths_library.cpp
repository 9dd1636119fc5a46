// What a person sees when the library file has gone wrong, through the X server: an empty (0-byte)
// or damaged dat.db beside the picture folders is not taken for a new library. The program asks
// first; quitting leaves everything as it was, a new library keeps the folders (and a damaged file).

#include "LumioRun.h"

#include "common/store/Settings.h"
#include "common/ui/SkinLayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Every picture file under the library's picture folders, relative to the library.
QStringList pictureFiles(const QString& folder)
{
    QStringList files;
    for (const char* sub : {"FACE", "mFACE"}) {
        QDirIterator it(folder + sub, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

} // namespace

class TestUserPathsLibrary : public QObject {
    Q_OBJECT
    XUser m_user;

private slots:
    void cleanup() { LumioRun::saveScreenOnFailure("user-paths-library"); }

    void unusableLibraryFileIsNotANewLibrary_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("empty file") << false;
        QTest::newRow("damaged header") << true;
    }
    void unusableLibraryFileIsNotANewLibrary()
    {
        QFETCH(bool, damaged);
        QVERIFY(m_user.ok());
        LumioRun run;
        QString why;
        QVERIFY2(run.prepare(&why), qPrintable(why));
        store::IniWrite("set", "TKWZ", "2"); // standalone: the panel shows as soon as it is loaded
        const QString library = run.folder() + "dat.db";
        QFile::remove(library + "-wal");
        QFile::remove(library + "-shm");
        {
            QFile file(library);
            QVERIFY(file.open(QIODevice::ReadWrite));
            if (damaged)
                file.write("this is not a library file at all");
            else
                QVERIFY(file.resize(0));
        }
        const QByteArray before = contentOf(library);
        const QStringList pictures = pictureFiles(run.folder());
        QVERIFY(!pictures.isEmpty());

        // The program asks before anything; quitting leaves the file and the folders as they were.
        QVERIFY(run.start());
        QVERIFY2(m_user.waitForWindow(run.messageBox(), 10000), "no message about the library file");
        QVERIFY(!m_user.waitForWindow(run.window("Lumio", lumio::skin::Form1.size), 0));
        m_user.key("Escape");
        QVERIFY(QTest::qWaitFor([&] { return run.process().state() == QProcess::NotRunning; }, 10000));
        QCOMPARE(run.process().exitCode(), 1);
        QCOMPARE(contentOf(library), before);
        QCOMPARE(pictureFiles(run.folder()), pictures);

        // Asked again, the user starts a new library: the panel opens on it, every picture file
        // is still there, and a damaged file is kept beside it.
        QVERIFY(run.start());
        QVERIFY2(m_user.waitForWindow(run.messageBox(), 10000), "no message the second time");
        m_user.key("Return");
        QVERIFY2(m_user.waitForWindow(run.window("Lumio", lumio::skin::Form1.size), 15000), "the panel never showed");
        QVERIFY(run.value("SELECT COUNT(*) FROM TX").toInt() > 0);
        for (const QString& file : pictures)
            QVERIFY2(QFileInfo::exists(run.folder() + file), qPrintable(file));
        const QStringList kept = QDir(run.folder()).entryList({"dat.db.damaged-*"});
        QCOMPARE(kept.size(), damaged ? 1 : 0);
        if (damaged)
            QCOMPARE(contentOf(run.folder() + kept.first()), before);
    }
};

QTEST_MAIN(TestUserPathsLibrary)
#include "test_user_paths_library.moc"
