#pragma once
// A small library on disk for the ordering tests: rows labelled by their description, the state of
// every list as one line each, and the order invariants as a list of complaints.

#include "common/store/Library.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <SQLiteCpp/SQLiteCpp.h>

namespace ordering_fixture {

inline std::string u8(const QString& s) { return s.toStdString(); }

inline QStringList rows(const std::string& sql)
{
    QStringList out;
    SQLite::Statement q(store::LibraryConnection(), sql);
    while (q.executeStep()) {
        QStringList fields;
        for (int i = 0; i < q.getColumnCount(); ++i)
            fields << QString::fromStdString(q.getColumn(i).getString());
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

inline void addCategory(const QString& name)
{
    auto& db = store::LibraryConnection();
    SQLite::Statement q(db, "INSERT INTO FL(MC,LX,XH) VALUES(?,1,(SELECT COALESCE(MAX(XH),0)+1 FROM FL))");
    q.bind(1, u8(name));
    q.exec();
}

// One picture row labelled `label` (its SM); its files are FACE\200903\<label>.gif and the
// thumbnail under mFACE, created in appFolder when it is not empty.
inline long long addPicture(const QString& category, int xh, const QString& label, const QString& series = {},
                            int seriesOrder = 0, const QString& appFolder = {})
{
    const QString ytlj = QStringLiteral("FACE\\200903\\") + label + QStringLiteral(".gif");
    SQLite::Statement q(store::LibraryConnection(),
                        "INSERT INTO TX(FL,SM,XH,LJ,YTLJ,XLMC,XLXH,BCBZ) VALUES(?,?,?,?,?,?,?,1)");
    q.bind(1, u8(category));
    q.bind(2, u8(label));
    q.bind(3, xh);
    q.bind(4, u8(QStringLiteral("m") + ytlj));
    q.bind(5, u8(ytlj));
    q.bind(6, u8(series));
    q.bind(7, seriesOrder);
    q.exec();
    if (!appFolder.isEmpty()) {
        for (const QString& rel : {QStringLiteral("m") + ytlj, ytlj}) {
            const QString path = appFolder + QString(rel).replace(QLatin1Char('\\'), QLatin1Char('/'));
            QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("GIF89a");
        }
    }
    return store::LibraryConnection().getLastInsertRowid();
}

inline long long idOf(const QString& label)
{
    SQLite::Statement q(store::LibraryConnection(), "SELECT ID FROM TX WHERE SM=?");
    q.bind(1, u8(label));
    return q.executeStep() ? q.getColumn(0).getInt64() : 0;
}

// Every list as one line: "category: labels by XH", and the series list as
// "系列: name[labels by XH] ..." in XLXH order. Positions that are not 1..n show up as "?".
inline QStringList state()
{
    QStringList out;
    for (const QString& cat : rows("SELECT MC FROM FL WHERE MC<>'系列' ORDER BY XH")) {
        SQLite::Statement q(store::LibraryConnection(), "SELECT SM, XH FROM TX WHERE FL=? ORDER BY XH, ID");
        q.bind(1, u8(cat));
        QStringList labels;
        int expected = 1;
        while (q.executeStep())
            labels << QString::fromStdString(q.getColumn(0).getString()) + (q.getColumn(1).getInt() == expected++ ? "" : "?");
        out << cat + ": " + labels.join(QLatin1Char(' '));
    }
    QStringList series;
    for (const QString& line : rows("SELECT XLMC, XLXH FROM TX WHERE FL='系列' GROUP BY XLMC ORDER BY MIN(XLXH)")) {
        const QString name = line.section(QLatin1Char('|'), 0, -2);
        SQLite::Statement q(store::LibraryConnection(),
                            "SELECT SM, XH FROM TX WHERE FL='系列' AND XLMC=? ORDER BY XH, ID");
        q.bind(1, u8(name));
        QStringList labels;
        int expected = 1;
        while (q.executeStep())
            labels << QString::fromStdString(q.getColumn(0).getString()) + (q.getColumn(1).getInt() == expected++ ? "" : "?");
        series << name + "[" + labels.join(QLatin1Char(' ')) + "]";
    }
    out << QStringLiteral("系列: ") + series.join(QLatin1Char(' '));
    return out;
}

// `before` with the lines of `changes` put in place of the lines of the same list.
inline QStringList withChanges(QStringList before, const QStringList& changes)
{
    for (const QString& c : changes) {
        const QString key = c.section(QStringLiteral(": "), 0, 0) + QStringLiteral(": ");
        for (QString& line : before) {
            if (line.startsWith(key) || line == key.trimmed())
                line = c;
        }
    }
    return before;
}

// The order invariants (1 to 6), and every row filed under its position's block, as complaints;
// empty when all hold.
inline QStringList invariantViolations()
{
    QStringList bad;
    bad << rows("SELECT 'gap in ' || FL FROM TX WHERE FL<>'系列' GROUP BY FL HAVING MIN(XH)<>1 OR MAX(XH)<>COUNT(*) "
                "OR COUNT(DISTINCT XH)<>COUNT(*)");
    bad << rows("SELECT 'series gap ' || XLMC FROM TX WHERE FL='系列' GROUP BY XLMC "
                "HAVING MIN(XH)<>1 OR MAX(XH)<>COUNT(*) OR COUNT(DISTINCT XH)<>COUNT(*) OR COUNT(DISTINCT XLXH)<>1");
    bad << rows("SELECT 'series order' FROM (SELECT MIN(XLXH) AS lo, MAX(XLXH) AS hi, COUNT(*) AS n, "
                "COUNT(DISTINCT XLXH) AS d FROM (SELECT DISTINCT XLMC, XLXH FROM TX WHERE FL='系列')) "
                "WHERE n>0 AND (lo<>1 OR hi<>n OR d<>n)");
    bad << rows("SELECT 'category order' FROM (SELECT MIN(XH) AS lo, MAX(XH) AS hi, COUNT(*) AS n, "
                "COUNT(DISTINCT XH) AS d FROM FL) WHERE n>0 AND (lo<>1 OR hi<>n OR d<>n)");
    bad << rows("SELECT 'thumbnail ' || ID FROM TX WHERE LJ <> 'm' || YTLJ");
    bad << rows("SELECT 'orphan ' || FL FROM TX WHERE FL NOT IN (SELECT MC FROM FL)");
    bad << rows("SELECT 'position block ' || ID FROM TX WHERE XHY IS NOT (XH-1)/54");
    bad << rows("SELECT 'series fields ' || ID FROM TX WHERE FL<>'系列' AND (COALESCE(XLMC,'')<>'' OR COALESCE(XLXH,0)<>0)");
    return bad;
}

} // namespace ordering_fixture
