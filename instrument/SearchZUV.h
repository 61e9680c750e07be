#ifndef ZUV_INSTRUMENT_SEARCHZUV_H
#define ZUV_INSTRUMENT_SEARCHZUV_H

// The device search: walks the VISA resources matching "USB?*" in a thread of
// its own and reports every instrument of the family (manufacturer "dorvel",
// model "ZUV", a serial number). It reads the instrument session's VISA
// binding and resource manager, and changes nothing of the session's; its
// signals reach the GUI thread queued.

#include "visa/visa_api.h"

#include <QString>
#include <QThread>

class InstrumentSession;
class VisaLibrary;

class SearchZUV : public QThread
{
    Q_OBJECT

public:
    // The session opens its resource manager after the search is built:
    // each run reads the handle as it stands then.
    explicit SearchZUV(const InstrumentSession &session);
    // Lets a running search end before the thread object goes.
    ~SearchZUV() override;

    // Asks a running search to end after the resource it is reading and
    // waits up to timeoutMs for it. Returns true when no search runs any
    // more. The binding must stay loaded until this has returned true.
    bool stop(int timeoutMs);

signals:
    void sendData(QString address, QString model, QString series);
    void finish();
    void error();

protected:
    void run() override;

private:
    bool isFamilyInstrument(const VisaLibrary &visa, ViFindList findList, QString *model, QString *series) const;

    const InstrumentSession &session;
};

#endif
