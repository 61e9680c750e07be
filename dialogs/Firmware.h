#ifndef ZUV_DIALOGS_FIRMWARE_H
#define ZUV_DIALOGS_FIRMWARE_H

#include <QDialog>

namespace Ui {
class Firmware;
}

// The firmware-update confirmation: OK sends the instrument into its
// bootloader (through the main window).
class Firmware : public QDialog
{
    Q_OBJECT

public:
    explicit Firmware(QWidget *parent = nullptr);
    ~Firmware() override;

    Ui::Firmware *ui = nullptr;

signals:
    void update();
};

#endif
