#ifndef ZUV_WIDGETS_PROPERTYROTATE_H
#define ZUV_WIDGETS_PROPERTYROTATE_H

#include <QObject>
#include <QPointer>

class QLabel;

// Gives a label an animatable rotation: while it watches the label, the
// label's picture is painted rotated by `rotate` degrees about its centre.
class PropertyRotate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int rotate READ rotate WRITE setRotate)
public:
    explicit PropertyRotate(QObject *label);

    int rotate() const { return angle; }
    // Stores the angle and repaints the label at once.
    void setRotate(int degrees);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLabel> label; // not owned
    int angle = 0;
};

#endif
