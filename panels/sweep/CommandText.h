#ifndef ZUV_PANELS_SWEEP_COMMANDTEXT_H
#define ZUV_PANELS_SWEEP_COMMANDTEXT_H

#include <QByteArray>
#include <QString>

// A composed command as the instrument takes it: Latin-1, cut at the first
// character that Latin-1 cannot hold (an 8-bit C string would end there).
QByteArray commandBytes(const QString &text);

#endif
