#ifndef ZUV_PANELS_SWEEP_PROPERTYCOLOR_H
#define ZUV_PANELS_SWEEP_PROPERTYCOLOR_H

#include <QColor>
#include <QGraphicsColorizeEffect>

// A colorize effect whose colour is an animatable property: each write
// applies the colour at full strength, so a QPropertyAnimation on "color"
// tints the widget it is set on through the animation's colours.
class PropertyColor : public QGraphicsColorizeEffect
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor DESIGNABLE true SCRIPTABLE true STORED true)

public:
    QColor color() const { return storedColor; }
    void setColor(const QColor &value);

private:
    QColor storedColor;
};

#endif
