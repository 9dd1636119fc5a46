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
    // False when another living updater holds the lock (a lock left by a crashed one is taken
    // over), or when the lock file could not be made at all (failure() says why).
    bool acquired() const { return m_acquired; }
    // Why the lock file could not be made, in the system's words (the library folder is missing,
    // is not a folder, or may not be written); empty when the lock was taken or another updater
    // holds it.
    QString failure() const { return m_failure; }
    // The lock file's path.
    QString fileName() const;

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
    QString m_failure;
};

// Whether an updater holds the lock of the library at appFolder now.
bool updaterLockHeld(const QString& appFolder);

} // namespace store
