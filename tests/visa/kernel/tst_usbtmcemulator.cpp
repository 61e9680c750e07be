// The emulated instrument's bulk-OUT parser, without a machine around it: the
// transfer size in a header is the host's word, so the parser checks it
// before any arithmetic on it. A header announcing more than the instrument
// buffers is refused (the endpoint stalls), whatever its size up to
// 0xFFFFFFFF; the transfers after it run as usual.
#include "simulator/Bench.h"
#include "tests/visa/kernel/UsbtmcInstrument.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const quint8 devDepMsgOut = 1;
const quint8 endOfMessage = 0x01;

// A DEV_DEP_MSG_OUT transfer whose header announces size bytes, followed by
// the data given (padded to four bytes).
QByteArray outTransfer(quint8 tag, quint32 size, const QByteArray &data)
{
    QByteArray transfer;
    transfer += char(devDepMsgOut);
    transfer += char(tag);
    transfer += char(~tag);
    transfer += '\0';
    for (int i = 0; i < 4; ++i)
        transfer += char(size >> (8 * i));
    transfer += char(endOfMessage);
    transfer += QByteArray(3, '\0');
    transfer += data;
    transfer += QByteArray((4 - data.size() % 4) % 4, '\0');
    return transfer;
}

} // namespace

class tst_UsbtmcEmulator : public QObject
{
    Q_OBJECT

private slots:
    void oversizedTransferIsRefusedBeforeItsSizeIsUsed_data();
    void oversizedTransferIsRefusedBeforeItsSizeIsUsed();
};

void tst_UsbtmcEmulator::oversizedTransferIsRefusedBeforeItsSizeIsUsed_data()
{
    QTest::addColumn<quint32>("size");
    QTest::newRow("0x7FFFFFFF") << quint32(0x7FFFFFFF);
    QTest::newRow("0x7FFFFFFD") << quint32(0x7FFFFFFD);
    QTest::newRow("0x80000000") << quint32(0x80000000u);
    QTest::newRow("0xFFFFFFFF") << quint32(0xFFFFFFFFu);
    QTest::newRow("just beyond the buffer") << quint32((1 << 20) + 1);
}

void tst_UsbtmcEmulator::oversizedTransferIsRefusedBeforeItsSizeIsUsed()
{
    QFETCH(quint32, size);
    QTemporaryDir directory;
    Bench bench(directory.path());
    QVERIFY(bench.create());
    UsbtmcInstrument instrument(bench, QStringLiteral("000123"));
    QVERIFY(!instrument.bulkOut(outTransfer(1, size, "*RST")));
    QVERIFY(instrument.bulkOut(outTransfer(2, 5, "*RST\n")));
    QCOMPARE(bench.received(), QList<QByteArray>{"*RST\n"});
}

QTEST_GUILESS_MAIN(tst_UsbtmcEmulator)
#include "tst_usbtmcemulator.moc"
