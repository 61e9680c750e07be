// The modulation panel's value fields: each is clamped to the instrument's
// limits and rewritten in its format whether or not an instrument is
// connected; while connected the value goes out with its query and the field
// shows the instrument's echo.

#include "app/MainWindow.h"

#include "panels/modulation/ModulationCommands.h"
#include "panels/modulation/Modulat.h"
#include "ui_Modulat.h"
#include "widgets/DeviceLimits.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"

#include <QLineEdit>

void MainWindow::echoRate(QLineEdit *field, const QString &prefix, const QByteArray &query)
{
    lastEditText = field->text();
    field->setText(sendAndQuery(rateCommand(prefix, field->text()), query, KindRate));
}

void MainWindow::echoValue(QLineEdit *field, const char *format, ValueKind kind)
{
    lastEditText = field->text();
    field->setText(queryValue(format, fieldNumber(field), kind));
}

void MainWindow::echoDuty(QLineEdit *field, const QString &prefix, const QByteArray &query)
{
    lastEditText = field->text();
    field->setText(sendAndQuery(dutyCommand(prefix, field->text()), query, KindDuty));
}

void MainWindow::sendRateField(QLineEdit *field, double min, double max, const QString &prefix, const char *query)
{
    if (!normalizeLineValue(min, max, KindRate, field) && connected)
        echoRate(field, prefix, query);
}

void MainWindow::sendDeviationField(QLineEdit *field, double min, double max, ValueKind kind, const char *format)
{
    if (!normalizeLineValue(min, max, kind, field) && connected)
        echoValue(field, format, kind);
}

void MainWindow::sendDutyField(QLineEdit *field, int min, int max, const QString &prefix, const char *query)
{
    if (!normalizeLineValue(min, max, KindDuty, field) && connected)
        echoDuty(field, prefix, query);
}

void MainWindow::line_Ampl_1_Finished()
{
    sendRateField(modulationPanel->ui->line_Ampl_1, limitsMin.amRate, limitsMax.amRate,
                  QStringLiteral("AM:INT:FUNC:FREQ "), "AM:INT:FUNC:FREQ?\n");
}

void MainWindow::line_FREQ_1_Finished()
{
    sendRateField(modulationPanel->ui->line_FREQ_1, limitsMin.fmRate, limitsMax.fmRate,
                  QStringLiteral("FM:INT:FUNC:FREQ "), "FM:INT:FUNC:FREQ?\n");
}

void MainWindow::line_Phase_1_Finished()
{
    sendRateField(modulationPanel->ui->line_Phase_1, limitsMin.pmRate, limitsMax.pmRate,
                  QStringLiteral("PM:INT:FUNC:FREQ "), "PM:INT:FUNC:FREQ?\n");
}

void MainWindow::line_Ampl_2_Finished()
{
    sendDeviationField(modulationPanel->ui->line_Ampl_2, limitsMin.amDepth, limitsMax.amDepth, KindDepth,
                       "AM %lf;AM?\n");
}

void MainWindow::line_FREQ_2_Finished()
{
    sendDeviationField(modulationPanel->ui->line_FREQ_2, limitsMin.fmDeviation, limitsMax.fmDeviation,
                       KindFreqDeviation, "FM %lf Hz;FM?\n");
}

void MainWindow::on_line_Phase_2_editingFinished()
{
    sendDeviationField(modulationPanel->ui->line_Phase_2, limitsMin.pmDeviation, limitsMax.pmDeviation,
                       KindPhaseDeviation, "PM %lf;PM?\n");
}

void MainWindow::on_percentLine_Ampl_editingFinished()
{
    sendDutyField(modulationPanel->ui->percentLine_Ampl, limitsMin.amDuty, limitsMax.amDuty,
                  QStringLiteral("AM:INT:FUNC:SHAP:SQU:DUTY "), "AM:INT:FUNC:SHAP:SQU:DUTY?\n");
}

void MainWindow::on_percentLine_FREQ_editingFinished()
{
    sendDutyField(modulationPanel->ui->percentLine_FREQ, limitsMin.fmDuty, limitsMax.fmDuty,
                  QStringLiteral("FM:INT:FUNC:SHAP:SQU:DUTY "), "FM:INT:FUNC:SHAP:SQU:DUTY?\n");
}

void MainWindow::on_percentLine_Phase_editingFinished()
{
    sendDutyField(modulationPanel->ui->percentLine_Phase, limitsMin.pmDuty, limitsMax.pmDuty,
                  QStringLiteral("PM:INT:FUNC:SHAP:SQU:DUTY "), "PM:INT:FUNC:SHAP:SQU:DUTY?\n");
}

// The pulse width must stay strictly below the period. The edited field
// gets back the text it had before the edit; while a profile is being
// restored the fields arrive one at a time (the period first, whether it
// grows or shrinks), so the rule waits.
void MainWindow::sendPulseTimeField(QLineEdit *field, int min, int max, const char *format)
{
    const QString textBefore = lastEditText;
    if (normalizeLineValue(min, max, KindPulseTime, field))
        return;
    if (!restoringProfile()) {
        Ui::Modulat *mod = modulationPanel->ui;
        if (fieldNumber(mod->line_width) >= fieldNumber(mod->line_period)) {
            field->setText(textBefore);
            lastEditText = textBefore;
            return;
        }
    }
    if (connected)
        echoValue(field, format, KindTime);
}

void MainWindow::on_line_period_editingFinished()
{
    sendPulseTimeField(modulationPanel->ui->line_period, limitsMin.pulsePeriod, limitsMax.pulsePeriod,
                       "PULM:INT:PER %lf U;PER?\n");
}

void MainWindow::on_line_width_editingFinished()
{
    sendPulseTimeField(modulationPanel->ui->line_width, limitsMin.pulseWidth, limitsMax.pulseWidth,
                       "PULM:INT:PWID %lf U;PWID?\n");
}

// The period, then the width, unclamped, for a pulse just switched on with
// its internal source. A failed period read has ended the connection, and
// then the width is not sent.
void MainWindow::commandPulseTiming()
{
    Ui::Modulat *mod = modulationPanel->ui;
    echoValue(mod->line_period, "PULM:INT:PER %lf U;PER?\n", KindTime);
    if (connected)
        echoValue(mod->line_width, "PULM:INT:PWID %lf U;PWID?\n", KindTime);
}
