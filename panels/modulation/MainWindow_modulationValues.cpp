// The modulation panel's value fields: each is clamped to the instrument's
// limits and rewritten in its format whether or not an instrument is
// connected; while connected the value goes out with its query and the field
// shows the instrument's echo.

#include "app/MainWindow.h"

#include "panels/modulation/Modulat.h"
#include "panels/modulation/ModulationCommands.h"
#include "panels/modulation/ModulationField.h"
#include "panels/modulation/ModulationKind.h"
#include "values/DeviceLimits.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"

namespace {

// Each tail follows the kind's own prefix, which the descriptor puts in front; the set tails end
// in a space for the value, and the query tails ask back the value the instrument kept.
constexpr const char *rateTail = ":INT:FUNC:FREQ ";
constexpr const char *rateQueryTail = ":INT:FUNC:FREQ?\n";
constexpr const char *dutyTail = ":INT:FUNC:SHAP:SQU:DUTY ";
constexpr const char *dutyQueryTail = ":INT:FUNC:SHAP:SQU:DUTY?\n";

} // namespace

// Sends the rate as the field shows it and puts the instrument's answer in the field. The command
// is built from the text itself, not from a clamped number, and the kind's rate limits go to
// sendAndQuery together with the query.
void MainWindow::echoRate(ModulationKind kind)
{
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    const QString text = modulationPanel->fieldText(kind, ModulationField::Rate);
    // Set before the exchange, as after a hand edit, so that a failed echo has the field's own
    // text to give back.
    lastEditText = text;
    modulationPanel->showFieldText(kind, ModulationField::Rate,
                                   sendAndQuery(rateCommand(descriptor.commandText(rateTail), text),
                                                descriptor.command(rateQueryTail), KindRate,
                                                limitRange(descriptor.rateLimit)));
}

// Unlike rate and duty, depth goes through echoValue with the kind's depthFormat, which is filled
// with the number parsed from the field rather than with the raw text.
void MainWindow::echoDepth(ModulationKind kind)
{
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    modulationPanel->showFieldText(kind, ModulationField::Depth,
                                   echoValue(modulationPanel->fieldText(kind, ModulationField::Depth),
                                             descriptor.depthFormat, descriptor.depthKind,
                                             limitRange(descriptor.depthLimit)));
}

void MainWindow::echoDuty(ModulationKind kind)
{
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    const QString text = modulationPanel->fieldText(kind, ModulationField::Duty);
    lastEditText = text;
    modulationPanel->showFieldText(kind, ModulationField::Duty,
                                   sendAndQuery(dutyCommand(descriptor.commandText(dutyTail), text),
                                                descriptor.command(dutyQueryTail), KindDuty,
                                                limitRange(descriptor.dutyLimit)));
}

// Records the text as the field's last edit, then lets queryValue fill the format with the parsed
// number; each caller shows whatever queryValue returns as the field's new text.
QString MainWindow::echoValue(const QString &text, const char *format, ValueKind kind, ValueRange range)
{
    lastEditText = text;
    return queryValue(format, fieldNumber(text), kind, range);
}

// While sequences holds sends, the call is queued under the query string as its key, with a lambda
// that repeats it. Otherwise the field is clamped and reformatted, and the value goes out only
// when normalizeField returns false and an instrument is connected.
void MainWindow::sendRateField(ModulationKind kind)
{
    if (sequences.deferredWhileHeld(descriptorOf(kind).command(rateQueryTail).constData(),
                                    [this, kind] { sendRateField(kind); }))
        return;
    // A pointer to member picks the same DeviceLimits entry from limitsMin and limitsMax, so one
    // descriptor field gives both ends of the range.
    const double DeviceLimits::*limit = descriptorOf(kind).rateLimit;
    if (!modulationPanel->normalizeField(kind, ModulationField::Rate, limitsMin.*limit, limitsMax.*limit, KindRate) &&
        connected())
        echoRate(kind);
}

void MainWindow::sendDepthField(ModulationKind kind)
{
    // Depth is keyed by its format string rather than by a query tail.
    if (sequences.deferredWhileHeld(descriptorOf(kind).depthFormat, [this, kind] { sendDepthField(kind); }))
        return;
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    const double DeviceLimits::*limit = descriptor.depthLimit;
    if (!modulationPanel->normalizeField(kind, ModulationField::Depth, limitsMin.*limit, limitsMax.*limit,
                                         descriptor.depthKind) &&
        connected())
        echoDepth(kind);
}

void MainWindow::sendDutyField(ModulationKind kind)
{
    if (sequences.deferredWhileHeld(descriptorOf(kind).command(dutyQueryTail).constData(),
                                    [this, kind] { sendDutyField(kind); }))
        return;
    // Duty limits are whole numbers, held in an int member of DeviceLimits.
    const int DeviceLimits::*limit = descriptorOf(kind).dutyLimit;
    if (!modulationPanel->normalizeField(kind, ModulationField::Duty, limitsMin.*limit, limitsMax.*limit, KindDuty) &&
        connected())
        echoDuty(kind);
}

// The _1 fields carry the rate, the _2 fields the depth or deviation, and the percentLine fields
// the duty cycle of each kind.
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
void MainWindow::sendPulseTimeField(PulseField field, int min, int max, const char *format)
{
    // The lambda copies every argument, so the deferred call repeats the same field, limits and
    // format.
    if (sequences.deferredWhileHeld(format,
                                    [this, field, min, max, format] { sendPulseTimeField(field, min, max, format); }))
        return;
    // Taken before normalizeField reformats the field: at this point lastEditText still holds the
    // text from before the edit.
    const QString textBefore = lastEditText;
    if (modulationPanel->normalizeField(field, min, max, KindPulseTime))
        return;
    // Both fields are compared as numbers, whichever one was edited. A width of 50 against a
    // period of 50 fails, because equal is not below, and the edited field goes back to textBefore
    // with nothing sent.
    if (!restoringProfile() && fieldNumber(modulationPanel->fieldText(PulseField::Width)) >=
                                   fieldNumber(modulationPanel->fieldText(PulseField::Period))) {
        modulationPanel->showFieldText(field, textBefore);
        lastEditText = textBefore;
        return;
    }
    // The int limits widen to a ValueRange of doubles, and the echo replaces the field's text only
    // while connected.
    if (connected())
        modulationPanel->showFieldText(field, echoValue(modulationPanel->fieldText(field), format, KindTime,
                                                        ValueRange{double(min), double(max)}));
}

void MainWindow::on_line_period_editingFinished()
{
    // One line sets the value with the U suffix and asks it back, the two commands joined by a
    // semicolon.
    sendPulseTimeField(PulseField::Period, limitsMin.pulsePeriod, limitsMax.pulsePeriod, "PULM:INT:PER %lf U;PER?\n");
}

void MainWindow::on_line_width_editingFinished()
{
    sendPulseTimeField(PulseField::Width, limitsMin.pulseWidth, limitsMax.pulseWidth, "PULM:INT:PWID %lf U;PWID?\n");
}

// The period, then the width, unclamped, for a pulse just switched on with
// its internal source. A failed period read has ended the connection, and
// then the width is not sent.
void MainWindow::commandPulseTiming()
{
    modulationPanel->showFieldText(PulseField::Period, echoValue(modulationPanel->fieldText(PulseField::Period),
                                                                 "PULM:INT:PER %lf U;PER?\n", KindTime,
                                                                 limitRange(&DeviceLimits::pulsePeriod)));
    if (connected())
        modulationPanel->showFieldText(PulseField::Width, echoValue(modulationPanel->fieldText(PulseField::Width),
                                                                    "PULM:INT:PWID %lf U;PWID?\n", KindTime,
                                                                    limitRange(&DeviceLimits::pulseWidth)));
}
