/*
 * Holds the LF generator's settings in its widgets: seven waveform buttons in one button group,
 * and frequency, amplitude and duty fields with validators, text filters, stepping and keypad
 * keys. The constructor builds the form and the filters first and links the user's actions to
 * waveformClicked() and fieldEdited() last. The window then calls back into the panel to read and
 * change it. selectWaveform() keeps at most one button checked and sets which fields can be
 * edited. switchGeneratorOff() reaches the window through the same click path a user would take.
 */
#include "panels/lfgen/generator.h"

#include "ui_generator.h"

#include "values/DeviceLimits.h"
#include "values/StepSizes.h"
#include "widgets/EventsLineEdit.h"
#include "widgets/FontFitting.h"
#include "widgets/LiveFilters.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"
#include "widgets/SilentTeardown.h"
#include "widgets/Validators.h"
#include "widgets/ValueFormat.h"
#include "widgets/manual_input.h"
#include "widgets/resizeButton.h"
#include "widgets/selectLine.h"

#include <QButtonGroup>
#include <QHideEvent>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QResizeEvent>

namespace {
// The validator and the selectLine filter are both children of the field, so they are deleted with
// it.
void attachFieldFilters(QLineEdit *field, const QRegExp &allowed)
{
    field->setValidator(new QRegExpValidator(allowed, field));
    field->installEventFilter(new selectLine(field));
}
} // namespace

generator::generator(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint),
      ui(new Ui::generator),
      waveformGroup(new QButtonGroup(this))
{
    ui->setupUi(this);
    waveformGroup->setExclusive(false);
    // The group holds exactly these seven buttons; waveformButtons() and selectWaveform() walk the
    // group, not the enum.
    for (Waveform waveform : {Waveform::Sine, Waveform::SawNeg, Waveform::SawPos, Waveform::Triangle, Waveform::Random,
                              Waveform::Rectangle, Waveform::Dc})
        waveformGroup->addButton(waveformButton(waveform));

    attachFieldFilters(ui->FREQ, rxFrequency);
    connect(ui->FREQ, &QLineEdit::textEdited, this, &generator::FREQ_Edit);
    attachFieldFilters(ui->VOLTAGE, rxVoltage);
    connect(ui->VOLTAGE, &QLineEdit::textEdited, this, &generator::Volt_Edit);
    // The duty field gets only the digit validator; unlike the other two fields, it has no
    // textEdited filter.
    attachFieldFilters(ui->percent, rxDigits);

    connect(ui->Hz, &QPushButton::clicked, this, &generator::F_click);
    connect(ui->V, &QPushButton::clicked, this, &generator::A_click);
    connect(ui->vvod_Percent, &QPushButton::clicked, this, &generator::vvod_Percent_click);
    for (QPushButton *key : {ui->Hz, ui->V, ui->vvod_Percent})
        key->installEventFilter(new resizeButton(true, key));

    // Installed after selectLine, so stepping sees the events first; each
    // step commits the field.
    ui->FREQ->installEventFilter(new EventsLineEdit(ui->FREQ, LF_F_Step, false, false));
    ui->VOLTAGE->installEventFilter(new EventsLineEdit(ui->VOLTAGE, LF_A_Step, false, false));
    ui->percent->installEventFilter(new EventsLineEdit(ui->percent, LF_Duty_Step, false, false));

    // This is the form's size, recorded before the fonts are fitted.
    storedSize = size();
    fitGeneratorFonts();
    forwardUserActions();
}

// Made after the form's own links and the field filters, so the panel's
// handling of each action runs before the window hears of it.
void generator::forwardUserActions()
{
    for (Waveform waveform : {Waveform::Sine, Waveform::SawNeg, Waveform::SawPos, Waveform::Triangle, Waveform::Random,
                              Waveform::Rectangle, Waveform::Dc})
        connect(waveformButton(waveform), &QPushButton::clicked, this,
                [this, waveform] { emit waveformClicked(waveform); });
    for (Field field : {Field::Frequency, Field::Amplitude, Field::Duty})
        connect(valueField(field), &QLineEdit::editingFinished, this, [this, field] { emit fieldEdited(field); });
}

generator::~generator()
{
    // Blocking signals before the form is deleted keeps its teardown from reaching the window
    // through the forwarded signals.
    blockSignalsOfTree(this);
    delete ui;
}

QList<QPushButton *> generator::waveformButtons() const
{
    QList<QPushButton *> buttons;
    // The cast holds because the constructor adds only the QPushButtons returned by
    // waveformButton().
    for (QAbstractButton *button : waveformGroup->buttons())
        buttons << static_cast<QPushButton *>(button);
    return buttons;
}

QPushButton *generator::waveformButton(Waveform waveform) const
{
    switch (waveform) {
    case Waveform::Sine:
        return ui->sine_select;
    case Waveform::SawNeg:
        return ui->sawNeg_select;
    case Waveform::SawPos:
        return ui->sawPos_select;
    case Waveform::Triangle:
        return ui->triangle_select;
    case Waveform::Random:
        return ui->random_select;
    case Waveform::Rectangle:
        return ui->rectangle_select;
    case Waveform::Dc:
        return ui->dc_select;
    }
    // Only reached for a value outside the enum; it falls back to the sine button, as valueField()
    // falls back to the frequency field.
    return ui->sine_select;
}

bool generator::isSelected(Waveform waveform) const
{
    return waveformButton(waveform)->isChecked();
}

QPixmap generator::waveformPicture(Waveform waveform) const
{
    const QPushButton *button = waveformButton(waveform);
    // Takes the Normal/Off image at the button's icon size, so the picture does not depend on
    // whether the button is checked.
    return button->icon().pixmap(button->iconSize(), QIcon::Normal, QIcon::Off);
}

QLineEdit *generator::valueField(Field field) const
{
    switch (field) {
    case Field::Frequency:
        return ui->FREQ;
    case Field::Amplitude:
        return ui->VOLTAGE;
    case Field::Duty:
        return ui->percent;
    }
    return ui->FREQ;
}

QString generator::fieldText(Field field) const
{
    return valueField(field)->text();
}

void generator::showEcho(Field field, const QString &text)
{
    valueField(field)->setText(text);
}

bool generator::normalizeField(Field field, double min, double max, ValueKind kind)
{
    return normalizeLineValue(min, max, kind, valueField(field));
}

void generator::applyLimits(const DeviceLimits &maximum)
{
    // For example, an lfAmplitude of 3.5 gives "3.500", so the voltage field takes 5 characters.
    ui->FREQ->setMaxLength(groupedTextLength(maximum.lfFrequency, 1));
    ui->VOLTAGE->setMaxLength(QString::number(maximum.lfAmplitude, 'f', 3).length());
}

QPair<QWidget *, QWidget *> generator::dragFreeFields() const
{
    return {ui->FREQ, ui->VOLTAGE};
}

QLabel *generator::title() const
{
    return ui->name_generator;
}

QWidget *generator::settingsGroup() const
{
    return ui->AM;
}

QList<QWidget *> generator::actionWidgets() const
{
    return {ui->F, ui->A, ui->Hz, ui->V, ui->DUTY, ui->vvod_Percent};
}

void generator::selectWaveform(Waveform chosen)
{
    selectWaveform(waveformButton(chosen));
}

void generator::selectWaveform(const QAbstractButton *chosen)
{
    // The chosen button's state is only read, never set. A click on the checked button therefore
    // leaves nothing checked, which switches the generator off. A click on another button clears
    // the old one.
    bool chosenChecked = false;
    for (QAbstractButton *button : waveformGroup->buttons()) {
        if (button == chosen)
            chosenChecked = button->isChecked();
        else if (button->isChecked())
            button->setChecked(false);
    }

    // Random, when checked, takes away the frequency and amplitude fields and their keys. If
    // random was just unchecked, random_select is false here, so everything is enabled again.
    const bool random = ui->random_select->isChecked();
    const bool ampEnabled = !random;
    for (QWidget *widget : {static_cast<QWidget *>(ui->FREQ), static_cast<QWidget *>(ui->VOLTAGE),
                            static_cast<QWidget *>(ui->Hz), static_cast<QWidget *>(ui->V)})
        widget->setEnabled(ampEnabled);

    // With no waveform left checked everything is open for editing.
    const bool dutyEnabled = ui->rectangle_select->isChecked() || !chosenChecked;
    ui->percent->setEnabled(dutyEnabled);
    ui->vvod_Percent->setEnabled(dutyEnabled);

    // DC and noise have no frequency.
    const bool freqEnabled = !(chosenChecked && (ui->dc_select->isChecked() || random));
    // These calls come after the loop above, so for FREQ and Hz this value wins: it is false for
    // DC, and for Random it repeats the loop's false.
    ui->FREQ->setEnabled(freqEnabled);
    ui->Hz->setEnabled(freqEnabled);
}

void generator::switchGeneratorOff()
{
    // Clicks the first checked button it finds. Since selectWaveform() keeps at most one checked,
    // this is the whole choice.
    for (QPushButton *button : waveformButtons()) {
        if (button->isChecked()) {
            button->click();
            return;
        }
    }
    // Emitted only when no waveform was checked, so there was no click to report the switch-off.
    emit autoOff();
}

void generator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The mask depends on the size, so it is rebuilt on every resize.
    setRoundedMask(this, 10);
}

void generator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimising also hides the window; hide_() is emitted only for other hides.
    if (!isMinimized())
        emit hide_();
}

void generator::FREQ_Edit(QString)
{
    // Filters the field's current text; the edited string that the signal carries goes unused.
    filterFrequencyText(ui->FREQ);
}

void generator::Volt_Edit(QString text)
{
    filterVoltageText(text, ui->VOLTAGE);
}

void generator::F_click()
{
    openFieldKeypad(ui->FREQ, ui->Hz, KeypadUnits::Frequency, LF_F_Step);
}

void generator::A_click()
{
    openFieldKeypad(ui->VOLTAGE, ui->V, KeypadUnits::Voltage, LF_A_Step);
}

void generator::vvod_Percent_click()
{
    openFieldKeypad(ui->percent, ui->vvod_Percent, KeypadUnits::Duty, LF_Duty_Step);
}

// The keypad opens beside the key that was pressed: the panel is a top-level
// window and its group box fills it from the top-left corner, so the key's
// geometry in the group box plus the panel's position places it on screen.
void generator::openFieldKeypad(QLineEdit *field, QWidget *key, KeypadUnits unitType, StepIndex stepIndex)
{
    openKeypad(field, x(), y(), unitType, stepIndex, key->geometry(), nullptr);
}

// The captions and keys follow the fitted title; the three fields share the
// size at which the largest carrier frequency fits, whatever they hold.
void generator::fitGeneratorFonts()
{
    fitLabelFont(ui->name_generator);
    const int titleSize = ui->name_generator->font().pointSize();
    for (QWidget *widget : {static_cast<QWidget *>(ui->F), static_cast<QWidget *>(ui->A),
                            static_cast<QWidget *>(ui->Hz), static_cast<QWidget *>(ui->V)})
        setFontPointSize(widget, titleSize, 0);
    setFontPointSize(ui->DUTY, titleSize, 1);

    // Uses limitsMax as it stands at construction. applyLimits() later changes only the fields'
    // maximum lengths, not their fonts.
    const QString sample = groupThousands(QString::number(limitsMax.frequency));
    for (QLineEdit *field : {ui->FREQ, ui->VOLTAGE, ui->percent})
        fitSampleText(sample, field);
}
