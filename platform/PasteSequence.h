#pragma once
// Ctrl+V into another program's window without holding up our own. Activation is only a request
// to the window manager, so the paste first waits until the target has the focus, then until the
// user has let go of the modifier keys, and only then sends the keys. The waiting is done by
// polling on a timer: the window thread keeps painting and answering, and serves the clipboard
// the target reads once the keys arrive.

#include "platform/WindowSystem.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace platform {

enum class PasteOutcome {
    Pasted,        // Ctrl+V went to the target
    NoFocus,       // the target did not take the focus in time, or lost it before the keys
    ModifiersHeld, // the user kept a modifier key down past the bound
    Replaced,      // a newer paste, or new clipboard content, took its place before its keys were sent
};

class PasteSequence : public QObject {
    Q_OBJECT

public:
    // Often enough that the paste follows the focus within a frame; a focus query costs well
    // under a tenth of a millisecond.
    static constexpr std::chrono::milliseconds PollInterval{5};
    // A window manager brings a window forward within a few frames; a second is past any doubt.
    static constexpr std::chrono::milliseconds DefaultFocusWait{1000};
    static constexpr std::chrono::milliseconds DefaultModifierWait{1000};

    using Done = std::function<void(PasteOutcome)>;

    explicit PasteSequence(QObject* parent = nullptr);

    // The sequence every window of the process pastes through. There is one keyboard focus: a
    // paste started while another still waits replaces it, so that two quick clicks paste the
    // clipboard once, and never into a window the first click was meant for.
    static PasteSequence& shared();

    // Pastes into `target` once it has the focus and no modifier is held. `done` runs later on
    // this thread, never from within start(), and not at all once `context` is gone.
    void start(WindowId target, QObject* context, Done done);
    // The same for the window titled `title`, once one with that title is in front.
    void startByTitle(const QString& title, QObject* context, Done done);

    // Gives up a waiting paste (reported as Replaced): what it was to paste has left the clipboard.
    void cancel();

    // A paste is waiting for the focus or for the modifiers.
    bool waiting() const { return m_stage != Stage::Idle; }

    // How long each wait may last before the paste is given up.
    std::chrono::milliseconds focusWait = DefaultFocusWait;
    std::chrono::milliseconds modifierWait = DefaultModifierWait;

private:
    enum class Stage { Idle, Focus, Modifiers };

    void begin(WindowId target, const QString& title, QObject* context, Done done);
    void poll();
    void finish(PasteOutcome outcome);
    static void report(const QPointer<QObject>& context, const Done& done, PasteOutcome outcome);

    QTimer m_timer;
    Stage m_stage = Stage::Idle;
    WindowId m_target = 0;
    QString m_title; // when not empty, the target is whichever window with this title comes forward
    QDeadlineTimer m_deadline;
    QPointer<QObject> m_context;
    Done m_done;
};

} // namespace platform
