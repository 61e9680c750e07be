#pragma once

#include "simulator/Bench.h"
#include "simulator/InstrumentModel.h"
#include "simulator/TranscriptWriter.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

// The USBTMC (USB488) function of the emulated instrument: the bulk-OUT
// transfers it receives (DEV_DEP_MSG_OUT messages, REQUEST_DEV_DEP_MSG_IN
// requests), the bulk-IN transfers it answers them with, and the class
// requests of the control endpoint (capabilities, abort, clear, status byte).
// The messages run on the bench's instrument model, and every message in and
// every reply out is appended to the bench's transcript, as the bench's own
// instruments do.
//
// The instrument answers one query at a time: a reply stays in its output
// queue until a request asks for it. It keeps one request: a request that
// comes before the last one was answered takes its place, so a reply that is
// late goes to whichever request is waiting when it is made. A reply may be held back for a while
// (delayNextReply), as a slow instrument would; replies made after it wait
// behind it.
class UsbtmcInstrument : public QObject
{
    Q_OBJECT

public:
    // A control request's answer: the data stage of an IN request, or a
    // stall when the request is not supported or malformed.
    struct ControlAnswer
    {
        bool stall = false;
        QByteArray data;
    };

    // The USBTMC interface's bulk endpoints.
    static constexpr quint8 bulkOutEndpoint = 0x02;
    static constexpr quint8 bulkInEndpoint = 0x81;
    static constexpr int bulkMaxPacketSize = 512;

    UsbtmcInstrument(const Bench &bench, const QString &serial, QObject *parent = nullptr);

    // One bulk-OUT packet; false when it broke the protocol (the endpoint
    // then stalls).
    bool bulkOut(const QByteArray &packet);
    // The answer to one bulk-IN packet of up to maxLength bytes, or false
    // when there is nothing to send yet (the host's request is held until
    // bulkInReady).
    bool bulkIn(int maxLength, QByteArray *data);
    ControlAnswer classRequest(quint8 requestType, quint8 request, quint16 value, quint16 index, quint16 length);

    // The USB session ended (detach, bus reset): transfers under way are
    // forgotten, the instrument's state is kept.
    void resetTransfers();
    void setSession(quint32 session) { transcript.setSession(session); }

    // The reply to the next query comes this many milliseconds late.
    void delayNextReply(int milliseconds);

signals:
    void bulkInReady();
    // A late reply is settled: released into the output queue, or dropped
    // by a device clear before it was made.
    void delayedReplySettled(bool released);

private:
    struct Reply
    {
        QByteArray bytes;
        int sent = 0;
        bool ready = true;
    };
    struct InRequest
    {
        bool active = false;
        quint8 tag = 0;
        quint32 size = 0;
        bool termCharEnabled = false;
        char termChar = '\n';
    };

    bool takeOutTransfer(bool *intact);
    void execute(const QByteArray &message);
    void releaseDelayedReply();
    void startInTransfer();
    QByteArray abortBulkIn(quint8 tag);
    QByteArray abortBulkOut(quint8 tag);
    void clear();
    quint8 statusByte() const;

    InstrumentModel model;
    TranscriptWriter transcript;

    QByteArray outStream; // bulk-OUT bytes not yet parsed into transfers
    QByteArray message;   // DEV_DEP_MSG_OUT data until its EOM
    InRequest request;
    QList<Reply> output;   // the output queue, oldest first
    QByteArray inTransfer; // the bulk-IN transfer being sent
    quint8 inTransferTag = 0;
    quint32 sentOfTransfer = 0;
    bool shortPacketOwed = false;
    quint32 abortedInBytes = 0;  // NBYTES_TXD of the last aborted bulk-IN transfer
    quint32 abortedOutBytes = 0; // NBYTES_RXD of the last aborted bulk-OUT transfer

    int nextReplyDelayMs = 0;
    QTimer delayedReplyTimer;
};
