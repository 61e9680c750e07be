/*
 * Paints a diagonal two-stop gradient over a watched label's pixmap, driven by an integer property
 * that an animation can write. setColors stores the start and end pairs and their per-channel
 * differences, and updateStepCount derives how many property steps a full change takes.
 * currentGradient turns the current value into gradient stops for the active mode. On each paint
 * event of the label, a copy of its pixmap is filled with that gradient inside a region derived
 * from the mask and handed back before the label draws it; a watched object that is not a QLabel
 * is never painted.
 */
#include "widgets/PropertyQLinearGradient.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <cstddef>
#include <cstdlib>

namespace {

// Relative comparison: two zeros count as equal, and the tolerance grows with the larger
// magnitude.
bool nearlyEqual(double a, double b)
{
    return std::abs(a - b) <= 1e-12 * qMax(std::abs(a), std::abs(b));
}

QColor shifted(const QColor &start, const int *deltas, double t)
{
    return QColor(int(start.red() + t * deltas[0]), int(start.green() + t * deltas[1]),
                  int(start.blue() + t * deltas[2]));
}

} // namespace

// The mask is read once here; a mask set on the widget later does not change paintRegion.
PropertyQLinearGradient::PropertyQLinearGradient(QObject *watched, GradientMode gradientMode)
    : QObject(nullptr),
      widget(qobject_cast<QWidget *>(watched)),
      mode(gradientMode)
{
    updateStepCount();
    updateRegion();
    if (watched)
        watched->installEventFilter(this);
}

void PropertyQLinearGradient::setGradientProperty(int newValue)
{
    value = newValue;
    if (widget)
        widget->repaint();
}

void PropertyQLinearGradient::setMode(GradientMode newMode)
{
    mode = newMode;
    updateStepCount();
}

void PropertyQLinearGradient::setColors(const QColor &startFirst, const QColor &startSecond, const QColor &endFirst,
                                        const QColor &endSecond)
{
    startColors[0] = startFirst;
    startColors[1] = startSecond;
    endColors[0] = endFirst;
    endColors[1] = endSecond;
    // Each delta is end minus start for one channel, the first pair in [0..2] and the second in
    // [3..5]; red going from 10 to 250 stores 240.
    for (std::size_t pair = 0; pair < 2; ++pair) {
        colorDeltas[3 * pair] = endColors[pair].red() - startColors[pair].red();
        colorDeltas[3 * pair + 1] = endColors[pair].green() - startColors[pair].green();
        colorDeltas[3 * pair + 2] = endColors[pair].blue() - startColors[pair].blue();
    }
    updateStepCount();
}

void PropertyQLinearGradient::updateStepCount()
{
    startStep = 0;
    switch (mode) {
    case GradientMode::Blend:
        stepCount = 0;
        // Blend takes the largest channel change, so each step moves that channel by at most one:
        // deltas 240, -30 and 0 give 240 steps.
        for (int delta : colorDeltas)
            stepCount = qMax(stepCount, std::abs(delta));
        break;
    case GradientMode::Sweep:
        stepCount = widget ? widget->width() : 0;
        break;
    }
}

void PropertyQLinearGradient::updateRegion()
{
    if (!widget)
        return;
    const QRegion mask = widget->mask();
    // Keeps the points whose neighbours above, below and to the left lie in the mask, trimming the
    // mask by one pixel at those edges.
    paintRegion = mask.translated(0, 1) & mask.translated(0, -1) & mask.translated(1, 0);
}

QLinearGradient PropertyQLinearGradient::currentGradient() const
{
    QLinearGradient gradient(0, 0, widget->width(), widget->height());
    if (mode == GradientMode::Blend) {
        // Equal colours give no steps: the start colours stay.
        const double t = stepCount > 0 ? double(value) / stepCount : 0.0;
        gradient.setColorAt(0, shifted(startColors[0], colorDeltas, t));
        gradient.setColorAt(1, shifted(startColors[1], colorDeltas + 3, t));
        return gradient;
    }
    // Sweep: with width 200 and value 50, t is 0.25, so the end pair fills the first quarter and
    // the start pair begins just past it, leaving a hard edge.
    const double t = widget->width() > 0 ? qMin(1.0, double(value) / widget->width()) : 1.0;
    gradient.setColorAt(0, endColors[0]);
    gradient.setColorAt(t, endColors[1]);
    if (!nearlyEqual(t, 1.0)) {
        const double edge = t + 0.000001;
        if (edge < 1.0 && !nearlyEqual(edge, 1.0))
            gradient.setColorAt(edge, startColors[0]);
        gradient.setColorAt(1, startColors[1]);
    }
    return gradient;
}

bool PropertyQLinearGradient::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(widget.data());
    if (event->type() != QEvent::Paint || !label || watched != label)
        return false;
    QPixmap picture = label->pixmap(Qt::ReturnByValue);
    if (picture.isNull())
        return false;
    QPainter painter(&picture);
    painter.setClipRegion(paintRegion);
    painter.fillRect(QRect(QPoint(0, 0), label->size()), QBrush(currentGradient()));
    painter.end();
    label->setPixmap(picture);
    // False, so the label's own painting runs and draws the pixmap just set.
    return false;
}
