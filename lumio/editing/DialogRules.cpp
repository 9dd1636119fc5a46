/*
 * Backs the add-category, locate, description and copy-text dialogs with checks and library
 * writes, each returning a DialogStep (notice, close, changed) for the window to act on. Every
 * write opens an IMMEDIATE transaction through begin, checks for clashes inside it and commits
 * only when all its statements succeed; an exception rolls back and yields the failure notice.
 * Q_XGSM splits the chosen items into pictures and series and hands several series to joinSeries
 * to merge. The copy texts percent-encode both addresses before setting them into forum code and
 * HTML.
 */
#include "lumio/editing/DialogRules.h"

#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/store/StoredText.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cmath>

namespace editing {

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

SQLite::Transaction begin(SQLite::Database& db)
{
    // IMMEDIATE takes the write lock at the start, so a name found free stays free until the
    // insert or update commits.
    return SQLite::Transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
}


// std::nearbyint follows the current rounding mode; under the default mode halves go to the even
// integer, so 68.5 becomes 68 and 69.5 becomes 70.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Characters a web address cannot hold as they are, and that would end an attribute, a tag or a
// forum code around it.
QString encodeAddress(const QString& address)
{
    QString out;
    out.reserve(address.size());
    for (const QChar c : address) {
        const ushort u = c.unicode();
        // Example: "a b" becomes "a%20b", a quote becomes "%22" and a line feed "%0A"; toUpper
        // gives upper-case hex, as in "%5B" for "[".
        if (u < 0x20 || u == 0x7F || c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('<') ||
            c == QLatin1Char('>') || c == QLatin1Char('[') || c == QLatin1Char(']'))
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

// Joins several series into one named `name`: it takes the place of the first of them, their
// pictures follow one another in their old order, and the series after the vanished ones move up.
void joinSeries(SQLite::Database& db, const QStringList& names, const QString& name)
{
    const std::string series = u8(store::SeriesCategory);
    std::string marks;
    // For three names marks is "?,?,?"; the series category takes parameter 1 and the names take 2
    // onward.
    for (int i = 0; i < names.size(); ++i)
        marks += i ? ",?" : "?";
    std::vector<long long> ids;
    std::vector<int> places; // XLXH of each joined series, in order
    {
        // Sorted by series place first, so the ids come grouped by series in series order and,
        // within a series, by XH then ID.
        SQLite::Statement q(db, "SELECT ID,XLXH FROM TX WHERE FL=? AND XLMC IN (" + marks +
                                    ") ORDER BY XLXH,XH,ID");
        q.bind(1, series);
        for (int i = 0; i < names.size(); ++i)
            q.bind(i + 2, u8(names[i]));
        while (q.executeStep()) {
            ids.push_back(q.getColumn(0).getInt64());
            const int order = q.getColumn(1).getInt();
            // Rows arrive sorted by XLXH, so comparing with the last place is enough to list each
            // place once.
            if (places.empty() || places.back() != order)
                places.push_back(order);
        }
    }
    if (places.empty())
        return;
    SQLite::Statement place(db, "UPDATE TX SET XLMC=?,XLXH=?,XH=? WHERE ID=?");
    // Every picture gets the new name, the first series' place and a fresh XH counted from 1, so
    // joining series of 3 and 2 pictures numbers them 1..5.
    for (size_t i = 0; i < ids.size(); ++i) {
        place.bind(1, u8(name));
        place.bind(2, places.front());
        place.bind(3, static_cast<int>(i + 1));
        place.bind(4, static_cast<int64_t>(ids[i]));
        place.exec();
        place.reset();
    }
    // The places of all but the first are empty now. Closed from the last down, so that closing
    // one does not move those still to close; the joined series stands below all of them.
    SQLite::Statement close(db, "UPDATE TX SET XLXH=XLXH-1 WHERE FL=? AND XLXH>?");
    // The loop stops before the first place. Example: for places 2, 5 and 7 among 1..9, closing
    // above 7 moves 8 and 9 to 7 and 8, then closing above 5 moves 6, 7 and 8 to 5, 6 and 7, which
    // leaves 1..7.
    for (auto it = places.rbegin(); it + 1 != places.rend(); ++it) {
        close.bind(1, series);
        close.bind(2, *it);
        close.exec();
        close.reset();
    }
}

} // namespace

std::optional<ItemRef> itemOfPanelCell(const PanelCell& cell)
{
    // Series covers carry the tag "XL" and are found by series name. Any other tag must parse as a
    // positive ID, so an empty tag yields nullopt.
    if (cell.tag == QLatin1String("XL"))
        return seriesNamed(cell.seriesName);
    bool ok = false;
    const long long id = cell.tag.toLongLong(&ok);
    if (!ok || id <= 0)
        return std::nullopt;
    return pictureById(id);
}

QString checkCategoryName(const QString& name)
{
    if (name.isEmpty())
        return NameEmptyText;
    // toUcs4 counts code points, so a character that takes two UTF-16 units still counts one: ten
    // characters pass and eleven are refused.
    if (name.toUcs4().size() > MaxCategoryNameLength)
        return NameTooLongText;
    return {};
}

DialogStep Q_TJFL(SQLite::Database& db, const QString& name)
{
    if (const QString refusal = checkCategoryName(name); !refusal.isEmpty())
        return {refusal, false, false};
    try {
        auto tx = begin(db);
        SQLite::Statement taken(db, "SELECT 1 FROM FL WHERE MC=? LIMIT 1");
        taken.bind(1, u8(name));
        // The name check runs inside the write transaction, so two dialogs cannot both add the
        // same name.
        if (taken.executeStep())
            return {NameTakenText, false, false};
        // The new category goes after the last one: with orders 1..4 it gets 5, and in an empty
        // table COALESCE gives 0 + 1.
        SQLite::Statement add(db, "INSERT INTO FL(MC,LX,XH) VALUES(?,1,(SELECT COALESCE(MAX(XH),0)+1 FROM FL))");
        add.bind(1, u8(name));
        add.exec();
        tx.commit();
        // No notice; the dialog closes and the caller reloads.
        return {{}, true, true};
    } catch (const std::exception& e) {
        qCWarning(lcPanel) << "category" << name << "not added:" << e.what();
        return {AddCategoryFailedText, false, false};
    }
}

LocateSetup prepareLocate(SQLite::Database& db, const ItemRef& item, int listEnd, bool searching)
{
    LocateSetup setup;
    setup.current = currentPosition(db, item);
    // While searching, the bound is the size of the item's own list plus one, not the ListEnd of
    // the keyword results.
    setup.listEnd = searching ? listSize(db, item) + 1 : listEnd;
    return setup;
}

QString checkLocateText(const QString& typed, int listEnd)
{
    return checkLocateTarget(typed, listEnd).kind == LocateTarget::Kind::Invalid ? LocateTargetErrorText : QString();
}

DialogStep confirmLocate(SQLite::Database& db, const ItemRef& item, const QString& typed, int listEnd)
{
    const LocateTarget target = checkLocateTarget(typed, listEnd);
    // An empty box yields a default DialogStep: no notice, and the dialog stays open.
    if (target.kind == LocateTarget::Kind::Empty)
        return {};
    if (target.kind == LocateTarget::Kind::Invalid)
        return {LocateTargetErrorText, false, false};
    switch (locate(db, item, target.value)) {
    case Outcome::Done:
        return {LocateDoneText, true, true};
    case Outcome::Unchanged:
        // The item was already at the target: the done notice shows and the dialog closes, but
        // nothing is reloaded.
        return {LocateDoneText, true, false};
    case Outcome::Refused: // the list is shorter than the one shown: another program removed items
        return {LocateTargetErrorText, false, false};
    case Outcome::NotFound:
        // NotFound shows the failure notice and still closes the dialog; Failed falls through to
        // the same notice with the dialog left open.
        return {LocateFailedText, true, false};
    case Outcome::Failed:
        break;
    }
    return {LocateFailedText, false, false};
}

DialogStep Q_XGSM(SQLite::Database& db, const std::vector<ItemRef>& items, const QString& typed)
{
    // The capped text, not the typed one, is what is stored and compared below.
    const QString text = store::capStoredText(typed, "description");
    try {
        auto tx = begin(db);
        std::vector<long long> pictures;
        QStringList series;
        for (const auto& item : items) {
            const auto row = readItemRow(db, item);
            // Items whose rows no longer exist are skipped; the rename is refused only when every
            // item is gone.
            if (!row)
                continue;
            if (item.kind == ItemRef::Kind::Series) {
                // Several covers of one series add its name once, so that series is renamed rather
                // than joined with itself.
                if (!series.contains(row->seriesName))
                    series << row->seriesName;
            } else {
                pictures.push_back(row->id);
            }
        }
        if (pictures.empty() && series.isEmpty())
            return {RenameFailedText, true, false};

        if (!series.isEmpty()) {
            // Giving the name one of the chosen series already has is no clash, so several series
            // may be joined under one of their own names.
            if (!series.contains(text)) {
                SQLite::Statement taken(db, "SELECT 1 FROM TX WHERE FL=? AND XLMC=? LIMIT 1");
                taken.bind(1, u8(store::SeriesCategory));
                taken.bind(2, u8(text));
                if (taken.executeStep())
                    return {NameTakenText, false, false};
            }
        }

        int changed = 0;
        // IS NOT also matches a NULL SM and skips rows that already hold the text, so changed
        // counts only real changes.
        SQLite::Statement describe(db, "UPDATE TX SET SM=? WHERE ID=? AND SM IS NOT ?");
        for (const long long id : pictures) {
            describe.bind(1, u8(text));
            describe.bind(2, static_cast<int64_t>(id));
            describe.bind(3, u8(text));
            changed += describe.exec();
            describe.reset();
        }
        if (series.size() == 1) {
            SQLite::Statement rename(db, "UPDATE TX SET XLMC=? WHERE FL=? AND XLMC=? AND XLMC IS NOT ?");
            rename.bind(1, u8(text));
            rename.bind(2, u8(store::SeriesCategory));
            rename.bind(3, u8(series.front()));
            rename.bind(4, u8(text));
            changed += rename.exec();
        } else if (series.size() > 1) {
            joinSeries(db, series, text);
            // A join counts as one change however many rows it rewrote.
            changed += 1;
        }
        tx.commit();
        // The done notice shows even when nothing changed; changed then stays false and the caller
        // does not reload.
        return {RenameDoneText, true, changed > 0};
    } catch (const std::exception& e) {
        qCWarning(lcPanel) << "renaming" << items.size() << "items to" << text << "rolled back:" << e.what();
        return {RenameFailedText, false, false};
    }
}

QString shownPicture(SQLite::Database& db, const ItemRef& item)
{
    const auto row = readItemRow(db, item);
    return row ? row->picturePath : QString();
}

QRect previewRect(int nw, int nh)
{
    const int fw = PreviewArea.width();
    const int fh = PreviewArea.height();
    if (nw <= 0 || nh <= 0)
        return {};
    // Example: a 476 × 188 picture gives scale min(1, 0.5, 1) = 0.5 and stands as 238 × 94 at (0,
    // 47). A 100 × 51 picture keeps scale 1 and stands at (69, 68), because 68.5 rounds to the
    // even 68.
    const double scale = std::min({1.0, static_cast<double>(fw) / nw, static_cast<double>(fh) / nh});
    // The min with the area's size keeps a side that rounded up from exceeding the area.
    const int w = std::min(fw, roundEven(nw * scale));
    const int h = std::min(fh, roundEven(nh * scale));
    return QRect(roundEven((fw - w) / 2.0), roundEven((fh - h) / 2.0), w, h);
}

CopyTexts copyToTexts(const QString& pictureUrl, const QString& siteBase)
{
    QString site = siteBase;
    // Only one trailing slash is removed.
    if (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    const QString a = encodeAddress(pictureUrl);
    const QString s = encodeAddress(site);
    const QString q = QStringLiteral("\"");
    CopyTexts texts;
    texts.address = a;
    texts.forumCode = QStringLiteral("[img]") + a + QStringLiteral("[/img][url=") + s + QStringLiteral("]Lumio[/url]");
    // Escaping after encoding still turns characters that encoding keeps, such as "&", into
    // entities inside the attributes.
    texts.htmlCode = QStringLiteral("<IMG src=") + q + a.toHtmlEscaped() + q + QStringLiteral("><a href=") + q +
                     s.toHtmlEscaped() + q + QStringLiteral(" target=") + q + QStringLiteral("_blank") + q +
                     QStringLiteral(">Lumio</a>");
    return texts;
}

} // namespace editing
