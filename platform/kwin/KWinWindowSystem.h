#pragma once
#include "platform/WindowSystem.h"
#include "platform/kwin/KWinFakeInput.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QPoint>
#include <QVector>

#include <optional>

namespace platform {

// Plasma on Wayland, where the compositor shows no client another's windows and lets none place
// itself. A KWin script of ours (share/kwin/scripts/lumio-bridge) does both: it reports the
// windows, their stacking and the active one to this object over the session bus, and carries out
// its requests (activate a window, place one of ours). Keys go through KWin's fake input.
class KWinWindowSystem : public QObject, public WindowSystem {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.lumio.KWinBridge")

public:
    static constexpr const char* Service = "io.lumio.KWinBridge";
    static constexpr const char* Path = "/KWinBridge";
    static constexpr const char* PluginName = "lumio-bridge";

    // Loads the script at scriptPath into KWin and waits (bounded) for its first report;
    // valid() tells whether that worked, whyNot() why not.
    explicit KWinWindowSystem(const QString& scriptPath);
    // Unloads the script: KWin would otherwise keep calling a bus name that is gone.
    ~KWinWindowSystem() override;
    bool valid() const { return m_valid; }
    QString whyNot() const { return m_whyNot; }
    // Whether Ctrl+V can be typed; without it the panel docks and the user pastes.
    bool canType() const { return m_keys.valid(); }

    WindowInfo foreground() override;
    WindowInfo describe(WindowId window) override;
    WindowId topLevelAt(const QPoint& screenPoint) override;
    bool activate(WindowId window) override;
    bool activateByTitle(const QString& title) override;
    bool windowWithTitleExists(const QString& title) override;
    bool hasFocus(WindowId target) override;
    bool modifiersHeld() override;
    bool sendPaste(WindowId target) override;
    void placeOwnWindow(QWindow* own, const QPoint& topLeft) override;

    // Where the script is looked for: beside the program (the build folder), then under the
    // prefix's share/kwin/scripts/ from the program's folder, then the data folders.
    static QString findScript();

public slots:
    // Called by the script: the windows bottom first and the active one, as JSON.
    Q_SCRIPTABLE void windowsChanged(const QString& json);
    // Called by the script and answered when there is something to do (a JSON list of
    // requests), or empty before the caller's timeout so that it asks again.
    Q_SCRIPTABLE QString nextRequests(const QDBusMessage& message);

private:
    struct Known {
        QString uuid;         // KWin's id for the window
        WindowInfo info;
        QWindow* own = nullptr; // when it is one of ours; only compared, never used past the report
    };
    const Known* find(WindowId id) const;
    const Known* findUuid(const QString& uuid) const;
    const Known* findByTitle(const QString& title) const;
    QWindow* ownWindowFor(const WindowInfo& info) const;
    WindowId idFor(const Known& window);
    void request(const QJsonObject& request);
    void requestPlace(const QString& uuid, const QPoint& topLeft);
    void answerWaitingCall();

    bool m_valid = false;
    QString m_whyNot;
    bool m_scriptLoaded = false;
    bool m_reported = false;
    QVector<Known> m_windows; // bottom first
    WindowId m_active = 0;
    QString m_activeUuid;
    QString m_lastOtherActive; // the last window of another program that was active
    QHash<QString, WindowId> m_ids; // KWin's window uuid → our id for it
    // Far from the toolkit's ids for our own windows (on Wayland every one of them is 1).
    WindowId m_nextId = WindowId(1) << 40;
    QHash<QWindow*, QPoint> m_wantedPlaces; // where our own windows must stand
    QHash<QString, QDeadlineTimer> m_justShown; // ours, newly mapped: the focus they take then is given back
    QJsonArray m_requests;
    std::optional<QDBusMessage> m_waitingCall;
    quint64 m_calls = 0; // how many waiting calls the script has made
    KWinFakeInput m_keys;
};

} // namespace platform
