// Long texts from outside: one picture added with a 100 KB description (the search index's work
// for it included, up to the end of the operation), and one feed page holding a 2 MB description
// imported (parsed, cut to the stored length, inserted, committed) into a small library.
//
//   bench_long_text --benchmark_filter=Description   # the add only

#include "common/net/FeedReply.h"
#include "common/store/FeedImport.h"
#include "common/store/Library.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

namespace {

const QString Category = QStringLiteral("开心"); // feed category id 27
constexpr int FeedCategoryId = 27;

// A library with one category of `rows` short-described pictures.
struct SmallLibrary {
    QTemporaryDir dir;
    QString folder;
    QString path;

    explicit SmallLibrary(int rows)
    {
        folder = dir.path() + QStringLiteral("/");
        path = folder + QStringLiteral("dat.db");
        store::shutdownLibrary();
        const store::LibraryScope library(path);
        auto& db = library.db();
        SQLite::Transaction tx(db);
        SQLite::Statement fl(db, "INSERT INTO FL(MC,LX,XH) VALUES(?,1,1)");
        fl.bind(1, Category.toStdString());
        fl.exec();
        SQLite::Statement q(db, "INSERT INTO TX(FL,SM,XH,XHY,LJ,YTLJ,BCBZ) VALUES(?,?,?,(?-1)/54,'','',1)");
        for (int i = 1; i <= rows; ++i) {
            q.reset();
            q.bind(1, Category.toStdString());
            q.bind(2, QStringLiteral("笑脸%1 smile").arg(i).toStdString());
            q.bind(3, i);
            q.bind(4, i);
            q.exec();
        }
        tx.commit();
    }
};

// `bytes` of text: Chinese (three bytes a character) or ASCII letters and blanks.
std::string longText(int bytes, bool chinese)
{
    const std::string unit = chinese ? std::string("哈哈大笑开心猫") : std::string("laughing cat ");
    std::string text;
    while (static_cast<int>(text.size()) + static_cast<int>(unit.size()) <= bytes)
        text += unit;
    return text;
}

void BM_AddLongDescription(benchmark::State& state)
{
    const bool chinese = state.range(0) != 0;
    SmallLibrary lib(1000);
    const std::string text = longText(100 * 1024, chinese);
    for (auto _ : state) {
        {
            const store::LibraryScope library(lib.path);
            SQLite::Statement q(library.db(), "INSERT INTO TX(FL,SM,XH,XHY,LJ,YTLJ,BCBZ) VALUES(?,?,1001,18,'','',1)");
            q.bind(1, Category.toStdString());
            q.bind(2, text);
            q.exec();
        } // the operation ends: the search index takes the text
        state.PauseTiming();
        {
            const store::LibraryScope library(lib.path);
            library.db().exec("DELETE FROM TX WHERE XH=1001");
        }
        state.ResumeTiming();
    }
    state.SetLabel(chinese ? "100 KB Chinese" : "100 KB ASCII");
}
BENCHMARK(BM_AddLongDescription)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page of 30 items whose first description is `bytes` long; picture names differ per `run`.
QString feedPage(int bytes, int run)
{
    QStringList records;
    for (int i = 0; i < 30; ++i) {
        const QString description =
            i == 0 ? QString::fromStdString(longText(bytes, true)) : QStringLiteral("描述%1").arg(i);
        records << QStringLiteral("%1:%2:%3:/p/200903/r%4-%5.gif")
                       .arg(run * 100 + i + 1)
                       .arg(FeedCategoryId)
                       .arg(description)
                       .arg(run)
                       .arg(i);
    }
    return records.join(QStringLiteral("<->"));
}

void BM_FeedPageWithLongDescription(benchmark::State& state)
{
    const int bytes = static_cast<int>(state.range(0));
    SmallLibrary lib(1000);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString reply = feedPage(bytes, ++run);
        state.ResumeTiming();
        const store::LibraryScope library(lib.path);
        store::FeedImporter importer(library.db(), lib.folder);
        std::vector<net::FeedRow> rows;
        for (const QString& item : net::feedPageItems(reply))
            rows.push_back(net::feedRowFromItem(item, QStringLiteral("http://127.0.0.1/")));
        const store::PageImport page = importer.importPage(rows);
        if (!importer.commit() || page.inserted != 30)
            state.SkipWithError("the page did not go in");
    }
    state.SetLabel(QStringLiteral("%1 KB description").arg(bytes / 1024).toStdString());
}
BENCHMARK(BM_FeedPageWithLongDescription)->Arg(100 * 1024)->Arg(2 * 1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
