/*
 * Holds the program-wide limits, field lengths and editing state. resetDeviceLimits restores the
 * built-in values, and the two text helpers move a field's text to and from lastEditText.
 */
#include "widgets/SharedValues.h"

#include <QLineEdit>

int freqMaxLength = 0;
int powMaxLength = 0;
int timeMaxLength = 0;
int sweepTimeMaxLength = 0;

QString lastEditText;
bool dragBlocked = false;
bool keypadReopenGuard = false;
int resizeDelta = 0;

void resetDeviceLimits(bool alsoSteps)
{
    dragBlocked = false;
    if (alsoSteps)
        resetStepSizes();

    // The sweep dwell limits have no built-in value: they stay as the last
    // instrument reported them.
    const int maxSweepDwell = limitsMax.sweepDwell;
    const int minSweepDwell = limitsMin.sweepDwell;
    limitsMax = DeviceLimits::builtInMaximum();
    limitsMin = DeviceLimits::builtInMinimum();
    limitsMax.sweepDwell = maxSweepDwell;
    limitsMin.sweepDwell = minSweepDwell;

    freqMaxLength = 14;
    powMaxLength = 4;
    timeMaxLength = 9;
    sweepTimeMaxLength = 10;
}

void saveLastText(QLineEdit *field)
{
    // The select-all and deselect around the read leave nothing selected afterwards.
    field->selectAll();
    lastEditText = field->text();
    field->deselect();
}

void restoreLastText(QLineEdit *field)
{
    field->selectAll();
    field->setText(lastEditText);
    field->deselect();
}
