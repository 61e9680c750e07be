/*
 * A frameless top-level overlay over a target widget that blinks once per startPulse. A geometry
 * animation swells it by pulseMargin and back, while a colour animation moves colorCarrier's
 * colour to the flash colour and back. paintEvent fills the overlay with that colour. When the
 * group finishes, endAnim is emitted, the overlay hides and running is cleared.
 */
#include "widgets/animLabel.h"

#include "values/TimeScale.h"

#include <QFontMetrics>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {

// A text this wide or wider pulses by more than half its height, so that the
// swelling stays visible on long labels.
constexpr int wideTextWidth = 201;

QString textOf(const QWidget *widget)
{
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label ? label->text() : QString();
}

} // namespace

animLabel::animLabel(QWidget *targetWidget)
    : QLabel(nullptr),
      target(targetWidget)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    colorCarrier.setColor(baseColor);
}

QPoint animLabel::overlayPosition() const
{
    QPoint position(offsetX, 0);
    // Sums the positions of the target and its ancestors up to its window: a target at (10, 20) in
    // a window at (100, 200) with offset 5 gives (115, 220).
    for (const QWidget *widget = target; widget; widget = widget->parentWidget()) {
        position += widget->pos();
        if (widget->isWindow())
            break;
    }
    return position;
}

void animLabel::startPulse(int time)
{
    if (!target)
        return;
    resize(target->width() - widthTrim, target->height());

    auto *pulse = new QParallelAnimationGroup(this);
    pulse->addAnimation(createGeometryAnimation(time));
    pulse->addAnimation(createColorAnimation(time));
    // Connections run in this order, so endAnim's receivers act before the overlay hides.
    connect(pulse, &QAbstractAnimation::finished, this, &animLabel::endAnim);
    connect(pulse, &QAbstractAnimation::finished, this, &QWidget::hide);
    connect(pulse, &QAbstractAnimation::finished, this, &animLabel::slotEndAnimation);
    group = pulse;

    show();
    running = true;
    // The group deletes itself when it stops; group, a QPointer, then reads null.
    pulse->start(QAbstractAnimation::DeleteWhenStopped);
}

QPropertyAnimation *animLabel::createGeometryAnimation(int time)
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(textOf(target));
    // A height of 30 gives a margin of 15 for narrow text and 40 for wide text.
    pulseMargin = textWidth < wideTextWidth ? height() / 2 : height() + 10;

    const QRect rest(overlayPosition(), size());
    auto *animation = new QPropertyAnimation(this, "geometry");
    animation->setDuration(scaledMs(time));
    animation->setEasingCurve(QEasingCurve::OutInSine);
    animation->setStartValue(rest);
    animation->setKeyValueAt(0.5, rest.adjusted(-pulseMargin, -pulseMargin, pulseMargin, pulseMargin));
    animation->setEndValue(rest);
    return animation;
}

QPropertyAnimation *animLabel::createColorAnimation(int time)
{
    auto *animation = new QPropertyAnimation(&colorCarrier, "color");
    animation->setDuration(scaledMs(time));
    animation->setEasingCurve(QEasingCurve::OutInSine);
    animation->setStartValue(baseColor);
    animation->setKeyValueAt(0.5, flashColor);
    animation->setEndValue(baseColor);
    return animation;
}

void animLabel::slotEndAnimation()
{
    running = false;
    hide();
}

void animLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorCarrier.color());
}
