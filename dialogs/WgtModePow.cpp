/*
 * A frameless drop-down panel, hung from its parent field, that asks to switch a mode. open()
 * places it at zero height under the field, or above the field near the desktop's bottom, and
 * grows it by animation. close() rolls it back and hides it when the motion ends. Yes closes the
 * panel, emits signalSwitchMode and swaps the question, so the next opening asks the opposite.
 * Cancel, Escape, or losing activation while fully open only close it. During each animation the
 * children of ui->widget are hidden.
 */
#include "dialogs/WgtModePow.h"

#include "ui_WgtModePow.h"
#include "values/TimeScale.h"
#include "widgets/Looks.h"
#include "widgets/SilentTeardown.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QKeyEvent>
#include <QPropertyAnimation>

WgtModePow::WgtModePow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      ui(new Ui::WgtModePow)
{
    ui->setupUi(this);
    installEventFilter(this);
    // Qt runs these in connection order: the roll-up starts, then the signal goes out, then the
    // text swaps.
    connect(ui->butYes, &QPushButton::clicked, this, &WgtModePow::close);
    connect(ui->butYes, &QPushButton::clicked, this, &WgtModePow::signalSwitchMode);
    connect(ui->butYes, &QPushButton::clicked, this, &WgtModePow::slotSwitchText);
    connect(ui->butCancel, &QPushButton::clicked, this, &WgtModePow::close);
    // Both texts are saved before one is cleared; slotSwitchText alternates between these copies.
    firstText = ui->lblModePowFirst->text();
    lastText = ui->lblModePowLast->text();
    // The first drop-down asks to switch the mode on.
    ui->lblModePowLast->clear();
}

WgtModePow::~WgtModePow()
{
    blockSignalsOfTree(this);
    delete ui;
}

void WgtModePow::open()
{
    // Calling open() while the panel is already visible does nothing.
    if (isVisible())
        return;
    QWidget *field = parentWidget();
    // Zero height is how dropAnimation recognises an opening rather than a closing.
    resize(field->width(), 0);
    move(field->mapToGlobal(QPoint(0, field->height())));
    // Near the bottom of the desktop the panel opens upward from the field's top.
    if (y() + maximumHeight() > QApplication::desktop()->height())
        move(x(), y() - field->height());
    show();
    dropAnimation()->start(QAbstractAnimation::DeleteWhenStopped);
}

bool WgtModePow::close()
{
    QPropertyAnimation *rollUp = dropAnimation();
    // Returns at once; the panel is hidden only when the roll-up finishes.
    QObject::connect(rollUp, &QPropertyAnimation::finished, this, &QWidget::hide);
    rollUp->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

QPropertyAnimation *WgtModePow::dropAnimation()
{
    QWidget *field = parentWidget();
    const QPoint fieldTopLeft = field->mapToGlobal(QPoint(0, 0));
    const int fieldWidth = field->width();
    const int W = maximumWidth();
    const int H = maximumHeight();

    auto *animation = new QPropertyAnimation(this, "geometry");
    animation->setDuration(scaledMs(250));
    animation->setEasingCurve(QEasingCurve::OutExpo);
    animation->setStartValue(geometry());
    // Opening grows downward from y when the panel sits below the field's top, otherwise upward
    // from y - H. At halfway it reaches full height at the field's width, then widens to W centred
    // on the field. With fieldWidth 200 and W 300, x moves left by 50.
    if (height() == 0) {
        const int top = y() > fieldTopLeft.y() ? y() : y() - H;
        animation->setKeyValueAt(0.5, QRect(x(), top, fieldWidth, H));
        animation->setEndValue(QRect(int(x() - 0.5 * (W - fieldWidth)), top, W, H));
    } else {
        // Closing first narrows to the field's width and left edge. It then collapses to zero
        // height at the edge touching the field: the bottom edge when above it, the top edge when
        // below it.
        animation->setKeyValueAt(0.5, QRect(fieldTopLeft.x(), y(), fieldWidth, height()));
        const int bottomEdge = y() <= fieldTopLeft.y() ? y() + height() : y();
        animation->setEndValue(QRect(fieldTopLeft.x(), bottomEdge, fieldWidth, 0));
    }
    // Texts and buttons appear only once the motion has ended.
    setChildrenVisible(ui->widget, false);
    QObject::connect(animation, &QPropertyAnimation::finished, this, &WgtModePow::slotShowChilds);
    return animation;
}

void WgtModePow::slotSwitchText()
{
    // Each label flips between empty and its saved text, so the one question shown swaps each
    // time.
    ui->lblModePowFirst->setText(ui->lblModePowFirst->text().isEmpty() ? firstText : QString());
    ui->lblModePowLast->setText(ui->lblModePowLast->text().isEmpty() ? lastText : QString());
    QLabel *question = ui->lblModePowFirst->text().isEmpty() ? ui->lblModePowLast : ui->lblModePowFirst;
    // The buttons go 11 px below whichever label is shown, and the maximum height ends 10 px below
    // them.
    ui->butYes->move(ui->butYes->x(), question->y() + question->height() + 11);
    ui->butCancel->move(ui->butCancel->x(), ui->butYes->y());
    setMaximumHeight(ui->butYes->y() + ui->butYes->height() + 10);
    resize(maximumSize());
}

void WgtModePow::slotShowChilds()
{
    setChildrenVisible(ui->widget, true);
}

bool WgtModePow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        // Deactivation counts only when the panel is fully open, so it cannot close the panel
        // mid-animation.
        const bool lostActivation = event->type() == QEvent::WindowDeactivate && height() == maximumHeight();
        const bool escapePressed =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (lostActivation || escapePressed)
            close();
    }
    // The event is always passed on, even when it started a close.
    return QDialog::eventFilter(watched, event);
}

void WgtModePow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The rounded mask is reapplied after the base class has handled the new size.
    setRoundedMask(this, 10);
}
