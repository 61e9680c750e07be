#ifndef ZUV_INSTRUMENT_SEARCHZUV_H
#define ZUV_INSTRUMENT_SEARCHZUV_H

// The device search: walks the VISA resources matching "USB?*" in a thread of
// its own and reports every instrument of the family (manufacturer "dorvel",
// model "ZUV", a serial number). It shares the main window's VISA binding and
// resource manager; its signals reach the GUI thread queued.

#include "visa/visa_api.h"

#include <QString>
#include <QThread>

class VisaLibrary;

class SearchZUV : public QThread
{
    Q_OBJECT

public:
    SearchZUV(VisaLibrary *visa, ViSession *resourceManager);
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
    bool isFamilyInstrument(ViFindList findList, QString *model, QString *series) const;

    VisaLibrary *visa;
    ViSession *resourceManager;
};

#endif
