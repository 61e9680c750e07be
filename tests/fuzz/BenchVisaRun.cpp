/*
 * Drives a VISA client against the simulated bench. runBenchClient lists every resource through
 * viFindRsrc and viFindNext and reads attributes from the find list. It hands each name to
 * visitResource, which requires that the name parses and that its expanded form parses back
 * unchanged. visitResource then opens the resource, and talkTo writes the message and drains the
 * reply. fuzz::require reports any broken rule, and clearDelays removes the latency and find-delay
 * faults from each bench instrument.
 */
#include "tests/fuzz/BenchVisaRun.h"

#include "tests/fuzz/FuzzSupport.h"

#include <QVariant>

namespace {

// A read of a timed-out or silent instrument waits this long.
constexpr ViAttrState readTimeoutMs = 5;
// Caps the reads per message at eight reads of 64 bytes, so at most 512 bytes are drained from
// each reply.
constexpr int readsPerReply = 8;

void readAttributes(ViSession session)
{
    ViChar text[VI_FIND_BUFLEN];
    // Return values are ignored; the calls only exercise the attribute queries.
    for (ViAttr attribute : {VI_ATTR_RSRC_NAME, VI_ATTR_MANF_NAME, VI_ATTR_MODEL_NAME, VI_ATTR_USB_SERIAL_NUM})
        viGetAttribute(session, attribute, text);
    ViUInt16 id = 0;
    viGetAttribute(session, VI_ATTR_MANF_ID, &id);
    viGetAttribute(session, VI_ATTR_MODEL_CODE, &id);
}

void talkTo(ViSession instrument, const QByteArray &message)
{
    // The short timeout keeps reads from a silent instrument from stalling the run.
    viSetAttribute(instrument, VI_ATTR_TMO_VALUE, readTimeoutMs);
    readAttributes(instrument);
    ViUInt32 count = 0;
    if (viWrite(instrument, reinterpret_cast<ViConstBuf>(message.constData()), ViUInt32(message.size()), &count) !=
        VI_SUCCESS)
        return;
    ViByte reply[64];
    for (int i = 0; i < readsPerReply; ++i) {
        // VI_SUCCESS_MAX_CNT means the buffer filled and more may follow; any other status,
        // whether a completed reply, a timeout or an error, stops the draining.
        if (viRead(instrument, reply, sizeof reply, &count) != VI_SUCCESS_MAX_CNT)
            break;
    }
}

// One listed resource: its name parses, and parses to the same full name
// once expanded; opening it never fails for its name.
void visitResource(ViSession resourceManager, const ViChar *name, const QByteArray &message)
{
    ViUInt16 type = 0, board = 0;
    ViChar resourceClass[VI_FIND_BUFLEN], expanded[VI_FIND_BUFLEN], alias[VI_FIND_BUFLEN];
    fuzz::require(viParseRsrcEx(resourceManager, name, &type, &board, resourceClass, expanded, alias) == VI_SUCCESS,
                  "a listed resource does not parse:", name);
    ViChar again[VI_FIND_BUFLEN];
    fuzz::require(viParseRsrcEx(resourceManager, expanded, &type, &board, resourceClass, again, alias) == VI_SUCCESS &&
                      qstrcmp(expanded, again) == 0,
                  "a listed resource's full name does not parse back:", expanded);
    ViSession instrument = VI_NULL;
    const ViStatus opened = viOpen(resourceManager, name, VI_NULL, 0, &instrument);
    // Only an invalid-name error breaks the rule; other open failures are allowed and just skip
    // the talk.
    fuzz::require(opened != VI_ERROR_INV_RSRC_NAME, "a listed resource does not open for its name:", name);
    if (opened < VI_SUCCESS)
        return;
    talkTo(instrument, message);
    viClose(instrument);
}

} // namespace

void fuzz::clearDelays(Bench &bench)
{
    for (const BenchInstrument &device : bench.instruments()) {
        for (const char *key : {"latencyMs", "findDelayMs"}) {
            // Only faults that are set are reset to an invalid QVariant.
            if (bench.fault(device.serial, QLatin1String(key)).isValid())
                bench.setFault(device.serial, QLatin1String(key), QVariant());
        }
    }
}

void fuzz::runBenchClient(ViSession resourceManager, const QByteArray &message)
{
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    ViChar name[VI_FIND_BUFLEN];
    // "?*" matches every resource, and viFindRsrc already returns the first name.
    if (viFindRsrc(resourceManager, "?*", &list, &count, name) != VI_SUCCESS)
        return;
    for (ViUInt32 i = 0; i < count; ++i) {
        // The first name came from viFindRsrc, so viFindNext is called only from the second
        // resource on.
        if (i > 0 && viFindNext(list, name) != VI_SUCCESS)
            break;
        readAttributes(list);
        visitResource(resourceManager, name, message);
    }
    viClose(list);
}
