#ifndef ZUV_DIALOGS_FIRMWARE_H
#define ZUV_DIALOGS_FIRMWARE_H

#include <QDialog>
#include <QPoint>

namespace Ui {
class Firmware;
}

// The firmware-update confirmation: OK emits update(), which the main window
// turns into the instrument's bootloader entry, and closes the dialog; Cancel
// and the close icon only close it. Frameless and modal.
class Firmware : public QDialog
{
    Q_OBJECT

public:
    explicit Firmware(QWidget *parent = nullptr);
    ~Firmware() override;

signals:
    void update();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::Firmware *ui = nullptr;
    QPoint pressPosition{0, 0};
};

#endif
