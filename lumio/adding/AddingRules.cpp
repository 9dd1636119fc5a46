/*
 * Widget-free rules shared by the add window and the folder import. They cover the refusal checks,
 * descriptions, the upload size check, command-line path cleanup and the import's closing text.
 * Each function depends only on its arguments.
 */
#include "lumio/adding/AddingRules.h"

#include <QMap>
#include <QUrl>

namespace adding {

QString addRefusal(const QString& chosen, const QString& hint, const QString& category)
{
    // The picture is checked before the category. Text1 showing its hint counts the same as an
    // empty choice.
    if (chosen.isEmpty() || chosen == hint)
        return ChoosePictureText;
    if (category.isEmpty() || category == CategoryPrompt)
        return ChooseCategoryText;
    return {};
}

QString importRefusal(const QString& folder, const QString& category)
{
    if (folder.isEmpty())
        return ChooseFolderText;
    if (category.isEmpty() || category == CategoryPrompt)
        return ChooseCategoryText;
    return {};
}

QString descriptionFor(const QString& typed, const QString& path)
{
    return typed.isEmpty() ? intake::Q_name(path) : typed;
}

// 200 × 1024 = 204800, so 204800 bytes passes, 204801 is refused, and a negative size is refused
// too.
bool uploadSizeAllowed(qint64 bytes) { return bytes >= 0 && bytes <= UploadLimitKb * 1024; }

QString commandLinePicture(const QString& commandLine)
{
    QString path = commandLine.trimmed();
    // Strips only a matching pair of quotes. For example, "C:/a b.gif" in quotes becomes C:/a
    // b.gif, while a lone quote character is kept.
    if (path.size() >= 2 && ((path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"'))) ||
                             (path.startsWith(QLatin1Char('\'')) && path.endsWith(QLatin1Char('\'')))))
        path = path.mid(1, path.size() - 2);
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(path);
        // A file: address that is not local is returned as written.
        if (url.isLocalFile())
            path = url.toLocalFile();
    }
    return path;
}

QString commandLineDescription(const QString& path)
{
    const QString name = intake::Q_name2(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name that starts with its only dot whole. For example, "a.b.gif" gives "a.b"
    // and ".gif" stays ".gif".
    return dot > 0 ? name.left(dot) : name;
}

QString importEndText(const intake::ImportSummary& summary)
{
    // Nothing skipped and not stopped means no message at all.
    if (summary.skipped.empty() && !summary.cancelled)
        return {};
    QStringList lines;
    lines << (summary.cancelled ? QStringLiteral("导入已停止，已导入 %1 张表情。")
                                : QStringLiteral("已导入 %1 张表情。"))
                 .arg(summary.added);
    // Counts per reason in a map keyed by the reason's number, so there is one line per reason, in
    // that numeric order.
    QMap<int, int> byReason;
    for (const auto& s : summary.skipped)
        ++byReason[static_cast<int>(s.refusal)];
    for (auto it = byReason.cbegin(); it != byReason.cend(); ++it)
        lines << QStringLiteral("%1 张图片%2，已跳过。")
                     .arg(it.value())
                     .arg(intake::refusalText(static_cast<intake::Refusal>(it.key())));
    return lines.join(QLatin1Char('\n'));
}

QString folderText(const QString& folder)
{
    // An empty folder stays empty, so importRefusal still refuses it, and a folder already ending
    // in "/" is not given a second one.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace adding
