#ifndef ZUV_PANELS_SERVICE_SERVICECONTROLLER_H
#define ZUV_PANELS_SERVICE_SERVICECONTROLLER_H

// The service panel's instrument logic: the power-calibration table read
// from the instrument and written back, the reference-oscillator DAC read
// and set, the temperature read on the 15 s tick of a connection, and the
// bootloader entry that starts a firmware update. The panel holds the values
// and says what the user did; the controller does the talking and keeps
// whether the panel's values were read on this connection and whether a
// temperature reading is due. The window's cursor and the capping of the DAC
// field (a front control of the window) it asks for by signal.

#include "instrument/session/InstrumentSession.h"

#include <QObject>

class InstrumentSequences;
class service;

class ServiceController : public QObject
{
    Q_OBJECT

public:
    // The panel's Return in the DAC field and its write button are
    // connected here.
    ServiceController(InstrumentSession &session, InstrumentSequences &sequences, service &panel,
                      QObject *parent = nullptr);

    // Reads the calibration table, then the DAC value, into the panel.
    void loadValues();
    // Fills the panel's table from the instrument; it only appends (the
    // disconnection empties the table).
    void readCalibrationTable();
    // Writes the panel's table back and stores it; a click on the button
    // while it shows "Cancel" ends the write without storing.
    void writeCalibrationTable();
    // Return in the DAC field: the capped value goes to the instrument.
    void sendDacValue();
    // Sends the connected instrument into its bootloader. It then leaves
    // the bus, so nothing more is sent (the hot-plug handling ends the
    // connection).
    void enterBootloader();

    // The panel's values are read once per connection: at the connection
    // when the panel is open, otherwise at its first opening.
    bool valuesLoaded() const { return loaded; }
    void setValuesLoaded(bool isLoaded) { loaded = isLoaded; }
    // The connection's step: the values count as loaded exactly when the
    // panel is open, and are read then.
    void loadValuesIfOpen(bool panelOpen);

    // A temperature reading becomes due on every tick of the connection's
    // 15 s timer; it is taken at once while the panel is open, otherwise at
    // the panel's next opening.
    bool temperatureIsDue() const { return temperatureDue; }
    void clearTemperatureDue() { temperatureDue = false; }
    void temperatureTick(bool panelOpen);
    // Reads the temperature into the panel; a failed read ends the
    // connection. Not tied to a connection: without one the read fails and
    // ends nothing.
    void readTemperature();

signals:
    // The DAC field is to be capped to what the DAC takes (the window's
    // edit handling of the field), before its value is sent.
    void dacFieldCapping();
    // The window's cursor: the wait cursor while the table is written back,
    // the arrow cursor after a read or write.
    void windowCursorWanted(Qt::CursorShape shape);
    // The table's points are being read: the window shows the wait cursor
    // unless it is starting up.
    void tablePointsReading();

private:
    using ConnectionId = InstrumentSession::ConnectionId;

    // The table's points after their count: appended to the panel, which
    // is left enabled, also after a failed read (which has ended the
    // connection).
    void readCalibrationPoints(int count);
    // The rows of a write, each after an event pass that may cancel it or
    // end the connection; then the store command unless cancelled.
    void writeCalibrationRows(int rows, ConnectionId connection);

    InstrumentSession &session;
    InstrumentSequences &sequences;
    service &panel;
    bool loaded = false;
    bool temperatureDue = false;
};

#endif
