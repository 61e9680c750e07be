/*
 * Selects a line edit's whole text when it gains focus, stores that text in lastEditText, and then
 * swallows one mouse press.
 */
#include "widgets/selectLine.h"

#include "widgets/SharedValues.h"

#include <QEvent>
#include <QLineEdit>

selectLine::selectLine(QObject *parent)
    : QObject(parent)
{}

bool selectLine::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        armed = true;
        if (auto *field = qobject_cast<QLineEdit *>(watched)) {
            field->selectAll();
            lastEditText = field->text();
        }
        return false;
    case QEvent::MouseButtonPress:
        if (!armed)
            return false;
        // Only the first press after a focus-in is swallowed; later presses reach the field and
        // can place the cursor as usual.
        armed = false;
        return true;
    default:
        return false;
    }
}
