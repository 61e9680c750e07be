#ifndef ZUV_DIALOGS_FORM_H
#define ZUV_DIALOGS_FORM_H

#include <QWidget>

namespace Ui {
class Form;
}

// The About window: revisions, serial number, calibration due date and the
// firmware-update button.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    void setSerialNumber(const QString &serial);
    void setFirmwareRevision(const QString &revision);
    // date "dd.MM.yyyy": black while empty or still ahead, red once passed.
    void setCalibrationDueDate(const QString &date);
    void setUpdateVisible(bool visible);

    Ui::Form *ui = nullptr;

signals:
    void updateFirmware();

public slots:
    void showAbout();
};

#endif
