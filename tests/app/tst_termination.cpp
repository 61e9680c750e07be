// The real program ended by the system: started as a child process on the
// simulated bench, connected, then sent SIGTERM (shutdown, logout), SIGINT
// (Ctrl+C) or SIGHUP (its terminal gone). It must end as its close button
// ends it: the instrument reset and sent to mass-storage mode, the instance
// slot given back, "last" saved, and a normal exit. Once it has begun to end,
// further end signals change nothing up to that exit.

#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/Checked.h"

#include <QtTest>

#include <QCoreApplication>
#include <QFile>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <memory>

namespace {

using Messages = QList<QByteArray>;

QString lastProfilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Dorvel ZUV/last.xml");
}

} // namespace

class tst_Termination : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void endedBySignal_data();
    void endedBySignal();
    void furtherSignalsDuringTheEndChangeNothing_data();
    void furtherSignalsDuringTheEndChangeNothing();
    void signalsInheritedAsIgnoredStayIgnored();

private:
    // The connection sequence has reached its end: its last exchange, the
    // power's echo, is in the transcript, and the program holds its instance
    // slot, which it takes last.
    bool connected() const;

    QProcess program;
};

void tst_Termination::init()
{
    CHECKED(resetCase());
    program.setProgram(qEnvironmentVariable("ZUV_BIN_DIR") + QStringLiteral("/zuv"));
    program.setArguments({});
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

void tst_Termination::cleanup()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
}

bool tst_Termination::connected() const
{
    return received().contains("POW 2.000000;POW?\n") && storedInstanceSlot() == QLatin1String("ZUV-12 (000123)");
}

void tst_Termination::endedBySignal_data()
{
    QTest::addColumn<int>("signalNumber");

    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void tst_Termination::endedBySignal()
{
    QFETCH(int, signalNumber);

    program.start();
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(connected(), 30000);
    QVERIFY(!QFile::exists(lastProfilePath()));
    const int sentBefore = received().size();

    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(30000));

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(received().mid(sentBefore), (Messages{"*RST\n", "MEM:MSC ON\n"}));
    QCOMPARE(storedInstanceSlot(), QString());
    QVERIFY(QFile::exists(lastProfilePath()));
}

void tst_Termination::furtherSignalsDuringTheEndChangeNothing_data()
{
    endedBySignal_data();
}

// A shell or a session manager may signal twice, and the second one may come
// at any moment of the end: during the exit sequence, after "last" is saved,
// while the program tears down. The signal comes again and again from the
// first one to the exit, so every moment of the end is met.
void tst_Termination::furtherSignalsDuringTheEndChangeNothing()
{
    QFETCH(int, signalNumber);

    program.start();
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(connected(), 30000);
    const int sentBefore = received().size();
    const auto pid = pid_t(program.processId());

    QCOMPARE(::kill(pid, signalNumber), 0);
    int further = 0;
    const QDeadlineTimer deadline(30000);
    // waitForFinished reaps the program: no signal goes to its number after.
    while (!program.waitForFinished(0) && !deadline.hasExpired()) {
        ::kill(pid, signalNumber);
        ++further;
        QThread::usleep(100);
    }
    QVERIFY(program.state() == QProcess::NotRunning);
    QVERIFY(further > 0);

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(received().mid(sentBefore), (Messages{"*RST\n", "MEM:MSC ON\n"}));
    QCOMPARE(storedInstanceSlot(), QString());
    QVERIFY(QFile::exists(lastProfilePath()));
}

// Started as "nohup zuv &" starts it (SIGHUP ignored), and as a shell's
// background job (SIGINT ignored): those signals do not end it. It still
// follows the bench afterwards, and SIGTERM still ends it as the close
// button does.
void tst_Termination::signalsInheritedAsIgnoredStayIgnored()
{
    const QString zuv = program.program();
    program.setProgram(QStringLiteral("/bin/sh"));
    program.setArguments({QStringLiteral("-c"), QStringLiteral("trap '' HUP INT; exec \"$0\""), zuv});
    program.start();
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(connected(), 30000);

    for (int signalNumber : {SIGHUP, SIGINT})
        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    // Unplugged and plugged back, the instrument is connected again: the
    // program lives on.
    const int identities = received().count("*IDN?\n");
    QVERIFY(bench->unplug(serial));
    QTRY_VERIFY_WITH_TIMEOUT(storedInstanceSlot().isEmpty(), 30000);
    QVERIFY(bench->plug(serial));
    QTRY_VERIFY_WITH_TIMEOUT(received().count("*IDN?\n") > identities && connected(), 30000);
    QCOMPARE(program.state(), QProcess::Running);

    const int sentBefore = received().size();
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(received().mid(sentBefore), (Messages{"*RST\n", "MEM:MSC ON\n"}));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tst_Termination test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_termination.moc"
