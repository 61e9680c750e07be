#pragma once

// A session manager of the test's own, speaking XSMP (libSM's manager side)
// on a local ICE socket. A program started with SESSION_MANAGER set to its
// address() registers with it as with a desktop's session manager, and the
// test then asks it to save as a logout does, and to end. The X headers stay
// in the source file: their macros clash with Qt's names.

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>

// libSM keeps one manager per process: make one per test program.
class XsmpSessionManager : public QObject
{
    Q_OBJECT

public:
    XsmpSessionManager();
    ~XsmpSessionManager() override;

    // Listens for clients; false when it could not.
    bool listen();
    // The value of SESSION_MANAGER that leads a client here.
    QByteArray address() const;

    // One client has registered and not closed its connection.
    bool clientRegistered() const;
    bool clientClosed() const;

    // A logout's save: shutdown, both save types, the user may be asked.
    // The client's answer arrives through the event loop.
    void requestLogoutSave();
    // The logout goes ahead: the client is told to end.
    void requestDie();

    // What the client answered to the last save request.
    bool saveDone() const;
    bool saveSucceeded() const;
    // How often the client asked to interact with the user, and whether it
    // asked to cancel the logout.
    int interactRequests() const;
    bool cancelRequested() const;

    struct State; // the ICE and XSMP handles and what the client did

private:
    void acceptClient(int listenIndex);
    void processMessages();

    std::unique_ptr<State> state;
};
