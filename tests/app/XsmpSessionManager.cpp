/*
 * Runs a one-client XSMP session manager inside the test's Qt event loop. listen() registers the
 * manager with libSM and opens ICE listen sockets, each watched by a QSocketNotifier. A readable
 * listen socket makes acceptClient take the first connection and watch it; processMessages hands
 * its traffic to libICE, whose callbacks (wired up in newClient) record in the shared State what
 * the client did. The request methods send a message and flush it at once, and the getters read
 * back what the callbacks stored.
 */
#include "tests/app/XsmpSessionManager.h"

#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <cstdlib>

// Shared by the manager object and every libSM callback, which receive it as managerData because
// listen() passes it to SmsInitialize.
struct XsmpSessionManager::State
{
    int listenCount = 0;
    // Filled by IceListenForConnections and freed by the destructor.
    IceListenObj *listenObjects = nullptr;
    QList<QSocketNotifier *> listeners;
    // The first accepted connection; acceptClient does not replace it when later ones arrive.
    IceConn connection = nullptr;
    QSocketNotifier *messages = nullptr;
    SmsConn client = nullptr;
    bool registered = false;
    bool closed = false;
    bool saveDone = false;
    bool saveSucceeded = false;
    // Counted across all save requests: requestLogoutSave does not reset this or cancelRequested.
    int interactRequests = 0;
    bool cancelRequested = false;
};

namespace {

using State = XsmpSessionManager::State;

// managerData is the State pointer given to SmsInitialize, which newClient copies into each
// callback.
State &stateOf(SmPointer managerData)
{
    return *static_cast<State *>(managerData);
}

// Every local client may connect: the test's client has no authority file
// to show, and the socket lives only as long as the test.
Bool allowHost(char *)
{
    return True;
}

// libICE's default handlers end the process on a broken connection; a
// client that goes away is something the test looks at.
void ignoreIoError(IceConn) {}
void ignoreError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}

Status registerClient(SmsConn client, SmPointer managerData, char *previousId)
{
    // The previous id is freed unused, so each registration gets a newly generated id.
    std::free(previousId);
    char *id = SmsGenerateClientID(client);
    if (!id)
        return 0;
    const Status replied = SmsRegisterClientReply(client, id);
    std::free(id);
    // The client counts as registered only when the reply went out.
    stateOf(managerData).registered = replied != 0;
    return replied;
}

void interactRequest(SmsConn client, SmPointer managerData, int)
{
    ++stateOf(managerData).interactRequests;
    // Each interaction request is granted at once, so the client never waits for its turn.
    SmsInteract(client);
}

void interactDone(SmsConn, SmPointer managerData, Bool cancelShutdown)
{
    // Or-ed in, so a cancel from one interaction is not cleared by a later interaction that does
    // not cancel.
    stateOf(managerData).cancelRequested |= cancelShutdown != 0;
}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void saveYourselfPhase2Request(SmsConn client, SmPointer)
{
    // Phase 2 is granted immediately, since this manager has no other clients to wait for.
    SmsSaveYourselfPhase2(client);
}

void saveYourselfDone(SmsConn, SmPointer managerData, Bool success)
{
    State &state = stateOf(managerData);
    state.saveDone = true;
    state.saveSucceeded = success != 0;
}

void closeConnection(SmsConn client, SmPointer managerData, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    // Set before the connection closes, so processMessages, still inside IceProcessMessages, can
    // see that the client left and stop watching the socket.
    stateOf(managerData).closed = true;
    IceConn connection = SmsGetIceConnection(client);
    SmsCleanUp(client);
    // Without shutdown negotiation the close does not wait for the departing client to agree.
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
}

void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn client, SmPointer)
{
    // Reports an empty property list, because set_properties keeps nothing.
    SmsReturnProperties(client, 0, nullptr);
}

Status newClient(SmsConn client, SmPointer managerData, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    // libSM calls this when a client opens XSMP; the mask tells it which callback slots below are
    // filled.
    stateOf(managerData).client = client;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client = {registerClient, managerData};
    callbacks->interact_request = {interactRequest, managerData};
    callbacks->interact_done = {interactDone, managerData};
    callbacks->save_yourself_request = {saveYourselfRequest, managerData};
    callbacks->save_yourself_phase2_request = {saveYourselfPhase2Request, managerData};
    callbacks->save_yourself_done = {saveYourselfDone, managerData};
    callbacks->close_connection = {closeConnection, managerData};
    callbacks->set_properties = {setProperties, managerData};
    callbacks->delete_properties = {deleteProperties, managerData};
    callbacks->get_properties = {getProperties, managerData};
    return 1;
}

} // namespace

XsmpSessionManager::XsmpSessionManager()
    : state(std::make_unique<State>())
{}

XsmpSessionManager::~XsmpSessionManager()
{
    // The notifier goes first so it no longer watches the socket once the connection closes.
    delete state->messages;
    // Skipped when closeConnection or the I/O-error path has already closed the connection.
    if (state->connection && !state->closed) {
        if (state->client)
            SmsCleanUp(state->client);
        IceSetShutdownNegotiation(state->connection, False);
        IceCloseConnection(state->connection);
    }
    qDeleteAll(state->listeners);
    if (state->listenObjects)
        IceFreeListenObjs(state->listenCount, state->listenObjects);
}

bool XsmpSessionManager::listen()
{
    // Installed before any ICE work so that a broken connection cannot end the test process.
    IceSetIOErrorHandler(ignoreIoError);
    IceSetErrorHandler(ignoreError);
    char error[256] = {};
    if (!SmsInitialize("zuv-test", "1.0", newClient, state.get(), allowHost, sizeof error, error))
        return false;
    if (!IceListenForConnections(&state->listenCount, &state->listenObjects, sizeof error, error))
        return false;
    for (int i = 0; i < state->listenCount; ++i) {
        IceSetHostBasedAuthProc(state->listenObjects[i], allowHost);
        auto *listener =
            new QSocketNotifier(IceGetListenConnectionNumber(state->listenObjects[i]), QSocketNotifier::Read);
        // The lambda captures the index, so each notifier accepts on its own listen object.
        connect(listener, &QSocketNotifier::activated, this, [this, i] { acceptClient(i); });
        state->listeners.append(listener);
    }
    // Succeeds only if at least one listen socket was opened.
    return state->listenCount > 0;
}

QByteArray XsmpSessionManager::address() const
{
    // libICE's string is copied into the QByteArray before it is freed.
    char *list = IceComposeNetworkIdList(state->listenCount, state->listenObjects);
    QByteArray address(list);
    std::free(list);
    return address;
}

void XsmpSessionManager::acceptClient(int listenIndex)
{
    IceAcceptStatus status = IceAcceptFailure;
    IceConn connection = IceAcceptConnection(state->listenObjects[listenIndex], &status);
    // A failed accept, or any connection after the first, is not watched.
    if (!connection || state->connection)
        return; // one client
    state->connection = connection;
    state->messages = new QSocketNotifier(IceConnectionNumber(connection), QSocketNotifier::Read);
    connect(state->messages, &QSocketNotifier::activated, this, &XsmpSessionManager::processMessages);
}

void XsmpSessionManager::processMessages()
{
    if (state->closed)
        return;
    const IceProcessMessagesStatus status = IceProcessMessages(state->connection, nullptr, nullptr);
    // The close callback ran during this call, so the connection is already gone.
    if (state->closed) {
        state->messages->setEnabled(false); // the client said goodbye
        return;
    }
    if (status == IceProcessMessagesIOError) {
        state->messages->setEnabled(false);
        if (state->client)
            SmsCleanUp(state->client);
        state->client = nullptr;
        IceSetShutdownNegotiation(state->connection, False);
        IceCloseConnection(state->connection);
        // Marked closed so the destructor and later notifications leave the released connection
        // alone.
        state->closed = true;
    }
}

bool XsmpSessionManager::clientRegistered() const
{
    return state->registered && !state->closed;
}

bool XsmpSessionManager::clientClosed() const
{
    return state->closed;
}

void XsmpSessionManager::requestLogoutSave()
{
    // Cleared first, so the getters reflect only the answer to this request.
    state->saveDone = false;
    state->saveSucceeded = false;
    // Both save types, shutdown true, any interaction style, fast false: the message a logout
    // sends.
    SmsSaveYourself(state->client, SmSaveBoth, True, SmInteractStyleAny, False);
    // Flushed so the message leaves now rather than at the next ICE write.
    IceFlush(state->connection);
}

void XsmpSessionManager::requestDie()
{
    SmsDie(state->client);
    IceFlush(state->connection);
}

bool XsmpSessionManager::saveDone() const
{
    return state->saveDone;
}

bool XsmpSessionManager::saveSucceeded() const
{
    return state->saveSucceeded;
}

int XsmpSessionManager::interactRequests() const
{
    return state->interactRequests;
}

bool XsmpSessionManager::cancelRequested() const
{
    return state->cancelRequested;
}
