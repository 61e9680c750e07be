#include "resources/ZuvResources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace; the name is that of
// resources.qrc.
void initZuvResources()
{
    Q_INIT_RESOURCE(resources);
}
