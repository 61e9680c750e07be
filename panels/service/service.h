#ifndef ZUV_PANELS_SERVICE_SERVICE_H
#define ZUV_PANELS_SERVICE_SERVICE_H

#include <QDialog>
#include <QSize>

namespace Ui {
class service;
}

// The service panel: calibration table, reference-oscillator DAC and
// temperature. It holds widgets only; the main window talks to the instrument.
class service : public QDialog
{
    Q_OBJECT

public:
    explicit service(QWidget *parent = nullptr);
    ~service() override;

    // The panel's size as built; the main window grows the panel to it.
    QSize baseSize() const { return builtSize; }

    Ui::service *ui = nullptr;

private:
    QSize builtSize;
};

#endif
