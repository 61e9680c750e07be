#include "instrument/SearchZUV.h"

#include "instrument/session/InstrumentSession.h"
#include "instrument/session/ReplyParsing.h"
#include "instrument/session/VisaLibrary.h"

#include <cstring>

SearchZUV::SearchZUV(const InstrumentSession &session)
    : session(session)
{
    // The object belongs to its own thread; run() has no event loop, so
    // nothing is ever delivered to it, and its signals cross to the GUI
    // thread queued.
    moveToThread(this);
}

SearchZUV::~SearchZUV()
{
    // Destroying a running QThread aborts the program.
    requestInterruption();
    wait();
}

bool SearchZUV::stop(int timeoutMs)
{
    requestInterruption();
    return wait(timeoutMs);
}

void SearchZUV::run()
{
    ViFindList findList = VI_NULL;
    ViUInt32 count = 0;
    char descriptor[VI_FIND_BUFLEN];
    std::memset(descriptor, 0, sizeof descriptor);
    const VisaLibrary &visa = session.visaLibrary();
    const ViSession resourceManager = session.resourceManagerHandle();

    // Without a resource manager (its open failed) there is nothing to ask:
    // the search fails as one that finds no resource.
    if (resourceManager == VI_NULL) {
        emit error();
        return;
    }
    if (visa.viFindRsrc(resourceManager, "USB?*", &findList, &count, descriptor) != VI_SUCCESS) {
        visa.viClose(findList);
        emit error();
        return;
    }
    do {
        // Checked between resources, so that closing the program does not
        // wait for the whole list.
        if (isInterruptionRequested())
            break;
        QString model;
        QString series;
        if (isFamilyInstrument(visa, findList, &model, &series))
            emit sendData(replyText(descriptor), model, series);
        std::memset(descriptor, 0, sizeof descriptor);
    } while (visa.viFindNext(findList, descriptor) == VI_SUCCESS);

    visa.viClose(findList);
    emit finish();
}

// The attributes of the find list's current resource. A failed read excludes
// nothing: its text stays empty.
bool SearchZUV::isFamilyInstrument(const VisaLibrary &visa, ViFindList findList, QString *model, QString *series) const
{
    char manufacturerName[256] = {};
    char modelName[256] = {};
    char serialNumber[256] = {};

    if (visa.viGetAttribute(findList, VI_ATTR_MANF_NAME, manufacturerName) == VI_SUCCESS &&
        !replyText(manufacturerName).contains(QLatin1String("dorvel"), Qt::CaseInsensitive))
        return false;
    if (visa.viGetAttribute(findList, VI_ATTR_MODEL_NAME, modelName) == VI_SUCCESS &&
        !replyText(modelName).contains(QLatin1String("ZUV"), Qt::CaseInsensitive))
        return false;
    if (visa.viGetAttribute(findList, VI_ATTR_USB_SERIAL_NUM, serialNumber) == VI_SUCCESS && serialNumber[0] == '\0')
        return false;

    *model = replyText(modelName);
    *series = replyText(serialNumber);
    return true;
}
