#include "visa/SessionRegistry.h"

#include <QSettings>

#include <chrono>

SessionRegistry &SessionRegistry::instance()
{
    // The registry closes the sessions still open when the process ends, and
    // a bench session then writes its instrument's state through QSettings.
    // Statics are destroyed in the reverse order of their construction: the
    // ones QSettings keeps are made first, so that they outlive the registry.
    static const bool settingsStaticsFirst = (QSettings(QString(), QSettings::IniFormat), true);
    Q_UNUSED(settingsStaticsFirst)
    static SessionRegistry registry;
    return registry;
}

SessionRegistry::~SessionRegistry()
{
    // Persist the instruments' state and release their locks even when the
    // program exits or unloads the library without closing its sessions.
    // An I/O operation of another thread may still be under way (a read
    // waiting for ever): it is cancelled and given a moment to return, so
    // that the instrument is released here, not while the process is being
    // torn down around it.
    const QList<std::shared_ptr<Session>> open = sessions.values();
    sessions.clear();
    for (const std::shared_ptr<Session> &session : open) {
        session->close();
        if (session->io.try_lock_for(std::chrono::seconds(2)))
            session->io.unlock();
    }
}

ViSession SessionRegistry::newId()
{
    const std::lock_guard<std::mutex> locker(mutex);
    if (++lastId == VI_NULL) // after four billion sessions; VI_NULL stays "no session"
        ++lastId;
    return lastId;
}

void SessionRegistry::add(const std::shared_ptr<Session> &session)
{
    const std::lock_guard<std::mutex> locker(mutex);
    sessions.insert(session->id, session);
}

std::shared_ptr<Session> SessionRegistry::find(ViObject id) const
{
    const std::lock_guard<std::mutex> locker(mutex);
    return sessions.value(id);
}

std::shared_ptr<Session> SessionRegistry::remove(ViObject id)
{
    const std::lock_guard<std::mutex> locker(mutex);
    return sessions.take(id);
}

QList<std::shared_ptr<Session>> SessionRegistry::removeChildren(ViSession parent)
{
    const std::lock_guard<std::mutex> locker(mutex);
    QList<std::shared_ptr<Session>> children;
    for (auto it = sessions.begin(); it != sessions.end();) {
        if (it.value()->parent == parent) {
            children.append(it.value());
            it = sessions.erase(it);
        } else {
            ++it;
        }
    }
    return children;
}
