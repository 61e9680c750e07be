#ifndef ZUV_WIDGETS_PROPERTYQLINEARGRADIENT_H
#define ZUV_WIDGETS_PROPERTYQLINEARGRADIENT_H

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRegion>

class QLabel;
class QLinearGradient;
class QWidget;

// How the gradient moves from its start pair of colours to its end pair.
enum class GradientMode {
    Blend, // the start pair turns into the end pair step by step
    Sweep, // the end pair sweeps across the label's width
};

// Gives a label an animatable diagonal gradient painted over its picture
// (inside its mask), moving in one of the GradientModes.
class PropertyQLinearGradient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int gradientProperty READ gradientProperty WRITE setGradientProperty)
public:
    PropertyQLinearGradient(QObject *widget, GradientMode mode);

    int gradientProperty() const { return value; }
    // Stores the value and repaints the widget at once.
    void setGradientProperty(int newValue);

    int getStepCount() const { return stepCount; }
    int getStartStep() const { return startStep; }

    void setMode(GradientMode newMode);
    void setColors(const QColor &startFirst, const QColor &startSecond, const QColor &endFirst,
                   const QColor &endSecond);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateStepCount();
    void updateRegion();
    QLinearGradient currentGradient() const;

    QColor startColors[2];
    QColor endColors[2];
    int colorDeltas[6] = {0, 0, 0, 0, 0, 0};
    int stepCount = 0;
    int startStep = 0;
    QPointer<QWidget> widget; // not owned
    int value = 0;
    QRegion paintRegion;
    GradientMode mode = GradientMode::Blend;
};

#endif
