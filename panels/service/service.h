#ifndef ZUV_PANELS_SERVICE_SERVICE_H
#define ZUV_PANELS_SERVICE_SERVICE_H

#include <QDialog>
#include <QSize>

class QLabel;
class QLineEdit;
class QPaintEvent;
class QPushButton;
class QTableWidget;

namespace Ui {
class service;
}

// The service panel: the power-calibration table, the reference-oscillator
// DAC field and the temperature. It holds widgets only; every exchange with
// the instrument is a main-window function that fills or reads them.
class service : public QDialog
{
    Q_OBJECT

public:
    explicit service(QWidget *parent = nullptr);
    ~service() override;

    // The panel's size as its form built it; the main window's slide opens
    // the panel to this size.
    QSize baseSize() const { return builtSize; }

    // Appends one empty row (both cells centred). With relink the rounding
    // of edited values is unhooked while the row is made.
    void addCalibrationRow(bool relink);
    // Appends a row with one calibration point read from the instrument: the
    // frequency in Hz grouped in threes, the value with two decimals. Loaded
    // values are shown as the instrument has them, not rounded to quarters.
    void appendCalibrationPoint(const QString &frequency, const QString &value);
    // Hooks or unhooks the quarter-step rounding of edited cells; the table
    // reader unhooks it while it fills the table.
    void setEditRounding(bool hooked);

    // The widgets the main window's exchanges fill and read.
    QTableWidget *calibrationTable() const;
    QPushButton *applyCalibrationButton() const;
    QLineEdit *refOscField() const;
    // Shows a temperature read from the instrument, in degrees Celsius.
    void showTemperature(double celsius);
    // Empties the temperature (no instrument to read it from).
    void clearTemperature();
    // The instrument's name and its firmware caption, which the main window
    // writes as it identifies or forgets the instrument.
    QLabel *serialLabel() const;
    QLabel *firmwareLabel() const;

    // The panel's title, which takes the window's title colour, and the
    // group around the panel's controls; the panel is dragged by both.
    QLabel *title() const;
    QWidget *settingsGroup() const;

    // The form; tests reach the widgets through it.
    Ui::service *ui = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    // The "%" key beside the DAC field has no action.
    void call_manual_input_for_RefOsc();
    // Rounds the edited cell to quarter steps.
    void editTable(int row, int column);

private:
    void fitServiceFonts();

    QSize builtSize{-1, -1};
};

#endif
