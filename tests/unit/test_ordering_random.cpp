// Thousands of random ordering operations on a generated library, the editing window's category
// moves, deletes and additions among them; the order invariants must hold after every one, and
// only deletes may change which list a picture belongs to (moves to another category change the
// list of one picture only).

#include "OrderingFixture.h"
#include "lumio/editing/CategoryRules.h"
#include "lumio/editing/DialogRules.h"
#include "lumio/editing/OrderingRules.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace editing;
using namespace ordering_fixture;

class TestOrderingRandom : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QRandomGenerator m_rng;
    QStringList m_categories;
    QStringList m_series;
    int m_added = 0;
    int m_newCategories = 0;

    SQLite::Database& db() { return store::LibraryConnection(); }
    int pick(int n) { return n > 0 ? static_cast<int>(m_rng.bounded(n)) : 0; }

    int size(const ItemRef& list) { return listSize(db(), list); }
    int categorySize(const QString& c)
    {
        SQLite::Statement q(db(), "SELECT COUNT(*) FROM TX WHERE FL=?");
        q.bind(1, u8(c));
        q.executeStep();
        return q.getColumn(0).getInt();
    }
    int seriesSize(const QString& s)
    {
        SQLite::Statement q(db(), "SELECT COUNT(*) FROM TX WHERE FL='系列' AND XLMC=?");
        q.bind(1, u8(s));
        q.executeStep();
        return q.getColumn(0).getInt();
    }

    // Adds a picture the way intake does: last in its category, or last in a series (a new series
    // goes after the last one).
    void addOne()
    {
        const QString label = QStringLiteral("n%1").arg(++m_added);
        if (pick(2) == 0) {
            // The first series takes a third of them, so that one series outgrows a block of positions.
            const QString s = pick(3) == 0 ? m_series[0] : m_series[pick(m_series.size())];
            int order = 0;
            SQLite::Statement q(db(), "SELECT MIN(XLXH) FROM TX WHERE FL='系列' AND XLMC=?");
            q.bind(1, u8(s));
            if (q.executeStep() && !q.getColumn(0).isNull())
                order = q.getColumn(0).getInt();
            else
                order = rows("SELECT COALESCE(MAX(XLXH),0)+1 FROM TX WHERE FL='系列'").value(0).toInt();
            addPicture(store::SeriesCategory, seriesSize(s) + 1, label, s, order);
        } else {
            const QString c = m_categories[pick(m_categories.size())];
            addPicture(c, categorySize(c) + 1, label);
        }
    }

    // A cell reference as either window could pass it, sometimes to an item that is not there.
    ItemRef anyItem()
    {
        switch (pick(4)) {
        case 0: {
            const QStringList ids = rows("SELECT ID FROM TX");
            return pictureById(ids.isEmpty() || pick(20) == 0 ? 999999 : ids[pick(ids.size())].toLongLong());
        }
        case 1: {
            const QString c = m_categories[pick(m_categories.size())];
            return pictureAt(c, pick(categorySize(c) + 2));
        }
        case 2: {
            const QString s = m_series[pick(m_series.size())];
            return seriesPictureAt(s, pick(seriesSize(s) + 2));
        }
        default:
            return seriesNamed(m_series[pick(m_series.size())]);
        }
    }

private slots:
    void randomOperationsKeepTheOrder()
    {
        const quint32 seed = qEnvironmentVariableIsSet("LUMIO_SEED") ? qEnvironmentVariableIntValue("LUMIO_SEED")
                                                                     : 20260613u;
        m_rng.seed(seed);
        qInfo("seed %u", seed);
        const QString folder = m_tmp.path() + "/lib/";
        const store::LibraryScope library(folder + "dat.db");
        QVERIFY(library);
        db().exec("PRAGMA synchronous=OFF"); // the test needs no durability

        m_categories = {"甲", "乙", "丙", QStringLiteral("it's 50%, \"ok\""), "空"};
        m_series = {"S1", "S2", "S3", QStringLiteral("S'4%"), "S5", "S6", "S7", "S8", "S9", "S10", "S11", "S12"};
        addCategory(store::SeriesCategory);
        for (const auto& c : m_categories)
            addCategory(c);
        // Enough for lists longer than a block of positions (54), so that moves cross blocks' edges.
        for (int i = 0; i < 900; ++i)
            addOne();
        QCOMPARE(invariantViolations(), QStringList());

        const auto membership = [this] { return rows("SELECT ID, FL, XLMC FROM TX ORDER BY ID"); };
        int done = 0;
        for (int step = 0; step < 4000; ++step) {
            const QStringList before = membership();
            const int op = pick(16);
            QString what;
            if (op < 3) {
                const ItemRef item = anyItem();
                const bool forward = op == 0;
                const int listEnd = pick(2) ? size(item) + 1 : NoListEnd;
                const MoveResult r = forward ? moveForward(db(), item) : moveBack(db(), item, listEnd);
                QVERIFY(r.outcome != Outcome::Failed);
                QCOMPARE(membership(), before);
                done += r.outcome == Outcome::Done;
                what = forward ? "forward" : "back";
            } else if (op < 6) {
                const ItemRef item = anyItem();
                const Outcome o = locate(db(), item, pick(size(item) + 2));
                QVERIFY(o != Outcome::Failed);
                QCOMPARE(membership(), before);
                done += o == Outcome::Done;
                what = "locate";
            } else if (op < 8) {
                QStringList targets = m_categories;
                targets << store::SeriesCategory << "无";
                const Outcome o = moveToCategory(db(), anyItem(), targets[pick(targets.size())]);
                QVERIFY(o != Outcome::Failed);
                const QStringList after = membership();
                QCOMPARE(after.size(), before.size());
                int changed = 0;
                for (int i = 0; i < after.size(); ++i)
                    changed += after[i] != before[i];
                QVERIFY(changed <= (o == Outcome::Done ? 1 : 0));
                done += o == Outcome::Done;
                what = "move to";
            } else if (op < 10) {
                // Mostly a few cells, sometimes a selection as large as a page of the editing window.
                std::vector<ItemRef> items;
                for (int n = pick(40) == 0 ? 1 + pick(54) : 1 + pick(3); n > 0; --n)
                    items.push_back(anyItem());
                const DeleteResult r = deleteItems(db(), folder, items, {});
                QVERIFY(r.outcome != Outcome::Failed);
                QCOMPARE(membership().size(), before.size() - r.rowsDeleted);
                done += r.outcome == Outcome::Done;
                what = "delete";
            } else if (op == 13) {
                QStringList all = m_categories;
                all << store::SeriesCategory << "无";
                const Outcome o = moveCategory(db(), all[pick(all.size())], pick(2) == 0);
                QVERIFY(o != Outcome::Failed);
                QCOMPARE(membership(), before);
                done += o == Outcome::Done;
                what = "move category";
            } else if (op == 14 && m_categories.size() > 2 && pick(3) == 0) {
                const QString gone = m_categories.takeAt(pick(m_categories.size()));
                const int rowsThere = categorySize(gone);
                const DeleteResult r = deleteCategory(db(), folder, gone);
                QCOMPARE(r.outcome, Outcome::Done);
                QCOMPARE(r.rowsDeleted, rowsThere);
                QCOMPARE(membership().size(), before.size() - rowsThere);
                QCOMPARE(categorySize(gone), 0);
                done += 1;
                what = "delete category";
            } else if (op == 14) {
                const QString name = QStringLiteral("新%1").arg(++m_newCategories);
                QVERIFY(Q_TJFL(db(), name).changed);
                m_categories << name;
                what = "add category";
            } else {
                addOne();
                what = "add";
            }
            const QStringList bad = invariantViolations();
            if (!bad.isEmpty())
                QFAIL(qPrintable(QStringLiteral("step %1 (%2): %3").arg(step).arg(what, bad.join("; "))));
        }
        qInfo("%d operations changed the library; %lld rows at the end", done,
              static_cast<long long>(rows("SELECT COUNT(*) FROM TX").value(0).toLongLong()));
        // The run is worth something only when most operations really changed the library.
        QVERIFY2(done > 1000, qPrintable(QString::number(done)));
        store::shutdownLibrary();
    }
};

QTEST_GUILESS_MAIN(TestOrderingRandom)
#include "test_ordering_random.moc"
