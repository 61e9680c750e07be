#pragma once

#include <QIconEnginePlugin>

// Makes the icons of the program's PNG pictures read on first use
// (LazyIconEngine). Linked in statically: initZuvResources() brings it in.
class LazyIconPlugin : public QIconEnginePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QIconEngineFactoryInterface_iid FILE "LazyIconPlugin.json")

public:
    QIconEngine *create(const QString &fileName) override;
};
