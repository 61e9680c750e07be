// The real program among special files: a FIFO, a link to one, a link to
// /dev/zero, a folder or a huge file where it reads its profiles and where
// it and its VISA library read the bench. Started as a child process on the
// simulated bench, it connects as ever without blocking on any of them or
// growing with one, and a SIGTERM still ends it with its exit sequence.

#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/Checked.h"

#include <QtTest>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <memory>
#include <sys/stat.h>

namespace {

using Messages = QList<QByteArray>;

QString profileFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Dorvel ZUV/");
}

// The most memory the process has held, in KiB, as the kernel counts it.
qint64 peakMemoryKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Puts a special file of the kind named at path; target is a place for a
// FIFO that a link leads to.
bool plant(const QString &kind, const QString &path, const QString &target)
{
    if (kind == QLatin1String("FIFO"))
        return makeFifo(path);
    if (kind == QLatin1String("link to a FIFO"))
        return makeFifo(target) && QFile::link(target, path);
    if (kind == QLatin1String("link to /dev/zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("huge")) {
        QFile file(path);
        const QByteArray start = "<!DOCTYPE ZUV>\n<ZUV>\n <QUICK_Profile_ZUV>huge</QUICK_Profile_ZUV>\n<!--";
        return file.open(QIODevice::WriteOnly) && file.write(start) == start.size() && file.resize(64 << 20);
    }
    return false;
}

} // namespace

class tst_NonRegularFiles : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectsAndEndsBySignal_data();
    void connectsAndEndsBySignal();

private:
    QProcess program;
    QStringList planted;
};

void tst_NonRegularFiles::init()
{
    CHECKED(resetCase());
    QVERIFY(QDir().mkpath(profileFolder()));
    program.setProgram(qEnvironmentVariable("ZUV_BIN_DIR") + QStringLiteral("/zuv"));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

void tst_NonRegularFiles::cleanup()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
    for (const QString &path : qAsConst(planted)) {
        if (!QFile::remove(path))
            QDir(path).removeRecursively();
    }
    planted.clear();
    if (!QFileInfo(bench->transcriptFile()).isFile())
        QVERIFY(bench->create()); // the transcript again
}

void tst_NonRegularFiles::connectsAndEndsBySignal_data()
{
    QTest::addColumn<QString>("where"); // "profiles" or a file of the bench
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");

    for (const char *kind : {"FIFO", "link to a FIFO", "link to /dev/zero", "folder", "huge"})
        QTest::addRow("profile folder: %s", kind) << "profiles"
                                                  << "special.xml" << kind;
    for (const char *kind : {"link to a FIFO", "link to /dev/zero", "huge"})
        QTest::addRow("\"last\": %s", kind) << "profiles"
                                            << "last.xml" << kind;
    for (const char *kind : {"FIFO", "link to a FIFO", "link to /dev/zero", "folder"})
        QTest::addRow("bench usb/ entry: %s", kind) << "bench"
                                                    << "usb/999999" << kind;
    for (const char *kind : {"link to a FIFO", "link to /dev/zero"})
        QTest::addRow("bench instrument file: %s", kind) << "bench"
                                                         << "instruments/999999.ini" << kind;
    for (const char *kind : {"FIFO", "link to a FIFO", "link to /dev/zero"})
        QTest::addRow("bench transcript: %s", kind) << "bench"
                                                    << "transcript.log" << kind;
}

void tst_NonRegularFiles::connectsAndEndsBySignal()
{
    QFETCH(QString, where);
    QFETCH(QString, name);
    QFETCH(QString, kind);

    const QString folder = where == QLatin1String("profiles") ? profileFolder() : bench->directory() + QLatin1Char('/');
    const QString path = folder + name;
    const QString target = qEnvironmentVariable("ZUV_TEST_ROOT") + QStringLiteral("/target");
    QFile::remove(path);
    planted << path << target;
    QVERIFY(plant(kind, path, target));
    const bool transcriptReadable = QFileInfo(bench->transcriptFile()).isFile();

    program.start();
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(storedInstanceSlot() == QLatin1String("ZUV-12 (000123)"), 30000);
    if (transcriptReadable)
        QTRY_VERIFY_WITH_TIMEOUT(received().contains("POW 2.000000;POW?\n"), 30000);
    // Nothing read from a device that never ends.
    const qint64 peak = peakMemoryKiB(program.processId());
    QVERIFY2(peak > 0 && peak < qint64(1024) * 1024, qPrintable(QString::number(peak)));
    const int sentBefore = received().size();

    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    if (transcriptReadable)
        QCOMPARE(received().mid(sentBefore), (Messages{"*RST\n", "MEM:MSC ON\n"}));
    QCOMPARE(storedInstanceSlot(), QString());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tst_NonRegularFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nonregularfiles.moc"
