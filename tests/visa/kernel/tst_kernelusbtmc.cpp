// Our VISA library and the program on the real kernel: a virtual machine
// boots Debian's kernel, whose own usbtmc driver binds to the bench
// instrument that the emulator presents over usbredir. The cases run inside
// the machine (UsbtmcVmCases.cpp); here their outcome is asserted, and what
// the instrument received for them, from the instrument's transcript.

#include "simulator/Bench.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectionSequence.h"
#include "tests/visa/kernel/VirtualMachine.h"

#include <QtTest>

#include <QDeadlineTimer>
#include <QMap>

#include <algorithm>
#include <memory>

namespace {

const QString serial = QStringLiteral("000123");
const QByteArray identity = "Dorvel,ZUV-12,000123,2.5.0\n";
// "*TST?" answers more than one bulk transfer holds.
const QByteArray overlongReply = QByteArray(5000, 'A');
// "*ESR? <n>" answers n bytes, the line feed included: replies that end
// where a transfer or a read of the library ends.
const int wholeTransferSizes[] = {4084, 4096, 8192};

QByteArray wholeTransferReply(int size)
{
    return QByteArray(size - 1, 'B') + '\n';
}

QByteArray wholeTransferQuery(int size)
{
    return "*ESR? " + QByteArray::number(size) + '\n';
}

// Generous: the machine runs under software emulation, maybe beside a whole
// test suite on a loaded host; fetching the kernel the first time depends on
// the network. Making the image and running the machine share one budget,
// a little below the test's own time limit (tests/visa/kernel/CMakeLists.txt),
// so that a machine that hangs is reported here, with its console.
const int budgetMs = 1100000;

using Exchange = QList<QByteArray>;

QByteArray sent(const QByteArray &message)
{
    return "> " + message;
}
QByteArray answered(const QByteArray &reply)
{
    return "< " + reply;
}

Exchange exchangeOf(const QList<TranscriptEntry> &entries)
{
    Exchange exchange;
    for (const TranscriptEntry &entry : entries)
        exchange << (entry.toInstrument ? sent(entry.message) : answered(entry.message));
    return exchange;
}

// The case a result line of the cases' log names ("PASS   :
// UsbtmcVmCases::function(data tag)"): "function", or "function/data tag" for
// a row of a data-driven one; nothing for any other line.
QByteArray caseOfResultLine(const QByteArray &line)
{
    const QByteArray prefix = "UsbtmcVmCases::";
    const int name = line.indexOf(prefix);
    if (name < 0 || line.indexOf(':') >= name)
        return QByteArray();
    const int begin = name + prefix.size();
    const int open = line.indexOf('(', begin);
    const int close = line.indexOf(')', open);
    if (open < 0 || close < 0)
        return QByteArray();
    const QByteArray function = line.mid(begin, open - begin);
    const QByteArray tag = line.mid(open + 1, close - open - 1);
    return tag.isEmpty() ? function : function + '/' + tag;
}

// The machine's results, by case: every line of the cases' log from each of
// the case's result lines up to the next result line, so that a failure
// comes with its details (the values compared, the location).
QMap<QByteArray, QList<QByteArray>> resultsByCase(const QByteArray &console)
{
    QMap<QByteArray, QList<QByteArray>> results;
    const int begin = console.indexOf("@@results");
    const int end = console.indexOf("@@end", begin);
    if (begin < 0 || end < 0)
        return results;
    QByteArray current;
    const QList<QByteArray> lines = console.mid(begin, end - begin).split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        const QByteArray named = caseOfResultLine(line);
        if (!named.isEmpty())
            current = named;
        if (!current.isEmpty())
            results[current] << line;
    }
    return results;
}

// The results of a case: of the function, or of every row of it.
QMap<QByteArray, QList<QByteArray>> resultsOf(const QMap<QByteArray, QList<QByteArray>> &results,
                                              const QByteArray &name)
{
    QMap<QByteArray, QList<QByteArray>> found;
    for (auto result = results.cbegin(); result != results.cend(); ++result) {
        if (result.key() == name || result.key().startsWith(name + '/'))
            found.insert(result.key(), result.value());
    }
    return found;
}

} // namespace

class tst_KernelUsbtmc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void caseInTheVirtualMachine_data();
    void caseInTheVirtualMachine();
    void instrumentReceived_data();
    void instrumentReceived();
    void programConnectedAsOnTheBench();
    void lateReplyWasDroppedNotDelivered();

private:
    std::unique_ptr<Bench> bench;
    std::unique_ptr<VirtualMachine> machine;
    QMap<QByteArray, QList<QByteArray>> results;
};

void tst_KernelUsbtmc::initTestCase()
{
    const QDeadlineTimer deadline(budgetMs);
    QProcess image;
    image.setProcessChannelMode(QProcess::ForwardedChannels);
    image.start(QStringLiteral("bash"),
                {QStringLiteral(ZUV_VM_SCRIPT), QStringLiteral(ZUV_VM_DIR), qEnvironmentVariable("ZUV_BIN_DIR")});
    QVERIFY(image.waitForFinished(int(deadline.remainingTime())));
    QCOMPARE(image.exitCode(), 0);

    const QString benchDirectory = qEnvironmentVariable("ZUV_TEST_BENCH");
    QVERIFY2(!benchDirectory.isEmpty(), "run through run-isolated.sh");
    bench = std::make_unique<Bench>(benchDirectory);
    QVERIFY(bench->create());
    QStringList overrides{QStringLiteral("*TST?=") + QString::fromLatin1(overlongReply)};
    for (int size : wholeTransferSizes)
        overrides << QString::fromLatin1(wholeTransferQuery(size).trimmed() + '=' + wholeTransferReply(size).trimmed());
    QVERIFY(bench->setState(serial, QStringLiteral("replyOverrides"), overrides));

    VirtualMachine::Setup setup;
    setup.kernel = QStringLiteral(ZUV_VM_DIR "/vmlinux");
    setup.initramfs = QStringLiteral(ZUV_VM_DIR "/initramfs.cpio");
    setup.emulator = qEnvironmentVariable("ZUV_BIN_DIR") + QStringLiteral("/usbtmc-emulator");
    setup.socket = qEnvironmentVariable("ZUV_TEST_ROOT") + QStringLiteral("/usbredir.sock");
    setup.benchDirectory = benchDirectory;
    setup.serial = serial;
    machine = std::make_unique<VirtualMachine>(setup);
    QString error;
    const bool ran = machine->run(int(deadline.remainingTime()), &error);
    // Kept beside the machine for a look after a failure.
    QFile log(QStringLiteral(ZUV_VM_DIR "/console.log"));
    if (log.open(QIODevice::WriteOnly))
        log.write(machine->console() + "\n@@emulator\n" + machine->emulatorOutput());
    QVERIFY2(ran, qPrintable(error + QStringLiteral("\n") + QString::fromLatin1(machine->console().right(4000))));
    results = resultsByCase(machine->console());
    QVERIFY2(!results.isEmpty(), machine->console().right(4000).constData());
}

void tst_KernelUsbtmc::caseInTheVirtualMachine_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char *name :
         {"searchFindsTheInstrumentThroughSysfs", "attributesTheProgramReads", "exclusiveOpenRefusesASecondOpen",
          "setAndEchoAnswersWithTheInstrumentsValue", "queriesAnswerInTheProgramsFormats",
          "overlongReplyIsCutAndTheNextExchangeGetsItsOwn", "replyOfWholeTransfersIsReadAsOne",
          "readWithNothingAskedTimesOutAndTheNextExchangeWorks", "lateReplyIsNotPairedWithTheNextQuery",
          "statusByteAndClearGoThroughTheDriver", "usbLayersSeeTheInstrument", "driverToolReportsTheBinding",
          "programConnectsByItself", "unplugDuringASessionLosesTheConnection/read waits with nothing asked",
          "unplugDuringASessionLosesTheConnection/read waits for a held-back reply",
          "unplugDuringASessionLosesTheConnection/unplug asked just before a query",
          "unplugDuringASessionLosesTheConnection/read after the instrument went", "plugBringsTheInstrumentBack"})
        QTest::newRow(name) << QByteArray(name);
}

// Each of the case's rows passed, and nothing in it failed.
void tst_KernelUsbtmc::caseInTheVirtualMachine()
{
    QFETCH(QByteArray, name);
    const QMap<QByteArray, QList<QByteArray>> rows = resultsOf(results, name);
    QVERIFY2(!rows.isEmpty(), "the case did not run");
    for (const QList<QByteArray> &lines : rows) {
        const QByteArray log = lines.join('\n');
        for (const QByteArray &line : lines)
            QVERIFY2(!line.startsWith("FAIL!") && !line.startsWith("QFATAL") && !line.startsWith("XPASS"),
                     log.constData());
        QVERIFY2(
            std::any_of(lines.cbegin(), lines.cend(), [](const QByteArray &line) { return line.startsWith("PASS"); }),
            log.constData());
    }
}

void tst_KernelUsbtmc::instrumentReceived_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<Exchange>("expected");
    QTest::addColumn<Exchange>("mayFollow");
    // The program's set-and-echo formats, numbers in the C locale.
    QTest::newRow("frequency set and echo")
        << QByteArray("setAndEchoAnswersWithTheInstrumentsValue/frequency")
        << Exchange{sent("FREQ 2000000000.000000 Hz;FREQ?\n"), answered("2000000000\n")} << Exchange();
    QTest::newRow("power set and echo") << QByteArray("setAndEchoAnswersWithTheInstrumentsValue/power")
                                        << Exchange{sent("POW -12.500000;POW?\n"), answered("-12.5\n")} << Exchange();
    // "*OPC?" is the one message without a line feed.
    QTest::newRow("operation complete") << QByteArray("queriesAnswerInTheProgramsFormats/operation complete")
                                        << Exchange{sent("*OPC?"), answered("1\n")} << Exchange();
    // The whole overlong reply left the instrument; the next query was
    // answered on its own.
    QTest::newRow("overlong reply") << QByteArray("overlongReplyIsCutAndTheNextExchangeGetsItsOwn")
                                    << Exchange{sent("*TST?\n"), answered(overlongReply + '\n'), sent("*IDN?\n"),
                                                answered(identity)}
                                    << Exchange();
    // A reply that fills whole transfers went out once, and the next query
    // was answered on its own.
    const struct
    {
        const char *tag;
        int size;
    } wholeTransfers[] = {{"one driver buffer", 4084},
                          {"one read piece", 4096},
                          {"two read pieces", 8192},
                          {"one read piece, up to END", 4096},
                          {"two read pieces, up to END", 8192}};
    for (const auto &row : wholeTransfers)
        QTest::newRow(row.tag) << QByteArray("replyOfWholeTransfersIsReadAsOne/") + row.tag
                               << Exchange{sent(wholeTransferQuery(row.size)), answered(wholeTransferReply(row.size)),
                                           sent("*IDN?\n"), answered(identity)}
                               << Exchange();
    QTest::newRow("timeout") << QByteArray("readWithNothingAskedTimesOutAndTheNextExchangeWorks")
                             << Exchange{sent("*IDN?\n"), answered(identity)} << Exchange();
    // The late identity never left the instrument: the set and the query
    // after the timeout got their own replies.
    QTest::newRow("late reply") << QByteArray("lateReplyIsNotPairedWithTheNextQuery")
                                << Exchange{sent("*IDN?\n"), sent("FREQ 3000000000.000000 Hz;FREQ?\n"),
                                            answered("3000000000\n"), sent("*IDN?\n"), answered(identity)}
                                << Exchange();
    // The identity waiting to be read was dropped by the clear.
    QTest::newRow("clear") << QByteArray("statusByteAndClearGoThroughTheDriver")
                           << Exchange{sent("*IDN?\n"), sent("FREQ 2500000000.000000 Hz;FREQ?\n"),
                                       answered("2500000000\n")}
                           << Exchange();
    // Each unplug came after a query answered as usual; a query asked as
    // the instrument went was never answered, and one written just as the
    // unplug was asked for may have reached it or not.
    const QByteArray unplug = "unplugDuringASessionLosesTheConnection/";
    const Exchange answeredQuery{sent("*IDN?\n"), answered(identity)};
    QTest::newRow("unplug, nothing asked") << unplug + "read waits with nothing asked" << answeredQuery << Exchange();
    QTest::newRow("unplug, reply held back")
        << unplug + "read waits for a held-back reply" << answeredQuery + Exchange{sent("*IDN?\n")} << Exchange();
    QTest::newRow("unplug before a query")
        << unplug + "unplug asked just before a query" << answeredQuery << Exchange{sent("*IDN?\n")};
    QTest::newRow("unplug, then a read") << unplug + "read after the instrument went"
                                         << answeredQuery + Exchange{sent("*IDN?\n")} << Exchange();
    QTest::newRow("plugged again") << QByteArray("plugBringsTheInstrumentBack") << answeredQuery << Exchange();
}

void tst_KernelUsbtmc::instrumentReceived()
{
    QFETCH(QByteArray, mark);
    QFETCH(Exchange, expected);
    QFETCH(Exchange, mayFollow);
    Exchange received = exchangeOf(machine->transcriptAfter(mark));
    // What was written as the instrument went counts whether it arrived or not.
    if (!mayFollow.isEmpty() && received == expected + mayFollow)
        received = expected;
    QCOMPARE(received, expected);
}

// The same connection as on the bench (tst_connection's normal road).
void tst_KernelUsbtmc::programConnectedAsOnTheBench()
{
    ConnectionSequence::Messages received;
    for (const TranscriptEntry &entry : machine->transcriptAfter("programConnectsByItself")) {
        if (entry.toInstrument)
            received << entry.message;
    }
    CHECKED(ConnectionSequence::verifyDefaultConnection(received));
}

// The library cleared the instrument after the timed-out read, which dropped
// the reply still being made.
void tst_KernelUsbtmc::lateReplyWasDroppedNotDelivered()
{
    QVERIFY2(machine->emulatorOutput().contains("late-reply discarded"), machine->emulatorOutput().constData());
}

QTEST_GUILESS_MAIN(tst_KernelUsbtmc)
#include "tst_kernelusbtmc.moc"
