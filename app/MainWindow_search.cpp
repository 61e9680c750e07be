// The device search and the device list as the main window drives them.

#include "app/MainWindow.h"

#include "instrument/DeviceLock.h"

#include <QPushButton>

void MainWindow::connectSearchSignals()
{
    connect(&deviceSearch, &SearchZUV::error, this, &MainWindow::finishVisaSearch);
    connect(&deviceSearch, &SearchZUV::sendData, this, &MainWindow::showZUVDevice);
    connect(&deviceSearch, &SearchZUV::finish, this, &MainWindow::finishVisaSearch);
    connect(&deviceList, &GuiListZUV::sendAddress, this, &MainWindow::slot_connect);
}

bool MainWindow::stopSearch(int timeoutMs)
{
    return deviceSearch.stop(timeoutMs);
}

void MainWindow::showZUVDevice(QString address, QString model, QString series)
{
    // An instrument whose title a window carries is held by a program copy.
    if (windowTitleExists(model + QStringLiteral(" (") + series + QLatin1Char(')')))
        return;
    deviceList.createButton(address, model + QLatin1Char('\n') + series);
}

void MainWindow::finishVisaSearch()
{
    searchBusy = false;
    setCursor(Qt::ArrowCursor);
    const QList<QPushButton *> buttons = deviceList.buttons();
    if (buttons.size() == 1) {
        buttons.first()->click(); // one instrument: taken at once
    } else if (buttons.isEmpty()) {
        selectionPending = false;
        deviceList.hide();
    }
    // Two or more: the list is on screen and waits for the user's choice.
}
