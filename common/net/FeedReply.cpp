/*
 * Turns the feed script's reply text into counts, item strings and library rows. Count replies are
 * read as a number, "|", and a second number. Page replies are split into records at "<->" and
 * each record into fields at ":". From these, feedPageItems builds
 * "id:category:description:month/name" items, which feedRowFromItem then maps to TX values. Q_WJM
 * and Q_FLID serve both steps, and isStorePicturePath is the check a picture path must pass before
 * it names a library file.
 */
#include "common/net/FeedReply.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace net {

namespace {

const QString RecordSeparator = QStringLiteral("<->");
const QString PictureStore = QStringLiteral("BiaoQin/UploadFiles_1237/");

// Only exact lower case counts: the server writes its extensions that way, and an upper-case
// name is a picture the panel's download code would not expect.
bool namesPicture(const QString& field)
{
    // A substring test, so the extension may stand anywhere in the field, including inside a list
    // of several pictures.
    return field.contains(QLatin1String(".gif")) || field.contains(QLatin1String(".bmp"))
        || field.contains(QLatin1String(".jpg"));
}

} // namespace

int feedPageCount(const QString& reply)
{
    bool ok = false;
    // For "3|12" the first section is "3", giving 3. A reply without "|" is one whole section, and
    // zero or a negative number also yields 0.
    const int pages = reply.section(QLatin1Char('|'), 0, 0).trimmed().toInt(&ok);
    return ok && pages > 0 ? pages : 0;
}

int feedAnnouncedItems(const QString& reply)
{
    bool ok = false;
    const int items = reply.section(QLatin1Char('|'), 1, 1).trimmed().toInt(&ok);
    // Zero is a valid announcement. For "3" alone the second section is empty, toInt fails and -1
    // results.
    return ok && items >= 0 ? items : -1;
}

int feedRecordCount(const QString& reply)
{
    const QStringList records = reply.split(RecordSeparator);
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [](const QString& record) { return !record.trimmed().isEmpty(); }));
}

QStringList feedPageItems(const QString& reply)
{
    QStringList items;
    const QStringList records = reply.split(RecordSeparator);
    for (const QString& record : records) {
        if (record.trimmed().isEmpty())
            continue;
        const QStringList fields = record.split(QLatin1Char(':'));
        // The last field is the picture; a record without the three leading fields has none.
        if (fields.size() < 4)
            continue;
        const QString& last = fields.last();
        if (last.trimmed().isEmpty() || !namesPicture(last))
            continue;
        // The head keeps its trailing ":" so that each picture is appended as the fourth field.
        const QString head = fields[0] + QLatin1Char(':') + fields[1] + QLatin1Char(':') + fields[2]
            + QLatin1Char(':');
        if (!last.contains(QLatin1Char('|'))) {
            // A single picture may come as a full server path; Q_WJM cuts it down to month/name.
            items << head + Q_WJM(last);
            continue;
        }
        // Several pictures come as month/name already.
        const QStringList parts = last.split(QLatin1Char('|'));
        // Each picture of the list becomes its own item, and all of them share the same head.
        for (const QString& part : parts)
            items << head + part;
    }
    return items;
}

QString Q_WJM(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    // qMax keeps the start at 0 when the last "/" lies within the first six characters, so
    // "ab/c.gif" comes back whole.
    return path.mid(qMax<qsizetype>(0, slash - 6));
}

QString Q_FLID(int categoryId)
{
    // Built once, on first use. The 28 names take ids 22 to 49 in the order written, and both 60
    // and the last-series id map to the series category.
    static const QHash<int, QString> names = [] {
        const QStringList ordered = QStringLiteral(
            "问候 报到 疑问 惊讶 伤心 开心 祝福 感谢 耍酷 工作 吃饭 表白 瞌睡 再见 "
            "可爱 好色 搞怪 晕倒 郁闷 指责 鄙视 愤怒 殴打 祈求 鼓励 道歉 投票 其他")
                                        .split(QLatin1Char(' '));
        QHash<int, QString> table;
        for (int i = 0; i < ordered.size(); ++i)
            table.insert(22 + i, ordered[i]);
        table.insert(60, SeriesCategory);
        table.insert(LastSeriesCategoryId, SeriesCategory);
        return table;
    }();
    return names.value(categoryId);
}

FeedRow feedRowFromItem(const QString& item, const QString& siteBase)
{
    FeedRow row;
    const QStringList fields = item.split(QLatin1Char(':'));
    // value() gives an empty string for a missing field, so a short item yields empty members
    // rather than failing.
    row.pictureId = fields.value(0);
    row.categoryId = fields.value(1).trimmed().toInt();
    // The last-series marker is remembered and the id is then treated as plain 60, so category and
    // isSeries come out as they would for 60.
    if (row.categoryId == LastSeriesCategoryId) {
        row.marksLastSeries = true;
        row.categoryId = 60;
    }
    row.category = Q_FLID(row.categoryId);
    row.description = fields.value(2);
    const QString picture = fields.value(3);
    row.picture = picture;
    row.SLTLJ = siteBase + PictureStore + picture;
    // For "200903/a.gif" this gives "mFACE\200903\a.gif". YTLJ drops the leading "m" to get
    // "FACE\200903\a.gif".
    row.LJ = QStringLiteral("mFACE\\") + QString(picture).replace(QLatin1Char('/'), QLatin1Char('\\'));
    row.YTLJ = row.LJ.mid(1);
    return row;
}

bool isStorePicturePath(const QString& picture)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{6}/[^/\\\\:]+$"));
    if (!form.match(picture).hasMatch())
        return false;
    // Position 7 is just past the six digits and the "/".
    const QString name = picture.mid(7);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // This also catches a trailing newline, which the pattern's "$" accepts before a final line
    // break.
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace net
