#include "lumio/panel/Delivery.h"

#include "common/net/FileDownload.h"
#include "common/store/LibraryPaths.h"
#include "common/ui/MM_TS.h"
#include "lumio/panel/HoverPreview.h"
#include "lumio/panel/PictureMimeData.h"
#include "lumio/store/Program.h"
#include "platform/PasteSequence.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QWidget>

namespace lumio {

namespace {

// The file part of a clipboard offer.
QMimeData* withFiles(QMimeData* data, const QStringList& paths)
{
    QList<QUrl> urls;
    QByteArray copied("copy");
    for (const QString& path : paths) {
        const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        urls << url;
        copied += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    // What GNOME-style file managers paste as a copy of the files.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    return data;
}

// The MIME type a picture's own bytes are offered under, by what the bytes are.
QString pictureMimeType(const QByteArray& format)
{
    if (format == "gif")
        return QStringLiteral("image/gif");
    if (format == "jpeg" || format == "jpg")
        return QStringLiteral("image/jpeg");
    if (format == "bmp")
        return QStringLiteral("image/bmp");
    return {};
}

// The panel's own window: never a paste target.
platform::WindowId windowOf(const QWidget* panel)
{
    return panel ? static_cast<platform::WindowId>(panel->window()->winId()) : 0;
}

// The panel's outer rectangle on the screen, as the window system sees it.
QRect frameOf(const QWidget* panel)
{
    if (!panel)
        return {};
    // Under a window manager the toolkit's idea of the position can be stale just after a move;
    // the window system's answer is the one the chat window is found with.
    const platform::WindowInfo info = platform::windowSystem().describe(windowOf(panel));
    if (info.frame.isValid() && !info.frame.isEmpty())
        return info.frame;
    return panel->window()->frameGeometry();
}

// Copy-only sessions: the clipboard of a Wayland compositor is served only while one of our windows
// has had the keyboard focus. The panel is not docked there, so taking the focus costs nothing.
void takeFocusForTheClipboard(QWidget* panel)
{
    if (panel && !platform::windowSystem().canDock())
        panel->window()->activateWindow();
}

// The notice of a copy, telling the user to paste where we cannot paste for them.
QString noticeOf(const QString& notice)
{
    return platform::windowSystem().canDock() ? notice : notice + Delivery::PasteByHandHint;
}

} // namespace

bool CopyFilesToClipboard(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    QGuiApplication::clipboard()->setMimeData(withFiles(new QMimeData, paths));
    return true;
}

bool copyPictureToClipboard(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QString mime = pictureMimeType(reader.format());
    const QImage firstFrame = reader.read();

    QGuiApplication::clipboard()->setMimeData(withFiles(new PictureMimeData(mime, bytes, firstFrame), {path}));
    return true;
}

int CopyKeyBuffer::VirtualKey(int qtKey)
{
    if (qtKey == Qt::Key_Control)
        return ControlKey;
    if (qtKey == Qt::Key_Shift)
        return 16;
    if (qtKey == Qt::Key_Alt)
        return 18;
    // Qt's codes for letters and digits are their ASCII codes, as the virtual keys are.
    return qtKey;
}

bool CopyKeyBuffer::keyDown(int virtualKey)
{
    if (!m_keys.contains(virtualKey))
        m_keys << virtualKey;
    if (m_keys == QList<int>{ControlKey, CKey}) {
        m_keys.clear();
        return true;
    }
    return false;
}

QString CopyKeyBuffer::text() const
{
    QString out;
    for (int k : m_keys)
        out += QString::number(k) + QLatin1Char(',');
    return out;
}

Delivery::Delivery(QWidget* panel, HoverPreview* preview, QObject* parent)
    : QObject(parent ? parent : panel)
    , m_panel(panel)
    , m_preview(preview)
{
    if (preview)
        connect(preview, &HoverPreview::clicked, this, [this](const PageItem& item) { previewClick(item); });
}

Delivery::~Delivery()
{
    // A transfer that outlives us must not call back into us; its reply goes with its manager.
    for (const auto& reply : std::as_const(m_fetches)) {
        if (reply) {
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
    }
}

void Delivery::setNetworkManager(QNetworkAccessManager* manager)
{
    if (m_ownsManager)
        m_manager->deleteLater();
    m_manager = manager;
    m_ownsManager = false;
}

std::optional<QString> Delivery::PicturePathOf(const PageItem& item)
{
    return store::pathInsideLibrary(program().AppFolder, item.picturePath);
}

void Delivery::sendPicture(int cell, const PageItem& picture)
{
    // A stored path that leads out of the library folder is neither sent nor written.
    const auto path = PicturePathOf(picture);
    if (!path)
        return;
    if (!QFileInfo::exists(*path)) {
        fetch(cell, picture, *path);
        return;
    }
    deliver(*path);
}

bool Delivery::fetchIfMissing(int cell, const PageItem& picture)
{
    const auto path = PicturePathOf(picture);
    if (!path || QFileInfo::exists(*path))
        return false;
    fetch(cell, picture, *path);
    return true;
}

void Delivery::fetch(int cell, const PageItem& item, const QString& path)
{
    if (m_preview) {
        m_preview->hideAll();
        m_preview->showLoading(cell, item);
    }

    // Only web addresses are fetched: a file: or qrc: address in the library would copy a file
    // of this computer into the library folder. Without an address the indicator just stays.
    const QUrl url(item.pictureUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return;
    // A second click while the picture is on its way waits for the same transfer.
    if (const auto running = m_fetches.value(path); running && running->isRunning())
        return;

    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        m_ownsManager = true;
    }
    QPointer<Delivery> self(this);
    QNetworkReply* reply = net::downloadToFile(
        *m_manager, url, path, net::Expect::Picture, [self, cell, item, path](const net::DownloadResult& result) {
            if (!self)
                return;
            self->m_fetches.remove(path);
            if (result.ok && self->m_preview)
                self->m_preview->pictureArrived(cell, item, path);
            emit self->fetchFinished(cell, path, result.ok);
        });
    m_fetches.insert(path, reply);
}

DeliveryResult Delivery::deliver(const QString& path)
{
    takeFocusForTheClipboard(m_panel);
    // When the picture cannot be read, whatever the clipboard held before must not be pasted.
    if (!copyPictureToClipboard(path))
        return DeliveryResult::NotCopied;
    const DeliveryResult result =
        sendClipboard(m_panel, CopiedNotice, this, [this, path](bool pasted) { pasteEnded(path, pasted); });
    return result == DeliveryResult::Waiting ? result : ended(path, result);
}

DeliveryResult Delivery::sendClipboard(QWidget* panel, const QString& notice, QObject* context,
                                       std::function<void(bool pasted)> done)
{
    // A paste still waiting for an earlier click would now send the new content, maybe elsewhere.
    platform::PasteSequence::shared().cancel();

    const int TKWZ = program().settings.TKWZ; // where the chat window stands: 0 left of the panel, 1 right, 2 none
    if (TKWZ == 2) {
        MM_TS::notify(panel, noticeOf(notice), true);
        return DeliveryResult::NoticeShown;
    }
    auto& windows = platform::windowSystem();
    const platform::WindowId self = windowOf(panel);
    platform::WindowId target = 0;
    if (TKWZ == 0 || TKWZ == 1) {
        const QRect frame = frameOf(panel);
        const QPoint point = TKWZ == 0 ? QPoint(frame.left() - ChatPointOffsetX, frame.top() + ChatPointOffsetY)
                                       : QPoint(frame.left() + frame.width() + ChatPointOffsetX,
                                                frame.top() + ChatPointOffsetY);
        target = windows.topLevelAt(point);
        if (target && target != self)
            windows.activate(target);
    } else {
        // No place beside the panel is known: the window in front gets the keys.
        target = windows.foreground().id;
    }
    // The keys must never land in the panel itself: it would paste into its own search box.
    if (!target || target == self)
        return DeliveryResult::NotSent;
    platform::PasteSequence::shared().start(target, context, [done = std::move(done)](platform::PasteOutcome outcome) {
        done(outcome == platform::PasteOutcome::Pasted);
    });
    return DeliveryResult::Waiting;
}

DeliveryResult Delivery::sendText(QWidget* panel, const QString& text, const QString& notice, QObject* context,
                                  std::function<void(bool pasted)> done)
{
    takeFocusForTheClipboard(panel);
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
    return sendClipboard(panel, notice, context, std::move(done));
}

DeliveryResult Delivery::previewClick(const PageItem& item)
{
    const auto path = PicturePathOf(item);
    takeFocusForTheClipboard(m_panel);
    // The box may still show the loading indicator: there is nothing to send yet.
    if (!path || !QFileInfo::exists(*path) || !copyPictureToClipboard(*path))
        return DeliveryResult::NotCopied;
    platform::PasteSequence::shared().cancel();

    if (program().settings.TKWZ == 2) {
        MM_TS::notify(m_panel, noticeOf(CopiedNotice), true);
        return ended(*path, DeliveryResult::NoticeShown);
    }
    const QString title = program().ChatTitle;
    if (title.isEmpty() || !platform::windowSystem().activateByTitle(title))
        return ended(*path, DeliveryResult::NotSent);
    // Activation is a request: the paste goes once the window manager has brought it forward.
    platform::PasteSequence::shared().startByTitle(title, this, [this, path = *path](platform::PasteOutcome outcome) {
        pasteEnded(path, outcome == platform::PasteOutcome::Pasted);
    });
    return DeliveryResult::Waiting;
}

void Delivery::pasteEnded(const QString& path, bool pasted)
{
    emit delivered(path, pasted ? DeliveryResult::Pasted : DeliveryResult::NotSent);
}

DeliveryResult Delivery::ended(const QString& path, DeliveryResult result)
{
    emit delivered(path, result);
    return result;
}

bool Delivery::keyPressed(int qtKey, bool autoRepeat)
{
    Q_UNUSED(autoRepeat); // a repeated Ctrl is already in the buffer and changes nothing
    if (!m_keys.keyDown(CopyKeyBuffer::VirtualKey(qtKey)))
        return false;
    if (!m_preview)
        return false;
    const PageItem item = m_preview->hoveredItem();
    if (item.tag.isEmpty())
        return false;
    const auto path = PicturePathOf(item);
    return path && QFileInfo::exists(*path) && copyPictureToClipboard(*path);
}

void Delivery::keyReleased(int qtKey, bool autoRepeat)
{
    Q_UNUSED(qtKey);
    // The release half of a key's auto-repeat is no release: the key is still held.
    if (!autoRepeat)
        m_keys.keyUp();
}

} // namespace lumio
