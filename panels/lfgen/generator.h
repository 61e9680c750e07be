#ifndef ZUV_PANELS_LFGEN_GENERATOR_H
#define ZUV_PANELS_LFGEN_GENERATOR_H

#include "widgets/KeypadUnits.h"
#include "widgets/StepSizes.h"

#include <QSize>
#include <QString>
#include <QWidget>

namespace Ui {
class generator;
}

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

// The LF generator side panel: waveform, frequency, amplitude and duty cycle.
// Its widgets are its state; it sends nothing itself. The main window's LF
// generator slots, connected to its fields and waveform buttons, send the
// LFO commands. The panel supplies the field filters and stepping, the keypad
// keys, the exclusive choice of one waveform and the switch-off from outside.
class generator : public QWidget
{
    Q_OBJECT

public:
    explicit generator(QWidget *parent = nullptr);
    ~generator() override;

    // The panel's size as its form built it; the main window opens the panel
    // to this size.
    QSize baseSize() const { return storedSize; }

    // Makes the chosen waveform button the only checked one (the others are
    // unchecked without a clicked(), so their slots do not run) and enables
    // the fields that the chosen waveform uses.
    void selectWaveform(const QAbstractButton *chosen);

    // Switches the generator off from outside: clicks the checked waveform
    // button, whose main-window slot then sends the command and updates the
    // window, or emits autoOff() when no waveform is checked.
    void switchGeneratorOff();

    // The waveform buttons by the shape they choose.
    enum class Waveform { Sine, SawNeg, SawPos, Triangle, Random, Rectangle, Dc };
    QPushButton *waveformButton(Waveform waveform) const;
    bool isSelected(Waveform waveform) const;
    // The seven waveform buttons.
    QList<QPushButton *> waveformButtons() const;

    // The value fields, which the main window sends and fills with the
    // instrument's echo.
    QLineEdit *frequencyField() const;
    QLineEdit *amplitudeField() const;
    QLineEdit *dutyField() const;

    // The panel's title, which takes the window's title colour, and the
    // group around the panel's controls; the panel is dragged by both.
    QLabel *title() const;
    QWidget *settingsGroup() const;

    // The buttons that caption a field or open its keypad; they hold no
    // setting, and a profile leaves them alone.
    QList<QWidget *> actionWidgets() const;

    // The form; tests reach the widgets through it.
    Ui::generator *ui = nullptr;

signals:
    void hide_();
    void autoOff();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void FREQ_Edit(QString text);
    void Volt_Edit(QString text);
    void A_click();
    void F_click();
    void vvod_Percent_click();

private:
    void fitGeneratorFonts();
    void openFieldKeypad(class QLineEdit *field, QWidget *key, KeypadUnits unitType, StepIndex stepIndex);

    QSize storedSize{-1, -1};
    // At most one waveform is chosen, and the chosen one can be let go again
    // (the generator goes off), so the group is not exclusive: selectWaveform
    // keeps it.
    QButtonGroup *waveformGroup;
};

#endif
