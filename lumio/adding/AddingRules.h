#pragma once
// What the add window and the folder import decide without a widget: their texts, the checks
// before an add, descriptions, the command-line picture path, the import's closing message.

#include "common/intake/Intake.h"
#include "common/intake/PictureImport.h"

#include <QString>
#include <QStringList>

namespace adding {

// The category list's first entry, shown until a category is chosen.
inline const QString CategoryPrompt = QStringLiteral("请选择分类");
// Text1's hint while no picture is chosen, also the browse button's tooltip.
inline const QString PictureHint = QStringLiteral("仅支持 GIF JPG JPEG BMP 格式");
inline const QString ChoosePictureText = QStringLiteral("请点击浏览按钮，选择表情图片。");
inline const QString ChooseCategoryText = QStringLiteral("请先选择分类名称。");
inline const QString ChooseFolderText = QStringLiteral("请点击浏览按钮，选择表情文件夹。");
inline const QString OfflineText = QStringLiteral("请检查是否已经连接到网络。");
inline const QString NoNetworkForUploadText = QStringLiteral("您的电脑没有连接网络，不能上传表情.");
inline const QString UploadTooLargeText = QStringLiteral("上传表情图片的大小不能超过200K。");
inline const QString UploadFailedText = QStringLiteral("上传失败。");
inline const QString UploadSucceededMark = QStringLiteral("上传成功");
inline const QString UploadFailedMark = QStringLiteral("上传失败");
inline const QString ChooseFileTitle = QStringLiteral("选择表情文件 ...");
inline const QString ChooseFolderTitle = QStringLiteral("请选择图片路径");
// The chooser's filter: the types the intake takes, by their usual extensions.
inline const QString PictureFilter = QStringLiteral("图片文件(*.gif *.jpg *.jpeg *.bmp *.png *.webp)");
// The largest picture the upload takes, in KB: a picture whose size over 1024 is more than this
// is refused (200 × 1024 bytes is the most the site takes).
constexpr qint64 UploadLimitKb = 200;

// AddEmoticon's (and ImportAll's) checks in their order: the message that stops the add, empty
// when it may go on. `chosen` is Text1's text, `hint` what Text1 shows while nothing is chosen.
QString addRefusal(const QString& chosen, const QString& hint, const QString& category);
QString importRefusal(const QString& folder, const QString& category);

// The description stored for a picture: the typed one, else Q_name of its path.
QString descriptionFor(const QString& typed, const QString& path);
// Whether a picture of `bytes` may be uploaded.
bool uploadSizeAllowed(qint64 bytes);

// The picture path of a start with a command line: the surrounding quotes a shell or a file
// manager leaves are removed and a file:// address becomes its local path.
QString commandLinePicture(const QString& commandLine);
// The description a command-line start shows: the file name without its extension.
QString commandLineDescription(const QString& path);

// The folder import's closing message: how many pictures were added, and how many were skipped
// by reason; empty when every picture went in.
QString importEndText(const intake::ImportSummary& summary);
// A chosen folder as Text1 shows it: ending with one "/".
QString folderText(const QString& folder);

} // namespace adding
