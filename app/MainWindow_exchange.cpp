// The SCPI exchange primitives of the main window: every command of every
// panel reaches the instrument through these, in the GUI thread,
// synchronously and without retries. The exchanges themselves are the
// instrument session's; the window adds what the user sees: a failed echo
// leaves the field with the text it had, the error queue lights or clears
// the unlock indicators, and a failed read disconnects the window.

#include "app/MainWindow.h"
#include "ui_MainWindow.h"

#include "instrument/ConnectionController.h"
#include "instrument/session/ErrorCodes.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"

#include <QByteArray>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void MainWindow::openResourceManager()
{
    session.openResourceManager();
}

void MainWindow::closeResourceManager()
{
    session.closeResourceManager();
}

void MainWindow::rawWrite(const char *literal)
{
    session.rawWrite(literal);
}

void MainWindow::rawWrite(const QByteArray &composed)
{
    session.rawWrite(composed);
}

ViStatus MainWindow::readReply(char *buffer, int size)
{
    return session.readReply(buffer, size);
}

bool MainWindow::openSession(const char *resource)
{
    return session.openSession(resource);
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

bool MainWindow::sendCommandOpc(const QByteArray &composed)
{
    return session.sendCommandOpc(composed);
}

bool MainWindow::queryReplyNumber(const char *query, ReplyConverter convert, double *value)
{
    return session.queryReplyNumber(query, convert, value);
}

void MainWindow::queryNumber(const char *query, double *target)
{
    session.queryNumber(query, target);
}

void MainWindow::queryFrequency(const char *query, qint64 *target)
{
    session.queryFrequency(query, target);
}

void MainWindow::queryInteger(const char *query, int *target, ReplyConverter convert)
{
    session.queryInteger(query, target, convert);
}

// After a failed echo the field shows the text it had before the edit; the
// connection has ended by then.
QString MainWindow::sendAndQuery(const QString &command, const QByteArray &query, ValueKind kind, ValueRange range)
{
    return session.sendAndQuery(command, query, kind, range).value_or(lastEditText);
}

QString MainWindow::queryValue(const char *format, double value, ValueKind kind, ValueRange range)
{
    return session.queryValue(format, value, kind, range).value_or(lastEditText);
}

bool MainWindow::readErrorQueue()
{
    if (!connected())
        return false;
    const InstrumentSession::ErrorQueue queue = session.readErrorQueue();
    if (queue.readFailed)
        return false; // the session has ended the connection
    // An unlock indicator stays only while the instrument keeps reporting it.
    if (!queue.message.contains(QString::number(ErrorCode::frequencyUnlock)) && !queue.frequencyUnlock)
        ui->unlock_FREQ->hide();
    if (!queue.message.contains(QString::number(ErrorCode::referenceUnlock)) && !queue.referenceUnlock)
        hideUnlockRosc();
    return queue.message.isEmpty();
}

void MainWindow::reportError(const QString &message, bool showWindow)
{
    // The error window comes through errorWindowWanted; the session ends the
    // connection through endFailedConnection().
    connectionController->reportError(message, showWindow);
}

void MainWindow::endFailedConnection()
{
    // Without the titles' pause: the caller of the failed exchange goes on,
    // and what a pause let in (another connection among it) would run
    // beneath it.
    if (connected())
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
    return session.formatReply(reply, kind, range).value_or(lastEditText);
}
