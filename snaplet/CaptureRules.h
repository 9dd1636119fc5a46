#pragma once
// What the capture component decides without a window: the percent-encoder, where the library is
// by the location record, the names taken from a picture's address, and the limits and reasons
// of a download.

#include "common/intake/Intake.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace snaplet {

// The library of the user, as the location record names it.
struct LibraryLocation {
    QString libraryPath; // the library file
    QString appFolder;   // its folder, ending with "/"
};

// The library file's name the location record must end with.
inline const QString LibraryFileName = QStringLiteral("dat.db");

// Why the location record names no usable library; empty when `location` is one.
QString locationRefusal(const QString& record);
// The library the record names; nullopt when locationRefusal says why not.
std::optional<LibraryLocation> libraryFromRecord(const QString& record);

// UTF8EncodeURI: every character of 128 and above as its UTF-8 bytes, each "%" + two upper-case
// hexadecimal digits; characters below 128 are kept as they are (blanks, "%" and reserved ones
// too). A pair of 16-bit halves is one character of four bytes; a half alone is encoded as the
// three bytes of its own code.
QString UTF8EncodeURI(const QString& szInput);

// The file name an address names: its last path segment, without query or fragment, percent-decoded
// ("http://s/img/%E4%B8%AD.gif?w=1" gives "中.gif").
QString addressFileName(const QString& encodedAddress);
// The name the download is kept under and stored as: addressFileName cleaned as every stored
// name is; a name that cannot be a file name (empty, only dots) becomes "picture".
QString downloadName(const QString& encodedAddress);
// The description stored: the typed one, else addressFileName up to its last "." (empty without
// a ".").
QString descriptionFor(const QString& typed, const QString& encodedAddress);

// The largest picture taken: nobody sends a larger emoticon.
constexpr qint64 MaxDownloadBytes = intake::MaxPictureBytes;

// Whether the address may be fetched: http or https with a host. The reason when not.
QString addressRefusal(const QUrl& address);

// The most redirects a download follows.
constexpr int MaxRedirects = 5;
// Whether the download follows its redirect number `number` (1 for the first) from `from` to
// `target`: up to MaxRedirects, each to an http or https address, never from https back to http
// (what came over https is not then taken over plain http). The reason (for downloadFailedText)
// when not.
QString redirectRefusal(const QUrl& from, const QUrl& target, int number);

// Texts of the window.
inline const QString CategoryPrompt = QStringLiteral("请选择分类");
inline const QString ChoosePictureText = QStringLiteral("请点击浏览按钮，选择表情图片。");
inline const QString ChooseCategoryText = QStringLiteral("请先选择分类名称。");
inline const QString AddedText = QStringLiteral("添加表情图片完成。");
inline const QString DownloadingText = QStringLiteral("正在下载图片……");
inline const QString DownloadedText = QStringLiteral("图片已下载。");
inline const QString NotAddedText = QStringLiteral("图片没有添加：");
// No window system to show the add window on (no X server answers, no Wayland socket).
inline const QString NoDisplayText = QStringLiteral("没有可用的图形界面（DISPLAY 或 WAYLAND_DISPLAY），无法显示添加窗口。");

// The one-line reasons of a download that gave no picture.
QString downloadFailedText(const QString& detail);
QString httpStatusText(int status);
QString tooLargeText();
// A downloaded file the intake refuses (not a picture, undecodable, ...).
QString refusedPictureText(intake::Refusal refusal);

} // namespace snaplet
