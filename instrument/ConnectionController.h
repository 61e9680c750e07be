#ifndef ZUV_INSTRUMENT_CONNECTIONCONTROLLER_H
#define ZUV_INSTRUMENT_CONNECTIONCONTROLLER_H

// The connection sequence: the instrument chosen in the device list is
// locked against other program copies, opened exclusively, taken out of
// mass-storage mode (and dropped), reset, identified, checked for a
// compatible firmware, its calibration due date and its limits are read,
// and an instance slot is taken for the colour of the titles. What the main
// window shows of it, and what the front panel sends to the new connection,
// the controller asks for by signal (direct connections: each returns once
// the window has done its part, so the order of the exchanges holds).

#include "instrument/InstanceSlots.h"
#include "instrument/session/InstrumentSession.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class GuiListZUV;
class InstrumentSequences;
class QSettings;
class QWidget;

class ConnectionController : public QObject
{
    Q_OBJECT

public:
    using ConnectionId = InstrumentSession::ConnectionId;

    // lockHolder is the window whose title is the device lock.
    ConnectionController(InstrumentSession &session, InstrumentSequences &sequences, QSettings &settings,
                         GuiListZUV &deviceList, QWidget &lockHolder, QObject *parent = nullptr);

    // Connects to the instrument of that address, chosen in the device
    // list: true when the sequence reached its end, whether the connection
    // still stands or not; false when it ended on the way.
    bool connectTo(const QString &address);

    // The connection's steps, in their order; a step that fails has ended
    // the attempt (and given the device lock back) before it returns.
    // The chosen instrument's serial number once its device lock is taken.
    std::optional<QString> chooseAndLock(const QString &address);
    bool openExclusively(const QByteArray &resource);
    // True when the instrument was in mass-storage mode: it has been
    // switched out of it and dropped.
    bool dropIfInMassStorageMode();
    // Writes "*RST": from here on the instrument counts as connected.
    void resetAndShowConnected();
    // The rest of the connection, after the reset.
    bool identifyAndSetUp(ConnectionId connection);
    bool identify();
    bool checkFirmware();
    bool readCalibrationDueDate();
    // The instrument's limits into limitsMax and limitsMin; a failed read
    // ends the connection (the caller's sequence goes on to its check).
    void readDeviceLimits();
    // The instance slot, then the title colour that goes with it.
    void takeInstanceColours();

    // A refusal or failure that ends the connection, shown in an error
    // window when showWindow.
    void reportError(const QString &message, bool showWindow);

    // The identity's fields (maker, model, serial number, firmware) of the
    // last connection's "*IDN?".
    const QStringList &identity() const { return idnFields; }
    InstanceSlots &instanceSlots() { return slotsOfCopies; }

signals:
    // The device lock is taken and the instrument opened: its serial number.
    void serialChosen(const QString &serial);
    // "*RST" went out: the connection counts as made.
    void shownConnected();
    // The instrument is identified, its firmware accepted and its
    // calibration due date read.
    void identified();
    void calibrationDueDateRead(const QString &dueDate);
    // The identity is to be shown, the limits read and the front panel's
    // settings sent (the window's part of the set-up).
    void setUpDue();
    // New limits stand in limitsMax and limitsMin.
    void limitsRead();
    // This copy holds that instance slot (InstanceSlots::none for none):
    // the titles take its colour.
    void instanceSlotTaken(int slotIndex);
    // The connection is complete: the panels' buttons show their states.
    void connectionShown();
    // The connection is to end; with popWaited the titles' pop is waited for.
    void disconnectRequested(bool popWaited);
    void errorWindowWanted(const QString &message);

private:
    InstrumentSession &session;
    InstrumentSequences &sequences;
    GuiListZUV &deviceList;
    QWidget &lockHolder;
    InstanceSlots slotsOfCopies;
    QStringList idnFields;
};

#endif
