#pragma once

#include "simulator/InstrumentModel.h"
#include "simulator/ScpiHeaderPattern.h"

#include <functional>

// One header the instrument knows and what it does with a command of it:
// run() returns true when it put an answer in *reply.
struct InstrumentModel::Node
{
    using Handler = std::function<bool(InstrumentModel &, const ScpiCommand &, QByteArray *)>;

    ScpiHeaderPattern pattern;
    Handler run;
    bool errorQuery = false; // "SYSTem:ERRor?": keeps an error drain open
};

// The instrument's command set as its subsystems register it, each header in
// one of the kinds below. Headers do not overlap, except where one documents
// a synonym of another (the first registered answers).
class InstrumentModel::CommandTable
{
public:
    using Setter = std::function<void(InstrumentModel &, const ScpiCommand &)>;
    using Asker = std::function<QByteArray(InstrumentModel &)>;
    enum class SwitchReply { Digit, Word }; // 1/0 or ON/OFF

    void add(const QString &pattern, const Node::Handler &run);
    // A header that is only set, or only queried: the other form is unknown.
    void setOnly(const QString &pattern, const Setter &set);
    void queryOnly(const QString &pattern, const Asker &ask);
    void errorQueueQuery(const QString &pattern, const Asker &ask);
    void numeric(const QString &pattern, const NumericSetting &setting);
    void choice(const QString &pattern, const QString &key, const QStringList &choices);
    void boolean(const QString &pattern, const QString &key, SwitchReply form = SwitchReply::Digit);
    // The header sets and queries the whole list, "<header>:ADD" appends to
    // it and "<header>:POINts?" counts it.
    void pointList(const QString &pattern, const NumericSetting &setting);

    // Parameter words shared by several subsystems.
    static QStringList sources();
    static QStringList shapes();
    static QStringList directions();
    static QStringList modes();

    QVector<Node> nodes;

private:
    void addQueryOnly(const QString &pattern, const Asker &ask, bool errorQuery);
    void addPointCount(const QString &pattern, const NumericSetting &setting);
};
