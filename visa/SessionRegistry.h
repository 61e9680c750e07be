#pragma once

#include "visa/Session.h"

#include <QHash>

#include <memory>
#include <mutex>

// Every live session of this process by id. Ids count up and are never
// reused, so a stale id held by a caller can never reach a newer session.
// Only the table is locked here, briefly; each session has its own mutex.
class SessionRegistry
{
public:
    static SessionRegistry &instance();
    ~SessionRegistry(); // closes what is still open (library unload, exit)

    ViSession newId();
    void add(const std::shared_ptr<Session> &session);
    std::shared_ptr<Session> find(ViObject id) const;
    std::shared_ptr<Session> remove(ViObject id);
    QList<std::shared_ptr<Session>> removeChildren(ViSession parent);

private:
    SessionRegistry() = default;

    mutable std::mutex mutex;
    QHash<ViObject, std::shared_ptr<Session>> sessions;
    ViObject lastId = 0;
};
