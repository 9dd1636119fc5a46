#include "platform/PasteSequence.h"

#include "common/log/Log.h"

#include <QCoreApplication>

namespace platform {

PasteSequence::PasteSequence(QObject* parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &PasteSequence::poll);
}

PasteSequence& PasteSequence::shared()
{
    // Owned by the application, so that its timer goes before the event loop does.
    static QPointer<PasteSequence> instance;
    if (!instance)
        instance = new PasteSequence(QCoreApplication::instance());
    return *instance;
}

void PasteSequence::start(WindowId target, QObject* context, Done done)
{
    begin(target, QString(), context, std::move(done));
}

void PasteSequence::startByTitle(const QString& title, QObject* context, Done done)
{
    begin(0, title, context, std::move(done));
}

void PasteSequence::cancel()
{
    if (waiting())
        finish(PasteOutcome::Replaced);
}

void PasteSequence::begin(WindowId target, const QString& title, QObject* context, Done done)
{
    cancel();
    m_target = target;
    m_title = title;
    m_context = context;
    m_done = std::move(done);
    m_stage = Stage::Focus;
    m_deadline = QDeadlineTimer(focusWait);
    // The first look comes as soon as the caller is back in the event loop; the activation
    // request it has just made may already have been carried out.
    m_timer.start(0);
}

void PasteSequence::poll()
{
    m_timer.setInterval(PollInterval);
    WindowSystem& windows = windowSystem();

    if (m_stage == Stage::Focus) {
        bool focused = false;
        if (!m_title.isEmpty()) {
            const WindowInfo front = windows.foreground();
            if (front.title == m_title) {
                m_target = front.id;
                focused = true;
            }
        } else {
            focused = windows.hasFocus(m_target);
        }
        if (!focused) {
            if (m_deadline.hasExpired())
                finish(PasteOutcome::NoFocus);
            return;
        }
        m_stage = Stage::Modifiers;
        m_deadline = QDeadlineTimer(modifierWait);
    }

    if (windows.modifiersHeld()) {
        if (m_deadline.hasExpired())
            finish(PasteOutcome::ModifiersHeld);
        return;
    }
    // The focus may have moved on while the modifiers were held: then nothing is sent.
    finish(windows.sendPaste(m_target) ? PasteOutcome::Pasted : PasteOutcome::NoFocus);
}

void PasteSequence::finish(PasteOutcome outcome)
{
    m_timer.stop();
    m_stage = Stage::Idle;
    if (outcome == PasteOutcome::NoFocus || outcome == PasteOutcome::ModifiersHeld) {
        qCInfo(lcPlatform).nospace() << "paste into window 0x" << Qt::hex << m_target << " (" << m_title
                                     << ") given up: "
                                     << (outcome == PasteOutcome::NoFocus ? "it did not have the focus"
                                                                          : "a modifier key stayed down");
    }
    report(m_context, m_done, outcome);
    m_context.clear();
    m_done = nullptr;
}

void PasteSequence::report(const QPointer<QObject>& context, const Done& done, PasteOutcome outcome)
{
    if (!context || !done)
        return;
    // Queued, so that a paste replaced from within start() is reported after start() returns,
    // as every other outcome is.
    QMetaObject::invokeMethod(
        context.data(), [done, outcome] { done(outcome); }, Qt::QueuedConnection);
}

} // namespace platform
