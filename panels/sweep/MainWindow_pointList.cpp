// The upload of the sweep/list panel's point table: three instrument lists
// (frequencies, powers, dwell times), each sent in blocks of 32 table rows,
// every block confirmed with "*OPC?" before the next.

#include "app/MainWindow.h"

#include "panels/sweep/CommandText.h"
#include "panels/sweep/List.h"
#include "ui_MainWindow.h"

#include "values/DeviceLimits.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"

#include <QCoreApplication>

namespace {

constexpr int rowsPerBlock = 32;
// Lets the instrument file a middle block away before the next one comes.
constexpr int pauseAfterMiddleBlockMs = 500;

// A CW field's text as the fill of an empty cell: as it stands, unless it is
// a number outside the limits, which becomes the nearer limit. (Text that is
// no number stays as it is: the instrument refuses it, and the list is not
// run.)
QString fillTextWithin(const QString &text, const ValueRange &range)
{
    bool isNumber = false;
    const double value = withoutBlanks(text).toDouble(&isNumber);
    if (!isNumber || range.contains(value))
        return text;
    return groupNumber(QString::number(range.bounded(value), 'f', 0));
}

} // namespace

bool MainWindow::pointListUploadWanted() const
{
    return listPanel->listRunning() && listRunClicks == uploadRunClicks && sequences.connectionStands(uploadConnection);
}

bool MainWindow::commandPointList()
{
    listPanel->setCursor(Qt::WaitCursor);
    // An upload started from the event processing of another one (the list
    // switched off and on again) must not pass itself off as the first.
    const quint64 enclosingUpload = uploadRunClicks;
    const ConnectionId enclosingConnection = uploadConnection;
    uploadRunClicks = listRunClicks;
    uploadConnection = sequences.currentConnection();
    const int blocks = listPanel->pointRowCount() / rowsPerBlock;
    const UploadTicket progress = listPanel->showUploadProgress(3 * blocks);

    // An error the instrument reports after a column is a block it did not
    // take (too many points, a value it cannot read): the columns after it
    // are not sent, and the list is not to be run. The user's actions go
    // out between the blocks, but the column's errors stay its own: each
    // action first drains them on the upload's behalf.
    sequences.holdInstrument(InstrumentSequences::HoldKind::BetweenBlocks);
    bool taken = true;
    for (const char *kind : {"FREQ", "POW", "DWEL"}) {
        if (!pointListUploadWanted())
            break;
        uploadPointList(kind, rowsPerBlock, blocks, progress);
        // Ended or replaced meanwhile (an unconfirmed block ends it too):
        // nothing more goes to the instrument.
        if (!sequences.connectionStands(uploadConnection)) {
            taken = false;
            break;
        }
        taken = sequences.drainForHolder();
        if (!taken)
            break;
    }

    sequences.releaseInstrument();
    listPanel->setCursor(Qt::ArrowCursor);
    // Gone at once: the trigger and continuous-mode commands that follow
    // look for it. A switch-off during the upload has removed it already.
    listPanel->endUploadProgress(progress);
    uploadRunClicks = enclosingUpload;
    uploadConnection = enclosingConnection;
    return taken;
}

void MainWindow::uploadPointList(QString kind, int rowsPerBlock, int blocks, UploadTicket progress)
{
    const QString first = "LIST:" + kind + " ";
    const QString add = "LIST:" + kind + ":ADD ";
    if (blocks == 0) {
        sendPointBlock(first, 0, listPanel->pointRowCount());
        return;
    }
    if (!sendPointBlock(first, 0, rowsPerBlock))
        return;
    // A stop during the event processing below ends the progress bar.
    for (int i = 1; i < blocks; ++i) {
        // The user may switch the list off between blocks; once that has
        // happened this upload is over, even when the list is on again.
        sequences.letAllEventsIn();
        if (!nextBlockWanted())
            return;
        if (!sendPointBlock(add, i * rowsPerBlock, (i + 1) * rowsPerBlock))
            return;
        listPanel->advanceUploadProgress(progress);
        sequences.letEventsIn(protocolMs(pauseAfterMiddleBlockMs));
    }
    // The pause runs the event loop too: a list switched off meanwhile (a
    // disconnection does that) gets no remainder either, nor a column whose
    // errors an action drained meanwhile.
    if (!nextBlockWanted())
        return;
    sendPointBlock(add, blocks * rowsPerBlock, listPanel->pointRowCount());
}

bool MainWindow::nextBlockWanted() const
{
    return pointListUploadWanted() && !sequences.holderErrorsFound();
}

bool MainWindow::sendPointBlock(QString command, int firstRow, int endRow)
{
    if (firstRow >= endRow)
        return true;
    const List *panel = listPanel;
    const PointColumn column = command.contains("FREQ")  ? PointColumn::Frequency
                               : command.contains("POW") ? PointColumn::Power
                                                         : PointColumn::Dwell;
    const QString fillText =
        column == PointColumn::Frequency ? fillTextWithin(ui->FREQ->text(), limitRange(&DeviceLimits::frequency))
        : column == PointColumn::Power   ? fillTextWithin(ui->POW->text(), limitRange(&DeviceLimits::power))
                                         : QStringLiteral("1 000");
    QString text = command;
    for (int row = firstRow; row < endRow && row < panel->pointRowCount(); ++row) {
        const bool holdsPoint = !panel->pointText(row, PointColumn::Frequency).isEmpty() ||
                                !panel->pointText(row, PointColumn::Power).isEmpty() ||
                                !panel->pointText(row, PointColumn::Dwell).isEmpty();
        if (!holdsPoint)
            continue;
        QString value = panel->pointText(row, column).remove(' ');
        if (value.isEmpty()) {
            listPanel->fillPointCell(row, column, fillText);
            value = column == PointColumn::Dwell ? QStringLiteral("0.001") : panel->pointText(row, column).remove(' ');
        } else if (column == PointColumn::Dwell) {
            value = QString::number(value.toDouble() * 1e-6, 'g', 6);
        }
        text += value + (column == PointColumn::Frequency ? "Hz," : ",");
    }
    if (text == command)
        return true;
    text.chop(1);
    text += "\n";
    // Unconfirmed, the block may not have been taken: the upload ends with
    // the connection, and nothing that assumes the block goes out.
    if (!sendCommandOpc(commandBytes(text)))
        return false;
    sequences.noteHeldExchange();
    return true;
}
