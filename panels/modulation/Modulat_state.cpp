// What the modulation panel tells the main window and what the window asks
// of it: the user's actions as signals, the switches' and fields' state, the
// texts the window shows in the fields, and the limits the fields take.

#include "panels/modulation/Modulat.h"

#include "ui_Modulat.h"

#include "values/DeviceLimits.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

QPixmap switchPicture(const QAbstractButton *button)
{
    return button->icon().pixmap(button->iconSize(), QIcon::Normal, QIcon::Off);
}

} // namespace

// Made last in the constructor, after the form's links by name and the
// panel's own, so the panel's handling of each action runs before the
// window hears of it.
void Modulat::forwardUserActions()
{
    connect(ui->Pulse, &QPushButton::clicked, this, &Modulat::pulseSwitched);
    connect(ui->IntExt_PULM, &QPushButton::clicked, this, &Modulat::pulseSourceSwitched);
    for (PulseField field : {PulseField::Width, PulseField::Period})
        connect(valueField(field), &QLineEdit::editingFinished, this, [this, field] { emit pulseFieldEdited(field); });
    for (ModulationKind kind : modulationKinds)
        forwardKindActions(kind);
}

void Modulat::forwardKindActions(ModulationKind kind)
{
    const KindWidgets widgets = kindWidgets(kind);
    connect(widgets.stateSwitch, &QPushButton::clicked, this, [this, kind] { emit kindSwitched(kind); });
    connect(widgets.sourceSwitch, &QPushButton::clicked, this, [this, kind] { emit kindSourceSwitched(kind); });
    for (ModulationField field : {ModulationField::Rate, ModulationField::Depth, ModulationField::Duty})
        connect(valueField(kind, field), &QLineEdit::editingFinished, this,
                [this, kind, field] { emit kindFieldEdited(kind, field); });
    for (ModulationWaveform waveform : modulationWaveforms)
        connect(waveformButton(kind, waveform), &QPushButton::clicked, this,
                [this, kind, waveform] { emit waveformClicked(kind, waveform); });
}

bool Modulat::selectShape(ModulationKind kind, ModulationWaveform waveform)
{
    return selectShape(waveformButton(kind, waveform)->objectName());
}

QPixmap Modulat::pulsePicture() const
{
    return switchPicture(ui->Pulse);
}

QPixmap Modulat::kindPicture(ModulationKind kind) const
{
    return switchPicture(kindWidgets(kind).stateSwitch);
}

void Modulat::clickPulseSwitch()
{
    ui->Pulse->click();
}

void Modulat::clickKindSwitch(ModulationKind kind)
{
    kindWidgets(kind).stateSwitch->click();
}

void Modulat::uncheckPulseSwitch()
{
    ui->Pulse->setChecked(false);
}

void Modulat::uncheckKindSwitch(ModulationKind kind)
{
    kindWidgets(kind).stateSwitch->setChecked(false);
}

QLineEdit *Modulat::valueField(ModulationKind kind, ModulationField field) const
{
    const KindWidgets widgets = kindWidgets(kind);
    switch (field) {
    case ModulationField::Rate:
        return widgets.rate;
    case ModulationField::Depth:
        return widgets.depth;
    case ModulationField::Duty:
        return widgets.duty;
    }
    return widgets.rate;
}

QLineEdit *Modulat::valueField(PulseField field) const
{
    return field == PulseField::Period ? ui->line_period : ui->line_width;
}

QString Modulat::fieldText(ModulationKind kind, ModulationField field) const
{
    return valueField(kind, field)->text();
}

QString Modulat::fieldText(PulseField field) const
{
    return valueField(field)->text();
}

void Modulat::showFieldText(ModulationKind kind, ModulationField field, const QString &text)
{
    valueField(kind, field)->setText(text);
}

void Modulat::showFieldText(PulseField field, const QString &text)
{
    valueField(field)->setText(text);
}

bool Modulat::normalizeField(ModulationKind kind, ModulationField field, double min, double max, ValueKind valueKind)
{
    return normalizeLineValue(min, max, valueKind, valueField(kind, field));
}

bool Modulat::normalizeField(PulseField field, double min, double max, ValueKind valueKind)
{
    return normalizeLineValue(min, max, valueKind, valueField(field));
}

void Modulat::applyLimits(const DeviceLimits &maximum)
{
    // The pulse times are entered as a sweep's dwell time is, and take its
    // length.
    ui->line_period->setMaxLength(sweepTimeMaxLength);
    ui->line_width->setMaxLength(sweepTimeMaxLength);
    ui->line_Ampl_1->setMaxLength(groupedTextLength(maximum.amRate, 1));
    ui->line_FREQ_1->setMaxLength(groupedTextLength(maximum.fmRate, 1));
    ui->line_Phase_1->setMaxLength(groupedTextLength(maximum.pmRate, 1));
    ui->line_FREQ_2->setMaxLength(QString::number(maximum.fmDeviation, 'f', 7).length());
    // The PM deviation field shows three decimals ("12.000"); a length
    // counted with fewer would cut the last digit off values from 10 up.
    ui->line_Phase_2->setMaxLength(QString::number(maximum.pmDeviation, 'f', 3).length());
}

QList<Modulat::DragGroup> Modulat::dragGroups() const
{
    const auto dragGroup = [this](ModulationKind kind) {
        const KindWidgets widgets = kindWidgets(kind);
        return DragGroup{widgets.group, widgets.title, widgets.rate, widgets.depth};
    };
    return {dragGroup(ModulationKind::AM), DragGroup{ui->PULM_, ui->titlePulse, ui->line_period, ui->line_width},
            dragGroup(ModulationKind::PM), dragGroup(ModulationKind::FM)};
}
