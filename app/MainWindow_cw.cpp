// The window's own side of the continuous-wave controls: the fields' live
// filters, the keypads that open under their key buttons and the reference
// button's slide. What the controls send, and the state behind them, is the
// CW controller's (app/CwController).

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "app/CwController.h"

#include "values/StepSizes.h"
#include "values/TimeScale.h"
#include "widgets/LiveFilters.h"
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
