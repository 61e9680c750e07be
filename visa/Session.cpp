/*
 * Holds two Session operations: closing a session and filling an instrument's response buffer.
 * close detaches the connection under the state lock and cancels a pending read outside it. fill
 * reads one piece of at most 4096 bytes and, on a timeout, aborts the rest of that response.
 */
#include "visa/Session.h"

namespace {
const int readPieceSize = 4096;
}

Session::Session(Kind kind, ViSession id, ViSession parent, std::shared_ptr<Transport> transport)
    : kind(kind),
      id(id),
      parent(parent),
      transport(std::move(transport))
{}

void Session::close()
{
    std::shared_ptr<Connection> open;
    {
        const std::lock_guard<std::mutex> locker(mutex);
        closed = true;
        // The session keeps no connection afterwards; an operation holding its own shared copy
        // keeps the instrument open until it returns.
        open = std::move(connection);
    }
    // Without `mutex`: a connection's cancel may take its own lock.
    if (open)
        open->cancelRead();
}

const ResourceInfo *Session::resource() const
{
    if (kind == Kind::FindList)
        return current < found.size() ? &found[current] : nullptr;
    if (kind == Kind::Instrument)
        return &instrument;
    return nullptr;
}

ViStatus Session::Input::fill()
{
    if (!connection)
        return VI_ERROR_INV_OBJECT;
    QByteArray piece;
    bool end = false;
    const ViStatus status = connection->read(readPieceSize, &piece, &end);
    if (status == VI_ERROR_TMO)
        connection->abortInput();
    if (status != VI_SUCCESS)
        return status;
    if (piece.isEmpty() && !end)
        return VI_ERROR_IO;
    data += piece;
    endSeen = end;
    return VI_SUCCESS;
}
