/*
 * Checks, decodes and stores pictures for the library. Files are identified by their leading bytes
 * rather than by extension, then limited by byte size and side length, and decoded under a
 * process-wide allocation cap. Accepted pictures get a white square thumbnail, written out as BMP
 * bytes. Each failure is carried as a Refusal, and refusalText turns it into user-facing text. The
 * geometry helpers fit pictures into boxes, and the name helpers split paths and find free file
 * names. addPicture prepares the picture first, then opens the library, clears leftovers and
 * places the picture through placeBatch.
 */
#include "common/intake/Intake.h"

#include "common/intake/Placement.h"

#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/store/Positions.h"
#include "common/store/StoredText.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <SQLiteCpp/SQLiteCpp.h>

#include <cmath>
#include <mutex>

namespace intake {

namespace {

// Examples: 2.5 gives 2, 3.5 gives 4, 2.6 gives 3, and -0.5 gives 0, because fmod of -1 is -1
// rather than 0.
int roundEven(double v)
{
    // Halves go to the even integer whatever rounding mode the process runs in.
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5)
        return static_cast<int>(f) + 1;
    if (diff < 0.5)
        return static_cast<int>(f);
    return static_cast<int>(std::fmod(f, 2.0) == 0.0 ? f : f + 1);
}

// The allocation limit is process-wide, and call_once sets it a single time even when several
// threads decode at once.
void limitDecoderAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(DecodeAllocationLimitMb); });
}

// The first bytes of a file: enough for every signature pictureTypeOf knows.
constexpr int SignatureBytes = 16;

// Each side is tested on its own rather than the area, so a 12000×10 picture is refused.
bool tooManyPixels(QSize size) { return size.width() > MaxPictureSide || size.height() > MaxPictureSide; }

// Decodes picture content; with a box, formats that can decode straight at a smaller size (JPEG)
// do so, since a thumbnail needs no more.
QImage decode(const QByteArray& content, PictureType type, QSize box, Refusal* why)
{
    // `why` must point to a Refusal, and every return path writes it. The declared size is checked
    // before decoding and the real size after, since a header may be missing or misleading.
    limitDecoderAllocations();
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, readerFormat(type));
    reader.setAutoTransform(false);
    const QSize natural = reader.size();
    if (natural.isValid() && tooManyPixels(natural)) {
        *why = Refusal::TooManyPixels;
        return {};
    }
    // Only a JPEG larger than the box is decoded smaller, with the size taken from fitRect; other
    // formats decode at full size, and thumbnailOf scales them.
    if (box.isValid() && natural.isValid() && type == PictureType::Jpeg &&
        (natural.width() > box.width() || natural.height() > box.height()))
        reader.setScaledSize(fitRect(natural.width(), natural.height(), box.width(), box.height()).size());
    QImage image = reader.read();
    if (image.isNull()) {
        *why = Refusal::Undecodable;
        return {};
    }
    if (tooManyPixels(image.size())) {
        *why = Refusal::TooManyPixels;
        return {};
    }
    *why = Refusal::None;
    return image;
}

// When the path has no backslash, lastIndexOf gives -1 and the whole path is returned.
QString fileNameOf(const QString& storedPath)
{
    return storedPath.mid(storedPath.lastIndexOf(QLatin1Char('\\')) + 1);
}

} // namespace

// The checks need only the first bytes, which is why callers pass just the first SignatureBytes.
PictureType pictureTypeOf(const QByteArray& head)
{
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return PictureType::Gif;
    if (head.startsWith("\xFF\xD8\xFF"))
        return PictureType::Jpeg;
    // A BMP also needs at least 14 bytes, so a two-byte file starting with "BM" is not taken for
    // one.
    if (head.startsWith("BM") && head.size() >= 14)
        return PictureType::Bmp;
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return PictureType::Png;
    // WebP needs both the container tag at the start and the format tag at offset 8.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return PictureType::WebP;
    return PictureType::None;
}

// The names are passed to QImageReader so that it uses the format the signature found; None gives
// an empty name.
QByteArray readerFormat(PictureType type)
{
    switch (type) {
    case PictureType::Gif: return "gif";
    case PictureType::Jpeg: return "jpeg";
    case PictureType::Bmp: return "bmp";
    case PictureType::Png: return "png";
    case PictureType::WebP: return "webp";
    case PictureType::None: break;
    }
    return {};
}

QString refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None: return {};
    case Refusal::Unreadable: return QStringLiteral("无法读取");
    case Refusal::Empty: return QStringLiteral("是空文件");
    case Refusal::TooLarge: return QStringLiteral("超过 20 MB");
    case Refusal::TooManyPixels: return QStringLiteral("边长超过 10000 像素");
    case Refusal::NotAPicture: return QStringLiteral("不是 GIF、JPG、BMP、PNG 或 WebP 图片");
    case Refusal::Undecodable: return QStringLiteral("已损坏，无法解码");
    case Refusal::NotWritten: return QStringLiteral("无法写入表情库");
    case Refusal::NoCategory: return QStringLiteral("所选的分类已经不存在");
    }
    return {};
}

// A cheaper check than preparePicture: it reads only the signature and the declared size, never
// the whole picture. A picture with too many pixels still comes back with its type and size filled
// in, and a size the reader cannot tell is left unchecked.
PictureCheck checkPicture(const QString& path)
{
    PictureCheck check;
    const QFileInfo info(path);
    // isFile is false for link loops, dangling links, folders and devices (a FIFO would block a read).
    if (!info.isFile() || !info.isReadable()) {
        check.refusal = Refusal::Unreadable;
        return check;
    }
    check.bytes = info.size();
    if (check.bytes == 0) {
        check.refusal = Refusal::Empty;
        return check;
    }
    if (check.bytes > MaxPictureBytes) {
        check.refusal = Refusal::TooLarge;
        return check;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        check.refusal = Refusal::Unreadable;
        return check;
    }
    check.type = pictureTypeOf(file.read(SignatureBytes));
    if (check.type == PictureType::None) {
        check.refusal = Refusal::NotAPicture;
        return check;
    }
    // The reader must start at the beginning of the file, not after the signature bytes already
    // read.
    file.seek(0);
    QImageReader reader(&file, readerFormat(check.type));
    check.size = reader.size();
    if (check.size.isValid() && tooManyPixels(check.size))
        check.refusal = Refusal::TooManyPixels;
    return check;
}

// Reads the whole file once and keeps its bytes together with a BMP thumbnail. On any refusal the
// content is cleared, so a refused picture carries no bytes.
PreparedPicture preparePicture(const QString& sourcePath)
{
    PreparedPicture picture;
    picture.source = sourcePath;
    const QFileInfo info(sourcePath);
    if (!info.isFile() || !info.isReadable()) {
        picture.refusal = Refusal::Unreadable;
        return picture;
    }
    if (info.size() > MaxPictureBytes) {
        picture.refusal = Refusal::TooLarge;
        return picture;
    }
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        picture.refusal = Refusal::Unreadable;
        return picture;
    }
    // Read at most one byte over the limit: a file that grew since it was measured is still caught.
    picture.content = file.read(MaxPictureBytes + 1);
    if (picture.content.isEmpty()) {
        // An empty read means an empty file only when no read error was recorded; otherwise the
        // file counts as unreadable.
        picture.refusal = file.error() == QFile::NoError ? Refusal::Empty : Refusal::Unreadable;
        return picture;
    }
    if (picture.content.size() > MaxPictureBytes) {
        picture.content.clear();
        picture.refusal = Refusal::TooLarge;
        return picture;
    }
    picture.type = pictureTypeOf(picture.content.left(SignatureBytes));
    if (picture.type == PictureType::None) {
        picture.content.clear();
        picture.refusal = Refusal::NotAPicture;
        return picture;
    }
    // The thumbnail box lets a large JPEG decode straight at thumbnail size; decode sets
    // picture.refusal, which ok() is then checked against.
    const QImage image = decode(picture.content, picture.type, QSize(ThumbnailSize, ThumbnailSize), &picture.refusal);
    if (!picture.ok()) {
        picture.content.clear();
        return picture;
    }
    picture.thumbnail = thumbnailBmp(thumbnailOf(image));
    return picture;
}

// Centres a picture that fits in the box as it is, and otherwise scales its longer side to the
// box. Example, box 100×100: 40×30 gives (30, 35, 40, 30), and 200×100 gives (0, 25, 100, 50). A
// square picture takes the second branch and fills the box.
QRect fitRect(int w, int h, int boxW, int boxH)
{
    if (w <= boxW && h <= boxH)
        return QRect(roundEven((boxW - w) / 2.0), roundEven((boxH - h) / 2.0), w, h);
    if (w > h) {
        const int sh = roundEven(static_cast<double>(h) / w * boxW);
        return QRect(0, roundEven((boxH - sh) / 2.0), boxW, sh);
    }
    const int sw = roundEven(static_cast<double>(w) / h * boxH);
    return QRect(roundEven((boxW - sw) / 2.0), 0, sw, boxH);
}

// Draws nothing and leaves `image` as it was when the file is refused, cannot be opened or cannot
// be decoded.
void DrawPictureFitted(QImage& image, const QString& picturePath, int boxW, int boxH)
{
    const PictureCheck check = checkPicture(picturePath);
    if (check.refusal != Refusal::None)
        return;
    QFile file(picturePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    Refusal why = Refusal::None;
    // No box is passed, so the picture decodes at full size and the painter does the scaling.
    const QImage picture = decode(file.readAll(), check.type, QSize(), &why);
    if (picture.isNull())
        return;
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(fitRect(picture.width(), picture.height(), boxW, boxH), picture);
}

// The picture is placed on a white square, so the white shows around pictures that do not fill it;
// a null picture gives a plain white square.
QImage thumbnailOf(const QImage& picture)
{
    QImage image(ThumbnailSize, ThumbnailSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (picture.isNull())
        return image;
    // A JPEG decoded at reduced size is already as large as its place; the rest is scaled here.
    const QRect place = fitRect(picture.width(), picture.height(), ThumbnailSize, ThumbnailSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(place, picture);
    return image;
}

QImage makeThumbnail(const QString& picturePath)
{
    QImage image(ThumbnailSize, ThumbnailSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawPictureFitted(image, picturePath, ThumbnailSize, ThumbnailSize);
    return image;
}

// The rows are written bottom-up, so output row 0 is the image's last scan line.
QByteArray thumbnailBmp(const QImage& thumbnail)
{
    // Written here rather than through the image writer: a 24-bit bottom-up BMP is a 54-byte
    // header and the rows, and an import writes thousands of them.
    const QImage rgb = thumbnail.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    // Each row is padded to a multiple of 4 bytes: a width of 3 gives 9 bytes padded to 12, and 5
    // gives 15 padded to 16. The padding bytes stay zero from the array's initial fill.
    const int stride = (w * 3 + 3) & ~3;
    const quint32 pixelBytes = static_cast<quint32>(stride * h);
    QByteArray data(54 + static_cast<qsizetype>(pixelBytes), '\0');
    auto* d = reinterpret_cast<uchar*>(data.data());
    const auto le32 = [d](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = static_cast<uchar>(v >> (8 * i));
    };
    d[0] = 'B';
    d[1] = 'M';
    // The file size is the header plus the pixel bytes; the pixels start at offset 54, right after
    // the 40-byte info header.
    le32(2, 54 + pixelBytes);
    le32(10, 54);
    le32(14, 40);
    le32(18, static_cast<quint32>(w));
    le32(22, static_cast<quint32>(h));
    d[26] = 1;  // planes
    d[28] = 24; // bits per pixel
    le32(34, pixelBytes);
    le32(38, 3780); // 96 dots per inch
    le32(42, 3780);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(h - 1 - y));
        uchar* out = d + 54 + y * stride;
        for (int x = 0; x < w; ++x) {
            *out++ = static_cast<uchar>(qBlue(line[x]));
            *out++ = static_cast<uchar>(qGreen(line[x]));
            *out++ = static_cast<uchar>(qRed(line[x]));
        }
    }
    return data;
}

// Shrinks the picture to fit the frame while keeping its shape, never enlarges it, and centres it.
// Example: 400×200 in a 300×100 frame first becomes 300×150, the second check brings it to
// 200×100, and the result is placed at (50, 0). Returns an empty rectangle for a picture with no
// size.
QRectF previewPlace(QSizeF natural, QSizeF frame)
{
    const double nw = natural.width(), nh = natural.height();
    const double fw = frame.width(), fh = frame.height();
    if (nw <= 0 || nh <= 0)
        return {};
    double w = nw, h = nh;
    if (nw > fw && nh > fh) {
        if (nw > nh) {
            w = fw;
            h = fw / nw * nh;
        } else {
            h = fh;
            w = fh / nh * nw;
        }
    } else if (nw > fw) {
        w = fw;
        h = fw / nw * nh;
    } else if (nh > fh) {
        h = fh;
        w = fh / nh * nw;
    }
    // In a frame that is not square, scaling by one side can leave the other too long.
    if (h > fh) {
        w = w * fh / h;
        h = fh;
    }
    if (w > fw) {
        h = h * fw / w;
        w = fw;
    }
    return QRectF((fw - w) / 2, (fh - h) / 2, w, h);
}

// Returns the name between the last separator before the last dot and that dot.
// "C:\faces\smile.gif" gives "smile", and a path with no separator before its last dot, such as
// "smile.gif", gives an empty string.
QString Q_name(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    int sep = -1;
    for (int i = dot - 1; i >= 0; --i) {
        if (path.at(i) == QLatin1Char('\\') || path.at(i) == QLatin1Char('/')) {
            sep = i;
            break;
        }
    }
    if (sep < 0)
        return QString();
    return path.mid(sep + 1, dot - sep - 1);
}

// The name is cut at the first dot: "a.b.gif" gives "a".
QString Q_nameOfEntry(const QString& fileName)
{
    const int dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

// Either separator counts; with none, lastIndexOf gives -1 and the whole path is returned.
QString Q_name2(const QString& path)
{
    const int sep = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(sep + 1);
}

// Separators and control characters become "_". Examples: "..x" gives "x", an empty name gives
// "picture", and "  " gives "picture  ".
QString safeFileName(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
                    ? QLatin1Char('_')
                    : c;
    // Stored paths use "\" and the folders "." and ".." are no names; a leading dot would hide it.
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    if (safe.trimmed().isEmpty())
        safe = QStringLiteral("picture") + safe;
    // Room is left for the "-2" … that freeFileName may add.
    return store::capFileName(safe, store::MaxFileNameBytes - 8);
}

// A name is free only if it is not in `taken` and exists in neither folder. The first free one of
// "a.gif", "a-2.gif", "a-3.gif" and so on is returned; a name whose only dot is its first
// character keeps that dot in the base.
QString freeFileName(const QString& pictureDir, const QString& thumbnailDir, const QString& name,
                     const QSet<QString>& taken)
{
    const auto isFree = [&](const QString& candidate) {
        return !taken.contains(candidate) && !QFileInfo::exists(pictureDir + QLatin1Char('/') + candidate) &&
               !QFileInfo::exists(thumbnailDir + QLatin1Char('/') + candidate);
    };
    if (isFree(name))
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1-%2%3").arg(base).arg(n).arg(extension);
        if (isFree(candidate))
            return candidate;
    }
}

// A failed query is logged, and the names read before it are returned.
QSet<QString> namesInRows(SQLite::Database& db, const QString& month)
{
    QSet<QString> names;
    try {
        // The month's names are one range of the library's index on the picture paths.
        // "]" is the character after "\": the range holds exactly the paths "FACE\<month>\...".
        SQLite::Statement q(db, "SELECT YTLJ FROM TX WHERE YTLJ>=? AND YTLJ<?");
        q.bind(1, (QStringLiteral("FACE\\") + month + QStringLiteral("\\")).toStdString());
        q.bind(2, (QStringLiteral("FACE\\") + month + QStringLiteral("]")).toStdString());
        while (q.executeStep())
            names.insert(fileNameOf(QString::fromStdString(q.getColumn(0).getString())));
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "names of month" << month << "not read:" << e.what();
    }
    return names;
}

// `appFolder` must end with a separator, because the subfolder names are appended to it directly.
// Only temporaries last modified more than StaleTemporarySeconds ago are removed, from both the
// picture and the thumbnail folder of the month.
void removeStaleTemporaries(const QString& appFolder, const QString& month)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-StaleTemporarySeconds);
    for (const QString& sub : {QStringLiteral("FACE/"), QStringLiteral("mFACE/")}) {
        QDir dir(appFolder + sub + month);
        const auto found = dir.entryInfoList({QStringLiteral(".intake-*.part")}, QDir::Files | QDir::Hidden);
        for (const QFileInfo& temporary : found) {
            if (temporary.lastModified().toUTC() < before && !QFile::remove(temporary.absoluteFilePath()))
                qCWarning(lcStore) << "stale temporary file" << temporary.absoluteFilePath() << "not removed";
        }
    }
}

// One more than the category's last position, so the new picture is placed after the others.
int NextOrderNumber(SQLite::Database& db, const QString& category)
{
    return static_cast<int>(store::lastPosition(db, store::categoryList(category.toStdString()))) + 1;
}

// Falls back to 1 when the library is not open or the position cannot be read.
int NextOrderNumber(const QString& category)
{
    if (!store::libraryIsOpen())
        return 1;
    try {
        return NextOrderNumber(store::LibraryConnection(), category);
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "last position of category" << category << "not read, using 1:" << e.what();
    }
    return 1;
}

// The month folder's name, for example "202405" for May 2024.
QString currentMonthFolder() { return QDate::currentDate().toString(QStringLiteral("yyyyMM")); }

QString AddResult::failureText() const
{
    if (ok())
        return {};
    // When ok() is false but no refusal was recorded, the not-written text is used instead.
    return QStringLiteral("这张图片不能加入表情库：%1。").arg(refusalText(refusal == Refusal::None ? Refusal::NotWritten : refusal));
}

AddResult addPicture(const QString& libraryPath, const QString& appFolder, const PictureToAdd& request,
                     const QString& month)
{
    // Decoded before the library is locked: other programs wait for the write, not for this.
    const PreparedPicture picture = preparePicture(request.source);
    if (!picture.ok())
        return AddResult{0, picture.refusal, {}};
    // NotWritten remains the answer unless the batch callback sets another.
    AddResult result{0, Refusal::NotWritten, {}};
    const store::LibraryScope library(libraryPath);
    if (!library) {
        qCWarning(lcStore) << "picture" << request.source << "not added: the library" << libraryPath
                           << "cannot be opened";
        return result;
    }
    auto& db = library.db();
    // Leftover files are cleared before the names are gathered, so they are not counted as taken.
    removeUnplacedFiles(db, appFolder);
    removeStaleTemporaries(appFolder, month);
    QSet<QString> taken = namesInRows(db, month);
    const bool committed =
        placeBatch(db, appFolder, month, {request.fileName}, taken, false, [&](PlacementBatch& batch) {
            // The category is checked inside the batch, so one removed since the user chose it
            // gives NoCategory instead of a row that points nowhere.
            SQLite::Statement exists(db, "SELECT EXISTS(SELECT 1 FROM FL WHERE MC=?)");
            exists.bind(1, request.category.toStdString());
            if (!exists.executeStep() || exists.getColumn(0).getInt() == 0) {
                result = AddResult{0, Refusal::NoCategory, {}};
                return;
            }
            result = batch.place(0, picture, request.category, request.description,
                                 NextOrderNumber(db, request.category));
        });
    // A batch that did not commit is reported as NotWritten, whatever the callback set.
    if (!committed)
        return AddResult{0, Refusal::NotWritten, {}};
    return result;
}

} // namespace intake
