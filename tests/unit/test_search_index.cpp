// The keyword search answers exactly what a plain "SM LIKE '%keyword%'" scan ordered by position
// answers, on a generated library, also after rows change and for a file made before the index.

#include "common/store/Library.h"
#include "common/store/SearchIndex.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace store;

namespace {

// Characters the generated descriptions are made of: a few Chinese ones (so that short keywords
// match many rows), ASCII letters of both cases, digits, LIKE's wildcards, quotes, blanks and
// Chinese punctuation.
const QString Alphabet = QStringLiteral("笑哭大哈开心猫狗好ABCabcxyzXYZ019%_'\" ，！É é");

struct Hit {
    long long id;
    QString sm;
};

// The reference: every row, LIKE, position order, no index involved.
QList<long long> likeScan(const QString& keyword)
{
    QList<long long> ids;
    SQLite::Statement q(LibraryConnection(), "SELECT ID FROM TX NOT INDEXED WHERE SM LIKE ? ORDER BY XH, ID");
    q.bind(1, ("%" + keyword + "%").toStdString());
    while (q.executeStep())
        ids << q.getColumn(0).getInt64();
    return ids;
}

QList<long long> searched(const QString& keyword, int first = 1, int last = 1 << 30)
{
    QList<long long> ids;
    const SearchResult r = searchDescriptions(keyword, first, last);
    for (const auto& item : r.items)
        ids << item.id;
    return ids;
}

QString randomText(QRandomGenerator& rng, int maxLength)
{
    QString s;
    const int n = rng.bounded(maxLength + 1);
    for (int i = 0; i < n; ++i)
        s += Alphabet[rng.bounded(Alphabet.size())];
    return s;
}

} // namespace

class TestSearchIndex : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_path;

    void generate(int rows, quint32 seed)
    {
        QRandomGenerator rng(seed);
        auto& db = LibraryConnection();
        SQLite::Transaction tx(db);
        SQLite::Statement q(db, "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,BCBZ) VALUES(?,?,?,'','',1)");
        for (int i = 0; i < rows; ++i) {
            q.reset();
            q.bind(1, QStringLiteral("类%1").arg(rng.bounded(5)).toStdString());
            if (rng.bounded(20) == 0)
                q.bind(2); // no description
            else
                q.bind(2, randomText(rng, 12).toStdString());
            q.bind(3, rng.bounded(1, 200)); // positions repeat across categories
            q.exec();
        }
        tx.commit();
    }

    // Keywords: every single character, then substrings of descriptions of 2 to 5 characters.
    QStringList keywords(quint32 seed)
    {
        QStringList out;
        for (QChar c : Alphabet)
            out << QString(c);
        out << "%%" << "__" << "%笑_" << "笑%哭" << "a_c" << "  " << "，！" << "ABC" << "没有的词语"
            << "É" << "\"";
        QRandomGenerator rng(seed);
        SQLite::Statement q(LibraryConnection(), "SELECT SM FROM TX WHERE length(SM)>=5 ORDER BY random() LIMIT 60");
        while (q.executeStep()) {
            const QString sm = QString::fromStdString(q.getColumn(0).getString());
            const int length = rng.bounded(2, 6);
            out << sm.mid(rng.bounded(sm.size() - length + 1), length);
        }
        return out;
    }

    void compareAll(quint32 seed)
    {
        for (const QString& k : keywords(seed)) {
            const QList<long long> expected = likeScan(k);
            QVERIFY2(searchDescriptions(k, 1, 0).total == expected.size(), qPrintable(k));
            QVERIFY2(searched(k) == expected, qPrintable(k));
        }
    }

    std::optional<store::LibraryScope> m_library; // the library each test works on

private slots:
    void init()
    {
        shutdownLibrary();
        m_path = m_dir.path() + QStringLiteral("/%1/dat.db").arg(QRandomGenerator::global()->generate());
        m_library.emplace(m_path);
        QVERIFY(*m_library);
    }
    void cleanup()
    {
        m_library.reset();
        shutdownLibrary();
    }

    // The rows' texts wait in the queue until the operation that wrote them ends; searched from
    // there and from the index, the answer is the same.
    void catchUp()
    {
        catchUpSearchIndex(LibraryConnection());
        QCOMPARE(LibraryConnection().execAndGet("SELECT COUNT(*) FROM TX_SM1_TODO").getInt(), 0);
    }

    void answersLikeAPlainScan()
    {
        generate(4000, 7);
        compareAll(11);
        catchUp();
        compareAll(11);

        // Pages are slices of the same order.
        const QList<long long> all = likeScan("笑");
        QVERIFY(all.size() > 108);
        QCOMPARE(searched("笑", 55, 108), all.mid(54, 54));
        QCOMPARE(searched("笑", all.size(), all.size() + 53), all.mid(all.size() - 1));
        QVERIFY(searched("笑", all.size() + 1, all.size() + 54).isEmpty());
    }

    void followsChangesOfTheLibrary()
    {
        generate(1500, 3);
        catchUp();
        auto& db = LibraryConnection();
        db.exec("UPDATE TX SET SM = SM || '猫狗' WHERE ID % 3 = 0");
        db.exec("UPDATE TX SET SM = NULL WHERE ID % 7 = 0");
        db.exec("UPDATE TX SET SM = '新的描述' WHERE ID % 11 = 0");
        db.exec("DELETE FROM TX WHERE ID % 5 = 0");
        db.exec("UPDATE TX SET ID = ID + 100000 WHERE ID % 13 = 0");
        generate(300, 4);
        compareAll(5);
        QCOMPARE(searched("新的描述"), likeScan("新的描述"));
        catchUp();
        compareAll(5);
    }

    // Another program's changes are queued by the file's triggers; this one finds them before it
    // has indexed them, and indexes them at the end of its next operation that writes.
    void findsWhatAnotherProgramWrote()
    {
        generate(500, 8);
        m_library.reset();
        {
            SQLite::Database other(m_path.toStdString(), SQLite::OPEN_READWRITE);
            other.exec("INSERT INTO TX(FL,SM,XH) VALUES('开心','别处写的',1),('开心','别处',2)");
            other.exec("UPDATE TX SET SM='改过' WHERE ID % 4 = 0");
            other.exec("DELETE FROM TX WHERE ID % 6 = 0");
        }
        m_library.emplace(m_path, Access::ReadOnly);
        for (const QString k : {"别处", "处", "改", "过", "笑"})
            QCOMPARE(searched(k), likeScan(k));
        m_library.reset();
        {
            const LibraryScope write(m_path);
            LibraryConnection().exec("UPDATE TX SET SM='本程序' WHERE ID=1");
        }
        m_library.emplace(m_path);
        QCOMPARE(LibraryConnection().execAndGet("SELECT COUNT(*) FROM TX_SM1_TODO").getInt(), 0);
        compareAll(9);
    }

    // The characters of a text as TX_SM1 holds them, as SQLite's own functions split it.
    void spacesCharactersAsSqliteCountsThem()
    {
        for (const std::string text : {std::string(""), std::string("a"), std::string("笑 a😀é"),
                                       std::string("ab\x80" "c"), std::string("\xe4\xb8x")}) {
            SQLite::Statement q(LibraryConnection(),
                                "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i < length(?1)) "
                                "SELECT COALESCE(group_concat(substr(?1, i, 1), ' '), '') FROM c WHERE length(?1) > 0");
            q.bind(1, text);
            QVERIFY(q.executeStep());
            QCOMPARE(spacedCharacters(text), q.getColumn(0).getString());
        }
    }

    // A long text costs its length once: found by a run at its very end.
    void longDescriptionIsFound()
    {
        const std::string text = QString(50000, QChar(0x732B)).toStdString() + "尾巴";
        SQLite::Statement q(LibraryConnection(), "INSERT INTO TX(FL,SM,XH) VALUES('开心',?,1)");
        q.bind(1, text);
        q.exec();
        catchUp();
        QCOMPARE(searched("尾").size(), 1);
        QCOMPARE(searched("猫尾巴").size(), 1);
    }

    void indexesRowsOfAnOlderFile()
    {
        m_library.reset();
        shutdownLibrary();
        {
            // A file written before the search index existed.
            SQLite::Database old(m_path.toStdString(), SQLite::OPEN_READWRITE);
            old.exec("DROP TRIGGER TX_SM_AI; DROP TRIGGER TX_SM_AD; DROP TRIGGER TX_SM_AU;"
                     "DROP TABLE TX_SM3; DROP TABLE TX_SM1; PRAGMA user_version = 1;");
            old.exec("INSERT INTO TX(FL,SM,XH) VALUES('开心','哈哈大笑',1),('开心','笑',2),('开心',NULL,3)");
        }
        m_library.emplace(m_path);
        QVERIFY(*m_library);
        QCOMPARE(LibraryConnection().execAndGet("PRAGMA user_version").getInt(), SchemaVersion);
        QCOMPARE(searched("笑").size(), 2);
        QCOMPARE(searched("哈大笑").size(), 1);
    }

    // A file whose triggers wrote the per-character index themselves keeps its index, and from
    // then on queues its changes.
    void queuesChangesOfAFileIndexedByItsTriggers()
    {
        LibraryConnection().exec("INSERT INTO TX(FL,SM,XH) VALUES('开心','笑脸',1)");
        m_library.reset();
        shutdownLibrary();
        {
            SQLite::Database old(m_path.toStdString(), SQLite::OPEN_READWRITE);
            old.exec("DROP TABLE TX_SM1_TODO; DROP TRIGGER TX_SM_AI; PRAGMA user_version = 5;"
                     "CREATE TRIGGER TX_SM_AI AFTER INSERT ON TX WHEN new.SM IS NOT NULL BEGIN "
                     "INSERT INTO TX_SM3(rowid, SM) VALUES(new.ID, new.SM); "
                     "INSERT INTO TX_SM1(rowid, SM) VALUES(new.ID, new.SM); END;");
        }
        m_library.emplace(m_path);
        QCOMPARE(LibraryConnection().execAndGet("PRAGMA user_version").getInt(), SchemaVersion);
        QVERIFY(QString::fromStdString(LibraryConnection()
                                           .execAndGet("SELECT sql FROM sqlite_master WHERE name='TX_SM_AI'")
                                           .getString())
                    .contains("TX_SM1_TODO"));
        LibraryConnection().exec("INSERT INTO TX(FL,SM,XH) VALUES('开心','哭脸',2)");
        QCOMPARE(searched("脸").size(), 2);
        catchUp();
        QCOMPARE(searched("脸").size(), 2);
        QCOMPARE(searched("笑").size(), 1);
    }

    void keywordThatBreaksNothing()
    {
        LibraryConnection().exec("INSERT INTO TX(FL,SM,XH) VALUES('开心','it''s \"ok\"',1)");
        QCOMPARE(searched("it's").size(), 1);
        QCOMPARE(searched("\"ok").size(), 1);
        QCOMPARE(searched("'s \"").size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "test_search_index.moc"
