#ifndef ZUV_MAINWINDOW_H
#define ZUV_MAINWINDOW_H

// The application's main window and the owner of all state. Its member
// functions are defined in the folders of their features:
//   app/MainWindow.cpp                 construction, destruction, form
//   instrument/MainWindow_*.cpp        exchange, search, connect, lock, hot-plug
//   panels/<name>/MainWindow_*.cpp     the command builders of each side panel
// Each feature keeps its members in its own section below.

#include <QMainWindow>

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

    // ===== Program lifecycle and form (app/) =====
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private:
    Ui::MainWindow *ui = nullptr;

    // ===== Instrument connection (instrument/) =====

    // ===== USB driver set-up and hot-plug (instrument/) =====

    // ===== CW controls and maximum-power mode (app/) =====

    // ===== Side panels, title colours, window handling (app/) =====

    // ===== Sweep and list (panels/sweep/) =====

    // ===== Modulation, LF generator, profiles, service (panels/) =====
};

#endif
