#pragma once
// The update feed's replies (box/caiji2.asp) and what one offered picture becomes in the library.
//
// Pure text work: no network, no database. The updater and the main program's update check call
// these on the reply text they fetched.

#include <QString>
#include <QStringList>

namespace net {

// Pages of new items announced by a count reply (Type=1): the integer before the first "|".
// An empty reply, or one that does not start with a number, announces nothing (0).
int feedPageCount(const QString& reply);
// The feed items a count reply announces when it says (the integer after the first "|", as the
// reference site sends it); -1 when it does not.
int feedAnnouncedItems(const QString& reply);
// The records of a page reply that are not blank, whether or not they name a usable picture.
int feedRecordCount(const QString& reply);

// The `ItemList` entries of one page reply (Type=2), in the order received, each "f0:f1:f2:p"
// (picture id, category id, description, one picture path as month/name). Records that are
// blank, or whose last field names no ".gif", ".bmp" or ".jpg" picture, are dropped.
QStringList feedPageItems(const QString& reply);

// Q_WJM: the month folder and file name at the end of a server path, that is the text from six
// characters before the last "/" ("/x/200903/a.gif" gives "200903/a.gif"); "" without a "/".
QString Q_WJM(const QString& path);

// Q_FLID: the library category (FL.MC) that a feed category id stands for; "" when unknown.
QString Q_FLID(int categoryId);

// The feed's category id that marks the newest series picture (remembered as GXXXXXXXXXX).
constexpr int LastSeriesCategoryId = 161;
// The series category, which holds the series of pictures.
inline const QString SeriesCategory = QStringLiteral("系列");

// The TX values of one `ItemList` entry.
struct FeedRow {
    QString pictureId;      // TPID, as the server wrote it
    int categoryId = 0;     // f1 as a number; 161 already turned into 60
    bool marksLastSeries = false; // the entry came with id 161
    QString category;       // FL: Q_FLID of the id, "" when the id is unknown
    QString description;    // SM, and XLMC for series pictures
    QString picture;        // the picture's path in the store as the item gave it, "month/name"
    QString SLTLJ;          // web address of the full picture
    QString LJ;             // local thumbnail path, "mFACE\month\name"
    QString YTLJ;           // local picture path, "FACE\month\name"
    bool isSeries() const { return category == SeriesCategory; }
};

// Splits an `ItemList` entry and computes its row; siteBase ends with "/".
FeedRow feedRowFromItem(const QString& item, const QString& siteBase);

// Whether a picture path is one of the store's own: a six-digit month folder, "/", and a plain
// file name. Anything else ("../x.gif", "/abs/x.gif", "a/b/c.gif") is refused before it becomes a
// path of the library.
bool isStorePicturePath(const QString& picture);

} // namespace net
