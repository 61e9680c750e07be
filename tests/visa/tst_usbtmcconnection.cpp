// The usbtmc connection's reading of the driver's failures, on a node of the
// test's own: which of them are a lost connection whatever the device does,
// which stay what they are, and which (a short write among them) depend on
// whether the device has gone by the end of the grace the driver's
// disconnect is given.

#include "visa/UsbtmcConnection.h"
#include "visa/UsbtmcDeviceFile.h"

#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <linux/ioctl.h>
#include <linux/usb/tmc.h>

namespace {

enum class Operation { Read, Write, StatusByte, Clear };

// The device behind the node, as the connection's looks at it find it.
struct DeviceFate
{
    const char *name;
    int looksUntilGone; // 0: it stays
    std::chrono::milliseconds grace;
};

// Far more than any machine needs for a few looks: a device that goes only
// after them must be seen whatever the machine's speed. The connection stops
// looking as soon as it sees the device gone, so this is never waited out.
const std::chrono::milliseconds generousGrace{60000};
// A grace that has passed at once: the connection looks a single time, and a
// device that stays costs the test no time.
const std::chrono::milliseconds noGrace{0};

const DeviceFate present{"device present", 0, noGrace};
const DeviceFate goneAtOnce{"device gone", 1, generousGrace};
const DeviceFate goneAfterLooks{"device gone after a few looks", 4, generousGrace};
const DeviceFate goneAfterTheGrace{"device gone after the grace", 4, noGrace};

struct NamedError
{
    const char *name;
    int error;
};

// What the USB stack ends a transfer with as the device goes away under it,
// depending on the moment; a transfer on a device that stays may end so too.
const NamedError unplugErrors[] = {
    {"ENOENT", ENOENT},       {"ECONNRESET", ECONNRESET}, {"EPROTO", EPROTO}, {"EILSEQ", EILSEQ}, {"ETIME", ETIME},
    {"EOVERFLOW", EOVERFLOW}, {"EREMOTEIO", EREMOTEIO},   {"ECOMM", ECOMM},   {"ENOSR", ENOSR},   {"EIO", EIO}};

const struct
{
    const char *name;
    Operation operation;
} operations[] = {{"read", Operation::Read},
                  {"write", Operation::Write},
                  {"status byte", Operation::StatusByte},
                  {"clear", Operation::Clear}};

// One operation fails with the error it is given, or writes short; the rest
// of the driver answers as a healthy one does.
class FakeNode : public UsbtmcNode
{
public:
    FakeNode(Operation failing, int error, int looksUntilGone)
        : failing(failing),
          error(error),
          looksUntilGone(looksUntilGone)
    {}

    ssize_t read(void *, size_t) override { return failing == Operation::Read ? fail() : 0; }

    ssize_t write(const void *, size_t size) override
    {
        if (failing != Operation::Write)
            return ssize_t(size);
        return error == 0 ? ssize_t(size) - 1 : fail();
    }

    int ioctl(unsigned long request, void *argument) override
    {
        switch (request) {
        case USBTMC488_IOCTL_READ_STB:
            if (failing == Operation::StatusByte)
                return fail();
            *static_cast<unsigned char *>(argument) = 0;
            return 0;
        case USBTMC_IOCTL_CLEAR:
            return failing == Operation::Clear ? fail() : 0;
        case USBTMC_IOCTL_MSG_IN_ATTR:
            *static_cast<__u8 *>(argument) = 0x01;
            return 0;
        default:
            return 0;
        }
    }

    bool deviceGone() override { return looksUntilGone > 0 && ++looks >= looksUntilGone; }

private:
    int fail() const
    {
        errno = error;
        return -1;
    }

    const Operation failing;
    const int error; // 0 on a write: it comes short
    const int looksUntilGone;
    int looks = 0;
};

ViStatus perform(UsbtmcConnection &connection, Operation operation)
{
    switch (operation) {
    case Operation::Read: {
        QByteArray data;
        bool end = false;
        return connection.read(100, &data, &end);
    }
    case Operation::Write:
        return connection.write("*IDN?\n", true);
    case Operation::StatusByte: {
        ViUInt16 status = 0;
        return connection.readStatusByte(&status);
    }
    case Operation::Clear:
        return connection.clear();
    }
    return VI_ERROR_NSUP_OPER;
}

ViStatus statusOf(Operation operation, int error, const DeviceFate &device)
{
    UsbtmcConnection connection(std::make_unique<FakeNode>(operation, error, device.looksUntilGone), device.grace);
    return perform(connection, operation);
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class tst_UsbtmcConnection : public QObject
{
    Q_OBJECT

private slots:
    void failureOfAnUnplugIsLostOnlyWhenTheDeviceHasGone_data();
    void failureOfAnUnplugIsLostOnlyWhenTheDeviceHasGone();
    void failureKeepsItsMeaningWhateverTheDevice_data();
    void failureKeepsItsMeaningWhateverTheDevice();
    void nodeThatStaysIsNotTakenForGone();
};

void tst_UsbtmcConnection::failureOfAnUnplugIsLostOnlyWhenTheDeviceHasGone_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("error"); // 0 on a write: it comes short
    QTest::addColumn<int>("looksUntilGone");
    QTest::addColumn<qint64>("graceMs");
    QTest::addColumn<ViStatus>("expected");
    const struct
    {
        DeviceFate device;
        ViStatus status;
    } fates[] = {{present, VI_ERROR_IO},
                 {goneAtOnce, VI_ERROR_CONN_LOST},
                 {goneAfterLooks, VI_ERROR_CONN_LOST},
                 {goneAfterTheGrace, VI_ERROR_IO}};
    for (const auto &operation : operations) {
        for (const NamedError &error : unplugErrors) {
            for (const auto &fate : fates) {
                QTest::addRow("%s %s, %s", operation.name, error.name, fate.device.name)
                    << operation.operation << error.error << fate.device.looksUntilGone
                    << qint64(fate.device.grace.count()) << fate.status;
            }
        }
    }
    // A message that did not go out whole: the device may have gone in its
    // middle.
    for (const auto &fate : fates) {
        QTest::addRow("short write, %s", fate.device.name)
            << Operation::Write << 0 << fate.device.looksUntilGone << qint64(fate.device.grace.count()) << fate.status;
    }
}

void tst_UsbtmcConnection::failureOfAnUnplugIsLostOnlyWhenTheDeviceHasGone()
{
    QFETCH(Operation, operation);
    QFETCH(int, error);
    QFETCH(int, looksUntilGone);
    QFETCH(qint64, graceMs);
    QFETCH(ViStatus, expected);
    QCOMPARE(statusOf(operation, error, {"", looksUntilGone, std::chrono::milliseconds(graceMs)}), expected);
}

// A device that has gone, or an error that cannot come from its going, does
// not change the status: a timeout stays a timeout, a fault of the call
// itself stays an I/O error, and the driver's own word for a lost device
// needs no look at it.
void tst_UsbtmcConnection::failureKeepsItsMeaningWhateverTheDevice_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("deviceGone");
    QTest::addColumn<ViStatus>("expected");
    const struct
    {
        NamedError error;
        ViStatus status;
    } meanings[] = {{{"ENODEV", ENODEV}, VI_ERROR_CONN_LOST}, {{"ESHUTDOWN", ESHUTDOWN}, VI_ERROR_CONN_LOST},
                    {{"EPIPE", EPIPE}, VI_ERROR_CONN_LOST},   {{"ETIMEDOUT", ETIMEDOUT}, VI_ERROR_TMO},
                    {{"EINVAL", EINVAL}, VI_ERROR_IO},        {{"EFAULT", EFAULT}, VI_ERROR_IO},
                    {{"ENOMEM", ENOMEM}, VI_ERROR_IO},        {{"EINTR", EINTR}, VI_ERROR_IO},
                    {{"EMSGSIZE", EMSGSIZE}, VI_ERROR_IO}};
    for (const auto &operation : operations) {
        for (const auto &meaning : meanings) {
            for (const DeviceFate &device : {present, goneAtOnce}) {
                QTest::addRow("%s %s, %s", operation.name, meaning.error.name, device.name)
                    << operation.operation << meaning.error.error << (device.looksUntilGone > 0) << meaning.status;
            }
        }
    }
}

void tst_UsbtmcConnection::failureKeepsItsMeaningWhateverTheDevice()
{
    QFETCH(Operation, operation);
    QFETCH(int, error);
    QFETCH(bool, deviceGone);
    QFETCH(ViStatus, expected);
    // A present device given no grace: a wrong look at it answers at once.
    QCOMPARE(statusOf(operation, error, deviceGone ? goneAtOnce : present), expected);
}

// The real node's look, on a character device that is not usbtmc's and
// stays: its sysfs entry is there, and the driver refuses the ioctl as
// unknown, not as the ENODEV of a device that has gone.
void tst_UsbtmcConnection::nodeThatStaysIsNotTakenForGone()
{
    const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    QVERIFY(fd >= 0);
    UsbtmcDeviceFile node(fd);
    QVERIFY(!node.deviceGone());
}

QTEST_GUILESS_MAIN(tst_UsbtmcConnection)
#include "tst_usbtmcconnection.moc"
