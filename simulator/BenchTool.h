#pragma once

#include <QStringList>
#include <QTextStream>

class Bench;

// The zuv-sim command line: creates a bench, adds, plugs and unplugs
// instruments, sets their state and faults, and prints the transcript. Kept
// apart from main() so that tests can drive it in-process too.
class BenchTool
{
public:
    BenchTool(QTextStream &out, QTextStream &err);

    // arguments without the program name; returns the exit code
    int run(QStringList arguments);

    static QString usage();

private:
    int create(const QStringList &args);
    int add(Bench &bench, const QStringList &args);
    int plugOrUnplug(Bench &bench, const QString &command, const QStringList &args);
    int setState(Bench &bench, const QStringList &args);
    int printState(Bench &bench, const QStringList &args);
    int setFaults(Bench &bench, const QStringList &args);
    int transcript(Bench &bench, const QStringList &args);
    int list(Bench &bench);

    int fail(const QString &message, int code = 1);
    bool splitAssignment(const QString &text, QString *key, QString *value);

    QTextStream &out;
    QTextStream &err;
    QString directoryOption;
};
