#include "tests/visa/kernel/UsbtmcInstrument.h"

#include <linux/usb/tmc.h>

namespace {

// Message ids of the bulk headers.
const quint8 devDepMsgOut = 1;
const quint8 requestDevDepMsgIn = 2;
const quint8 devDepMsgIn = 2;
const quint8 vendorSpecificOut = 126;
const quint8 requestVendorSpecificIn = 127;
const quint8 usb488Trigger = 128;

const int headerSize = 12;
// The longest bulk-OUT transfer the instrument takes; a message may still
// span several of them.
const int maxTransferSize = 1 << 20;
const quint8 endOfMessage = 0x01;    // bmTransferAttributes, both directions
const quint8 termCharEnabled = 0x02; // REQUEST_DEV_DEP_MSG_IN
const quint8 endedByTermChar = 0x02; // DEV_DEP_MSG_IN

// bmRequestType of the class requests: device to host, class, to the
// interface or to an endpoint.
const quint8 classToInterface = 0xA1;
const quint8 classToEndpoint = 0xA2;

const quint8 messageAvailable = 0x10; // MAV in the status byte

quint32 littleEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

int aligned(int size)
{
    return (size + 3) & ~3;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

// GET_CAPABILITIES: USBTMC 1.00 with a TermChar, USB488 1.00 as a 488.2
// interface of a SCPI instrument, none of the optional trigger and remote
// controls.
QByteArray capabilities()
{
    QByteArray answer(0x18, '\0');
    answer[0] = char(USBTMC_STATUS_SUCCESS);
    answer[3] = 0x01;  // bcdUSBTMC 1.00
    answer[5] = 0x01;  // supports TermChar
    answer[13] = 0x01; // bcdUSB488 1.00
    answer[14] = 0x04; // a USB488.2 interface
    answer[15] = 0x08; // understands SCPI
    return answer;
}

} // namespace

UsbtmcInstrument::UsbtmcInstrument(const Bench &bench, const QString &serial, QObject *parent)
    : QObject(parent),
      transcript(bench, serial)
{
    model.loadState(bench.modelState(serial));
    delayedReplyTimer.setSingleShot(true);
    connect(&delayedReplyTimer, &QTimer::timeout, this, &UsbtmcInstrument::releaseDelayedReply);
}

bool UsbtmcInstrument::bulkOut(const QByteArray &packet)
{
    outStream += packet;
    bool intact = true;
    while (intact && takeOutTransfer(&intact)) {
    }
    return intact;
}

// Takes the first complete transfer off the bulk-OUT stream; false when none
// is complete yet, or (*intact false) when the stream is not USBTMC.
bool UsbtmcInstrument::takeOutTransfer(bool *intact)
{
    if (outStream.size() < headerSize)
        return false;
    const char *header = outStream.constData();
    const quint8 id = quint8(header[0]);
    const quint8 tag = quint8(header[1]);
    const quint32 size = littleEndian32(header + 4);
    if (quint8(header[2]) != quint8(~tag) || header[3] != 0 || tag == 0) {
        outStream.clear();
        *intact = false;
        return false;
    }
    switch (id) {
    case devDepMsgOut:
    case vendorSpecificOut: {
        // The size is the host's word: checked before any arithmetic on it.
        // A transfer beyond what the instrument buffers is refused.
        if (size > quint32(maxTransferSize)) {
            outStream.clear();
            *intact = false;
            return false;
        }
        const int total = headerSize + aligned(int(size));
        if (outStream.size() < total)
            return false; // the rest of the transfer is still to come
        if (id == devDepMsgOut) {
            message += outStream.mid(headerSize, int(size));
            if (quint8(header[8]) & endOfMessage) {
                const QByteArray complete = message;
                message.clear();
                outStream.remove(0, total);
                execute(complete);
                return true;
            }
        }
        outStream.remove(0, total);
        return true;
    }
    case requestDevDepMsgIn:
        request.active = true;
        request.tag = tag;
        request.size = size;
        request.termCharEnabled = quint8(header[8]) & termCharEnabled;
        request.termChar = header[9];
        // A new request means the host has the last transfer whole: a short
        // packet it did not ask for would only confuse the next one.
        shortPacketOwed = false;
        inTransfer.clear();
        sentOfTransfer = 0;
        outStream.remove(0, headerSize);
        emit bulkInReady();
        return true;
    case requestVendorSpecificIn:
    case usb488Trigger:
        outStream.remove(0, headerSize);
        return true;
    default:
        outStream.clear();
        *intact = false;
        return false;
    }
}

void UsbtmcInstrument::execute(const QByteArray &received)
{
    transcript.log(true, received);
    QByteArray reply;
    if (!model.execute(received, &reply))
        return;
    Reply queued;
    queued.bytes = reply;
    if (nextReplyDelayMs > 0) {
        queued.ready = false;
        delayedReplyTimer.start(nextReplyDelayMs);
        nextReplyDelayMs = 0;
    }
    output.append(queued);
    emit bulkInReady();
}

void UsbtmcInstrument::delayNextReply(int milliseconds)
{
    nextReplyDelayMs = milliseconds;
}

void UsbtmcInstrument::releaseDelayedReply()
{
    for (Reply &reply : output) {
        if (!reply.ready) {
            reply.ready = true;
            emit delayedReplySettled(true);
            emit bulkInReady();
            return;
        }
    }
}

bool UsbtmcInstrument::bulkIn(int maxLength, QByteArray *data)
{
    data->clear();
    if (inTransfer.isEmpty()) {
        if (shortPacketOwed) {
            shortPacketOwed = false;
            return true; // the zero-length packet that ends a transfer
        }
        if (!request.active || output.isEmpty() || !output.first().ready)
            return false;
        startInTransfer();
    }
    *data = inTransfer.mid(int(sentOfTransfer), maxLength);
    sentOfTransfer += quint32(data->size());
    if (sentOfTransfer >= quint32(inTransfer.size())) {
        // A transfer that filled the host's buffer on a packet boundary is
        // ended by a zero-length packet should the host ask for more.
        shortPacketOwed = data->size() == maxLength && inTransfer.size() % bulkMaxPacketSize == 0;
        inTransfer.clear();
        sentOfTransfer = 0;
    }
    return true;
}

// The next bulk-IN transfer: as much of the oldest reply as the request
// allows, up to its TermChar when it asked for one, with EOM on the reply's
// last byte.
void UsbtmcInstrument::startInTransfer()
{
    Reply &reply = output.first();
    if (reply.sent == 0)
        transcript.log(false, reply.bytes);
    int count = int(qMin<quint32>(request.size, quint32(reply.bytes.size() - reply.sent)));
    quint8 attributes = 0;
    if (request.termCharEnabled) {
        const int at = reply.bytes.indexOf(request.termChar, reply.sent);
        if (at >= 0 && at - reply.sent < count) {
            count = at - reply.sent + 1;
            attributes |= endedByTermChar;
        }
    }
    const bool last = reply.sent + count == reply.bytes.size();
    if (last)
        attributes |= endOfMessage;
    inTransfer = bytes({devDepMsgIn, request.tag, quint8(~request.tag), 0}) + littleEndian32(quint32(count)) +
                 bytes({attributes, 0, 0, 0}) + reply.bytes.mid(reply.sent, count);
    inTransfer.append(aligned(inTransfer.size()) - inTransfer.size(), '\0');
    inTransferTag = request.tag;
    sentOfTransfer = 0;
    reply.sent += count;
    if (last)
        output.removeFirst();
    request.active = false;
}

UsbtmcInstrument::ControlAnswer UsbtmcInstrument::classRequest(quint8 requestType, quint8 requestCode, quint16 value,
                                                               quint16 index, quint16 length)
{
    ControlAnswer answer;
    const quint8 tag = quint8(value);
    const bool toInterface = requestType == classToInterface && quint8(index) == 0;
    const bool toBulkOut = requestType == classToEndpoint && index == bulkOutEndpoint;
    const bool toBulkIn = requestType == classToEndpoint && index == bulkInEndpoint;
    if (toBulkOut && requestCode == USBTMC_REQUEST_INITIATE_ABORT_BULK_OUT)
        answer.data = abortBulkOut(tag);
    else if (toBulkOut && requestCode == USBTMC_REQUEST_CHECK_ABORT_BULK_OUT_STATUS)
        answer.data = bytes({USBTMC_STATUS_SUCCESS, 0, 0, 0}) + littleEndian32(abortedOutBytes);
    else if (toBulkIn && requestCode == USBTMC_REQUEST_INITIATE_ABORT_BULK_IN)
        answer.data = abortBulkIn(tag);
    else if (toBulkIn && requestCode == USBTMC_REQUEST_CHECK_ABORT_BULK_IN_STATUS)
        // Pending while the short packet that ends the aborted transfer is
        // still to be read (bit 0: the host has something to read).
        answer.data =
            (shortPacketOwed ? bytes({USBTMC_STATUS_PENDING, 1, 0, 0}) : bytes({USBTMC_STATUS_SUCCESS, 0, 0, 0})) +
            littleEndian32(abortedInBytes);
    else if (toInterface && requestCode == USBTMC_REQUEST_INITIATE_CLEAR) {
        clear();
        answer.data = bytes({USBTMC_STATUS_SUCCESS});
    } else if (toInterface && requestCode == USBTMC_REQUEST_CHECK_CLEAR_STATUS)
        answer.data = bytes({USBTMC_STATUS_SUCCESS, 0});
    else if (toInterface && requestCode == USBTMC_REQUEST_GET_CAPABILITIES)
        answer.data = capabilities();
    else if (toInterface && requestCode == USBTMC488_REQUEST_READ_STATUS_BYTE)
        answer.data = bytes({USBTMC_STATUS_SUCCESS, tag, statusByte()});
    else
        answer.stall = true; // the optional requests the capabilities deny
    answer.data.truncate(length);
    return answer;
}

// INITIATE_ABORT_BULK_IN: the transfer of this tag, requested or under way,
// ends; what was left of the reply it carried is dropped. The host then reads
// the short packet that ends it.
QByteArray UsbtmcInstrument::abortBulkIn(quint8 tag)
{
    const bool sending = !inTransfer.isEmpty();
    const bool inProgress = sending || request.active;
    const quint8 current = sending ? inTransferTag : request.tag;
    if (!inProgress || current != tag) {
        const bool fifoEmpty = !sending && (output.isEmpty() || !output.first().ready);
        return bytes({!inProgress && fifoEmpty ? USBTMC_STATUS_FAILED : USBTMC_STATUS_TRANSFER_NOT_IN_PROGRESS, tag});
    }
    abortedInBytes = sending ? quint32(qMax(0, int(sentOfTransfer) - headerSize)) : 0;
    if (sending && !output.isEmpty() && output.first().sent > 0)
        output.removeFirst(); // the rest of a reply cut by the abort
    request.active = false;
    inTransfer.clear();
    sentOfTransfer = 0;
    shortPacketOwed = true;
    return bytes({USBTMC_STATUS_SUCCESS, tag});
}

// INITIATE_ABORT_BULK_OUT: a transfer of this tag that has not arrived whole
// is dropped.
QByteArray UsbtmcInstrument::abortBulkOut(quint8 tag)
{
    if (outStream.size() >= headerSize && quint8(outStream.at(1)) == tag) {
        abortedOutBytes = quint32(outStream.size() - headerSize);
        outStream.clear();
        message.clear();
        return bytes({USBTMC_STATUS_SUCCESS, tag});
    }
    abortedOutBytes = 0;
    return bytes({outStream.isEmpty() ? USBTMC_STATUS_FAILED : USBTMC_STATUS_TRANSFER_NOT_IN_PROGRESS, tag});
}

// INITIATE_CLEAR, the device clear: input and output are emptied, a reply
// still being worked on included, so nothing of the past reaches the host.
void UsbtmcInstrument::clear()
{
    const bool lateReplyPending = delayedReplyTimer.isActive();
    resetTransfers();
    if (lateReplyPending)
        emit delayedReplySettled(false);
}

void UsbtmcInstrument::resetTransfers()
{
    delayedReplyTimer.stop();
    outStream.clear();
    message.clear();
    request = InRequest();
    output.clear();
    inTransfer.clear();
    sentOfTransfer = 0;
    shortPacketOwed = false;
}

quint8 UsbtmcInstrument::statusByte() const
{
    return !output.isEmpty() && output.first().ready ? messageAvailable : 0;
}
