// The instrument session and the SCPI exchange primitives of the main window:
// every command of every panel reaches the instrument through these, in the
// GUI thread, synchronously and without retries. A failed read ends the
// connection.

#include "app/MainWindow.h"
#include "ui_MainWindow.h"

#include "instrument/ErrorCodes.h"
#include "visa/ReplyBuffers.h"
#include "widgets/LogCategories.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"

#include <QByteArray>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Reply buffer sizes of the exchanges.
constexpr int opcReplySize = 70;
constexpr int queryReplySize = ReplyBuffers::query;
constexpr int echoReplySize = ReplyBuffers::echo;

// An instrument's error queue is short; one that never reports "no error"
// must not hold the program in the drain for ever.
constexpr int maxErrorQueueReads = 64;

// "%<size>T": a read bounded by the caller's buffer.
QByteArray boundedReadFormat(int size)
{
    return "%" + QByteArray::number(size) + "T";
}

// Whether a reply's number, truncated toward zero, is one that an int or a
// 64-bit integer holds.
bool fitsInt(double value)
{
    return value > double(std::numeric_limits<int>::min()) - 1.0 &&
           value < double(std::numeric_limits<int>::max()) + 1.0;
}

bool fitsInt64(double value)
{
    // 9.2e18 lies below 2^63 with room for the double's rounding.
    return std::fabs(value) < 9.2e18;
}

// An error-queue reply that says the queue is empty: "0,...", "+0,...",
// "-0...".
bool isEmptyQueueReply(const char *reply)
{
    return reply[0] == '0' || ((reply[0] == '+' || reply[0] == '-') && reply[1] == '0');
}

void appendLine(QString &message, const QString &line)
{
    message = message.isEmpty() ? line : message + QLatin1Char('\n') + line;
}

} // namespace

void MainWindow::openResourceManager()
{
    ViSession session = VI_NULL;
    const ViStatus status = visa.viOpenDefaultRM(&session);
    resourceManager = status == VI_SUCCESS ? session : VI_NULL;
    if (status == VI_SUCCESS)
        qCDebug(lcVisa) << "resource manager opened";
    else
        qCWarning(lcVisa).noquote() << "no resource manager: status" << ExchangeLog::statusText(status);
}

void MainWindow::closeResourceManager()
{
    if (resourceManager == VI_NULL)
        return;
    visa.viClose(resourceManager);
    resourceManager = VI_NULL;
}

void MainWindow::rawWrite(const char *literal)
{
    exchangeLog.begin("write", literal);
    exchangeLog.end(visa.viPrintf(instrumentSession, literal));
}

void MainWindow::rawWrite(const QByteArray &composed)
{
    // The library's printf reads '%' and '\' in its format: composed text
    // is only ever an argument, so that it reaches the instrument as itself.
    exchangeLog.begin("write", composed);
    exchangeLog.end(visa.viPrintf(instrumentSession, "%s", composed.constData()));
}

ViStatus MainWindow::readReply(char *buffer, int size)
{
    std::memset(buffer, 0, size_t(size));
    exchangeLog.beginRead();
    const ViStatus status = visa.viScanf(instrumentSession, boundedReadFormat(size).constData(), buffer);
    exchangeLog.end(status, buffer);
    return status;
}

bool MainWindow::openSession(const char *resource)
{
    exchangeLog.begin("open", resource);
    lastStatus = visa.viOpen(resourceManager, resource, VI_EXCLUSIVE_LOCK, 2000, &instrumentSession);
    exchangeLog.end(lastStatus);
    if (lastStatus == VI_SUCCESS) {
        visa.viSetAttribute(instrumentSession, VI_ATTR_TMO_VALUE, 2000);
        return true;
    }
    visa.viClose(instrumentSession);
    instrumentSession = VI_NULL;
    return false;
}

void MainWindow::sendCommand(const char *literal)
{
    rawWrite(literal);
    readErrorQueue();
}

void MainWindow::sendCommand(const QByteArray &composed)
{
    rawWrite(composed);
    readErrorQueue();
}

void MainWindow::sendCommandOpc(const QByteArray &composed)
{
    rawWrite(composed);
    char reply[opcReplySize] = {};
    // "*OPC?" alone goes without a line feed; the reply only says "done".
    exchangeLog.begin("query", "*OPC?");
    lastStatus = visa.viQueryf(instrumentSession, "*OPC?", boundedReadFormat(opcReplySize).constData(), reply);
    exchangeLog.end(lastStatus, reply);
}

// The three queries store a reply only when it is a number that their
// target holds; otherwise the target keeps its value.
bool MainWindow::queryReplyNumber(const char *query, ReplyConverter convert, double *value)
{
    if (lastStatus != VI_SUCCESS)
        return false;
    rawWrite(query);
    char reply[queryReplySize];
    lastStatus = readReply(reply, queryReplySize);
    return lastStatus == VI_SUCCESS && replyNumber(reply, convert, value);
}

void MainWindow::queryNumber(const char *query, double *target)
{
    double value = 0;
    if (queryReplyNumber(query, parsePlainReply, &value))
        *target = value;
}

void MainWindow::queryFrequency(const char *query, qint64 *target)
{
    double value = 0;
    if (queryReplyNumber(query, parseFreqReply, &value) && fitsInt64(value))
        *target = qint64(value);
}

void MainWindow::queryInteger(const char *query, int *target, ReplyConverter convert)
{
    double value = 0;
    if (queryReplyNumber(query, convert, &value) && fitsInt(value))
        *target = int(value);
}

QString MainWindow::sendAndQuery(const QString &command, const QByteArray &query, ValueKind kind, ValueRange range)
{
    // The buffer it is written from holds at most 149 characters.
    rawWrite(latin1Text(command).left(echoReplySize - 1));
    rawWrite(query);
    char reply[echoReplySize];
    lastStatus = readReply(reply, echoReplySize);
    return formatReply(reply, kind, range);
}

QString MainWindow::queryValue(const char *format, double value, ValueKind kind, ValueRange range)
{
    char reply[echoReplySize] = {};
    exchangeLog.begin("query", QByteArray(format) + " with " + QByteArray::number(value, 'g', 17));
    lastStatus = visa.viQueryf(instrumentSession, format, boundedReadFormat(echoReplySize).constData(), value, reply);
    exchangeLog.end(lastStatus, reply);
    return formatReply(reply, kind, range);
}

bool MainWindow::readErrorQueue()
{
    if (!connected)
        return false;

    QString message;
    bool freqUnlock = false;
    bool refUnlock = false;
    bool failed = true;
    QString reply;
    for (int reads = 0; reads < maxErrorQueueReads; ++reads) {
        char buffer[echoReplySize] = {};
        exchangeLog.begin("query", "SYSTem:ERRor?\n");
        lastStatus =
            visa.viQueryf(instrumentSession, "SYSTem:ERRor?\n", boundedReadFormat(echoReplySize).constData(), buffer);
        exchangeLog.end(lastStatus, buffer);
        reply = replyText(buffer);
        checkUnlockError(reply, &freqUnlock, &refUnlock);
        if (lastStatus != VI_SUCCESS)
            break;
        if (isEmptyQueueReply(buffer)) {
            failed = false;
            break;
        }
        appendLine(message, reply);
        reply.clear(); // already gathered; a drain cut off by the bound adds nothing twice
    }

    if (failed) {
        if (!reply.isEmpty() || lastStatus != VI_SUCCESS)
            appendLine(message, reply);
        if (message.isEmpty())
            message = QStringLiteral("connection error");
        reportError(message, false);
        return false;
    }
    // An unlock indicator stays only while the instrument keeps reporting it.
    if (!message.contains(QString::number(ErrorCode::frequencyUnlock)) && !freqUnlock)
        ui->unlock_FREQ->hide();
    if (!message.contains(QString::number(ErrorCode::referenceUnlock)) && !refUnlock)
        hideUnlockRosc();
    return message.isEmpty();
}

void MainWindow::reportError(const QString &message, bool showWindow)
{
    if (connected)
        exchangeLog.warnConnectionEnds(message.isEmpty() ? QStringLiteral("refused") : message);
    if (showWindow)
        showErrorWindow(message);
    // Without the titles' pause: the caller of the failed exchange goes on,
    // and what a pause let in (another connection among it) would run
    // beneath it.
    if (connected)
        disconnectDevice(TitlePop::NotWaited);
}

void MainWindow::showErrorWindow(const QString &message)
{
    auto *window = new QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                                            Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    window->setWindowModality(Qt::ApplicationModal);
    window->setWindowTitle(QStringLiteral("Error"));
    window->setMinimumWidth(150);
    window->setWindowIcon(QIcon(QStringLiteral(":/images/logotip.png")));
    window->setAttribute(Qt::WA_DeleteOnClose);

    auto *label = new QLabel(message);
    label->setTextFormat(Qt::PlainText); // the instrument's texts are shown as written
    label->setAlignment(Qt::AlignCenter);
    // A command it shows can be copied from it.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setCheckable(true);
    cancel->setAutoDefault(true);
    cancel->setMinimumSize(80, 27);
    cancel->setStyleSheet(buttonStyleSheet());
    connect(cancel, &QPushButton::clicked, window, &QWidget::close);

    auto *layout = new QVBoxLayout(window);
    layout->addWidget(label, 0, Qt::AlignCenter);
    layout->addWidget(cancel, 0, Qt::AlignCenter);
    window->setStyleSheet(panelStyleSheet());

    window->show();
    setCursor(Qt::ArrowCursor);
}

QString MainWindow::formatReply(const char *reply, ValueKind kind, ValueRange range)
{
    if (lastStatus != VI_SUCCESS) {
        char description[256] = {};
        visa.viStatusDesc(instrumentSession, lastStatus, description);
        reportError(replyText(description), false);
        return lastEditText;
    }
    // A reply that is no number, or a number outside the limits (as the
    // instrument said it, or as the field rounds it), is no answer to what
    // was sent: it fails as a failed read does. Shown, it would be cut to
    // the field's length and go out again as a command.
    double value = 0;
    const bool withinRange = replyNumber(reply, replyConverterOf(kind), &value) && range.contains(value);
    QString text = withinRange ? formatReplyText(reply, kind) : QString();
    if (!isFiniteNumberText(text) || !range.contains(withoutBlanks(text).toDouble())) {
        reportError(QStringLiteral("invalid reply"), false);
        return lastEditText;
    }
    return text;
}
