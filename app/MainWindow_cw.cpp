// The continuous-wave controls of the front: carrier frequency, power, RF
// output, reference source and external reference frequency, with the unlock
// indicators that the error queue lights. Every value is clamped to the
// instrument's limits, sent with its query and replaced by the instrument's
// echo; nothing is sent while disconnected, but the fields are still clamped
// and formatted, so the connection sequence can send them through these slots.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "instrument/session/ErrorCodes.h"
#include "panels/service/service.h"

#include "values/StepSizes.h"
#include "values/TimeScale.h"
#include "widgets/LiveFilters.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"
#include "widgets/animText.h"
#include "widgets/manual_input.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <algorithm>

namespace {
// The external reference frequency as its button shows it.
QString referenceCaption(const QString &megahertz)
{
    return megahertz + QStringLiteral(" MHz");
}

// An opener's own rectangle (origin 0,0); with an anchor the keypad takes
// the anchor's geometry instead.
QRect ownRect(const QWidget *button)
{
    return QRect(QPoint(0, 0), button->size());
}

// Clamps to [minimum, maximum], the maximum tested first.
template <typename T> T clamped(T value, T minimum, T maximum)
{
    if (value > maximum)
        value = maximum;
    if (value < minimum)
        value = minimum;
    return value;
}

// The reference-oscillator DAC takes 0..100.
constexpr int dacMaximum = 100;

// The DAC field's text as a whole number of at most 100. A run of digits too
// long for an int is above 100 as well; any other text that is no whole
// number counts as 0.
int cappedDacValue(const QString &text)
{
    bool isInt = false;
    const int value = text.toInt(&isInt);
    if (isInt)
        return qMin(value, dacMaximum);
    const bool onlyDigits =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    return onlyDigits ? dacMaximum : 0;
}

} // namespace

void MainWindow::on_FREQ_textEdited(const QString &text)
{
    Q_UNUSED(text);
    filterFrequencyText(ui->FREQ);
}

void MainWindow::on_POW_textEdited(const QString &text)
{
    filterSignedText(text, ui->POW, false);
}

void MainWindow::on_FREQ_editingFinished()
{
    if (sequences.deferredWhileHeld("FREQ", [this] { on_FREQ_editingFinished(); }))
        return;
    const QString typed = withoutBlanks(ui->FREQ->text());
    if (typed.isEmpty()) {
        restoreLastText(ui->FREQ);
        return;
    }
    double value = clamped(typed.toDouble(), double(limitsMin.frequency), double(limitsMax.frequency));
    ui->FREQ->setText(groupNumber(QString::number(value, 'f', 0)));
    saveLastText(ui->FREQ);

    if (!connected())
        return;
    value = withoutBlanks(ui->FREQ->text()).toDouble();
    ui->FREQ->setText(queryValue("FREQ %lf Hz;FREQ?\n", value, KindFrequency, limitRange(&DeviceLimits::frequency)));
    readErrorQueue();
}

void MainWindow::on_POW_editingFinished()
{
    if (sequences.deferredWhileHeld("POW", [this] { on_POW_editingFinished(); }))
        return;
    if (normalizeLineValue(limitsMin.power, limitsMax.power, KindPower, ui->POW))
        return; // emptied: the previous text is back, nothing to send
    if (!connected())
        return;
    const double value = ui->POW->text().toDouble();
    ui->POW->setText(queryValue("POW %lf;POW?\n", value, KindPower, limitRange(&DeviceLimits::power)));
}

// The keypads of the front open under their key buttons; the main window's
// position turns the form's coordinates into screen coordinates (the frame
// lies at the window's origin).
void MainWindow::on_key_FREQ_clicked()
{
    openKeypad(ui->FREQ, pos().x(), pos().y(), KeypadUnits::Frequency, Freq_Step, ownRect(ui->key_FREQ), ui->key_FREQ);
}

void MainWindow::on_key_pow_clicked()
{
    openKeypad(ui->POW, pos().x(), pos().y(), KeypadUnits::Power, Pow_Step, ownRect(ui->key_pow), ui->key_pow);
}

// The external reference frequency is edited in the hidden ROSC_FREQ, whose
// signals reach the button's caption and the sending slot.
void MainWindow::on_key_ext_freq_clicked()
{
    // The click that closed the previous keypad on this button must not
    // open it again (its own count, like openKeypad's).
    static int reopenCount = 1;
    if (keypadRequestDropped(reopenCount))
        return;
    roscUnlockShown = ui->unlock_ROSC->isVisible();
    hideUnlockRosc(); // the frequency is back on the caption
    ui->ROSC_FREQ->setText(ui->key_ext_freq->text());
    auto *keypad = new manual_input(ui->ROSC_FREQ, pos().x(), pos().y(), KeypadUnits::ReferenceMHz, Freq_Step,
                                    ownRect(ui->key_ext_freq), ui->key_ext_freq);
    keypad->setFocus(Qt::OtherFocusReason);
    keypad->activateWindow();
}

void MainWindow::on_Output_clicked()
{
    // Held back first: a drain on an upload's behalf may end the connection.
    if (sequences.deferredWhileHeld("Output", [this] { on_Output_clicked(); }) || !connected())
        return;
    sendCommand(ui->Output->isChecked() ? "OUTPut ON\n" : "OUTPut OFF\n");
}

void MainWindow::on_ROSC_clicked()
{
    if (sequences.deferredWhileHeld("ROSC", [this] { on_ROSC_clicked(); }))
        return;
    const bool external = ui->ROSC->isChecked();
    animateSwitchRoscButton(external);
    hideUnlockRosc();
    if (!connected())
        return;
    rawWrite(external ? "ROSCillator:SOURce EXTernal\n" : "ROSCillator:SOURce INTernal\n");
    readErrorQueue();
    if (external)
        RoscFreq_editingFinished();
}

// The reference button rises and its frequency key slides out below it for
// the external source; both go back for the internal one.
void MainWindow::animateSwitchRoscButton(bool isRoscExt)
{
    const QEasingCurve curve(isRoscExt ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    auto slide = [&](QWidget *widget, int y) {
        auto *animation = new QPropertyAnimation(widget, "pos");
        animation->setDuration(scaledMs(100));
        animation->setEasingCurve(curve);
        animation->setStartValue(widget->pos());
        animation->setEndValue(QPoint(widget->x(), y));
        return animation;
    };
    auto *group = new QParallelAnimationGroup(this);
    group->addAnimation(slide(ui->ROSC, isRoscExt ? 33 : 37));
    QPropertyAnimation *keySlide = slide(ui->key_ext_freq, isRoscExt ? 54 : 39);
    group->addAnimation(keySlide);
    if (isRoscExt) {
        ui->key_ext_freq->show();
    } else {
        // Switched back to external before the slide ended: the key stays.
        connect(keySlide, &QPropertyAnimation::finished, this, [this] {
            if (!ui->ROSC->isChecked())
                ui->key_ext_freq->hide();
        });
    }
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::slotSetTextButtonRosc(QString text)
{
    ui->key_ext_freq->setText(text);
    // The keypad was left without a value and put back the text it opened
    // with: the unlock indicator that was showing then comes back.
    if (roscUnlockShown && text == lastEditText) {
        ui->key_ext_freq->setText(QString());
        ui->unlock_ROSC->show();
    }
}

void MainWindow::RoscFreq_editingFinished()
{
    if (sequences.deferredWhileHeld("ROSC_FREQ", [this] { RoscFreq_editingFinished(); }))
        return;
    const QString caption = ui->key_ext_freq->text();
    if (caption.isEmpty() && ui->unlock_ROSC->isHidden() && ui->ROSC->isChecked()) {
        ui->key_ext_freq->setText(referenceCaption(extRefFreq));
        return;
    }
    // An unlocked reference blanks the caption: the frequency is still the
    // one in force, not the lowest the instrument takes.
    const QString typed = caption.isEmpty() ? extRefFreq : caption;
    // A number too long for an int is as much above the maximum as any.
    const int megahertz = clamped(saturatedInt(typed.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty)),
                                  limitsMin.refFrequency, limitsMax.refFrequency);

    if (connected()) {
        const QString echo = sendAndQuery(QStringLiteral("ROSC:EXT:FREQ %1 MHZ\n").arg(megahertz), "ROSC:EXT:FREQ?\n",
                                          KindReference, limitRange(&DeviceLimits::refFrequency));
        // A failed read has ended the connection and answers with
        // lastEditText, which may be another field's text: the frequency in
        // force stays.
        if (connected())
            extRefFreq = echo;
        readErrorQueue();
    } else {
        extRefFreq = QString::number(megahertz);
    }
    if (ui->unlock_ROSC->isHidden() && ui->ROSC->isChecked())
        ui->key_ext_freq->setText(referenceCaption(extRefFreq));
}

void MainWindow::checkUnlockError(int code)
{
    if (code == ErrorCode::frequencyUnlock) {
        if (ui->unlock_FREQ->isHidden())
            freqUnlockBlinker->start(300);
        ui->unlock_FREQ->show();
    } else if (code == ErrorCode::referenceUnlock) {
        ui->key_ext_freq->setText(QString());
        if (ui->unlock_ROSC->isHidden() && ui->ROSC->isChecked())
            roscUnlockBlinker->start(200);
        ui->unlock_ROSC->show(); // also with the internal source
    }
}

void MainWindow::hideUnlockRosc()
{
    if (ui->unlock_ROSC->isHidden())
        return;
    ui->unlock_ROSC->hide();
    if (ui->ROSC->isChecked())
        ui->key_ext_freq->setText(referenceCaption(extRefFreq));
}

// The service panel's reference-oscillator DAC field: an emptied field gets
// its previous text back, a value is written back as a whole number of at
// most 100. The DAC command itself is sent by the service panel's slot.
void MainWindow::sendCommandRefOsc()
{
    const QString text = servicePanel->refOscText();
    if (text.isEmpty()) {
        servicePanel->showRefOscText(lastEditText);
        return;
    }
    servicePanel->showRefOscText(QString::number(cappedDacValue(text)));
}

// Snaps a frequency inside the synthesizer's band gap to the nearer band edge.
void MainWindow::filter_FREQ_LineEdit()
{
    bool fits = false;
    const int value = withoutBlanks(ui->FREQ->text()).toInt(&fits);
    if (!fits || value <= 1214999999 || value > 1670000000)
        return;
    const int snapped = value < 1442500001 ? 1214999999 : 1670000001;
    ui->FREQ->setText(groupThousands(QString::number(snapped)));
}
