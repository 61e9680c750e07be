/*
 * A frameless, always-on-top tool pop-up that offers a manual and an automatic mode through two
 * large buttons, a left/right pair and labels that pass presses on to the large buttons. Every
 * click ends in choose(), which sets the status text, swaps which buttons are checked and enabled,
 * then emits modeIsManual. show() grows the window from zero height; losing activation, seen by
 * its own event filter, shrinks it back, hides it and emits hide().
 */
#include "panels/sweep/ModeList.h"

#include "ui_ModeList.h"

#include "values/TimeScale.h"
#include "widgets/FontFitting.h"
#include "widgets/OwnedEventFilter.h"
#include "widgets/SilentTeardown.h"
#include "widgets/click_above.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QRegExp>

// Opening runs linearly, while closing eases out so most of the shrink happens early; either one
// starts from the widget's current size.
QPropertyAnimation *heightAnimation(QWidget *widget, bool open)
{
    // No parent: the caller starts it with DeleteWhenStopped.
    auto *animation = new QPropertyAnimation(widget, "size");
    animation->setDuration(scaledMs(150));
    animation->setEasingCurve(open ? QEasingCurve::Linear : QEasingCurve::OutExpo);
    animation->setStartValue(widget->size());
    animation->setEndValue(QSize(widget->width(), open ? widget->maximumSize().height() : 0));
    return animation;
}

ModeList::ModeList(QWidget *parent)
    : QWidget(parent),
      ui(new Ui_ModeList)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    installEventFilter(this);
    ui->setupUi(this);

    connect(ui->pushButton_Manual, &QPushButton::clicked, this, &ModeList::buttonManualClick);
    connect(ui->pushButton_Auto, &QPushButton::clicked, this, &ModeList::buttonAutoClick);
    connect(ui->leftButton, &QPushButton::clicked, this, &ModeList::leftButtonClick);
    connect(ui->rightButton, &QPushButton::clicked, this, &ModeList::rightButtonClick);

    // A press on a label clicks the button it lies on.
    for (QLabel *label : modeLabels()) {
        // Only label_Manual forwards to the Manual button; every other mode label forwards to the
        // Auto button.
        QAbstractButton *target = label == ui->label_Manual ? ui->pushButton_Manual : ui->pushButton_Auto;
        installOwnedEventFilter(label, new click_above(target));
    }
    fitModeLabelFonts();
    // Starts collapsed, so the first show() animates up from height 0.
    resize(width(), 0);
}

ModeList::~ModeList()
{
    blockSignalsOfTree(this);
    delete ui;
}

QList<QLabel *> ModeList::modeLabels() const
{
    QList<QLabel *> labels;
    // The pattern is "label" followed by any number of dots, so in effect any object name
    // containing "label" matches.
    const QRegExp labelName("label\\.*");
    for (QLabel *label : findChildren<QLabel *>()) {
        if (labelName.indexIn(label->objectName()) >= 0)
            labels.append(label);
    }
    labels.removeAll(ui->lableStatus);
    return labels;
}

void ModeList::fitModeLabelFonts()
{
    for (QLabel *label : modeLabels())
        fitLabelFont(label);
}

bool ModeList::isManualMode() const
{
    // The button of the mode in force is unchecked (see setAutoMode), so an unchecked Manual
    // button means manual mode.
    return !ui->pushButton_Manual->isChecked();
}

void ModeList::setAutoMode(bool autoMode)
{
    // With autoMode false, Manual and left become unchecked and disabled, while Auto and right
    // become checked and clickable; true gives the reverse.
    for (QPushButton *toManual : {ui->pushButton_Manual, ui->leftButton}) {
        toManual->setChecked(autoMode);
        toManual->setEnabled(autoMode);
    }
    for (QPushButton *toAuto : {ui->pushButton_Auto, ui->rightButton}) {
        toAuto->setChecked(!autoMode);
        toAuto->setEnabled(!autoMode);
    }
}

void ModeList::choose(bool manual)
{
    ui->lableStatus->setText(manual ? "Single" : "All");
    setAutoMode(!manual);
    // The buttons are set before the signal, so a receiver calling isManualMode() already sees the
    // new mode.
    emit modeIsManual(manual);
}

void ModeList::buttonManualClick()
{
    choose(true);
}

void ModeList::leftButtonClick()
{
    choose(true);
}

void ModeList::buttonAutoClick()
{
    choose(false);
}

void ModeList::rightButtonClick()
{
    choose(false);
}

void ModeList::setLabelsColor(const QColor &colour, bool manualOnly)
{
    QPalette palette = ui->label_Manual->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(colour));
    if (manualOnly) {
        ui->label_Manual->setPalette(palette);
        return;
    }
    for (QLabel *label : modeLabels()) {
        if (label->objectName() != ui->label_Manual->objectName())
            label->setPalette(palette);
    }
}

void ModeList::show(QPoint pos)
{
    // Built before the move, from the current size: height 0 after construction or after a
    // finished collapse.
    QPropertyAnimation *opening = heightAnimation(this, true);
    move(pos);
    setVisible(true);
    activateWindow();
    opening->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ModeList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this || event->type() != QEvent::WindowDeactivate)
        return false;
    // Hiding the window deactivates it once more: one closing is enough.
    if (closing || isHidden())
        return true;
    // Set before the collapse starts, so any deactivation during it, including the one hide()
    // causes, is swallowed.
    closing = true;
    QPropertyAnimation *collapse = heightAnimation(this, false);
    // Handlers run in connection order: the widget hides while closing is still true, then the
    // flag clears, then the hide() signal goes out.
    connect(collapse, &QPropertyAnimation::finished, this, &QWidget::hide);
    connect(collapse, &QPropertyAnimation::finished, this, [this] { closing = false; });
    connect(collapse, &QPropertyAnimation::finished, this, &ModeList::hide);
    collapse->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}
