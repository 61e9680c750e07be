#ifndef ZUV_WIDGETS_STATECOLOR_H
#define ZUV_WIDGETS_STATECOLOR_H

#include <QColor>
#include <QObject>
#include <QVector>

class QLabel;
class QWidget;

// A list of colours, one per state, and a current state: paints a widget's
// text, or a label's picture, in the colour of a state.
class stateColor : public QObject
{
    Q_OBJECT
public:
    // count states, all colours invalid, current state 0.
    explicit stateColor(int count);

    // Current state 0; the colours (and so the number of states) become these.
    void setStates(const QVector<QColor> &colors);

    int currentState() const { return current; }
    int stateCount() const { return colors.size(); }

public slots:
    // The widget's Text, WindowText and ButtonText take the colour of state
    // (the current state when state is not one of the states).
    void useState(QWidget *wgt, int state = -1);
    // A label with text as above; a label showing a picture has every pixel
    // that is not fully transparent recoloured, keeping its alpha.
    void useState(QLabel *lbl, int state = -1);
    // The next state, the first after the last.
    void setNextState();

private:
    int stateOrCurrent(int state) const;

    int current = 0;
    QVector<QColor> colors;
};

#endif
