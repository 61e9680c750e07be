/*
 * Blocks the signals of an object and all its descendants.
 */
#include "widgets/SilentTeardown.h"

#include <QObject>

void blockSignalsOfTree(QObject *root)
{
    root->blockSignals(true);
    for (QObject *object : root->findChildren<QObject *>())
        object->blockSignals(true);
}
