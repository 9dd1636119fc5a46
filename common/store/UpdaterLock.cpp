#include "common/store/UpdaterLock.h"

#include "common/log/Log.h"

#include <QDir>
#include <QLockFile>

namespace store {

UpdaterLock::UpdaterLock(const QString& appFolder)
    : m_lock(std::make_unique<QLockFile>(QDir(appFolder).filePath(UpdaterLockName)))
{
    // Never stale by age: an update may run for a long time. A lock whose process is gone is
    // taken over by QLockFile itself.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
    if (!m_acquired && m_lock->error() != QLockFile::LockFailedError)
        qCWarning(lcStore) << "updater lock in" << appFolder << "could not be made (error" << m_lock->error() << ")";
}

UpdaterLock::~UpdaterLock() = default;

bool updaterLockHeld(const QString& appFolder)
{
    QLockFile probe(QDir(appFolder).filePath(UpdaterLockName));
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}

} // namespace store
