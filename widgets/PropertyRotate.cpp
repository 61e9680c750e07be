/*
 * Draws a watched label's pixmap rotated about the label's centre by an integer angle property,
 * replacing the label's own painting; setting the angle repaints at once.
 */
#include "widgets/PropertyRotate.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QtMath>

PropertyRotate::PropertyRotate(QObject *watchedLabel)
    : QObject(nullptr),
      label(qobject_cast<QLabel *>(watchedLabel))
{
    if (watchedLabel)
        watchedLabel->installEventFilter(this);
}

void PropertyRotate::setRotate(int degrees)
{
    angle = degrees;
    if (label)
        label->repaint();
}

bool PropertyRotate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || !label || watched != label)
        return false;
    const QPixmap picture = label->pixmap(Qt::ReturnByValue);
    if (picture.isNull())
        return false;

    // The painter is rotated about the label's origin; the picture's corner is
    // placed so that its centre lands on the label's centre.
    const double theta = M_PI * angle / 180.0;
    const double halfWidth = label->width() / 2.0;
    const double halfHeight = label->height() / 2.0;
    // These are the label's centre rotated back by theta, less half the picture; at 0 degrees x is
    // halfWidth minus half the picture width.
    const int x = int(halfWidth * qCos(theta) + halfHeight * qSin(theta) - picture.width() / 2.0);
    const int y = int(-halfWidth * qSin(theta) + halfHeight * qCos(theta) - picture.height() / 2.0);

    QPainter painter(label);
    painter.rotate(angle);
    painter.drawPixmap(x, y, picture);
    // True stops the label from painting the unrotated pixmap over it.
    return true;
}
