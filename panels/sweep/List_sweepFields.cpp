#include "panels/sweep/List.h"

#include "ui_List.h"

#include "values/DeviceLimits.h"
#include "values/StepSizes.h"
#include "widgets/EventsLineEdit.h"
#include "widgets/LiveFilters.h"
#include "widgets/SharedValues.h"
#include "widgets/Validators.h"
#include "widgets/ValueFormat.h"
#include "widgets/manual_input.h"

#include <QRegExpValidator>
#include <QRegularExpression>

#include <limits>

// The sweep parameter fields: their live filters and commit checks, their
// keypads, and the switch between a frequency and a power sweep.

SweepFieldRole List::sweepFieldRole(const QLineEdit *field) const
{
    if (field == ui->Time)
        return SweepFieldRole::Dwell;
    // The fixed value holds what the sweep does not run over.
    const bool powerSweep = ui->power_toFrom_freq->isChecked();
    const bool holdsPower = field == ui->Freq_Pow ? !powerSweep : powerSweep;
    return holdsPower ? SweepFieldRole::Power : SweepFieldRole::Frequency;
}

void List::on_Start_textEdited(const QString &text)
{
    editFreqPow(text);
}

void List::on_Stop_textEdited(const QString &text)
{
    editFreqPow(text);
}

void List::on_Freq_Pow_textEdited(const QString &text)
{
    editFreqPow(text);
}

void List::editFreqPow(const QString &text)
{
    if (!sender())
        return;
    auto *field = qobject_cast<QLineEdit *>(sender());
    if (!field)
        return;
    if (sweepFieldRole(field) == SweepFieldRole::Power)
        filterSignedText(text, field, false);
    else
        filterFrequencyText(field);
}

void List::on_Start_editingFinished()
{
    editFinish();
}

void List::on_Stop_editingFinished()
{
    editFinish();
}

void List::on_Freq_Pow_editingFinished()
{
    editFinish();
}

void List::editFinish()
{
    if (!sender())
        return;
    auto *field = qobject_cast<QLineEdit *>(sender());
    if (!field)
        return;
    if (sweepFieldRole(field) == SweepFieldRole::Power)
        clampPowerText(field, limitsMin.power, limitsMax.power);
    else
        normalizeLineValue(limitsMin.frequency, limitsMax.frequency, KindFrequency, field);
}

void List::on_Step_textEdited(const QString &text)
{
    filterCountText(text, ui->Step);
}

void List::on_Step_editingFinished()
{
    normalizeLineValue(limitsMin.listPoints, limitsMax.listPoints, KindPoints, ui->Step);
}

void List::on_Time_textEdited(const QString &text)
{
    filterTimeText(text, ui->Time);
}

void List::on_Time_editingFinished()
{
    // The dwell limits are 0 until an instrument has reported them; clamping
    // to them then would turn every dwell (the one a profile restores at
    // start-up included) into 0. Until then the dwell is only rewritten.
    const bool limitsKnown = limitsMax.sweepDwell > 0;
    const int min = limitsKnown ? limitsMin.sweepDwell : 0;
    const int max = limitsKnown ? limitsMax.sweepDwell : std::numeric_limits<int>::max();
    normalizeLineValue(min, max, KindDwell, ui->Time);
}

void List::setUpSweepField(QLineEdit *field, SweepFieldRole role)
{
    const bool power = role == SweepFieldRole::Power;
    for (QObject *child : field->children()) {
        if (dynamic_cast<EventsLineEdit *>(child))
            delete child;
    }
    QValidator *oldValidator = const_cast<QValidator *>(field->validator());
    field->setValidator(new QRegExpValidator(power ? rxSignedInt : rxFrequency, field));
    if (oldValidator && oldValidator->parent() == field)
        delete oldValidator;
    field->installEventFilter(new EventsLineEdit(field, power ? Pow_Step : Freq_Step, false, false));
    field->setMaxLength(sweepFieldLength(role));
}

QString List::normalisedSweepText(const QString &text, SweepFieldRole role) const
{
    // The commit check runs on a scratch field; the text of the field being
    // edited, which it would overwrite, is kept. A text without a value
    // reads as 0, as any other text that is no number.
    const QString editedFieldText = lastEditText;
    QLineEdit scratch(withoutBlanks(text).isEmpty() ? QStringLiteral("0") : text);
    if (role == SweepFieldRole::Power)
        clampPowerText(&scratch, limitsMin.power, limitsMax.power);
    else
        normalizeLineValue(limitsMin.frequency, limitsMax.frequency, KindFrequency, &scratch);
    lastEditText = editedFieldText;
    return scratch.text();
}

void List::on_power_toFrom_freq_clicked()
{
    const QString freqPow = ui->Freq_Pow->text();
    const QString start = ui->Start->text();
    const QString stop = ui->Stop->text();
    const bool powerSweep = ui->power_toFrom_freq->isChecked();

    for (QLineEdit *field : {ui->Start, ui->Stop, ui->Freq_Pow})
        setUpSweepField(field, sweepFieldRole(field));
    const QRegularExpression startStopKeys("key_Start|key_Stop");
    for (QPushButton *key : findChildren<QPushButton *>()) {
        if (!key->objectName().contains(startStopKeys))
            continue;
        QString caption = key->text();
        if (powerSweep)
            key->setText(caption.remove(QRegularExpression("Hz")) + "dBm");
        else
            key->setText(caption.remove(QRegularExpression("(dBm)|(dB)")) + "Hz");
    }
    ui->key_Freq_Pow->setText(powerSweep ? "Hz" : "dBm");
    ui->label_Freq_Pow->setText(powerSweep ? "Freq" : "Pow");

    // The kept texts may come from a profile as it was stored: each takes
    // its field's rules now, before anything reads it.
    ui->Freq_Pow->setText(normalisedSweepText(otherFreqPow, sweepFieldRole(ui->Freq_Pow)));
    ui->Start->setText(normalisedSweepText(otherStart, sweepFieldRole(ui->Start)));
    ui->Stop->setText(normalisedSweepText(otherStop, sweepFieldRole(ui->Stop)));
    otherFreqPow = freqPow;
    otherStart = start;
    otherStop = stop;
}

void List::applyLimits(const DeviceLimits &maximum)
{
    ui->Time->setMaxLength(sweepTimeMaxLength);
    ui->Step->setMaxLength(groupThousands(QString::number(qint64(maximum.listPoints))).length());
    // A running sweep's fields are locked with the values it was started
    // with; they take the new limits at the next connection.
    if (ui->power_toFrom_freq->isEnabled())
        refreshSweepFields();
}

void List::refreshSweepFields()
{
    // The shown fields and the kept texts of the other sweep kind each take
    // their kind's length and rules, as a switch of the kind over and back
    // would give them.
    const QList<QLineEdit *> fields = {ui->Freq_Pow, ui->Start, ui->Stop};
    QList<QString *> kept = {&otherFreqPow, &otherStart, &otherStop};
    for (int i = 0; i < fields.size(); ++i) {
        QLineEdit *field = fields.at(i);
        const SweepFieldRole role = sweepFieldRole(field);
        const SweepFieldRole otherRole =
            role == SweepFieldRole::Power ? SweepFieldRole::Frequency : SweepFieldRole::Power;
        *kept.at(i) = normalisedSweepText(*kept.at(i), otherRole).left(sweepFieldLength(otherRole));
        // Read before the new length cuts it: the value is clamped, not its
        // text.
        const QString text = field->text();
        setUpSweepField(field, role);
        field->setText(normalisedSweepText(text, role));
    }
}

int List::sweepFieldLength(SweepFieldRole role)
{
    return role == SweepFieldRole::Power ? powMaxLength : freqMaxLength;
}

void List::openSweepKeypad(QLineEdit *target, QWidget *opener, KeypadUnits unitType, StepIndex stepIndex)
{
    const QPoint offset = ui->Sweep__->pos() + pos();
    openKeypad(target, offset.x(), offset.y(), unitType, stepIndex, opener->geometry(), nullptr);
}

void List::on_key_Time_clicked()
{
    openSweepKeypad(ui->Time, ui->key_Time, KeypadUnits::Time, Time_Step);
}

void List::on_key_Step_clicked()
{
    openSweepKeypad(ui->Step, ui->key_Step, KeypadUnits::Points, Point_Step);
}

void List::on_key_Freq_Pow_clicked()
{
    const bool powerSweep = ui->power_toFrom_freq->isChecked();
    openSweepKeypad(ui->Freq_Pow, ui->key_Freq_Pow, powerSweep ? KeypadUnits::Frequency : KeypadUnits::Power,
                    powerSweep ? Freq_Step : Pow_Step);
}

void List::on_key_Start_clicked()
{
    vvod();
}

void List::on_key_Stop_clicked()
{
    vvod();
}

void List::vvod()
{
    if (!sender())
        return;
    const QString keyName = sender()->objectName();
    auto *target = ui->Sweep__->findChild<QLineEdit *>(QString(keyName).remove("key_"));
    auto *opener = ui->Sweep__->findChild<QPushButton *>(keyName);
    if (!target || !opener)
        return;
    if (!ui->power_toFrom_freq->isChecked()) {
        openSweepKeypad(target, opener, KeypadUnits::Frequency, Freq_Step);
        return;
    }
    // The power keypad is built here, with a reopen count of its own, as the
    // keypad's opener would build it.
    if (keypadRequestDropped(keypadReopenCount))
        return;
    const QPoint offset = ui->Sweep__->pos() + pos();
    auto *keypad =
        new manual_input(target, offset.x(), offset.y(), KeypadUnits::Power, Pow_Step, opener->geometry(), nullptr);
    keypad->setFocus(Qt::OtherFocusReason);
    keypad->activateWindow();
}
