#pragma once
// Picture intake: checking and decoding a picture, thumbnails, file naming and adding a picture to
// the library. Shared by every program that adds pictures; nothing here knows a window.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>

#include <functional>

namespace SQLite { class Database; }

namespace intake {

// Edge of the square thumbnail the panel's grid shows.
constexpr int ThumbnailSize = 39;
// Pictures above these are refused: nobody sends a 20 MB emoticon, and decoding one would hold
// the whole import up.
constexpr qint64 MaxPictureBytes = 20LL * 1024 * 1024;
constexpr int MaxPictureSide = 10000;
// Megabytes one decoder may allocate for one frame; a picture whose header lies about its size
// cannot make the process allocate more.
constexpr int DecodeAllocationLimitMb = 256;

// The picture types the library takes, judged by the file's first bytes.
enum class PictureType { None, Gif, Jpeg, Bmp, Png, WebP };
PictureType pictureTypeOf(const QByteArray& head);
// The image reader's format name of a type ("gif", "jpeg", ...); empty for None.
QByteArray readerFormat(PictureType type);

// Why a picture was not taken.
enum class Refusal {
    None,
    Unreadable,    // missing, not a regular file, no permission, a link loop
    Empty,         // zero bytes
    TooLarge,      // over MaxPictureBytes
    TooManyPixels, // a side over MaxPictureSide
    NotAPicture,   // the bytes are none of the taken types, whatever the name says
    Undecodable,   // a taken type that does not decode
    NotWritten,    // the library folders or the library file could not be written
    NoCategory,    // the chosen category was deleted meanwhile
};
// The reason in the program's language, to follow "图片" or a file name ("3 张图片无法读取").
QString refusalText(Refusal refusal);

// What a quick look at a picture file finds without decoding it all.
struct PictureCheck {
    Refusal refusal = Refusal::None;
    PictureType type = PictureType::None;
    QSize size;      // natural size, when the header tells it
    qint64 bytes = 0;
};
PictureCheck checkPicture(const QString& path);

// One picture read, checked and decoded, ready to be placed in the library. Made on any thread:
// it touches neither the library file nor its folders.
struct PreparedPicture {
    QString source;
    Refusal refusal = Refusal::None;
    PictureType type = PictureType::None;
    QByteArray content;   // the file's bytes, stored unchanged
    QByteArray thumbnail; // the 39 x 39 thumbnail as BMP data
    bool ok() const { return refusal == Refusal::None; }
};
PreparedPicture preparePicture(const QString& sourcePath);

// Where a W x H picture lands inside a BW x BH box: never enlarged, scaled down to fit keeping its
// proportions, centred; halves round to the even integer.
QRect fitRect(int w, int h, int boxW, int boxH);

// DrawPictureFitted: draws the picture file (first frame of an animation) into image, fitted into a
// boxW x boxH box. A file that is refused or does not decode draws nothing.
void DrawPictureFitted(QImage& image, const QString& picturePath, int boxW, int boxH);

// The 39 x 39 thumbnail of a decoded picture: white background, picture fitted and centred.
QImage thumbnailOf(const QImage& picture);
// The same from a picture file (blank when it cannot be decoded).
QImage makeThumbnail(const QString& picturePath);
// A thumbnail as BMP data, whatever name it will be stored under.
QByteArray thumbnailBmp(const QImage& thumbnail);

// LD_TP's placing of a picture of natural size nw x nh in a preview frame fw x fh: never enlarged,
// scaled down to fit, centred; fractions are kept.
QRectF previewPlace(QSizeF natural, QSizeF frame);

// Q_name (add window): the text strictly between the last "\" (or "/") and the last "." of a path;
// empty when either is missing.
QString Q_name(const QString& path);
// Q_name of the folder import, on a bare file name: the text before its first "." (all of it
// when there is none).
QString Q_nameOfEntry(const QString& fileName);
// Q_name2: the text after the last "\" (or "/"), the whole text when there is none.
QString Q_name2(const QString& path);

// A file name that can be stored: no folder separators, no control characters, not empty nor
// only dots, short enough for the file system with a "-N" added. Other characters (blanks,
// quotes, CJK) are kept.
QString safeFileName(const QString& name);
// A name free in both month folders and among `taken` (names already in the library's rows or
// reserved by this run): the name itself, else "base-2.ext", "base-3.ext", ...
QString freeFileName(const QString& pictureDir, const QString& thumbnailDir, const QString& name,
                     const QSet<QString>& taken);
// The file names the library's rows use in one month folder. A row's thumbnail has its picture's
// name (LJ is "m" + YTLJ), so the pictures' names are all of them. Makes the index on YTLJ that
// answers this when the library has none yet.
QSet<QString> namesInRows(SQLite::Database& db, const QString& month);

// Temporary files a killed intake left in the month folders (hidden ".intake-*.part"), removed
// once they are older than any intake still running could have left them.
constexpr int StaleTemporarySeconds = 600;
void removeStaleTemporaries(const QString& appFolder, const QString& month);

// NextOrderNumber: the position that puts a new picture at the end of its category (1 when empty).
// The first form answers 1 when the library cannot be read; the second throws, for the writers
// that read it inside their transaction.
int NextOrderNumber(const QString& category);
int NextOrderNumber(SQLite::Database& db, const QString& category);

// Month folder name ("YYYYMM") for pictures added now.
QString currentMonthFolder();

// The outcome of adding one picture.
struct AddResult {
    long long id = 0;     // the new TX row, 0 when none was written
    Refusal refusal = Refusal::None;
    QString fileName;     // the name it was stored under (may differ from the one asked for)
    bool ok() const { return id != 0; }
    // Why the picture was not added, in the program's language; empty when it was.
    QString failureText() const;
};

// Writes a picture and its thumbnail as new files under one name free in both month folders
// (FACE\<month>, mFACE\<month>), never replacing a file; a null QByteArray is not written. Each
// name is told to `beforeWriting` before anything is written under it. Returns the name, or an
// empty text when the files could not be written (nothing of them is left then).
QString placeFiles(const QString& appFolder, const QString& month, const QString& fileName, const QByteArray& picture,
                   const QByteArray& thumbnail, QSet<QString>& taken,
                   const std::function<void(const QString& name)>& beforeWriting = {});

// One picture as an add window or the terminal tool hands it over.
struct PictureToAdd {
    QString source;      // the picture file
    QString fileName;    // the name to store it under (a free one is taken when it is in use)
    QString category;
    QString description;
};

// AddPictureToLibrary, the one add of every program: checks and decodes the picture first, then,
// in one IMMEDIATE transaction of the library at libraryPath, reads the end of the category,
// places the picture's copy and thumbnail under FACE\<month>\ and mFACE\<month>\ and inserts its
// row at that end. Another program writing at the same moment can take neither its position nor
// its name. A picture that is refused, or a category that is gone, writes nothing.
AddResult addPicture(const QString& libraryPath, const QString& appFolder, const PictureToAdd& picture,
                     const QString& month = currentMonthFolder());

} // namespace intake
