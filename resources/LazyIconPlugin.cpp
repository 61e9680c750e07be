#include "resources/LazyIconPlugin.h"

#include "resources/LazyIconEngine.h"

#include <QGuiApplication>

// Qt's own engine where the lazy one would not answer as it does: while the
// lazy engine reads its files, and where pixmaps are scaled for a high
// device pixel ratio (the icon would scale them a second time). QIcon adds
// the file to whichever engine it is given.
QIconEngine *LazyIconPlugin::create(const QString &)
{
    if (LazyIconEngine::readingFiles || QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps))
        return nullptr;
    return new LazyIconEngine;
}
