#pragma once
// One click into the chat: the picture goes on the clipboard, the chat window beside the panel
// is brought forward and receives Ctrl+V. A picture that is not on disk yet is fetched first; the
// click after it has arrived sends it.

#include "lumio/panel/PanelListing.h"
#include "platform/WindowSystem.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

namespace lumio {

class HoverPreview;

// Offers files on the clipboard the way file managers copy them (text/uri-list and
// x-special/gnome-copied-files), replacing what the clipboard held. False for an empty list.
bool CopyFilesToClipboard(const QStringList& paths);

// Offers a picture file on the clipboard: the file as above, its first frame as an image, and
// its bytes unchanged under its own type (image/gif, image/jpeg, image/bmp), so that an animated
// GIF pastes animated. False when the file cannot be read; the clipboard is then untouched.
bool copyPictureToClipboard(const QString& path);

// The key buffer of the panel's Ctrl+C shortcut: the codes of the keys pressed since the last
// key release. Ctrl and then C copies; C and then Ctrl does not; Ctrl held down (repeating) and
// then C still does, since a code already in the buffer is not added again.
class CopyKeyBuffer {
public:
    static constexpr int ControlKey = 17; // the virtual key code of Ctrl
    static constexpr int CKey = 67;       // of C

    // The virtual key code of a Qt key (letters and digits are their ASCII codes).
    static int VirtualKey(int qtKey);

    // A key went down. True when the buffer then reads Ctrl, C: the hovered picture is to be
    // copied, and the buffer starts again.
    bool keyDown(int virtualKey);
    // Any key went up.
    void keyUp() { m_keys.clear(); }
    // The buffer as text: each code followed by ",".
    QString text() const;

private:
    QList<int> m_keys;
};

// What a delivery did.
enum class DeliveryResult {
    Pasted,       // the chat window had the focus and received Ctrl+V
    NoticeShown,  // standalone: the picture is on the clipboard and the user was told so
    NotSent,      // on the clipboard, but no chat window to send it to (or it did not take the focus)
    NotCopied,    // the picture could not be read: nothing happened
    Waiting,      // on the clipboard; the paste waits for the chat window (delivered() tells the end)
};

class Delivery : public QObject {
    Q_OBJECT

public:
    // The notice shown in standalone mode instead of the paste.
    static inline const QString CopiedNotice = QStringLiteral("表情已经复制到剪贴板");
    // Added to the notice where the window system lets us neither dock nor paste (copy-only): the
    // paste is the user's.
    static inline const QString PasteByHandHint = QStringLiteral("，粘贴到聊天窗口（Ctrl+V）");
    // The chat window is looked for this far beside the panel, and this far below its top: inside
    // the chat window's title bar when the panel is docked to it.
    static constexpr int ChatPointOffsetX = 150;
    static constexpr int ChatPointOffsetY = 5;

    // `panel` is the panel window: where the chat window is looked for, the owner of the notice,
    // never a paste target. `preview` shows the loading indicator and the fetched picture, and
    // tells which cell the mouse rests on. Neither is owned.
    Delivery(QWidget* panel, HoverPreview* preview, QObject* parent = nullptr);
    ~Delivery() override;

    // Sends `picture`, clicked in grid cell `cell`: on disk, it is delivered; missing, the loading
    // box stands beside the cell while it is fetched, and nothing is sent. A stored path leading
    // out of the library folder is neither sent nor fetched.
    void sendPicture(int cell, const PageItem& picture);
    // The editing window's click: a picture missing on disk is fetched as for sendPicture, the
    // loading box beside the cell meanwhile, and nothing is sent. False when the file is there
    // (or its path leads out of the library folder): nothing happens then.
    bool fetchIfMissing(int cell, const PageItem& picture);

    // Puts the picture at `path` on the clipboard and sends it by TKWZ: beside the panel (0 right
    // of the chat window, 1 left of it), the notice when standalone (2), or into the window in
    // front for any other value. A paste is not sent at once: it waits (on a timer, the panel
    // going on meanwhile) for the chat window to take the focus, and Waiting is returned; a
    // delivery started meanwhile, here or on the character page, takes its place.
    DeliveryResult deliver(const QString& path);

    // Sends what the clipboard now holds into the chat, as every click on the panel does, by
    // TKWZ: beside the panel (0 right of the chat window, 1 left of it) the window found there is
    // brought forward and pasted into; standalone (2) `notice` is shown instead (with
    // PasteByHandHint where the window system offers no docking, the panel then taking the focus); any other value
    // pastes into the window in front. A paste still waiting for an earlier click is given up
    // first. NoticeShown or NotSent when the end is known at once; otherwise Waiting, and
    // `done(pasted)` runs later, once, unless `context` is gone. `panel` is the panel window:
    // where the chat window is looked for, the owner of the notice, never a paste target.
    static DeliveryResult sendClipboard(QWidget* panel, const QString& notice, QObject* context,
                                        std::function<void(bool pasted)> done);
    // Offers `text` on the clipboard as plain text, replacing what it held, and sends it as
    // sendClipboard() does (the character page's click).
    static DeliveryResult sendText(QWidget* panel, const QString& text, const QString& notice, QObject* context,
                                   std::function<void(bool pasted)> done);

    // The click on the preview box: the picture it shows goes to the chat window titled
    // `ChatTitle` (standalone: the notice instead). Waiting, as deliver(), once the window is asked
    // to come forward.
    DeliveryResult previewClick(const PageItem& item);

    // Key events of the panel, which sees every key first: Ctrl+C copies the hovered picture.
    // True when this key copied it.
    bool keyPressed(int qtKey, bool autoRepeat);
    void keyReleased(int qtKey, bool autoRepeat);

    // The absolute path of an item's full-size picture, when it lies inside the library folder.
    static std::optional<QString> PicturePathOf(const PageItem& item);

    // Transfers are made on this manager (tests may share theirs); the default is our own.
    void setNetworkManager(QNetworkAccessManager* manager);
    // Transfers still running.
    int runningFetches() const { return m_fetches.size(); }

signals:
    // A fetch of a full-size picture ended; `path` is the file it was for (written only when ok).
    void fetchFinished(int cell, const QString& path, bool ok);
    // How a delivery ended: Pasted, NoticeShown or NotSent (never Waiting). Once per delivery
    // that put its picture on the clipboard; a paste replaced by a later one ends NotSent.
    void delivered(const QString& path, lumio::DeliveryResult result);

private:
    void fetch(int cell, const PageItem& item, const QString& path);
    // Reports the end of a paste that was left waiting.
    void pasteEnded(const QString& path, bool pasted);
    // Reports an end known at once.
    DeliveryResult ended(const QString& path, DeliveryResult result);

    QPointer<QWidget> m_panel;
    QPointer<HoverPreview> m_preview;
    QNetworkAccessManager* m_manager = nullptr;
    bool m_ownsManager = false;
    // Running transfers by the file each one is for: the target travels with its transfer, so a
    // late completion writes only the file of the item that asked for it.
    QHash<QString, QPointer<QNetworkReply>> m_fetches;
    CopyKeyBuffer m_keys;
};

} // namespace lumio

Q_DECLARE_METATYPE(lumio::DeliveryResult)
