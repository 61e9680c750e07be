#ifndef ZUV_PANELS_LFGEN_GENERATOR_H
#define ZUV_PANELS_LFGEN_GENERATOR_H

#include "panels/lfgen/GeneratorWaveform.h"
#include "values/StepSizes.h"
#include "values/ValueKind.h"
#include "widgets/KeypadUnits.h"

#include <QPair>
#include <QPixmap>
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
struct DeviceLimits;

// The LF generator side panel: waveform, frequency, amplitude and duty cycle.
// Its widgets are its state; it sends nothing itself. It tells its
// controller (GeneratorController) what the user did (a waveform clicked, a
// field's editing ended), and the controller sends the LFO commands, reading
// and showing the values through the functions below. The panel supplies the
// field filters and stepping, the keypad keys, the exclusive choice of one
// waveform and the switch-off from outside.
class generator : public QWidget
{
    Q_OBJECT

public:
    explicit generator(QWidget *parent = nullptr);
    ~generator() override;

    // The panel's size as its form built it; the main window opens the panel
    // to this size.
    QSize baseSize() const { return storedSize; }

    using Waveform = GeneratorWaveform;
    using Field = GeneratorField;

    // Makes the chosen waveform's button the only checked one (the others
    // are unchecked without a clicked(), so no waveformClicked() follows)
    // and enables the fields that the chosen waveform uses.
    void selectWaveform(Waveform chosen);

    // Switches the generator off from outside: clicks the checked waveform
    // button, whose waveformClicked() then makes the controller send the
    // command and the window update itself, or emits autoOff() when no
    // waveform is checked.
    void switchGeneratorOff();

    bool isSelected(Waveform waveform) const;
    // The picture of the waveform's button, which the window's front repeats.
    QPixmap waveformPicture(Waveform waveform) const;

    // The value fields' texts; the instrument's echo of a value shown in its
    // field; a field's text clamped to [min, max] and rewritten in the form
    // of kind (true when the field was empty and got its earlier text back:
    // nothing to send).
    QString fieldText(Field field) const;
    void showEcho(Field field, const QString &text);
    bool normalizeField(Field field, double min, double max, ValueKind kind);

    // The instrument's limits: the frequency and amplitude fields take as
    // many characters as the largest value shows with.
    void applyLimits(const DeviceLimits &maximum);

    // The two fields a drag of the panel must not start from.
    QPair<QWidget *, QWidget *> dragFreeFields() const;

    // The panel's title, which takes the window's title colour, and the
    // group around the panel's controls; the panel is dragged by both.
    QLabel *title() const;
    QWidget *settingsGroup() const;

    // The buttons that caption a field or open its keypad; they hold no
    // setting, and a profile leaves them alone.
    QList<QWidget *> actionWidgets() const;

signals:
    void hide_();
    void autoOff();
    // The user clicked a waveform's button (it is checked now when it was
    // not, and the other way round), or ended the editing of a field.
    void waveformClicked(GeneratorWaveform waveform);
    void fieldEdited(GeneratorField field);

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
    void selectWaveform(const QAbstractButton *chosen);
    QPushButton *waveformButton(Waveform waveform) const;
    QList<QPushButton *> waveformButtons() const;
    QLineEdit *valueField(Field field) const;
    void forwardUserActions();
    void fitGeneratorFonts();
    void openFieldKeypad(class QLineEdit *field, QWidget *key, KeypadUnits unitType, StepIndex stepIndex);

    Ui::generator *ui = nullptr;
    QSize storedSize{-1, -1};
    // At most one waveform is chosen, and the chosen one can be let go again
    // (the generator goes off), so the group is not exclusive: selectWaveform
    // keeps it.
    QButtonGroup *waveformGroup;
};

#endif
