#ifndef ZUV_INSTRUMENT_DEVICELOCK_H
#define ZUV_INSTRUMENT_DEVICELOCK_H

// The device lock between program copies: a copy that holds an instrument
// titles its main window model + " (" + serial + ")", and no copy lists or
// opens an instrument whose title some top-level window already carries.

#include <QColor>
#include <QString>

class QWidget;

// True when some top-level window, of any process (this one included), has
// exactly this title.
bool windowTitleExists(const QString &title);

// Gives the window the title unless some window has it already.
bool takeWindowTitle(const QString &title, QWidget *window);

// The title colour of a copy by its instance slot: none or the first white,
// then yellow, cyan and magenta.
QColor titleColorForSlot(int index);

#endif
