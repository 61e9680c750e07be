#ifndef ZUV_WIDGETS_LINELISTEDIT_H
#define ZUV_WIDGETS_LINELISTEDIT_H

#include "values/ValueKind.h"

#include <QObject>

// Installed on a table-cell editor: each typed key is written into the
// editor with setText (bypassing its validator) and the live filter of the
// column's kind runs on the result: KindFrequency, KindPower (whole power),
// KindTime (dwell time) and KindQuarter (digits, point and a leading minus);
// any other kind runs no filter.
// Editing keys and Control shortcuts pass unchanged.
class LineListEdit : public QObject
{
public:
    LineListEdit(QObject *parent, ValueKind kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runFilter(class QLineEdit *editor) const;

    ValueKind kind;
};

#endif
