#ifndef ZUV_WIDGETS_SETFOCUSLINESTEP_H
#define ZUV_WIDGETS_SETFOCUSLINESTEP_H

#include <QObject>

// Installed on the keypad's Step field: when the field takes the focus the
// keypad's Step-focus flag is set, so its keys type into the Step field.
class setFocusLineStep : public QObject
{
public:
    setFocusLineStep(QObject *parent, bool *stepFocus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool *stepFocus;
};

#endif
