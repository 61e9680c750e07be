// The modulation panel's value fields: each is clamped to the instrument's
// limits and rewritten in its format whether or not an instrument is
// connected; while connected the value goes out with its query and the field
// shows the instrument's echo.

#include "app/MainWindow.h"

#include "panels/modulation/ModulationCommands.h"
#include "panels/modulation/ModulationKind.h"
#include "panels/modulation/Modulat.h"
#include "widgets/DeviceLimits.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"

#include <QLineEdit>

namespace {

constexpr const char *rateTail = ":INT:FUNC:FREQ ";
constexpr const char *rateQueryTail = ":INT:FUNC:FREQ?\n";
constexpr const char *dutyTail = ":INT:FUNC:SHAP:SQU:DUTY ";
constexpr const char *dutyQueryTail = ":INT:FUNC:SHAP:SQU:DUTY?\n";

} // namespace

void MainWindow::echoRate(ModulationKind kind)
{
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    QLineEdit *field = modulationPanel->kindWidgets(kind).rate;
    lastEditText = field->text();
    field->setText(sendAndQuery(rateCommand(descriptor.commandText(rateTail), field->text()),
                                descriptor.command(rateQueryTail), KindRate, limitRange(descriptor.rateLimit)));
}

void MainWindow::echoDepth(ModulationKind kind)
{
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    echoValue(modulationPanel->kindWidgets(kind).depth, descriptor.depthFormat, descriptor.depthKind,
              limitRange(descriptor.depthLimit));
}

void MainWindow::echoDuty(ModulationKind kind)
{
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    QLineEdit *field = modulationPanel->kindWidgets(kind).duty;
    lastEditText = field->text();
    field->setText(sendAndQuery(dutyCommand(descriptor.commandText(dutyTail), field->text()),
                                descriptor.command(dutyQueryTail), KindDuty, limitRange(descriptor.dutyLimit)));
}

void MainWindow::echoValue(QLineEdit *field, const char *format, ValueKind kind, ValueRange range)
{
    lastEditText = field->text();
    field->setText(queryValue(format, fieldNumber(field), kind, range));
}

void MainWindow::sendRateField(ModulationKind kind)
{
    if (deferredWhileHeld(descriptorOf(kind).command(rateQueryTail).constData(), [this, kind] { sendRateField(kind); }))
        return;
    const double DeviceLimits::*limit = descriptorOf(kind).rateLimit;
    if (!normalizeLineValue(limitsMin.*limit, limitsMax.*limit, KindRate, modulationPanel->kindWidgets(kind).rate) &&
        connected)
        echoRate(kind);
}

void MainWindow::sendDepthField(ModulationKind kind)
{
    if (deferredWhileHeld(descriptorOf(kind).depthFormat, [this, kind] { sendDepthField(kind); }))
        return;
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    const double DeviceLimits::*limit = descriptor.depthLimit;
    if (!normalizeLineValue(limitsMin.*limit, limitsMax.*limit, descriptor.depthKind,
                            modulationPanel->kindWidgets(kind).depth) &&
        connected)
        echoDepth(kind);
}

void MainWindow::sendDutyField(ModulationKind kind)
{
    if (deferredWhileHeld(descriptorOf(kind).command(dutyQueryTail).constData(), [this, kind] { sendDutyField(kind); }))
        return;
    const int DeviceLimits::*limit = descriptorOf(kind).dutyLimit;
    if (!normalizeLineValue(limitsMin.*limit, limitsMax.*limit, KindDuty, modulationPanel->kindWidgets(kind).duty) &&
        connected)
        echoDuty(kind);
}

void MainWindow::line_Ampl_1_Finished()
{
    sendRateField(ModulationKind::AM);
}

void MainWindow::line_FREQ_1_Finished()
{
    sendRateField(ModulationKind::FM);
}

void MainWindow::line_Phase_1_Finished()
{
    sendRateField(ModulationKind::PM);
}

void MainWindow::line_Ampl_2_Finished()
{
    sendDepthField(ModulationKind::AM);
}

void MainWindow::line_FREQ_2_Finished()
{
    sendDepthField(ModulationKind::FM);
}

void MainWindow::on_line_Phase_2_editingFinished()
{
    sendDepthField(ModulationKind::PM);
}

void MainWindow::on_percentLine_Ampl_editingFinished()
{
    sendDutyField(ModulationKind::AM);
}

void MainWindow::on_percentLine_FREQ_editingFinished()
{
    sendDutyField(ModulationKind::FM);
}

void MainWindow::on_percentLine_Phase_editingFinished()
{
    sendDutyField(ModulationKind::PM);
}

// The pulse width must stay strictly below the period. The edited field
// gets back the text it had before the edit; while a profile is being
// restored the fields arrive one at a time (the period first, whether it
// grows or shrinks), so the rule waits.
void MainWindow::sendPulseTimeField(QLineEdit *field, int min, int max, const char *format)
{
    if (deferredWhileHeld(format, [this, field, min, max, format] { sendPulseTimeField(field, min, max, format); }))
        return;
    const QString textBefore = lastEditText;
    if (normalizeLineValue(min, max, KindPulseTime, field))
        return;
    if (!restoringProfile() &&
        fieldNumber(modulationPanel->widthField()) >= fieldNumber(modulationPanel->periodField())) {
        field->setText(textBefore);
        lastEditText = textBefore;
        return;
    }
    if (connected)
        echoValue(field, format, KindTime, ValueRange{double(min), double(max)});
}

void MainWindow::on_line_period_editingFinished()
{
    sendPulseTimeField(modulationPanel->periodField(), limitsMin.pulsePeriod, limitsMax.pulsePeriod,
                       "PULM:INT:PER %lf U;PER?\n");
}

void MainWindow::on_line_width_editingFinished()
{
    sendPulseTimeField(modulationPanel->widthField(), limitsMin.pulseWidth, limitsMax.pulseWidth,
                       "PULM:INT:PWID %lf U;PWID?\n");
}

// The period, then the width, unclamped, for a pulse just switched on with
// its internal source. A failed period read has ended the connection, and
// then the width is not sent.
void MainWindow::commandPulseTiming()
{
    echoValue(modulationPanel->periodField(), "PULM:INT:PER %lf U;PER?\n", KindTime,
              limitRange(&DeviceLimits::pulsePeriod));
    if (connected)
        echoValue(modulationPanel->widthField(), "PULM:INT:PWID %lf U;PWID?\n", KindTime,
                  limitRange(&DeviceLimits::pulseWidth));
}
