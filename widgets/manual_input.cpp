#include "widgets/manual_input.h"
#include "ui_manual_input.h"

#include "values/Pause.h"
#include "values/TimeScale.h"
#include "widgets/EventsLineEdit.h"
#include "widgets/FontFitting.h"
#include "widgets/KeypadStep.h"
#include "widgets/LiveFilters.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"
#include "widgets/SilentTeardown.h"
#include "widgets/Validators.h"
#include "widgets/selectLine.h"
#include "widgets/setFocusLineStep.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegExpValidator>

namespace {

constexpr int keypadRadius = 10;
constexpr int animationMs = 250;
constexpr int keyClickMs = 100;

// Top-left corner of the keypad on the screen: centred on the field, under
// the anchor (overlapping it by the hover growth) or, when it would leave the
// desktop at the bottom, above the field.
QPoint keypadPosition(const QWidget *keypad, const QLineEdit *target, const QWidget *anchor, int dx, int dy)
{
    const int x = target->x() + dx + target->width() / 2 - keypad->width() / 2;
    const int need = anchor->y() + anchor->height() + keypad->height() + dy;
    if (need > QApplication::desktop()->height())
        return QPoint(x, target->y() + dy - keypad->height());
    return QPoint(x, anchor->y() + anchor->height() + dy - resizeDelta);
}

// The whole-MHz reference and the plain percent keypads edit no step setting.
bool hasStepArea(KeypadUnits unitType)
{
    return unitType != KeypadUnits::ReferenceMHz && unitType != KeypadUnits::Percent;
}

} // namespace

bool keypadRequestDropped(int &reopenCount)
{
    if (!keypadReopenGuard)
        return false;
    ++reopenCount;
    if (reopenCount >= 2) {
        keypadReopenGuard = false;
        reopenCount = 1;
    }
    return true;
}

void openKeypad(QLineEdit *target, int dx, int dy, KeypadUnits unitType, StepIndex stepIndex, QRect openerRect,
                QWidget *anchor)
{
    static int reopenCount = 1;
    if (keypadRequestDropped(reopenCount))
        return;
    auto *keypad = new manual_input(target, dx, dy, unitType, stepIndex, openerRect, anchor);
    keypad->setFocus(Qt::OtherFocusReason);
    keypad->activateWindow();
}

manual_input::manual_input(QLineEdit *targetField, int offsetX, int offsetY, KeypadUnits type, StepIndex step,
                           QRect opener, QWidget *openerWidget)
    : QWidget(nullptr),
      ui(new Ui_manual_input),
      target(targetField),
      dx(offsetX),
      dy(offsetY),
      unitType(type),
      stepIndex(step)
{
    ui->setupUi(this);
    setRoundedMask(this, keypadRadius);
    openingText = target->text();
    replacePending = true;
    ui->button_point->setText(QLocale().decimalPoint());

    if (openerWidget) {
        anchor = openerWidget;
        openerRect = openerWidget->geometry();
    } else {
        // An invisible zero-height stand-in directly below the field, so that
        // placement and animation treat both cases alike.
        auto *standIn = new QPushButton;
        standIn->setGeometry(target->x(), target->y() + target->height(), target->width(), 0);
        anchor = standIn;
        ownAnchor = true;
        openerRect = opener;
    }

    if (!hasStepArea(unitType)) {
        // These keypads have no Step area: the window ends above it.
        resize(width(), ui->line->y());
        ui->widget->resize(size());
    }
    connect(ui->button_V, &QPushButton::clicked, this, &manual_input::button_V_clicked);
    connect(ui->button_mV, &QPushButton::clicked, this, &manual_input::button_mV_clicked);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    installEventFilter(this);
    move(keypadPosition(this, target, anchor, dx, dy));

    QPropertyAnimation *opening = animateKeypad(false);
    connect(opening, &QAbstractAnimation::finished, this, &manual_input::show_child);
    show();

    closing = false;
    unitCommitted = false;
    stepFocus = false;
    dragBlocked = true;
    ui->lineEdit->installEventFilter(new setFocusLineStep(ui->lineEdit, &stepFocus));
}

manual_input::~manual_input()
{
    blockSignalsOfTree(this);
    if (ownAnchor)
        delete anchor.data();
    delete ui;
}

// The window grows out of the opener (or shrinks back into it): every key is
// hidden while it moves.
QPropertyAnimation *manual_input::animateKeypad(bool closingAnimation)
{
    setChildrenVisible(ui->widget, false);

    auto *animation = new QPropertyAnimation(this, "geometry");
    animation->setDuration(scaledMs(animationMs));
    animation->setEasingCurve(QEasingCurve::OutExpo);
    // The animation has no parent: stop it if the keypad goes first.
    connect(this, &QObject::destroyed, animation, &QAbstractAnimation::stop);

    // An opener that went away while the keypad was open leaves it to fold
    // into its own top edge.
    const QRect opener = anchor ? anchor->geometry() : geometry().translated(-dx, -dy);
    const bool openedAbove = opener.y() + dy > y();
    const int y0 = openedAbove ? opener.y() + opener.height() + dy - resizeDelta : y();
    const QRect collapsed(opener.x() + dx, y0, opener.width(), 0);
    const QRect unfolded(opener.x() + dx, y0, opener.width(), height());
    animation->setStartValue(closingAnimation ? geometry() : collapsed);
    animation->setKeyValueAt(0.5, unfolded);
    animation->setEndValue(closingAnimation ? collapsed : geometry());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

void manual_input::show_child()
{
    setChildrenVisible(ui->widget, true);
    setupKeypadType();
    fitKeyFonts();
    if (target) {
        target->selectAll();
        lastEditText = target->text();
    }
}

// With a large system font the captions would not fit their keys: all keys
// follow the Step caption's fitted size.
void manual_input::fitKeyFonts()
{
    if (QFontMetrics(ui->label->font()).height() <= ui->label->height())
        return;
    fitLabelFont(ui->label);
    const int size = ui->label->font().pointSize();
    for (QWidget *child : ui->widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != ui->label && child->isVisible())
            setFontPointSize(child, size, -1);
    }
}

void manual_input::setupKeypadType()
{
    const QList<QPushButton *> unitKeys = {ui->button_ghz, ui->button_mhz, ui->button_khz, ui->button_hz,
                                           ui->button_dBm, ui->button_V,   ui->button_mV,  ui->button_s,
                                           ui->button_ms,  ui->button_us};
    for (QPushButton *key : unitKeys)
        key->hide();

    const auto enterKey = [this](const char *caption) {
        ui->button_dBm->setText(caption);
        ui->button_dBm->show();
    };
    bool minusEnabled = false;
    bool pointEnabled = true;
    switch (unitType) {
    case KeypadUnits::Frequency:
        for (QPushButton *key : {ui->button_ghz, ui->button_mhz, ui->button_khz, ui->button_hz})
            key->show();
        break;
    case KeypadUnits::Power:
        enterKey("dBm");
        minusEnabled = true;
        pointEnabled = false;
        break;
    case KeypadUnits::Voltage:
        ui->button_V->show();
        ui->button_mV->show();
        break;
    case KeypadUnits::AmDepth:
        enterKey("%");
        break;
    case KeypadUnits::PmDeviation:
        enterKey("rad");
        break;
    case KeypadUnits::FmDeviation:
        enterKey("dev");
        break;
    case KeypadUnits::Points:
        enterKey("N");
        pointEnabled = false;
        break;
    case KeypadUnits::ReferenceMHz:
        enterKey("MHz");
        pointEnabled = false;
        break;
    case KeypadUnits::Percent:
    case KeypadUnits::Duty:
        enterKey("%");
        pointEnabled = false;
        break;
    case KeypadUnits::Time:
        for (QPushButton *key : {ui->button_s, ui->button_ms, ui->button_us})
            key->show();
        break;
    }
    ui->button_minus->setEnabled(minusEnabled);
    ui->button_point->setEnabled(pointEnabled);

    if (hasStepArea(unitType))
        setupStepArea();
}

void manual_input::setupStepArea()
{
    QLineEdit *stepField = ui->lineEdit;
    stepField->installEventFilter(new selectLine(stepField));

    QString caption;
    const QRegExp *pattern = nullptr;
    switch (unitType) {
    case KeypadUnits::Time:
        caption = QString(QChar(0x00B5)) + "s";
        pattern = &rxTime;
        break;
    case KeypadUnits::Frequency:
        caption = "Hz";
        pattern = &rxFrequency;
        break;
    case KeypadUnits::Power:
        caption = "dB";
        pattern = &rxDigits;
        break;
    case KeypadUnits::Voltage:
        caption = "V";
        pattern = &rxVoltage;
        break;
    case KeypadUnits::AmDepth:
        caption = "%";
        pattern = &rxDecimal;
        break;
    case KeypadUnits::PmDeviation:
        caption = "rad";
        pattern = &rxDecimal;
        break;
    case KeypadUnits::FmDeviation:
        caption = "Hz";
        pattern = &rxDecimal2;
        break;
    case KeypadUnits::Points:
        caption = "N";
        pattern = &rxCount;
        break;
    case KeypadUnits::Duty:
        caption = "%";
        pattern = &rxDigits;
        break;
    case KeypadUnits::ReferenceMHz:
    case KeypadUnits::Percent:
        return; // no Step area
    }
    ui->label_value->setText(caption);
    stepField->setValidator(new QRegExpValidator(*pattern, stepField));
    // The wheel and the arrow keys change the Step value without storing it.
    stepField->installEventFilter(new EventsLineEdit(stepField, stepIndex, true, false));
    stepField->setText(stepSettingText(stepIndex));
}

void manual_input::on_lineEdit_textEdited(const QString &text)
{
    QLineEdit *stepField = ui->lineEdit;
    switch (unitType) {
    case KeypadUnits::Frequency:
        filterFrequencyText(stepField);
        break;
    case KeypadUnits::Power:
    case KeypadUnits::AmDepth:
    case KeypadUnits::PmDeviation:
    case KeypadUnits::Duty:
        filterDecimalText(text, stepField);
        break;
    case KeypadUnits::Voltage:
        filterVoltageText(text, stepField);
        break;
    case KeypadUnits::Time:
        filterTimeText(text, stepField);
        break;
    case KeypadUnits::Points:
        filterCountText(text, stepField);
        break;
    case KeypadUnits::FmDeviation:
    case KeypadUnits::ReferenceMHz:
    case KeypadUnits::Percent:
        break; // the Step field's validator alone
    }
}

void manual_input::on_lineEdit_editingFinished()
{
    QLineEdit *stepField = ui->lineEdit;
    if (stepField->text().isEmpty()) {
        stepField->selectAll();
        stepField->paste();
        return;
    }
    if (storeStepText(stepIndex, stepField->text()))
        stepField->setText(stepSettingText(stepIndex));
}

void manual_input::keypadInsertKey(QChar key)
{
    if (!target)
        return;
    if (replacePending && !stepFocus) {
        target->setText(QString());
        replacePending = false;
    }
    QLineEdit *destination = stepFocus ? ui->lineEdit : target.data();
    QString text = destination->text();
    if (key == 'd')
        text.chop(1);
    else if (!(key.isDigit() && destination == target && text.length() >= target->maxLength()))
        text.append(key);
    destination->setText(text);
    emit destination->textEdited(text);
}

void manual_input::on_button_0_clicked()
{
    keypadInsertKey('0');
}
void manual_input::on_button_1_clicked()
{
    keypadInsertKey('1');
}
void manual_input::on_button_2_clicked()
{
    keypadInsertKey('2');
}
void manual_input::on_button_3_clicked()
{
    keypadInsertKey('3');
}
void manual_input::on_button_4_clicked()
{
    keypadInsertKey('4');
}
void manual_input::on_button_5_clicked()
{
    keypadInsertKey('5');
}
void manual_input::on_button_6_clicked()
{
    keypadInsertKey('6');
}
void manual_input::on_button_7_clicked()
{
    keypadInsertKey('7');
}
void manual_input::on_button_8_clicked()
{
    keypadInsertKey('8');
}
void manual_input::on_button_9_clicked()
{
    keypadInsertKey('9');
}
void manual_input::on_button_del_clicked()
{
    keypadInsertKey('d');
}
// The point key types '.' whatever the locale shows on it.
void manual_input::on_button_point_clicked()
{
    keypadInsertKey('.');
}
void manual_input::on_button_minus_clicked()
{
    keypadInsertKey('-');
}

void manual_input::on_button_ghz_clicked()
{
    subUnitKey(ui->button_ghz, 'g', ui->button_hz);
}
void manual_input::on_button_mhz_clicked()
{
    subUnitKey(ui->button_mhz, 'm', ui->button_hz);
}
void manual_input::on_button_khz_clicked()
{
    subUnitKey(ui->button_khz, 'k', ui->button_hz);
}
void manual_input::button_mV_clicked()
{
    subUnitKey(ui->button_mV, 'm', ui->button_V);
}
void manual_input::on_button_s_clicked()
{
    subUnitKey(ui->button_s, 's', ui->button_us);
}
void manual_input::on_button_ms_clicked()
{
    subUnitKey(ui->button_ms, 'm', ui->button_us);
}

void manual_input::on_button_hz_clicked()
{
    baseUnitKey(ui->button_hz);
}
void manual_input::on_button_dBm_clicked()
{
    baseUnitKey(ui->button_dBm);
}
void manual_input::button_V_clicked()
{
    baseUnitKey(ui->button_V);
}
void manual_input::on_button_us_clicked()
{
    baseUnitKey(ui->button_us);
}

// A sub-unit key types its letter: the field's live filter converts the value
// to the base unit and commits it, so the base key only has to close.
void manual_input::subUnitKey(QPushButton *key, QChar letter, QPushButton *baseKey)
{
    QPointer<manual_input> self(this);
    keypadInsertKey(letter);
    if (!self)
        return;
    if (stepFocus) {
        key->setChecked(false);
        return;
    }
    unitCommitted = true;
    baseKey->click();
}

void manual_input::baseUnitKey(QPushButton *key)
{
    if (stepFocus) {
        key->setChecked(false);
        return;
    }
    closing = true;
    connect(animateKeypad(true), &QAbstractAnimation::finished, this, &QWidget::close);
}

QAbstractButton *manual_input::letterKey(int key) const
{
    switch (key) {
    case Qt::Key_G:
        return unitType == KeypadUnits::Frequency ? ui->button_ghz : nullptr;
    case Qt::Key_H:
        return unitType == KeypadUnits::Frequency ? ui->button_hz : nullptr;
    case Qt::Key_K:
        return unitType == KeypadUnits::Frequency ? ui->button_khz : nullptr;
    case Qt::Key_S:
        return unitType == KeypadUnits::Time ? ui->button_s : nullptr;
    case Qt::Key_U:
        return unitType == KeypadUnits::Time ? ui->button_us : nullptr;
    case Qt::Key_M:
        switch (unitType) {
        case KeypadUnits::Frequency:
            return ui->button_mhz;
        case KeypadUnits::Voltage:
            return ui->button_mV;
        case KeypadUnits::Time:
            return ui->button_ms;
        case KeypadUnits::ReferenceMHz:
            return ui->button_dBm;
        default:
            return nullptr;
        }
    default:
        return nullptr;
    }
}

bool manual_input::handleKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const QPushButton *digits[] = {ui->button_0, ui->button_1, ui->button_2, ui->button_3, ui->button_4,
                                       ui->button_5, ui->button_6, ui->button_7, ui->button_8, ui->button_9};
        const_cast<QPushButton *>(digits[key - Qt::Key_0])->animateClick(keyClickMs);
        return true;
    }
    switch (key) {
    case Qt::Key_Comma:
    case Qt::Key_Period:
        ui->button_point->animateClick(keyClickMs);
        return true;
    case Qt::Key_Minus:
        ui->button_minus->animateClick(keyClickMs);
        return true;
    case Qt::Key_Backspace:
        ui->button_del->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        for (QPushButton *enter : {ui->button_hz, ui->button_dBm, ui->button_us, ui->button_V}) {
            if (enter->isVisible())
                enter->animateClick(keyClickMs);
        }
        return true;
    case Qt::Key_Escape: {
        // Closes at once: the deactivation step runs now, without animation.
        closing = true;
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(this, &deactivate);
        return true;
    }
    case Qt::Key_G:
    case Qt::Key_H:
    case Qt::Key_K:
    case Qt::Key_M:
    case Qt::Key_S:
    case Qt::Key_U:
        if (QAbstractButton *unitKey = letterKey(key))
            unitKey->animateClick(keyClickMs);
        return true;
    default:
        return false;
    }
}

bool manual_input::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKeyPress(static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonPress:
        // A press on the background or a caption leaves Step mode.
        stepFocus = false;
        return true;
    case QEvent::Resize:
        setRoundedMask(this, keypadRadius);
        return false;
    case QEvent::WindowDeactivate:
        return onDeactivation();
    default:
        return false;
    }
}

bool manual_input::cursorOnOpener() const
{
    const QPoint cursor = QCursor::pos();
    return cursor.x() >= dx + openerRect.left() && cursor.x() <= dx + openerRect.right() + 1 &&
           cursor.y() >= dy + openerRect.top() && cursor.y() <= dy + openerRect.bottom() + 1;
}

// Every way of closing passes here or through closeEvent(), whichever comes
// first; the window system may deliver the deactivation late, after the
// keypad has closed, or not at all.
bool manual_input::onDeactivation()
{
    if (closeStepDone || deactivationRunning)
        return false;
    if (closing) {
        // A unit key or Esc closes the keypad: no animation of its own.
        QPointer<manual_input> self(this);
        commitOrRestore();
        if (self)
            close();
        return false;
    }
    // Lost the activation, as by a click outside. A click on the opener
    // itself must not open the keypad again.
    if (cursorOnOpener())
        keypadReopenGuard = true;
    raise();
    animateKeypad(true);
    deactivationRunning = true;
    // The pause that lets the closing animation play must not run inside
    // this event: the window system's activation change is still being
    // delivered, and a window that goes away during the pause (a title
    // pop-up that has ended, this keypad) would go away under it.
    QMetaObject::invokeMethod(this, &manual_input::finishDeactivation, Qt::QueuedConnection);
    return false;
}

void manual_input::finishDeactivation()
{
    QPointer<manual_input> self(this);
    pauseMs(scaledMs(animationMs));
    if (!self)
        return;
    deactivationRunning = false;
    if (!closeStepDone)
        commitOrRestore();
    if (self)
        close();
}

void manual_input::closeEvent(QCloseEvent *event)
{
    if (deactivationRunning) {
        // The keypad closes itself once the closing animation has played.
        event->ignore();
        return;
    }
    if (!closeStepDone) {
        QPointer<manual_input> self(this);
        commitOrRestore();
        if (!self)
            return;
    }
    QWidget::closeEvent(event);
}

// Commits the field when a unit key closed the keypad and the field holds a
// value; otherwise the field gets its opening text back.
void manual_input::commitOrRestore()
{
    closeStepDone = true;
    lastEditText = openingText;
    QPointer<manual_input> self(this);
    if (target) {
        const bool unitChosen = ui->button_V->isChecked() || ui->button_dBm->isChecked() ||
                                ui->button_hz->isChecked() || ui->button_us->isChecked();
        if (unitChosen && !target->text().isEmpty()) {
            if (!unitCommitted)
                emit target->editingFinished();
        } else {
            target->setText(openingText);
            if (unitType == KeypadUnits::ReferenceMHz)
                emit target->textEdited(openingText);
        }
    }
    if (!self)
        return;
    if (target)
        target->cursorBackward(true, -3);
    dragBlocked = false;
}
