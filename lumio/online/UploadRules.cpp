/*
 * Decides the upload window's checks without widgets: box lengths, required fields, picture size
 * and byte-judged type, plus the page address and the reading of the reply.
 */
#include "lumio/online/UploadRules.h"

#include "common/intake/Intake.h"
#include "common/net/UploadPost.h"
#include "lumio/adding/AddingRules.h"

#include <QFileInfo>

namespace upload {

QString lengthRefusal(Box box, const QString& text)
{
    switch (box) {
    case Box::Name:
        // Length counts UTF-16 units, so ten Chinese characters fit and an eleventh is refused.
        return text.size() > 10 ? NameTooLongText : QString();
    case Box::Category:
        return text.size() > 10 ? CategoryTooLongText : QString();
    case Box::Note:
        return text.size() > 20 ? NoteTooLongText : QString();
    }
    return {};
}

QUrl uploadPage(const QString& siteBase)
{
    // Resolution keeps the base path only up to its last slash: a base ending "/a/" gains
    // "a/box/…", one ending "/a" loses "a".
    return QUrl(siteBase).resolved(QUrl(QStringLiteral("box/upload/index.asp")));
}

QString uploadRefusal(const QString& chosen, const QString& name, const QString& category)
{
    // The hint text stands in Text1 while nothing is chosen, so it counts as no choice.
    if (chosen.isEmpty() || chosen == PictureHint || name.isEmpty() || category.isEmpty())
        return IncompleteText;
    return pictureRefusal(chosen);
}

QString pictureRefusal(const QString& path)
{
    const QFileInfo info(path);
    // A missing or unreadable path is reported as too large.
    if (!info.isFile() || !adding::uploadSizeAllowed(info.size()))
        return adding::UploadTooLargeText;
    // The site takes the three types the hint names.
    const intake::PictureType type = intake::checkPicture(path).type;
    if (type != intake::PictureType::Gif && type != intake::PictureType::Jpeg && type != intake::PictureType::Bmp)
        return PictureHint;
    return {};
}

bool succeeded(const net::UploadReply& reply)
{
    // A delivered reply is not enough; its page must carry the success mark.
    return reply.delivered && reply.page.contains(adding::UploadSucceededMark);
}

} // namespace upload
