#include "common/intake/Intake.h"

#include "common/log/Log.h"
#include "common/store/Library.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <SQLiteCpp/SQLiteCpp.h>

#include <cfenv>
#include <cmath>

namespace intake {

namespace {
int roundEven(double v)
{
    std::fesetround(FE_TONEAREST);
    return static_cast<int>(std::nearbyint(v));
}
} // namespace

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

void DrawPictureFitted(QImage& image, const QString& picturePath, int boxW, int boxH)
{
    QImageReader reader(picturePath);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return;
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(fitRect(picture.width(), picture.height(), boxW, boxH), picture);
}

QImage makeThumbnail(const QString& picturePath)
{
    QImage image(ThumbnailSize, ThumbnailSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawPictureFitted(image, picturePath, ThumbnailSize, ThumbnailSize);
    return image;
}

bool saveThumbnail(const QImage& thumbnail, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return thumbnail.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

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

QString Q_name2(const QString& path)
{
    const int sep = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(sep + 1);
}

int NextOrderNumber(const QString& category)
{
    if (!store::libraryIsOpen())
        return 1;
    try {
        SQLite::Statement q(store::LibraryConnection(), "SELECT MAX(XH) FROM TX WHERE FL=?");
        q.bind(1, category.toStdString());
        if (q.executeStep() && !q.getColumn(0).isNull())
            return q.getColumn(0).getInt() + 1;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "last position of category" << category << "not read, using 1:" << e.what();
    }
    return 1;
}

QString currentMonthFolder() { return QDate::currentDate().toString(QStringLiteral("yyyyMM")); }

long long AddPictureToLibrary(const QString& appFolder, const QString& sourcePath, const QString& fileName,
                              const QString& category, const QString& description, int order,
                              const QString& month)
{
    const QDir root(appFolder);
    root.mkpath(QStringLiteral("FACE/") + month);
    root.mkpath(QStringLiteral("mFACE/") + month);
    const QString picture = root.filePath(QStringLiteral("FACE/%1/%2").arg(month, fileName));
    if (QFileInfo(picture).absoluteFilePath() != QFileInfo(sourcePath).absoluteFilePath()) {
        QFile::remove(picture);
        // A failed copy or thumbnail does not stop the intake: the row is still written.
        if (!QFile::copy(sourcePath, picture))
            qCWarning(lcStore) << "picture" << sourcePath << "not copied to" << picture;
    }
    const QString thumbnail = root.filePath(QStringLiteral("mFACE/%1/%2").arg(month, fileName));
    if (!saveThumbnail(makeThumbnail(sourcePath), thumbnail))
        qCWarning(lcStore) << "thumbnail" << thumbnail << "not saved";

    const QString lj = QStringLiteral("mFACE\\%1\\%2").arg(month, fileName);
    const QString ytlj = QStringLiteral("FACE\\%1\\%2").arg(month, fileName);
    if (!store::libraryIsOpen())
        return 0;
    try {
        auto& db = store::LibraryConnection();
        SQLite::Statement ins(db, "INSERT INTO TX(FL,SM,XH,BCBZ,LJ,YTLJ) VALUES(?,?,?,1,?,?)");
        ins.bind(1, category.toStdString());
        ins.bind(2, description.toStdString());
        ins.bind(3, order);
        ins.bind(4, lj.toStdString());
        ins.bind(5, ytlj.toStdString());
        ins.exec();
        return db.getLastInsertRowid();
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "picture" << fileName << "not added to category" << category << ":" << e.what();
        return 0;
    }
}

} // namespace intake
