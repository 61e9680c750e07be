#include "widgets/resizeButton.h"

#include "widgets/SharedValues.h"

#include <QEvent>
#include <QWidget>

resizeButton::resizeButton(bool alongWidth, QObject *parent)
    : QObject(parent),
      alongWidth(alongWidth)
{
    resizeDelta = 3;
}

bool resizeButton::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Enter && type != QEvent::Leave)
        return false;
    auto *button = qobject_cast<QWidget *>(watched);
    // A disabled button keeps its size and its mark, so one grown before it
    // was disabled shrinks back only once it is enabled and left again.
    if (button && button->isEnabled()) {
        if (type == QEvent::Enter && atDesignSize) {
            grow(button, resizeDelta);
            atDesignSize = false;
        } else if (type == QEvent::Leave && !atDesignSize) {
            grow(button, -resizeDelta);
            atDesignSize = true;
        }
    }
    return true;
}

void resizeButton::grow(QWidget *button, int delta) const
{
    if (alongWidth)
        button->resize(button->width() + delta, button->height());
    else
        button->resize(button->width(), button->height() + delta);
}
