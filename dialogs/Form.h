#ifndef ZUV_DIALOGS_FORM_H
#define ZUV_DIALOGS_FORM_H

#include <QPoint>
#include <QWidget>

class QKeyEvent;
class QResizeEvent;

namespace Ui {
class Form;
}

// The About window: the program's and Qt's revisions, the connected
// instrument's serial number, firmware revision and calibration due date, the
// licence text and the way into a firmware update. Frameless and
// application-modal; closing only hides it.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // Shows or hides the Update button.
    void setUpdateVisible(bool visible);
    // "Firmware revision: " + revision.
    void setFirmwareRevision(QString revision);
    // "Serial: " + serial.
    void setSerialNumber(QString serial);
    // The date ("dd.MM.yyyy") as given: black while empty or still ahead, red
    // from the day it falls due (and when it is not such a date).
    void setCalibrationDueDate(QString date);

signals:
    // The Update button: the main window shows the firmware-update dialog.
    void updateFirmware();

public slots:
    void showAbout();

private slots:
    // Opens license.txt from the program's folder; the link target is not
    // used.
    void openLicense(QString empty);
    void on_pushButton_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::Form *ui = nullptr;
    void applyLabelFonts();

    QPoint pressPosition{0, 0};
};

#endif
