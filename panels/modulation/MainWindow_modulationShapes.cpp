// The internal modulation waveforms of the AM, FM and PM groups: a click on a
// waveform button selects it on the panel and, while connected, sends the
// shape and the group's rate again; commandModulationShape() sends the shape
// a group shows when the group is set up.

#include "app/MainWindow.h"

#include "panels/modulation/Modulat.h"
#include "ui_Modulat.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

struct Waveform
{
    const char *word;   // the button's name up to its first '_'
    const char *shape;  // the shape command after the kind's prefix
    const char *ramp;   // the ramp direction command, for the saw tooths
};

// In the order in which a button's word is compared.
const Waveform waveforms[] = {
    {"Sin", ":INT:FUNC:SHAP SIN\n", nullptr},
    {"SawPos", ":INT:FUNC:SHAP RAMP\n", ":INT:FUNC:SHAP:RAMP POS\n"},
    {"SawNeg", ":INT:FUNC:SHAP RAMP\n", ":INT:FUNC:SHAP:RAMP NEG\n"},
    {"Triangle", ":INT:FUNC:SHAP TRI\n", nullptr},
    {"Random", ":INT:FUNC:SHAP RAND\n", nullptr},
    {"Rect", ":INT:FUNC:SHAP SQU\n", nullptr},
};

const Waveform *waveformOf(const QString &buttonName)
{
    const QString word = buttonName.section(QLatin1Char('_'), 0, 0);
    for (const Waveform &waveform : waveforms) {
        if (word == QLatin1String(waveform.word))
            return &waveform;
    }
    return nullptr;
}

// The SCPI prefix of a group's waveform buttons from their name suffix.
QString prefixOfSuffix(const QString &suffix)
{
    if (suffix == QLatin1String("Ampl"))
        return QStringLiteral("AM");
    if (suffix == QLatin1String("FREQ"))
        return QStringLiteral("FM");
    return QStringLiteral("PM");
}

QByteArray commandText(const QString &prefix, const char *command)
{
    return (prefix + QLatin1String(command)).toLatin1();
}

}  // namespace

void MainWindow::commandWaveform(QAbstractButton *waveformButton)
{
    const QString name = waveformButton->objectName();
    if (!modulationPanel->selectShape(name) || !connected)
        return;
    const Waveform *waveform = waveformOf(name);
    if (!waveform)
        return;

    const QString suffix = name.section(QLatin1Char('_'), 1);
    const QString prefix = prefixOfSuffix(suffix);
    if (waveform->ramp) {
        // The direction's error-queue drain also collects an error of the
        // RAMP write.
        rawWrite(commandText(prefix, waveform->shape));
        sendCommand(commandText(prefix, waveform->ramp));
    } else {
        sendCommand(commandText(prefix, waveform->shape));
    }

    // The rate again, as the field shows it (neither clamped nor
    // reformatted). A failed echo gives the field back its own text.
    if (auto *rate = modulationPanel->findChild<QLineEdit *>(QStringLiteral("line_") + suffix + QStringLiteral("_1"))) {
        const QByteArray query = commandText(prefix, ":INT:FUNC:FREQ?\n");
        echoRate(rate, prefix + QStringLiteral(":INT:FUNC:FREQ "), query);
    }
}

void MainWindow::commandModulationShape(QWidget *group)
{
    const QString prefix = group->objectName().remove(QLatin1Char('_'));
    static const QRegularExpression waveformName(
        QStringLiteral("(Sin_\\w*)|(SawPos_\\w*)|(SawNeg_\\w*)|(Triangle_\\w*)|(Random_\\w*)|(Rect_\\w*)"));
    for (QPushButton *button : group->findChildren<QPushButton *>(waveformName)) {
        if (!button->isChecked())
            continue;
        const Waveform *waveform = waveformOf(button->objectName());
        if (!waveform)
            continue;
        rawWrite(commandText(prefix, waveform->shape));
        if (waveform->ramp)
            rawWrite(commandText(prefix, waveform->ramp));
        return;
    }
}

void MainWindow::on_Sin_Ampl_clicked()
{
    commandWaveform(modulationPanel->ui->Sin_Ampl);
}

void MainWindow::on_SawPos_Ampl_clicked()
{
    commandWaveform(modulationPanel->ui->SawPos_Ampl);
}

void MainWindow::on_SawNeg_Ampl_clicked()
{
    commandWaveform(modulationPanel->ui->SawNeg_Ampl);
}

void MainWindow::on_Triangle_Ampl_clicked()
{
    commandWaveform(modulationPanel->ui->Triangle_Ampl);
}

void MainWindow::on_Random_Ampl_clicked()
{
    commandWaveform(modulationPanel->ui->Random_Ampl);
}

void MainWindow::on_Rect_Ampl_clicked()
{
    commandWaveform(modulationPanel->ui->Rect_Ampl);
}

void MainWindow::on_Sin_FREQ_clicked()
{
    commandWaveform(modulationPanel->ui->Sin_FREQ);
}

void MainWindow::on_SawPos_FREQ_clicked()
{
    commandWaveform(modulationPanel->ui->SawPos_FREQ);
}

void MainWindow::on_SawNeg_FREQ_clicked()
{
    commandWaveform(modulationPanel->ui->SawNeg_FREQ);
}

void MainWindow::on_Triangle_FREQ_clicked()
{
    commandWaveform(modulationPanel->ui->Triangle_FREQ);
}

void MainWindow::on_Random_FREQ_clicked()
{
    commandWaveform(modulationPanel->ui->Random_FREQ);
}

void MainWindow::on_Rect_FREQ_clicked()
{
    commandWaveform(modulationPanel->ui->Rect_FREQ);
}

void MainWindow::on_Sin_Phase_clicked()
{
    commandWaveform(modulationPanel->ui->Sin_Phase);
}

void MainWindow::on_SawPos_Phase_clicked()
{
    commandWaveform(modulationPanel->ui->SawPos_Phase);
}

void MainWindow::on_SawNeg_Phase_clicked()
{
    commandWaveform(modulationPanel->ui->SawNeg_Phase);
}

void MainWindow::on_Triangle_Phase_clicked()
{
    commandWaveform(modulationPanel->ui->Triangle_Phase);
}

void MainWindow::on_Random_Phase_clicked()
{
    commandWaveform(modulationPanel->ui->Random_Phase);
}

void MainWindow::on_Rect_Phase_clicked()
{
    commandWaveform(modulationPanel->ui->Rect_Phase);
}
