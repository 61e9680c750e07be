#ifndef ZUV_WIDGETS_EVENTSLINEEDIT_H
#define ZUV_WIDGETS_EVENTSLINEEDIT_H

#include <QObject>
#include <QString>

#include "values/StepSizes.h"

class QLineEdit;

// Installed on a numeric QLineEdit: the mouse wheel and the Up and Down keys
// step the value of a focused field by its entry of stepSizes and, unless
// noCommit, commit it through editingFinished(). Wheel and keys reaching an
// unfocused field are swallowed, so a turn of the wheel over it changes
// nothing and does not scroll its parents.
class EventsLineEdit : public QObject
{
public:
    EventsLineEdit(QObject *parent, StepIndex stepIndex, bool noCommit, bool forceDecimal);

    // The text that one step in direction (+1 or -1) makes of text (not yet
    // grouped); the stepping rules without a widget.
    QString steppedText(const QString &text, int direction) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int directionOf(QEvent *event) const;
    bool floorsAtZero() const;
    void step(QLineEdit *field, int direction);

    StepIndex stepIndex;
    bool noCommit;
    bool forceDecimal;
};

#endif
