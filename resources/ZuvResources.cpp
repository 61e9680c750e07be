#include "resources/ZuvResources.h"

#include <QtCore/qglobal.h>
#include <QtPlugin>

// The icons of the forms' pictures are read when first needed.
Q_IMPORT_PLUGIN(LazyIconPlugin)

// Q_INIT_RESOURCE must be used outside any namespace; the name is that of
// resources.qrc.
void initZuvResources()
{
    Q_INIT_RESOURCE(resources);
}
