#ifndef ZUV_PANELS_SERVICE_SERVICE_H
#define ZUV_PANELS_SERVICE_SERVICE_H

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVector>

class QLabel;
class QPaintEvent;
class QPushButton;
class progressBarForTable;

namespace Ui {
class service;
}

// The service panel: the power-calibration table, the reference-oscillator
// DAC field and the temperature. It sends nothing: every exchange with the
// instrument is a main-window function, which learns what the user did from
// the panel's signals and reads and shows values through the functions below,
// so the panel's widgets stay its own.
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

    // The calibration table: its rows as texts, emptied when the instrument
    // is forgotten.
    int calibrationRowCount() const;
    QString calibrationFrequencyAt(int row) const;
    QString calibrationValueAt(int row) const;
    void clearCalibrationTable();
    // While the table is read: the table takes no edits, and with the caption
    // shown it says "Loading..." over the rows.
    void setCalibrationTableEnabled(bool enabled);
    void showLoadingCaption();
    void hideLoadingCaption();

    // Writing the table back. The apply button, checked by the user's click,
    // turns into "Cancel" with a progress bar over the rows; a click on it then
    // unchecks it, which the writer sees as calibrationWriteGoing() false.
    // Begin and end come in pairs and may nest (the cancel click runs the
    // writer's slot once more inside the write), each end undoing its begin.
    bool calibrationWriteGoing() const;
    void beginCalibrationWrite(int rows);
    void stepCalibrationWrite();
    void endCalibrationWrite();
    // A write asked for with no instrument: the button is let go at once.
    void refuseCalibrationWrite();

    // The reference-oscillator DAC field's text, and the value it shows.
    QString refOscText() const;
    void showRefOscText(const QString &text);

    // Shows a temperature read from the instrument, in degrees Celsius.
    void showTemperature(double celsius);
    // Empties the temperature (no instrument to read it from).
    void clearTemperature();
    // The instrument's name as the window's title shows it, and its firmware
    // revision added to the firmware caption, as the instrument is identified.
    void showSerial(const QString &serialText);
    void showFirmwareRevision(const QString &revision);
    // The instrument is forgotten: its name line shows serialText (the
    // window's disconnected title), the firmware caption its bare label, and
    // the temperature is emptied.
    void forgetIdentity(const QString &serialText);

    // The panel's title, which takes the window's title colour, and the
    // group around the panel's controls; the panel is dragged by both.
    QLabel *title() const;
    QWidget *settingsGroup() const;
    // The apply button, which a drag of the panel must not start from.
    QPushButton *applyCalibrationButton() const;

signals:
    // The DAC field's editing has ended, Return was pressed in it.
    void refOscEdited();
    void refOscReturnPressed();
    // The apply button was clicked (it is checked when a write is asked for,
    // unchecked when the write under way is cancelled).
    void applyCalibrationClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    // The "%" key beside the DAC field has no action.
    void call_manual_input_for_RefOsc();
    // Rounds the edited cell to quarter steps.
    void editTable(int row, int column);

private:
    void fitServiceFonts();
    void forwardUserActions();

    Ui::service *ui = nullptr;
    QSize builtSize{-1, -1};
    QPointer<QLabel> loadingCaption;
    // One entry per write under way, innermost last: the button's icon as
    // that write found it, and the write's progress bar.
    struct CalibrationWrite
    {
        QIcon icon;
        QPointer<progressBarForTable> progress;
    };
    QVector<CalibrationWrite> writes;
};

#endif
