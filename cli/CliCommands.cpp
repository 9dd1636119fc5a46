/*
 * Parses a lumio-cli command line, finds the library folder and runs one command that adds,
 * imports, lists or takes in pictures, writing to the given streams and returning an exit code.
 * run keeps a fixed order: parse, answer --help or a parse error, check the command name, find the
 * library, stop on an empty or damaged library file, run the command, then report damage the store
 * noticed while reading. Each command opens the library through a LibraryScope only for the span
 * it needs. add closes its scope before adding files, because addPicture is given the library path
 * and not the open scope. All text leaves through print as UTF-8 bytes.
 */
#include "cli/CliCommands.h"

#include "cli/ImportLibraryCommand.h"

#include "common/intake/PictureImport.h"
#include "common/store/AppFolder.h"
#include "common/store/Library.h"
#include "common/store/LibraryPaths.h"
#include "common/store/Listing.h"
#include "common/store/SearchIndex.h"
#include "platform/Desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace cli {

namespace {

// Every path below is the library folder, ending with "/", with this name appended directly, so
// the folder must already carry its trailing slash.
const QString LibraryFileName = QStringLiteral("dat.db");
// Characters of the progress bar between its brackets.
constexpr int BarWidth = 30;

// Writes the text's UTF-8 bytes unchanged with fwrite; callers supply their own newlines.
void print(FILE* f, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
}

// Prints the reason after "lumio-cli: " on the error stream and returns the given code,
// CouldNotRun unless another is passed, so a command can stop with a single return fail(...).
int fail(const Streams& s, const QString& reason, int code = CouldNotRun)
{
    print(s.err, QStringLiteral("lumio-cli: %1\n").arg(reason));
    return code;
}

// Printed as it stands for --help; after a parse error, or when no command is given, it is trimmed
// of its final newline and sent to the error stream.
const char* const UsageText =
    "usage: lumio-cli [--library FOLDER] COMMAND\n"
    "  add FILE... --category NAME [--description TEXT]\n"
    "  import FOLDER --category NAME [--description TEXT] [--recursive]\n"
    "  categories\n"
    "  list [--category NAME | --series NAME | --search WORD] [--json]\n"
    "  import-library OLD_FOLDER_OR_DAT.MDB\n";

// The command line split into options and operands.
struct Parsed {
    // When an option is repeated the last value wins, because insert replaces the earlier entry
    // for the same key.
    QHash<QString, QString> values; // --library, --category, --description, --series, --search
    bool json = false;
    bool recursive = false;
    bool help = false;
    // Every word that is not an option, kept in order; operands[0] is the command and the rest are
    // its arguments.
    QStringList operands;           // the command first
    // Empty unless parse stopped at a bad option; in that case the other fields hold only what was
    // read before that option.
    QString error;
};

// Splits the arguments in one pass, so options may stand before, between or after operands. After
// a bare "--" every word is an operand, so a file named "--x" can still be added. A word with a
// single leading dash, such as "-x", is also an operand. Parsing stops at the first unknown option
// or at a valued option that has no value.
Parsed parse(const QStringList& arguments)
{
    static const QStringList valued = {QStringLiteral("--library"), QStringLiteral("--category"),
                                       QStringLiteral("--description"), QStringLiteral("--series"),
                                       QStringLiteral("--search")};
    Parsed p;
    bool onlyOperands = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (onlyOperands || !a.startsWith(QLatin1String("--"))) {
            p.operands << a;
        } else if (a == QLatin1String("--")) {
            onlyOperands = true;
        } else if (a == QLatin1String("--json")) {
            p.json = true;
        } else if (a == QLatin1String("--recursive")) {
            p.recursive = true;
        } else if (a == QLatin1String("--help")) {
            p.help = true;
        } else if (const int eq = a.indexOf(QLatin1Char('=')); eq > 0 && valued.contains(a.left(eq))) {
            p.values.insert(a.left(eq), a.mid(eq + 1));
        } else if (valued.contains(a)) {
            // A valued option as the very last word, such as a trailing "--category", has no value
            // to take and is an error.
            if (i + 1 >= arguments.size()) {
                p.error = QStringLiteral("%1 needs a value").arg(a);
                return p;
            }
            // ++i consumes the next word as the value even when it starts with "--", so
            // "--description --json" sets the description to the literal "--json".
            p.values.insert(a, arguments.at(++i));
        } else {
            p.error = QStringLiteral("unknown option %1").arg(a);
            return p;
        }
    }
    return p;
}

// folder must end with "/", since the file name is appended directly to it.
bool hasLibraryFile(const QString& folder) { return QFileInfo(folder + LibraryFileName).isFile(); }

QString withSlash(const QString& folder)
{
    // "/tmp/lib" and "/tmp/lib/" both become "/tmp/lib/".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The category exists and takes pictures (the series category holds numbered series only).
std::optional<QString> categoryProblem(const QString& category)
{
    // The checks run in order (empty name, the series category, then not among the category names)
    // and the first that applies is the reason. In the code shown, this is only called while a
    // LibraryScope is open.
    if (category.isEmpty())
        return QStringLiteral("--category NAME is needed");
    if (category == store::SeriesCategory)
        return QStringLiteral("pictures are not added to the series category %1").arg(category);
    if (!store::categoryNames().contains(category))
        return QStringLiteral("no such category: %1").arg(category);
    return std::nullopt;
}

// The summary line, and the exit status it makes.
int summarise(const Streams& s, int added, int skipped, bool libraryFailed)
{
    // The counts are printed even when the library failed, so they always come before that error.
    // With 3 skipped and no failure the status is Skipped (1); with none skipped it is Ran (0).
    print(s.out, QStringLiteral("%1 added, %2 skipped\n").arg(added).arg(skipped));
    if (libraryFailed)
        return fail(s, QStringLiteral("the library could not be written"), CouldNotRun);
    return skipped ? Skipped : Ran;
}

int importEntries(const Streams& s, const QString& appFolder, const QString& category,
                  const std::vector<intake::ImportEntry>& entries)
{
    // The library stays open for writing for the whole import; every entry goes to importPictures
    // in a single call on this scope's database.
    const store::LibraryScope library(appFolder + LibraryFileName);
    if (!library)
        return fail(s, QStringLiteral("the library %1 cannot be opened").arg(appFolder + LibraryFileName));
    if (const auto problem = categoryProblem(category))
        return fail(s, *problem, Usage);
    // The bar is drawn only on a terminal and only when there are more entries than one import
    // batch, so short imports print no progress.
    const bool bar = s.progressTerminal && entries.size() > static_cast<size_t>(intake::ImportBatchSize);
    const intake::ImportSummary summary = intake::importPictures(
        library.db(), appFolder, category, entries, [&](int done, int total) {
            if (bar) {
                // With 45 of 120 done, 45*30/120 = 11 '#' and 19 spaces. A total of 0 draws a full
                // bar instead of dividing by zero. The leading "\r" redraws the same line.
                const int filled = total ? done * BarWidth / total : BarWidth;
                print(s.err, QStringLiteral("\r[%1%2] %3/%4")
                                 .arg(QString(filled, QLatin1Char('#')), QString(BarWidth - filled, QLatin1Char(' ')))
                                 .arg(done)
                                 .arg(total));
            }
            // Returning true on every call lets the import run to its end; this command never
            // cancels it.
            return true;
        });
    // Ends the bar's line so the refusals and the summary start on lines of their own.
    if (bar)
        print(s.err, QStringLiteral("\n"));
    // Refusals are printed only after the whole import, one per skipped source, with the shared
    // refusal wording.
    for (const auto& skipped : summary.skipped)
        print(s.err, QStringLiteral("%1: %2\n").arg(skipped.source, intake::refusalText(skipped.refusal)));
    return summarise(s, summary.added, static_cast<int>(summary.skipped.size()), summary.libraryFailed);
}

int add(const Streams& s, const QString& appFolder, const Parsed& p)
{
    // Everything after the command is a file; "add" with no files is a usage error.
    const QStringList files = p.operands.mid(1);
    if (files.isEmpty())
        return fail(s, QStringLiteral("add needs at least one FILE"), Usage);
    const QString category = p.values.value(QStringLiteral("--category"));
    {
        // This scope only checks that the library opens and that the category is valid; it closes
        // at the brace, before any picture is added.
        const store::LibraryScope library(appFolder + LibraryFileName);
        if (!library)
            return fail(s, QStringLiteral("the library %1 cannot be opened").arg(appFolder + LibraryFileName));
        if (const auto problem = categoryProblem(category))
            return fail(s, *problem, Usage);
    }
    const QString description = p.values.value(QStringLiteral("--description"));
    int added = 0;
    int skipped = 0;
    bool libraryFailed = false;
    for (const QString& file : files) {
        // Relative names are made absolute against the working directory, so both the stored
        // picture and any refusal message carry the full path.
        const QString path = QFileInfo(file).absoluteFilePath();
        // Without --description, each picture's description comes from Q_name of its own path;
        // with it, every file shares the same text.
        const QString described = description.isEmpty() ? intake::Q_name(path) : description;
        const intake::AddResult r =
            intake::addPicture(appFolder + LibraryFileName, appFolder, {path, intake::Q_name2(path), category, described});
        // A refusal does not stop the loop; the next file is still tried.
        if (r.ok()) {
            ++added;
            continue;
        }
        ++skipped;
        // Only a NotWritten refusal marks the library as failed, which makes summarise return
        // CouldNotRun after the counts; other refusals only count as skipped.
        libraryFailed = libraryFailed || r.refusal == intake::Refusal::NotWritten;
        print(s.err, QStringLiteral("%1: %2\n").arg(path, intake::refusalText(r.refusal)));
    }
    return summarise(s, added, skipped, libraryFailed);
}

int import(const Streams& s, const QString& appFolder, const Parsed& p)
{
    // Exactly one FOLDER after the command; none or several is a usage error.
    if (p.operands.size() != 2)
        return fail(s, QStringLiteral("import needs one FOLDER"), Usage);
    const QFileInfo folder(p.operands.at(1));
    if (!folder.isDir() || !folder.isReadable() || !QDir(folder.absoluteFilePath()).isReadable())
        return fail(s, QStringLiteral("cannot read folder %1").arg(p.operands.at(1)), Skipped);
    // The trailing slash is added before listing, so the folder's entries are built from a
    // "/"-ended path. --recursive also descends into subfolders.
    const QString path = withSlash(folder.absoluteFilePath());
    const QStringList files = intake::listPictureFiles(path, p.recursive);
    return importEntries(s, appFolder, p.values.value(QStringLiteral("--category")),
                         intake::folderEntries(path, files, p.values.value(QStringLiteral("--description"))));
}

int categories(const Streams& s, const QString& appFolder)
{
    // Opened read-only: listing the categories never writes to the library.
    const store::LibraryScope library(appFolder + LibraryFileName, store::Access::ReadOnly);
    if (!library)
        return fail(s, QStringLiteral("the library %1 cannot be opened").arg(appFolder + LibraryFileName));
    for (const QString& name : store::categoryNames())
        print(s.out, name + QLatin1Char('\n'));
    return Ran;
}

// One line of `list`.
struct Item {
    long long id = 0;
    QString category;
    int position = 0;
    QString description;
    QString picture;
    QString thumbnail;
};

QString filePath(const QString& appFolder, const QString& stored)
{
    // An empty stored path stays empty, and so does a path for which pathInsideLibrary gives no
    // value.
    if (stored.isEmpty())
        return {};
    return store::pathInsideLibrary(appFolder, stored).value_or(QString());
}

void appendItems(std::vector<Item>& out, const QString& appFolder, const QString& category,
                 const std::vector<store::ListedItem>& items)
{
    // Positions count from 1 within each call, so every series or category is numbered on its own.
    int position = 0;
    for (const auto& i : items)
        out.push_back({i.id, category, ++position, i.description, filePath(appFolder, i.picturePath),
                       filePath(appFolder, i.thumbnailPath)});
}

// Where a search hit stands: its category and position.
void placeOf(Item& item)
{
    // Search hits arrive without a place. When store::placeOf finds one, the category and position
    // are filled in; otherwise they stay empty and 0.
    if (const auto place = store::placeOf(item.id)) {
        item.category = place->category;
        item.position = place->position;
    }
}

int list(const Streams& s, const QString& appFolder, const Parsed& p)
{
    const store::LibraryScope library(appFolder + LibraryFileName, store::Access::ReadOnly);
    if (!library)
        return fail(s, QStringLiteral("the library %1 cannot be opened").arg(appFolder + LibraryFileName));
    const QString category = p.values.value(QStringLiteral("--category"));
    const QString series = p.values.value(QStringLiteral("--series"));
    const QString word = p.values.value(QStringLiteral("--search"));
    // Counts the selectors given. Two or more is a usage error; none lists every category in turn.
    if (int(!category.isEmpty()) + int(!series.isEmpty()) + int(!word.isEmpty()) > 1)
        return fail(s, QStringLiteral("list takes one of --category, --series, --search"), Usage);
    std::vector<Item> items;
    const auto listCategory = [&](const QString& name) {
        if (name == store::SeriesCategory) {
            // Series by series, each numbered from 1.
            const auto covers = store::readSeriesCovers(1, static_cast<int>(store::countSeriesCovers()));
            for (const auto& cover : covers) {
                const int n = static_cast<int>(store::countSeriesMembers(cover.seriesName));
                appendItems(items, appFolder, name, store::readSeriesMembers(cover.seriesName, 1, n));
            }
            return;
        }
        const int n = static_cast<int>(store::categoryLength(name));
        appendItems(items, appFolder, name, store::readCategoryItems(name, 1, n));
    };
    if (!series.isEmpty()) {
        const int n = static_cast<int>(store::countSeriesMembers(series));
        // An unknown or empty series has no members, and either case is reported as "no such
        // series" with CouldNotRun.
        if (n == 0)
            return fail(s, QStringLiteral("no such series: %1").arg(series));
        appendItems(items, appFolder, store::SeriesCategory, store::readSeriesMembers(series, 1, n));
    } else if (!word.isEmpty()) {
        // The first search asks for a single hit only to learn the total; the second fetches that
        // many hits, starting from the first.
        const store::SearchResult first = store::searchDescriptions(word, 1, 1);
        const store::SearchResult all = store::searchDescriptions(word, 1, static_cast<int>(first.total));
        if (all.failed)
            return fail(s, QStringLiteral("the library cannot be searched"));
        // Hits start with an empty category; the loop below fills in each hit's place one by one.
        appendItems(items, appFolder, QString(), all.items);
        for (Item& item : items)
            placeOf(item);
    } else if (!category.isEmpty()) {
        // An unknown category fails with CouldNotRun, unlike categoryProblem in add and import,
        // which fails with Usage.
        if (!store::categoryNames().contains(category))
            return fail(s, QStringLiteral("no such category: %1").arg(category));
        listCategory(category);
    } else {
        for (const QString& name : store::categoryNames())
            listCategory(name);
    }
    // The JSON form includes the thumbnail path, which the text lines leave out.
    if (p.json) {
        QJsonArray array;
        for (const Item& i : items) {
            array.append(QJsonObject{{QStringLiteral("id"), i.id},
                                     {QStringLiteral("category"), i.category},
                                     {QStringLiteral("position"), i.position},
                                     {QStringLiteral("description"), i.description},
                                     {QStringLiteral("picture"), i.picture},
                                     {QStringLiteral("thumbnail"), i.thumbnail}});
        }
        print(s.out, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
        return Ran;
    }
    for (const Item& i : items) {
        // Tabs in a description become spaces, so each line keeps exactly five tab-separated
        // columns: id, category, position, description and picture.
        print(s.out, QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                         .arg(i.id)
                         .arg(i.category)
                         .arg(i.position)
                         .arg(QString(i.description).replace(QLatin1Char('\t'), QLatin1Char(' ')))
                         .arg(i.picture));
    }
    return Ran;
}

// Why the library file cannot be used, or "" when it can. Opening an empty file for writing would
// turn it into a new, empty library beside the user's picture folders.
QString unusableLibrary(const QString& path)
{
    // A missing or usable file gives an empty answer and lets the command run; an empty or damaged
    // file is only inspected, never opened for writing.
    const store::LibraryFileCheck check = store::inspectLibraryFile(path);
    switch (check.state) {
    case store::LibraryFileState::Empty:
        return QStringLiteral("the library file %1 is empty (0 bytes); it is left as it is. "
                              "Start Lumio to make a new library there, or give --library FOLDER")
            .arg(path);
    case store::LibraryFileState::Damaged:
        return QStringLiteral("the library file %1 is damaged (%2); it is left as it is").arg(path, check.reason);
    case store::LibraryFileState::Missing:
    case store::LibraryFileState::Usable:
        break;
    }
    return {};
}

} // namespace

QString findLibrary(const QString& given, const QString& executableDir, QString* why)
{
    if (!given.isEmpty()) {
        // --library accepts either the folder or the dat.db file inside it. Once a path is given,
        // no other place is tried.
        QFileInfo info(given);
        // The library file itself names its folder too.
        const QString folder = withSlash(info.isFile() ? info.absolutePath() : info.absoluteFilePath());
        if (hasLibraryFile(folder))
            return folder;
        *why = QStringLiteral("no library in %1 (no %2 there)").arg(given, LibraryFileName);
        return {};
    }
    const QString own = store::computeAppFolder(executableDir, store::userLibraryFolder());
    // The executable's folder counts only when it differs from the per-user folder and holds a
    // library file.
    if (own != withSlash(store::userLibraryFolder()) && hasLibraryFile(own))
        return own; // a portable install
    const QString recorded = platform::desktop().libraryLocation();
    if (!recorded.isEmpty()) {
        // The recorded location names the library file itself, so its folder is taken from
        // absolutePath.
        const QString folder = withSlash(QFileInfo(recorded).absolutePath());
        if (hasLibraryFile(folder))
            return folder;
    }
    if (hasLibraryFile(withSlash(store::userLibraryFolder())))
        return withSlash(store::userLibraryFolder());
    *why = QStringLiteral("no library found: start Lumio once, or give --library FOLDER");
    return {};
}

int run(const QStringList& arguments, const QString& executableDir, const Streams& streams)
{
    const Parsed p = parse(arguments);
    // --help is answered even when a bad option follows it, because parse stops at that option
    // only after setting help.
    if (p.help) {
        print(streams.out, QString::fromLatin1(UsageText));
        return Ran;
    }
    if (!p.error.isEmpty())
        return fail(streams, p.error + QStringLiteral("\n") + QString::fromLatin1(UsageText).trimmed(), Usage);
    if (p.operands.isEmpty())
        return fail(streams, QString::fromLatin1(UsageText).trimmed(), Usage);
    const QString command = p.operands.first();
    static const QStringList commands = {QStringLiteral("add"), QStringLiteral("import"),
                                         QStringLiteral("categories"), QStringLiteral("list"),
                                         QStringLiteral("import-library")};
    // The command name is checked before any library is looked for, so a mistyped command fails
    // with Usage even where no library exists.
    if (!commands.contains(command))
        return fail(streams, QStringLiteral("unknown command %1").arg(command), Usage);
    QString why;
    const QString appFolder = findLibrary(p.values.value(QStringLiteral("--library")), executableDir, &why);
    if (appFolder.isEmpty())
        return fail(streams, why);
    // An empty or damaged library file stops every command before it runs.
    if (const QString problem = unusableLibrary(appFolder + LibraryFileName); !problem.isEmpty())
        return fail(streams, problem, CouldNotRun);
    int code = Ran;
    if (command == QLatin1String("add"))
        code = add(streams, appFolder, p);
    else if (command == QLatin1String("import"))
        code = import(streams, appFolder, p);
    else if (command == QLatin1String("categories"))
        code = categories(streams, appFolder);
    else if (command == QLatin1String("import-library"))
        code = importLibrary(streams, appFolder, p.operands.mid(1));
    else
        code = list(streams, appFolder, p);
    // Damage past what the first look covered: the listings pass over what they cannot read, so
    // what was printed may lack rows.
    if (store::damageSeen())
        return fail(streams, QStringLiteral("the library %1 is damaged; what was read may be incomplete")
                                 .arg(appFolder + LibraryFileName),
                    CouldNotRun);
    return code;
}

} // namespace cli
