#pragma once
// Picture intake: thumbnails, file naming and adding a picture to the library.

#include <QImage>
#include <QRect>
#include <QString>

namespace intake {

// Edge of the square thumbnail the panel's grid shows.
constexpr int ThumbnailSize = 39;

// Where a W x H picture lands inside a BW x BH box: never enlarged, scaled down to fit keeping its
// proportions, centred; halves round to the even integer.
QRect fitRect(int w, int h, int boxW, int boxH);

// DrawPictureFitted: draws the picture file (first frame of an animation) into image, fitted into a
// boxW x boxH box. An unreadable file draws nothing.
void DrawPictureFitted(QImage& image, const QString& picturePath, int boxW, int boxH);

// The 39 x 39 thumbnail of a picture file: white background, picture fitted and centred.
QImage makeThumbnail(const QString& picturePath);
// Writes a thumbnail as BMP data whatever the file name's extension says; false on failure.
bool saveThumbnail(const QImage& thumbnail, const QString& path);

// Q_name (add window): the text strictly between the last "\" (or "/") and the last "." of a path;
// empty when either is missing.
QString Q_name(const QString& path);
// Q_name2: the text after the last "\" (or "/"), the whole text when there is none.
QString Q_name2(const QString& path);

// NextOrderNumber: the position that puts a new picture at the end of its category (1 when empty).
int NextOrderNumber(const QString& category);

// Month folder name ("YYYYMM") for pictures added now.
QString currentMonthFolder();

// AddPictureToLibrary: copies the picture to FACE\<month>\<name>, writes its thumbnail to
// mFACE\<month>\<name> and inserts the TX row. The library must be open. Returns the new row's ID,
// or 0 when the row could not be written.
long long AddPictureToLibrary(const QString& appFolder, const QString& sourcePath, const QString& fileName,
                              const QString& category, const QString& description, int order,
                              const QString& month = currentMonthFolder());

} // namespace intake
