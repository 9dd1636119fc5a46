#include "common/store/UpdaterLock.h"

#include "common/log/Log.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace store {

UpdaterLock::UpdaterLock(const QString& appFolder)
    : m_lock(std::make_unique<QLockFile>(QDir(appFolder).filePath(UpdaterLockName)))
{
    // Never stale by age: an update may run for a long time. A lock whose process is gone is
    // taken over by QLockFile itself.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
    if (m_acquired || m_lock->error() == QLockFile::LockFailedError)
        return;
    // QLockFile keeps the system's reason to itself; creating the file the same way brings it out.
    QFile probe(m_lock->fileName());
    const bool existed = probe.exists();
    m_failure = QStringLiteral("unknown error");
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
        m_failure = probe.errorString();
    else if (!existed)
        probe.remove();
    qCWarning(lcStore) << "updater lock" << fileName() << "could not be created:" << m_failure;
}

UpdaterLock::~UpdaterLock() = default;

QString UpdaterLock::fileName() const { return QDir::toNativeSeparators(m_lock->fileName()); }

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
