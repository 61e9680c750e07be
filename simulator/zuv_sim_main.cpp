/*
 * Passes the command-line arguments, without the program name, to BenchTool and exits with its
 * result.
 */
#include "simulator/BenchTool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return BenchTool(out, err).run(arguments);
}
