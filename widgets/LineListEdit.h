#ifndef ZUV_WIDGETS_LINELISTEDIT_H
#define ZUV_WIDGETS_LINELISTEDIT_H

#include <QObject>

// Installed on a table-cell editor: each typed key is written into the
// editor with setText (bypassing its validator) and the live filter of the
// column's kind runs on the result: 0 frequency, 2 whole power, 4 dwell time,
// 14 digits, point and a leading minus; any other kind runs no filter.
// Editing keys and Control shortcuts pass unchanged.
class LineListEdit : public QObject
{
public:
    LineListEdit(QObject *parent, int kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runFilter(class QLineEdit *editor) const;

    int kind;
};

#endif
