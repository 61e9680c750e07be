// The trail for a misbehaving instrument, end to end on the simulated bench:
// in normal use the program prints nothing; with the zuv categories switched
// on (the rules QT_LOGGING_RULES takes), a read that fails and ends the
// connection is named with its command, its VISA status and its time.

#include "app/MainWindow.h"
#include "simulator/Bench.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/WindowFixture.h"

#include <QtTest>

#include <QLoggingCategory>
#include <QStringList>

#include <memory>

namespace {

// The reads of a connection: the mass-storage check, then the identity.
constexpr int identityRead = 2;

struct Message
{
    QtMsgType type;
    QString category;
    QString text;
};

// What the program's categories print; everything else goes on to Qt's
// handler.
QVector<Message> trail;
QtMessageHandler qtHandler = nullptr;

void keepTrail(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    if (category.startsWith(QLatin1String("zuv.")))
        trail.append({type, category, text});
    else
        qtHandler(type, context, text);
}

QStringList lines(QtMsgType type)
{
    QStringList texts;
    for (const Message &message : trail) {
        if (message.type == type)
            texts << message.category + QStringLiteral(": ") + message.text;
    }
    return texts;
}

} // namespace

class tst_Trail : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_Trail()
        : ConnectedBenchFixture(1.0)
    {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void quietInNormalUse();
    void failedReadNamed();

private:
    // Starts the window on an instrument whose identity read times out.
    void connectWithFailingIdentity();
};

void tst_Trail::initTestCase()
{
    CHECKED(setUp());
    // This test watches the trail itself, as the program leaves it.
    ConnectionWarnings::stop();
    qtHandler = qInstallMessageHandler(keepTrail);
}

void tst_Trail::init()
{
    CHECKED(resetCase());
    trail.clear();
}

void tst_Trail::cleanup()
{
    closeWindow();
    QLoggingCategory::setFilterRules(QString());
}

void tst_Trail::cleanupTestCase()
{
    qInstallMessageHandler(qtHandler);
}

void tst_Trail::connectWithFailingIdentity()
{
    QVERIFY(bench->setFault(serial, QStringLiteral("readTimeoutAt"), identityRead));
    window = startWindowAfterSearch();
    QVERIFY(bench->received(serial).contains("*IDN?\n"));
    QVERIFY(!window->instrumentConnected());
}

void tst_Trail::quietInNormalUse()
{
    if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QSKIP("the rules of the environment switch the trail on");
    CHECKED(connectWithFailingIdentity());
    window.reset();
    const QStringList printed = lines(QtDebugMsg) + lines(QtInfoMsg) + lines(QtWarningMsg) + lines(QtCriticalMsg);
    QVERIFY2(trail.isEmpty(), qPrintable(printed.join(QLatin1Char('\n'))));
}

void tst_Trail::failedReadNamed()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zuv.*=true"));
    CHECKED(connectWithFailingIdentity());

    // Every exchange is there, the failed one with its status and time.
    const QStringList debug = lines(QtDebugMsg);
    const char *const expected[] = {
        "^zuv.visa: VISA library .* loaded, 0 of 78 names missing$",
        "^zuv.connection: write \\*RST\\\\n status 0x00000000 after \\d+ ms$",
        "^zuv.connection: write \\*IDN\\?\\\\n status 0x00000000 after \\d+ ms$",
        "^zuv.connection: read \\*IDN\\?\\\\n status 0xBFFF0015 after \\d+ ms, reply $",
    };
    for (const char *pattern : expected) {
        QVERIFY2(!debug.filter(QRegularExpression(QLatin1String(pattern))).isEmpty(),
                 qPrintable(QLatin1String(pattern) + QStringLiteral(" not in:\n") + debug.join(QLatin1Char('\n'))));
    }

    // The warning says why the connection ended, and with which read.
    const QStringList warnings = lines(QtWarningMsg);
    QCOMPARE(warnings.size(), 1);
    const QRegularExpression ended(QStringLiteral(
        "^zuv.connection: connection ends: no access to the device - last read \\*IDN\\?\\\\n status 0xBFFF0015 "
        "after \\d+ ms$"));
    QVERIFY2(ended.match(warnings.first()).hasMatch(), qPrintable(warnings.first()));
}

QTEST_MAIN(tst_Trail)
#include "tst_trail.moc"
