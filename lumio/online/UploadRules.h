#pragma once
// What the upload window and the add window's upload option decide without a widget: the upload
// window's texts, its checks before sending, and what a finished upload amounts to.

#include <QString>
#include <QUrl>

namespace net { struct UploadReply; }

namespace upload {

// Text1's hint while no picture is chosen, also the browse button's tooltip; a picture of another
// type is refused with it.
inline const QString PictureHint = QStringLiteral("仅支持 GIF JPG JPEG BMP格式");
inline const QString IncompleteText = QStringLiteral("请填写完整的信息。");
inline const QString NameTooLongText = QStringLiteral("名称不能超过10个字。");
inline const QString CategoryTooLongText = QStringLiteral("分类不能超过10个字。");
inline const QString NoteTooLongText = QStringLiteral("名称不能超过20个字。");

// The page's named fields the windows fill.
inline const QString PathField = QStringLiteral("file1");
inline const QString NameField = QStringLiteral("file2");
inline const QString CategoryField = QStringLiteral("file3");
inline const QString NoteField = QStringLiteral("file4");

// The text boxes whose length is checked when the focus leaves them.
enum class Box { Name, Category, Note };
// The message for a box's text that is too long; empty when it fits.
QString lengthRefusal(Box box, const QString& text);

// The site's upload page: SiteBase + "box/upload/index.asp".
QUrl uploadPage(const QString& siteBase);

// `UploadPicture`'s checks before anything is sent, in their order: something missing, then the
// picture's size (also when it cannot be read), then its type judged by its bytes. The message
// that stops the upload, empty when it may go on.
QString uploadRefusal(const QString& chosen, const QString& name, const QString& category);
QString pictureRefusal(const QString& path);

// Whether a finished upload succeeded: the site's page said "上传成功". Everything else (its
// page said "上传失败", said neither, or no page came) is a failure.
bool succeeded(const net::UploadReply& reply);

} // namespace upload
