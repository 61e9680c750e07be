/*
 * Stores each written colour and applies it at full strength.
 */
#include "panels/sweep/PropertyColor.h"

void PropertyColor::setColor(const QColor &value)
{
    storedColor = value;
    setStrength(1.0);
    QGraphicsColorizeEffect::setColor(storedColor);
}
