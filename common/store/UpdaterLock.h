#pragma once
// Two updaters must never work on one library at once. The updater holds a lock file in the
// library folder while it runs; the main program asks it before starting one, besides looking for
// the updater's window (a window list cannot be read everywhere).

#include <QString>

#include <memory>

class QLockFile;

namespace store {

// The caption of the updater's window, by which the main program sees that an updater runs.
inline const QString UpdaterCaption = QStringLiteral("Lumio 表情更新");

// The lock file's name inside the library folder.
inline const QString UpdaterLockName = QStringLiteral("reaplet.lock");

// Held by the running updater for its whole life.
class UpdaterLock {
public:
    explicit UpdaterLock(const QString& appFolder);
    ~UpdaterLock();
    // False when another living updater holds the lock (a lock left by a crashed one is taken over).
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

// Whether an updater holds the lock of the library at appFolder now.
bool updaterLockHeld(const QString& appFolder);

} // namespace store
