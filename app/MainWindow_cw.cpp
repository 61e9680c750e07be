// The window's side of the continuous-wave controls: the fields' live
// filters, the keypads that open under their key buttons, the reference
// button's slide, and the maximum (non-calibrated) power mode, whose gear
// button drops down a confirmation and which shows as a "MAX" label faded
// over the power field. What the controls send, and the state behind them,
// is the CW controller's (app/CwController): the window's CW members forward
// to it, so that the window keeps the names its callers and its connections
// know.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "app/CwController.h"
#include "dialogs/WgtModePow.h"
#include "panels/service/service.h"
#include "values/StepSizes.h"
#include "values/TimeScale.h"
#include "widgets/LiveFilters.h"
#include "widgets/animText.h"
#include "widgets/manual_input.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {
// An opener's own rectangle (origin 0,0); with an anchor the keypad takes
// the anchor's geometry instead.
QRect ownRect(const QWidget *button)
{
    return QRect(QPoint(0, 0), button->size());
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
    cwController->prepareReferenceKeypad();
    ui->ROSC_FREQ->setText(ui->key_ext_freq->text());
    auto *keypad = new manual_input(ui->ROSC_FREQ, pos().x(), pos().y(), KeypadUnits::ReferenceMHz, Freq_Step,
                                    ownRect(ui->key_ext_freq), ui->key_ext_freq);
    keypad->setFocus(Qt::OtherFocusReason);
    keypad->activateWindow();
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

namespace {
constexpr int fadeDurationMs = 400;

void configureFade(AnimationProperty &fade, QWidget *target, int from, int to)
{
    fade.setType(AnimationKind::Opacity);
    fade.setStartValue(from);
    fade.setEndValue(to);
    fade.setTarget(target);
    fade.setEasingCurve(QEasingCurve::Linear);
    fade.setDuration(fadeDurationMs);
}
} // namespace

void MainWindow::createModePowDialog()
{
    modePowDialog = new WgtModePow(ui->POW);
    ui->wgtMaxPow->hide();
    connect(ui->butSetModePow, &QPushButton::clicked, modePowDialog, &WgtModePow::open);
    // The command is chosen from the label's visibility before the fade
    // changes it, so the command slot is connected first.
    connect(modePowDialog, &WgtModePow::signalSwitchMode, this, &MainWindow::slotCommandSwitchModePow);
    connect(modePowDialog, &WgtModePow::signalSwitchMode, this, &MainWindow::slotGuiSwitchModePow);
    configureFade(maxPowFadeIn, ui->wgtMaxPow, 0, 1);
    configureFade(maxPowFadeOut, ui->wgtMaxPow, 1, 0);
    connect(&maxPowFadeOut, &AnimationProperty::finish, ui->wgtMaxPow, &QWidget::hide);
}

void MainWindow::slotGuiSwitchModePow()
{
    if (!ui->wgtMaxPow->isHidden()) {
        maxPowFadeOut.start();
        ui->key_pow->setEnabled(true);
    } else {
        maxPowFadeIn.start();
        ui->wgtMaxPow->show();
        ui->key_pow->setEnabled(false);
    }
}

void MainWindow::createCwController()
{
    CwController::Widgets widgets;
    widgets.frequency = ui->FREQ;
    widgets.power = ui->POW;
    widgets.output = ui->Output;
    widgets.referenceSource = ui->ROSC;
    widgets.referenceKey = ui->key_ext_freq;
    widgets.frequencyUnlock = ui->unlock_FREQ;
    widgets.referenceUnlock = ui->unlock_ROSC;
    widgets.maxPowerLabel = ui->wgtMaxPow;
    cwController = new CwController(session, sequences, widgets, this);
    wireCwController();
}

void MainWindow::wireCwController()
{
    connect(cwController, &CwController::referenceSourceSwitching, this, &MainWindow::animateSwitchRoscButton);
    // The blinkers are created with the panels, after the controller.
    connect(cwController, &CwController::frequencyUnlockLit, this, [this] { freqUnlockBlinker->start(300); });
    connect(cwController, &CwController::referenceUnlockLit, this, [this] { roscUnlockBlinker->start(200); });
}

void MainWindow::on_FREQ_editingFinished()
{
    cwController->commandFrequency();
}
void MainWindow::on_POW_editingFinished()
{
    cwController->commandPower();
}
void MainWindow::on_Output_clicked()
{
    cwController->commandOutput();
}
void MainWindow::on_ROSC_clicked()
{
    cwController->commandReferenceSource();
}
void MainWindow::RoscFreq_editingFinished()
{
    cwController->commandReferenceFrequency();
}
void MainWindow::slotSetTextButtonRosc(QString text)
{
    cwController->showReferenceKeypadText(text);
}
void MainWindow::checkUnlockError(int code)
{
    cwController->showUnlock(code);
}
void MainWindow::hideUnlockRosc()
{
    cwController->hideReferenceUnlock();
}
void MainWindow::sendCommandRefOsc()
{
    servicePanel->showRefOscText(CwController::cappedDacText(servicePanel->refOscText()));
}
void MainWindow::filter_FREQ_LineEdit()
{
    cwController->snapFrequencyOutOfBandGap();
}
void MainWindow::setModeMaxPow(bool isSet)
{
    cwController->commandMaxPowerMode(isSet);
}
void MainWindow::slotCommandSwitchModePow()
{
    cwController->commandMaxPowerSwitch();
}
