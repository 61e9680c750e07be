// The maximum (non-calibrated) power mode: the gear button beside the power
// field drops down a confirmation, and the mode shows as a "MAX" label faded
// over the power field. The mode's command is the CW controller's.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "dialogs/WgtModePow.h"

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
