/*
 * Keeps one colour per state and a current state; useState paints a widget's text roles or a
 * label's picture in the chosen colour, and setNextState steps through the states in a ring.
 */
#include "widgets/stateColor.h"

#include "widgets/Looks.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

// A negative count is taken as zero states.
stateColor::stateColor(int count)
    : QObject(nullptr),
      colors(qMax(0, count))
{}

void stateColor::setStates(const QVector<QColor> &newColors)
{
    current = 0;
    colors = newColors;
}

int stateColor::stateOrCurrent(int state) const
{
    // Any state outside the list falls back to the current one: with 3 colours, both -1 and 5 use
    // current.
    return (state < 0 || state >= colors.size()) ? current : state;
}

void stateColor::useState(QWidget *wgt, int state)
{
    // This empty check must come first, because with no colours stateOrCurrent still returns
    // current, which is then not a valid index.
    if (colors.isEmpty())
        return;
    const QColor color = colors.at(stateOrCurrent(state));
    setRoleColor(wgt, QPalette::Text, color);
    setRoleColor(wgt, QPalette::WindowText, color);
    setRoleColor(wgt, QPalette::ButtonText, color);
}

void stateColor::useState(QLabel *lbl, int state)
{
    // A label with text is coloured like any other widget; its picture is used only when the text
    // is empty.
    if (!lbl->text().isEmpty()) {
        useState(static_cast<QWidget *>(lbl), state);
        return;
    }
    const QPixmap picture = lbl->pixmap(Qt::ReturnByValue);
    if (colors.isEmpty() || picture.isNull())
        return;
    const QColor color = colors.at(stateOrCurrent(state));
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Only pixels whose whole ARGB value is 0 stay as they are; every other pixel takes
            // the new colour but keeps its own alpha, so a later call with another state still
            // works.
            if (pixel != 0)
                image.setPixel(x, y, qRgba(color.red(), color.green(), color.blue(), qAlpha(pixel)));
        }
    }
    lbl->setPixmap(QPixmap::fromImage(image));
}

void stateColor::setNextState()
{
    ++current;
    // With 3 states, state 2 steps to 0; with no states, current stays 0.
    if (current >= colors.size())
        current = 0;
}
