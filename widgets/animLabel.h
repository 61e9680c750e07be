#ifndef ZUV_WIDGETS_ANIMLABEL_H
#define ZUV_WIDGETS_ANIMLABEL_H

#include <QColor>
#include <QGraphicsColorizeEffect>
#include <QLabel>
#include <QPointer>

class QParallelAnimationGroup;
class QPropertyAnimation;

// A frameless overlay window laid over a target widget that flashes a colour
// and pulses its size once per blink.
class animLabel : public QLabel
{
    Q_OBJECT
public:
    explicit animLabel(QWidget *target);

    void setWidthTrim(const int &trim) { widthTrim = trim; }
    void setOffsetX(const int &offset) { offsetX = offset; }
    void setBaseColor(const QColor &color) { baseColor = color; }
    void setFlashColor(const QColor &color) { flashColor = color; }

    int trim() const { return widthTrim; }
    int offset() const { return offsetX; }
    bool isRunning() const { return running; }
    // How far the overlay grew on every side at the height of the last pulse.
    int pulse() const { return pulseMargin; }
    // The colour the overlay is filled with now.
    QColor currentColor() const { return colorCarrier.color(); }
    // Screen position of the target plus the horizontal offset: where the
    // overlay stands between pulses.
    QPoint overlayPosition() const;

signals:
    void endAnim();

public slots:
    // The blink is over: the overlay hides.
    void slotEndAnimation();

protected:
    // One blink of time ms: the overlay, as large as the target less the
    // width trim, grows and shrinks back while its colour goes from the base
    // colour to the flash colour and back.
    void startPulse(int time);
    void paintEvent(QPaintEvent *event) override;

    QPointer<QWidget> target; // not owned

private:
    QPropertyAnimation *createGeometryAnimation(int time);
    QPropertyAnimation *createColorAnimation(int time);

    int widthTrim = 0;
    int offsetX = 0;
    // Never installed on a widget: it only carries the animated colour.
    QGraphicsColorizeEffect colorCarrier;
    QColor flashColor = Qt::blue;
    QColor baseColor = Qt::black;
    bool running = false;
    QPointer<QParallelAnimationGroup> group; // deletes itself
    int pulseMargin = 0;
};

#endif
