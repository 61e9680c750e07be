#include "simulator/InstrumentModel.h"

InstrumentModel::InstrumentModel() = default;

bool InstrumentModel::execute(const QByteArray &, QByteArray *)
{
    return false;
}

QVariantMap InstrumentModel::saveState() const
{
    return state;
}

void InstrumentModel::loadState(const QVariantMap &newState)
{
    state = newState;
}

QVariant InstrumentModel::value(const QString &key) const
{
    return state.value(key);
}

void InstrumentModel::setValue(const QString &key, const QVariant &value)
{
    state.insert(key, value);
}

QStringList InstrumentModel::keys()
{
    return {};
}
