// The bench directory as zuv-sim, the VISA library and the tests share it,
// and the zuv-sim command line run as a process.
#include "simulator/Bench.h"
#include "simulator/TranscriptWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// content.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class BenchTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void createMakesTheDefaultInstrument();
    void plugAndUnplugChangeOnlyTheUsbFolder();
    void massStorageStateChoosesTheProductId_data();
    void massStorageStateChoosesTheProductId();
    void faultsAreSetAndCleared();
    void transcriptLinesRoundTrip_data();
    void transcriptLinesRoundTrip();
    void receivedFiltersBySerialAndClearEmpties();
    void zuvSimDrivesTheBench();
    void zuvSimRefusesWhatItCannotDo_data();
    void zuvSimRefusesWhatItCannotDo();
    void specialFilesAreNeverRead_data();
    void specialFilesAreNeverRead();

private:
    // Runs zuv-sim from the test binary's own folder against the current test's bench; output,
    // when given, receives only standard output.
    int runTool(const QStringList &arguments, QByteArray *output = nullptr);
    // A single scratch folder serves the whole run, and each test function and data row works in a
    // subfolder of its own under it.
    QTemporaryDir scratch;
    QString directory;
    // Counts init calls, which gives each bench folder a number of its own.
    int count = 0;
};

void BenchTest::init()
{
    // init runs before every test function and every data row, so ++count gives bench1, bench2 and
    // so on, and no bench state carries over. The folder is only named here, not made, which is
    // why a fresh Bench does not exist yet.
    directory = scratch.path() + QStringLiteral("/bench%1").arg(++count);
}

int BenchTest::runTool(const QStringList &arguments, QByteArray *output)
{
    QProcess tool;
    tool.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/zuv-sim"));
    tool.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // ZUV_SIMULATOR points the tool at the same bench folder that the test's own Bench objects
    // use.
    environment.insert(QStringLiteral("ZUV_SIMULATOR"), directory);
    tool.setProcessEnvironment(environment);
    tool.start();
    // If the tool does not finish within 20 seconds, or never starts, the result is -1, a value no
    // test row expects.
    if (!tool.waitForFinished(20000))
        return -1;
    if (output)
        *output = tool.readAllStandardOutput();
    return tool.exitCode();
}

void BenchTest::createMakesTheDefaultInstrument()
{
    Bench bench(directory);
    QVERIFY(!bench.exists());
    // create on an empty folder makes exactly one instrument, serial 000123, attached, with the
    // identity checked below.
    QVERIFY(bench.create());
    const QList<BenchInstrument> devices = bench.instruments();
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices[0].manufacturer, QStringLiteral("Dorvel"));
    QCOMPARE(devices[0].model, QStringLiteral("ZUV-12"));
    QCOMPARE(devices[0].serial, QStringLiteral("000123"));
    QCOMPARE(devices[0].firmware, QStringLiteral("2.5.0"));
    QCOMPARE(devices[0].productId, QStringLiteral("0041"));
    QVERIFY(devices[0].attached);
    // "*IDN?" and the USB descriptors tell the same identity.
    QCOMPARE(bench.state(QStringLiteral("000123"), QStringLiteral("model")).toString(), QStringLiteral("ZUV-12"));
    QCOMPARE(bench.state(QStringLiteral("000123"), QStringLiteral("serial")).toString(), QStringLiteral("000123"));
    // The USB descriptor is a key=value line per field, each ending in a line feed, with the
    // product id as four hexadecimal digits.
    QCOMPARE(fileContent(bench.usbFile(QStringLiteral("000123"))),
             QByteArray("vendor=F5A1\nproduct=0041\nmanufacturer=Dorvel\nmodel=ZUV-12\nserial=000123\n"));
    // A second create keeps what is there.
    QVERIFY(bench.setState(QStringLiteral("000123"), QStringLiteral("dac"), 77));
    // The dac value is set first so that this second create can show it keeps the instrument's
    // state rather than starting again.
    QVERIFY(bench.create());
    QCOMPARE(bench.state(QStringLiteral("000123"), QStringLiteral("dac")).toInt(), 77);
}

void BenchTest::plugAndUnplugChangeOnlyTheUsbFolder()
{
    Bench bench(directory);
    QVERIFY(bench.create());
    const QString serial = QStringLiteral("000123");
    // Unplugging removes the instrument's descriptor from the usb folder, while the instrument
    // itself and its state stay.
    QVERIFY(bench.unplug(serial));
    QVERIFY(QDir(bench.usbDirectory()).entryList(QDir::Files).isEmpty());
    QVERIFY(!bench.instrument(serial).attached);
    // bootloader is set while unplugged to show that plugging in again clears it.
    QVERIFY(bench.setState(serial, QStringLiteral("bootloader"), true));
    QVERIFY(bench.plug(serial));
    // After plugging in, the usb folder holds one file named after the serial.
    QCOMPARE(QDir(bench.usbDirectory()).entryList(QDir::Files), QStringList{serial});
    QVERIFY(bench.instrument(serial).attached);
    QCOMPARE(bench.state(serial, QStringLiteral("bootloader")).toBool(), false); // firmware runs again
    // No temporary file is left beside usb/.
    QCOMPARE(QDir(directory).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("transcript.log")});
    // plug returns false for a serial the bench does not know.
    QVERIFY(!bench.plug(QStringLiteral("nosuch")));
}

void BenchTest::massStorageStateChoosesTheProductId_data()
{
    QTest::addColumn<QString>("productId");
    QTest::addColumn<bool>("massStorage");
    QTest::addColumn<QString>("shown");
    // Product ids come in pairs: the even one is the mass-storage form of the odd one. So 0041
    // into storage shows 0040, and 0044 out of storage shows 0045.
    QTest::newRow("plain into storage") << "0041" << true << "0040";
    QTest::newRow("storage out") << "0040" << false << "0041";
    QTest::newRow("second pair") << "0043" << true << "0042";
    QTest::newRow("third pair out") << "0044" << false << "0045";
    // A state that is already set leaves the id as it was.
    QTest::newRow("already so") << "0041" << false << "0041";
}

void BenchTest::massStorageStateChoosesTheProductId()
{
    QFETCH(QString, productId);
    QFETCH(bool, massStorage);
    QFETCH(QString, shown);
    Bench bench(directory);
    QVERIFY(bench.create());
    BenchInstrument device;
    device.serial = QStringLiteral("000500");
    device.productId = productId;
    // The added instrument has only its serial and product id filled, so its other fields come
    // from the bench's defaults.
    QVERIFY(bench.addInstrument(device));
    QCOMPARE(bench.state(device.serial, QStringLiteral("massStorage")).toBool(),
             (productId.toInt(nullptr, 16) & 1) == 0);
    QVERIFY(bench.setState(device.serial, QStringLiteral("massStorage"), massStorage));
    QCOMPARE(bench.instrument(device.serial).productId, shown);
    // The new id must also reach the descriptor file, not only the instrument's state.
    QVERIFY(fileContent(bench.usbFile(device.serial)).contains("product=" + shown.toLatin1() + "\n"));
}

void BenchTest::faultsAreSetAndCleared()
{
    Bench bench(directory);
    QVERIFY(bench.create());
    const QString serial = QStringLiteral("000123");
    QVERIFY(bench.setFault(serial, QStringLiteral("readTimeoutAt"), 5));
    // Setting a fault to an empty QString keeps it listed; only an invalid QVariant removes it, as
    // the next steps show.
    QVERIFY(bench.setFault(serial, QStringLiteral("serialAttr"), QString()));
    QCOMPARE(bench.fault(serial, QStringLiteral("readTimeoutAt")).toInt(), 5);
    QVERIFY(bench.faults(serial).contains(QStringLiteral("serialAttr"))); // an empty serial is a fault too
    QVERIFY(bench.setFault(serial, QStringLiteral("readTimeoutAt"), QVariant()));
    QCOMPARE(bench.faults(serial).keys(), QStringList{QStringLiteral("serialAttr")});
    // setFault returns false for an unknown serial.
    QVERIFY(!bench.setFault(QStringLiteral("nosuch"), QStringLiteral("timeoutAll"), true));
}

void BenchTest::transcriptLinesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("written");
    // In the written form, a line feed becomes a backslash followed by n, so each entry stays on
    // one line of the transcript.
    QTest::newRow("command") << QByteArray("FREQ 25000000.000000 Hz;FREQ?\n")
                             << QByteArray("FREQ 25000000.000000 Hz;FREQ?\\n");
    QTest::newRow("no line feed") << QByteArray("*OPC?") << QByteArray("*OPC?");
    // A tab becomes \t, a carriage return \r and a backslash is doubled, while other control or
    // high bytes become \x and two lowercase hex digits, so 0x01 gives \x01 and 0xff gives \xff.
    QTest::newRow("controls and backslash") << QByteArray("a\tb\r\\\x01\xff") << QByteArray("a\\tb\\r\\\\\\x01\\xff");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void BenchTest::transcriptLinesRoundTrip()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, written);
    TranscriptEntry entry;
    // A time with milliseconds in UTC checks the three-digit fraction and the trailing Z of the
    // written time.
    entry.time = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
    entry.pid = 4242;
    entry.session = 17;
    entry.toInstrument = true;
    entry.serial = QStringLiteral("000123");
    entry.message = message;
    const QByteArray line = Bench::transcriptLine(entry);
    // The fields are tab-separated in this order: time, pid, session, serial, direction (">" for a
    // message to the instrument), escaped message, and a closing line feed.
    QCOMPARE(line, "2030-01-02T03:04:05.678Z\t4242\t17\t000123\t>\t" + written + "\n");
    TranscriptEntry parsed;
    // Parsing must undo the escaping, so the original bytes come back, empty and control bytes
    // included.
    QVERIFY(Bench::parseTranscriptLine(line, &parsed));
    QCOMPARE(parsed.time, entry.time);
    QCOMPARE(parsed.pid, entry.pid);
    QCOMPARE(parsed.session, entry.session);
    QCOMPARE(parsed.toInstrument, true);
    QCOMPARE(parsed.serial, entry.serial);
    QCOMPARE(parsed.message, message);
}

void BenchTest::receivedFiltersBySerialAndClearEmpties()
{
    Bench bench(directory);
    QVERIFY(bench.create());
    QFile log(bench.transcriptFile());
    QVERIFY(log.open(QIODevice::Append));
    // Each pair is a serial and whether the message went to the instrument, which makes the
    // message text tell both.
    const QList<QPair<QString, bool>> entries{{"000123", true}, {"000123", false}, {"000200", true}};
    for (const auto &e : entries) {
        TranscriptEntry entry;
        // pid and session keep their defaults; only the serial, the direction and the message
        // matter to received().
        entry.time = QDateTime::currentDateTimeUtc();
        entry.serial = e.first;
        entry.toInstrument = e.second;
        entry.message = e.first.toLatin1() + (e.second ? " in" : " out");
        log.write(Bench::transcriptLine(entry));
    }
    // A line that does not parse is skipped, so transcript() gives 3 entries and not 4.
    log.write("a line that is not an entry\n");
    log.close();
    QCOMPARE(bench.transcript().size(), 3);
    // received() keeps only the messages sent to an instrument, in file order, and when given a
    // serial, only those for that serial.
    QCOMPARE(bench.received(), (QList<QByteArray>{"000123 in", "000200 in"}));
    QCOMPARE(bench.received(QStringLiteral("000200")), QList<QByteArray>{"000200 in"});
    bench.clearTranscript();
    // clearTranscript empties the log, so a later read finds no entries.
    QVERIFY(bench.transcript().isEmpty());
}

void BenchTest::zuvSimDrivesTheBench()
{
    QByteArray output;
    // Each command runs as its own process, so everything later commands see must have been kept
    // in the bench folder.
    QCOMPARE(runTool({QStringLiteral("create")}), 0);
    // add takes key=value pairs for the new instrument. Later, massStorage=true turns product 0043
    // into 0042, as list shows.
    QCOMPARE(runTool({QStringLiteral("add"), QStringLiteral("000200"), QStringLiteral("model=ZUV-20"),
                      QStringLiteral("productId=0043"), QStringLiteral("firmware=2.3.0")}),
             0);
    QCOMPARE(runTool({QStringLiteral("unplug"), QStringLiteral("000123")}), 0);
    QCOMPARE(runTool({QStringLiteral("set"), QStringLiteral("000200"), QStringLiteral("temperature=31.5"),
                      QStringLiteral("massStorage=true")}),
             0);
    QCOMPARE(runTool({QStringLiteral("fault"), QStringLiteral("000200"), QStringLiteral("latencyMs=3")}), 0);
    QCOMPARE(runTool({QStringLiteral("list")}, &output), 0);
    // list prints one tab-separated line per instrument: serial, manufacturer, model, firmware,
    // product, attached or unplugged, and then any faults as key=value.
    QCOMPARE(output, QByteArray("000123\tDorvel\tZUV-12\tfirmware 2.5.0\tproduct 0041\tunplugged\n"
                                "000200\tDorvel\tZUV-20\tfirmware 2.3.0\tproduct 0042\tattached\tlatencyMs=3\n"));
    // fault given a key without a value clears that fault, which the Bench check at the end
    // confirms.
    QCOMPARE(runTool({QStringLiteral("fault"), QStringLiteral("000200"), QStringLiteral("latencyMs")}), 0);
    QCOMPARE(runTool({QStringLiteral("state"), QStringLiteral("000200"), QStringLiteral("temperature"),
                      QStringLiteral("firmware")},
                     &output),
             0);
    // state prints the asked keys as key=value lines, in the order they were asked.
    QCOMPARE(output, QByteArray("temperature=31.5\nfirmware=2.3.0\n"));
    QCOMPARE(runTool({QStringLiteral("transcript")}, &output), 0);
    // No instrument was talked to, so the transcript prints nothing.
    QCOMPARE(output, QByteArray());
    QCOMPARE(runTool({QStringLiteral("--help")}, &output), 0);
    QVERIFY(output.contains("transcript [--follow|--clear]"));

    Bench bench(directory);
    QVERIFY(bench.faults(QStringLiteral("000200")).isEmpty());
    // Only 000200 is in the usb folder, because 000123 was unplugged earlier.
    QCOMPARE(QDir(bench.usbDirectory()).entryList(QDir::Files), QStringList{QStringLiteral("000200")});
}

void BenchTest::zuvSimRefusesWhatItCannotDo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Usage errors exit with 2, and an unknown instrument with 1.
    QTest::newRow("no command") << QStringList() << 2;
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2;
    QTest::newRow("unknown instrument") << QStringList{"plug", "999999"} << 1;
    QTest::newRow("unknown state key") << QStringList{"set", "000123", "colour=blue"} << 2;
    QTest::newRow("unknown fault") << QStringList{"fault", "000123", "explode=1"} << 2;
    QTest::newRow("add without serial") << QStringList{"add"} << 2;
}

void BenchTest::zuvSimRefusesWhatItCannotDo()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    // The bench is made first, so each exit code comes from the arguments and not from a missing
    // bench.
    QVERIFY(Bench(directory).create());
    QCOMPARE(runTool(arguments), exitCode);
}

void BenchTest::specialFilesAreNeverRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "FIFO";
    QTest::newRow("link to a FIFO") << "link to a FIFO";
    QTest::newRow("link to /dev/zero") << "link to /dev/zero";
    QTest::newRow("folder") << "folder";
}

// A bench whose transcript and instrument file have been replaced by a
// special file: reading the transcript (in the tests and in zuv-sim),
// writing to it and reading the instrument end at once, with nothing read:
// a FIFO opened would wait for its other end, /dev/zero never ends.
void BenchTest::specialFilesAreNeverRead()
{
    QFETCH(QString, kind);
    Bench bench(directory);
    QVERIFY(bench.create());
    // In the link rows, both replaced paths point at one FIFO: it is made on the first pass and
    // reused on the second, because QFileInfo::exists is true for it.
    const QString fifo = directory + QStringLiteral("/fifo");
    for (const QString &path : {bench.transcriptFile(), bench.instrumentFile(QStringLiteral("000123"))}) {
        // remove must succeed, which shows that create made both the transcript and the instrument
        // file.
        QVERIFY(QFile::remove(path));
        if (kind == QLatin1String("FIFO"))
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (kind == QLatin1String("link to a FIFO"))
            QVERIFY((QFileInfo::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0) &&
                    QFile::link(fifo, path));
        else if (kind == QLatin1String("link to /dev/zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else
            QVERIFY(QDir().mkpath(path));
    }

    QVERIFY(bench.transcript().isEmpty());
    // Writing through TranscriptWriter must also return rather than wait on the FIFO.
    TranscriptWriter(bench, QStringLiteral("000123")).log(true, "*IDN?\n");
    // With no regular instrument file, the bench treats 000123 as absent: not attached, with an
    // empty model state, and a state write that fails.
    QVERIFY(!bench.hasInstrument(QStringLiteral("000123")));
    QVERIFY(!bench.instrument(QStringLiteral("000123")).attached);
    QVERIFY(bench.modelState(QStringLiteral("000123")).isEmpty());
    QVERIFY(!bench.writeModelState(QStringLiteral("000123"), {{QStringLiteral("frequency"), 1}}));
    QByteArray output;
    // zuv-sim's transcript command exits with 1 when it cannot read the file, while list still
    // succeeds; a hang would show as runTool's -1.
    QCOMPARE(runTool({QStringLiteral("transcript")}, &output), 1);
    QCOMPARE(runTool({QStringLiteral("list")}, &output), 0);
    // The failed write did not remove the special file and create a regular one in its place.
    QVERIFY(!QFileInfo(bench.transcriptFile()).isFile()); // nothing put in its place
}

QTEST_GUILESS_MAIN(BenchTest)
#include "BenchTest.moc"
