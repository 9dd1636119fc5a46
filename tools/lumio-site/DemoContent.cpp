/*
 * Generates the demo site's files and catalogue. writeDemoContent builds 280 ordinary records, ten
 * for each of 28 categories, plus seven series records. It orders them by publication date and
 * numbers them from FirstPictureId. It then draws every picture with writePicture, writes the text
 * pages through writePages and hands the records to Catalogue::replace, which also saves the
 * catalogue file. Pictures are faces painted with QPainter, and animated GIFs go through
 * encodeGif. A seeded generator picks the face colours, so each run draws the same colours.
 */
#include "tools/lumio-site/DemoContent.h"

#include "common/net/NewsFile.h"
#include "lumio/companions/ShippedPages.h"
#include "tools/lumio-site/Catalogue.h"
#include "tools/lumio-site/Pictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <fstream>

namespace fs = std::filesystem;

namespace site {

namespace {

constexpr int ThumbnailSide = 39;
constexpr int FirstPictureId = 1001;
constexpr int PicturesPerCategory = 10;

// Indexed by c, the category minus 22, so these 28 names line up with categories 22 to 49.
const char* const CategoryNames[] = {"问候", "报到", "疑问", "惊讶", "伤心", "开心", "祝福",
                                     "感谢", "耍酷", "工作", "吃饭", "表白", "瞌睡", "再见",
                                     "可爱", "好色", "搞怪", "晕倒", "郁闷", "指责", "鄙视",
                                     "愤怒", "殴打", "祈求", "鼓励", "道歉", "投票", "其他"};
// Indexed by the picture's position within its category; there is one entry for each of the ten
// positions.
const char* const Endings[] = {"一下", "啦", "哦", "呀", "中", "咯", "吧", "嘛", "了", "么"};

void writeFile(const fs::path& file, const std::string& bytes)
{
    // This is the throwing overload, so a folder that cannot be made ends the demo write with an
    // exception.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void writeFile(const fs::path& file, const QByteArray& bytes)
{
    writeFile(file, bytes.toStdString());
}

std::string page(const std::string& title, const std::string& body)
{
    // Title and body go into the markup unescaped, so they must already be valid HTML.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title
        + "</title><style>body{font:14px sans-serif;color:#4a5a10;background:#f6fbe6;margin:12px}"
          "h1{font-size:18px;color:#6CA22B}a{color:#FA6900}</style></head><body>\n<h1>"
        + title + "</h1>\n" + body + "\n</body></html>\n";
}

// A round face; frames differ in eyes and mouth so the GIFs visibly move. Without antialiasing
// the picture keeps to a handful of colours, which the GIF palette needs.
QImage face(int side, QColor skin, int variant, int frame, bool smooth)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    // Coordinates are laid out on a 64-unit grid scaled to side, so the same face comes out at 72,
    // 90 or 64 pixels.
    const double s = side / 64.0;
    p.setPen(QPen(QColor(90, 70, 20), 2 * s));
    p.setBrush(skin);
    p.drawEllipse(QRectF(4 * s, 4 * s, 56 * s, 56 * s));
    p.setBrush(QColor(40, 30, 10));
    // Odd frames squeeze the eyes to a slit, so alternating frames blink.
    const double blink = (frame % 2) ? 1.5 : 6;
    p.drawEllipse(QRectF(19 * s, 22 * s, 6 * s, blink * s));
    p.drawEllipse(QRectF(39 * s, 22 * s, 6 * s, blink * s));
    p.setBrush(Qt::NoBrush);
    QPainterPath mouth;
    // Mouth openness cycles through 6, 10 and 14 as variant plus frame changes. When variant % 4
    // is 1, the control point lies above the mouth corners instead of below, bending the curve the
    // other way.
    const double open = 6 + 4 * ((variant + frame) % 3);
    mouth.moveTo(20 * s, 42 * s);
    mouth.quadTo(32 * s, (variant % 4 == 1 ? 36 - open : 42 + open) * s, 44 * s, 42 * s);
    p.drawPath(mouth);
    // Every third variant gets two orange cheek ovals.
    if (variant % 3 == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 105, 0));
        p.drawEllipse(QRectF(10 * s, 34 * s, 8 * s, 5 * s));
        p.drawEllipse(QRectF(46 * s, 34 * s, 8 * s, 5 * s));
    }
    return image;
}

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes;
}

// Writes the picture under the picture store and its 39 x 39 thumbnail under box/mFACE, both in
// the format its name says.
void writePicture(const fs::path& root, const std::string& monthAndName, QColor skin, int variant)
{
    const std::string extension = fs::path(monthAndName).extension().string();
    QByteArray full;
    QByteArray thumbnail;
    // GIFs get three unsmoothed 72-pixel frames 40 hundredths of a second apart, keeping the
    // colour count within the 128-entry palette. The thumbnail is the first frame alone, scaled
    // with Qt's default fast transformation so no new colours appear.
    if (extension == ".gif") {
        QList<QImage> frames;
        for (int f = 0; f < 3; ++f)
            frames << face(72, skin, variant, f, false);
        full = encodeGif(frames, 40);
        thumbnail = encodeGif({frames.first().scaled(ThumbnailSide, ThumbnailSide)}, 0);
    } else {
        // Any other extension is written as BMP. JPEGs are drawn at 90 pixels and BMPs at 64, both
        // with antialiasing.
        const char* format = extension == ".jpg" ? "JPG" : "BMP";
        const QImage image = face(extension == ".jpg" ? 90 : 64, skin, variant, 0, true);
        full = encode(image, format);
        thumbnail = encode(image.scaled(ThumbnailSide, ThumbnailSide, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation),
                           format);
    }
    // The full picture lands under the same folder the feed reply prefixes to single-picture
    // records.
    writeFile(root / "BiaoQin" / "UploadFiles_1237" / monthAndName, full);
    writeFile(root / "box" / "mFACE" / monthAndName, thumbnail);
}

std::string month(int index)
{
    // Turns a zero-based month index into a yyyymm folder name: 0 gives "200901" and 9 gives
    // "200910".
    return "2009" + std::string(index + 1 < 10 ? "0" : "") + std::to_string(index + 1);
}

void writePages(const fs::path& root, const std::string& version)
{
    writeFile(root / "box" / "gd.txt",
              std::string("本周新表情：胖胖熊系列上线,{{SITE}}TieTu/index.html|"
                          "分享你的表情，上传即可参加评选,{{SITE}}box/upload/index.asp^"
                          "欢迎使用 Lumio 表情盒，点这里看看最受欢迎的表情,{{SITE}}index.html|"
                          "小技巧：双击分类标签可以快速切换,{{SITE}}article/JiQiao/index.html^1"));
    // The version as the program records it: the two are compared as text.
    writeFile(root / "box" / "news2.txt", net::versionRecordText(QString::fromStdString(version)).toStdString()
                                              + "^2009-8-30^DATE=2009-3-25^BQKCGX=2009-1-15");
    writeFile(root / "box" / "xiaoxi.html",
              page("公告", "<p>小豆芽系列表情已经更新，快去<a href=\"{{SITE}}TieTu/index.html\" "
                         "target=\"_blank\">看看</a>吧！</p>"));

    struct Link {
        const char* path;
        const char* title;
    };
    // The tool pages are the ones the programs ship, so that a tool looks the same with the site
    // up or down.
    for (const QString& name : lumio::shippedToolPageNames())
        writeFile(root / lumio::ToolPagesFolder / name.toStdString(), lumio::shippedToolPageBytes(name));
    // Each entry becomes both a placeholder page at its path and a link on the front page.
    const Link pages[] = {{"TouXiang/index.html", "QQ头像"},      {"WangMing/index.html", "QQ网名"},
                          {"PiFu/index.html", "QQ皮肤"},          {"article/JiQiao/index.html", "QQ技巧"},
                          {"Article/AnQuan/Index.html", "QQ安全"}, {"Article/HeKa/Index.html", "QQ贺卡"},
                          {"qzone/index.html", "QQ空间"},         {"ZhanShi/index.html", "QQ非主流"},
                          {"TieTu/index.html", "个性贴图"},       {"guestbook/index.asp", "意见建议"}};
    std::string links;
    for (const auto& link : pages) {
        writeFile(root / link.path, page(link.title, "<p>演示站点的内容页。</p><p><a href=\"{{SITE}}\">返回首页</a></p>"));
        links += std::string("<li><a href=\"{{SITE}}") + link.path + "\">" + link.title + "</a></li>\n";
    }
    // The front page is written last, once links holds one item per page; an upload-page link is
    // added after them.
    writeFile(root / "index.html",
              page("Lumio 表情站（演示）",
                   "<ul>\n" + links + "<li><a href=\"{{SITE}}box/upload/index.asp\">上传表情</a></li>\n</ul>"));
}

} // namespace

void writeDemoContent(const fs::path& root, Catalogue& catalogue, const std::string& version)
{
    // A fixed seed: every demo folder holds the same catalogue.
    QRandomGenerator random(20090325);
    std::vector<CatalogueItem> items;
    // Each call draws a new hue and saturation at full value, so the colours depend on the order
    // of calls, which the loops fix.
    auto skin = [&random] { return QColor::fromHsv(int(random.bounded(60)) + 20, 150 + int(random.bounded(80)), 250); };

    for (int c = 0; c < 28; ++c) {
        for (int i = 0; i < PicturesPerCategory; ++i) {
            CatalogueItem item;
            item.category = 22 + c;
            const int m = (c + i) % 8;
            // The month index m = (c + i) % 8 spreads a category over eight months, and the day
            // runs from 1 to 28. Example: c = 2, i = 3 gives m = 5, month 6 and day 1 + 23 % 28 =
            // 24.
            item.published = 20090000 + (m + 1) * 100 + 1 + (c * 7 + i * 3) % 28;
            item.description = std::string(CategoryNames[c]) + Endings[i];
            // Positions 3 and 7 are JPEGs, 5 is a BMP and the rest are GIFs, so each category
            // holds all three formats.
            const char* extension = (i % 10 == 3 || i % 10 == 7) ? ".jpg" : (i % 10 == 5) ? ".bmp" : ".gif";
            const std::string stem = "f" + std::to_string(c) + "_" + std::to_string(i);
            item.pictures.push_back(month(m) + "/" + stem + extension);
            // A few records carry two pictures under one id.
            if (i == 9 && (c == 5 || c == 14))
                item.pictures.push_back(month(m) + "/" + stem + "b.gif");
            items.push_back(item);
        }
    }
    struct Series {
        int category;
        const char* name;
        int month;
        int records;
        int picturesPerRecord;
    };
    // Series records fall on day 10 onward of month series.month + 1, the month whose folder
    // month(series.month) names. Every picture in a series record is a GIF.
    for (const Series& series : {Series{60, "胖胖熊", 1, 3, 3}, Series{161, "小豆芽", 2, 4, 2}}) {
        for (int r = 0; r < series.records; ++r) {
            CatalogueItem item;
            item.category = series.category;
            item.published = 20090000 + (series.month + 1) * 100 + 10 + r;
            item.description = series.name;
            for (int p = 0; p < series.picturesPerRecord; ++p)
                item.pictures.push_back(month(series.month) + "/s" + std::to_string(series.category) + "_"
                                        + std::to_string(r) + "_" + std::to_string(p) + ".gif");
            items.push_back(item);
        }
    }
    // Ids grow with the publication date, as they do on a site that numbers what it publishes.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.published < b.published; });
    int variant = 0;
    for (std::size_t n = 0; n < items.size(); ++n) {
        // Ids start at 1001 in date order. Pictures are drawn only after sorting, so variants and
        // colours follow id order.
        items[n].id = FirstPictureId + static_cast<std::int64_t>(n);
        for (const auto& picture : items[n].pictures)
            writePicture(root, picture, skin(), variant++);
    }
    writePages(root, version);
    // replace sorts by id again, which keeps this order since ids already rise, and then saves the
    // catalogue file.
    catalogue.replace(std::move(items));
}

} // namespace site
