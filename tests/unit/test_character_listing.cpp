// The character page's reads of TSZF against a real library file: counts per category, pages as
// ranges of the ID order, NULL descriptions, and a library that cannot answer.

#include "common/store/CharacterListing.h"
#include "common/store/Library.h"

#include <QTemporaryDir>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace store;

namespace {
const QString Faces = QStringLiteral("字符表情");
const QString Maths = QStringLiteral("数学符号");
const QString Quoted = QStringLiteral("常用'字符");

// Inserts one row into TSZF through the connection of the scope that is currently open.
void addCharacter(long long id, const QString& category, const QString& text, const QString& description)
{
    SQLite::Statement q(LibraryConnection(), "INSERT INTO TSZF(ID,FL,MC,SM) VALUES(?,?,?,?)");
    q.bind(1, static_cast<int64_t>(id));
    q.bind(2, category.toStdString());
    q.bind(3, text.toStdString());
    // A null QString binds SQL NULL, while an empty literal binds empty text, so the tests can
    // compare the two kinds of stored description.
    if (description.isNull())
        q.bind(4);
    else
        q.bind(4, description.toStdString());
    q.exec();
}

// Collects each entry's text in the order read, so a page can be compared with a plain list.
QStringList texts(const QList<CharacterEntry>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out << e.text;
    return out;
}
} // namespace

class TestCharacterListing : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_path;

private slots:
    // Each test closes any connection left over, then builds its own database file named after the
    // test function. Removing the file first means a rerun starts empty instead of inserting the
    // same IDs twice. The scope is local, so the rows are written and the scope ends when init
    // returns; each test opens its own scope on the same path.
    void init()
    {
        shutdownLibrary();
        m_path = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentTestFunction()));
        QFile::remove(m_path);
        const LibraryScope library(m_path);
        QVERIFY(library);
        // IDs out of insertion order, and categories interleaved: a page follows the IDs of its
        // own category only.
        addCharacter(30, Faces, QStringLiteral("c"), QStringLiteral("第三"));
        addCharacter(10, Faces, QStringLiteral("a"), QStringLiteral("第一"));
        addCharacter(15, Maths, QStringLiteral("±"), QStringLiteral("加减"));
        addCharacter(20, Faces, QStringLiteral("b"), QString());
        addCharacter(40, Faces, QStringLiteral("d"), QStringLiteral(""));
        // This category's name holds an apostrophe, which would break a statement that had the
        // name pasted into its text.
        addCharacter(50, Quoted, QStringLiteral("q"), QStringLiteral("引号"));
    }
    void cleanup() { shutdownLibrary(); }

    void countsTheRowsOfOneCategory()
    {
        const LibraryScope library(m_path);
        // Faces has four rows (IDs 10, 20, 30 and 40), even though a Maths row was inserted
        // between them.
        QCOMPARE(countCharacters(Faces), 4);
        QCOMPARE(countCharacters(Maths), 1);
        QCOMPARE(countCharacters(Quoted), 1); // bound, not pasted into the statement
        QCOMPARE(countCharacters(QStringLiteral("制表符")), 0);
    }

    void pagesAreRangesOfTheIdOrder_data()
    {
        QTest::addColumn<long long>("first");
        QTest::addColumn<long long>("last");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << 1LL << 4LL << QStringList{"a", "b", "c", "d"};
        QTest::newRow("middle") << 2LL << 3LL << QStringList{"b", "c"};
        // Positions are counted from 1 in ID order, so ID 30 is position 3. Asking for 3 to 107
        // returns only positions 3 and 4.
        QTest::newRow("past the end: what is there") << 3LL << 107LL << QStringList{"c", "d"};
        QTest::newRow("wholly past the end") << 5LL << 6LL << QStringList();
        QTest::newRow("one entry") << 4LL << 4LL << QStringList{"d"};
        QTest::newRow("reversed range") << 3LL << 2LL << QStringList();
        QTest::newRow("position 0 does not exist") << 0LL << 2LL << QStringList();
    }
    void pagesAreRangesOfTheIdOrder()
    {
        QFETCH(long long, first);
        QFETCH(long long, last);
        QFETCH(QStringList, expected);
        const LibraryScope library(m_path);
        QCOMPARE(texts(readCharacters(Faces, first, last)), expected);
    }

    void descriptionsReadAsStored()
    {
        const LibraryScope library(m_path);
        const auto entries = readCharacters(Faces, 1, 4);
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.at(0).description, QStringLiteral("第一"));
        // Index 1 is ID 20, stored as NULL, and index 3 is ID 40, stored as empty text. Both
        // compare equal to QString(), because QString's comparison does not tell null from empty.
        QCOMPARE(entries.at(1).description, QString()); // NULL
        QCOMPARE(entries.at(3).description, QString());
        QCOMPARE(readCharacters(Quoted, 1, 1).at(0).description, QStringLiteral("引号"));
    }

    void unreadableLibraryListsNothing()
    {
        {
            const LibraryScope library(m_path);
            // The connection stays open but every query on TSZF now fails, and the reads answer 0
            // and an empty list.
            LibraryConnection().exec("DROP TABLE TSZF");
            QCOMPARE(countCharacters(Faces), 0);
            QVERIFY(readCharacters(Faces, 1, 35).isEmpty());
        }
        // Without a scope there is no connection to read through.
        shutdownLibrary();
        QCOMPARE(countCharacters(Faces), 0);
        QVERIFY(readCharacters(Faces, 1, 35).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCharacterListing)
#include "test_character_listing.moc"
