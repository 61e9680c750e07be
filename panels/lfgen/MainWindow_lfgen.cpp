// The main window's LF generator commands: the waveform buttons of the
// generator panel switch the instrument's LF output on, between waveforms and
// off, its fields set frequency, amplitude and duty cycle with the
// instrument's echo shown, and a connection sends the whole generator state.
// The generator, modulation and a running list or sweep exclude one another.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/lfgen/generator.h"
#include "panels/sweep/List.h"
#include "ui_generator.h"
#include "widgets/SharedValues.h"
#include "widgets/TimeScale.h"
#include "widgets/ValueFormat.h"

#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

const char *const frequencyEcho = "LFO:FUNC:FREQ %lf Hz;FREQ?\n";
const char *const amplitudeEcho = "LFO:AMPLitude %lf;AMPLitude?\n";
const char *const dutyEcho = "LFO:FUNC:SHAP:SQU:DUTY %lf;DUTY?\n";

// The shape commands of one waveform button. A ramp is chosen in two steps,
// the shape and then its direction, and the instrument needs time after each.
struct ShapeCommands
{
    const char *shape;
    const char *rampDirection;  // nullptr unless a ramp
    bool pauseBeforeOnClick;     // a 1 ms pause precedes the shape after a click
};

ShapeCommands shapeCommandsOf(const Ui::generator *form, const QPushButton *button)
{
    if (button == form->sawPos_select)
        return {"LFO:FUNC:SHAP RAMP\n", "LFO:FUNC:SHAP:RAMP POS\n", true};
    if (button == form->sawNeg_select)
        return {"LFO:FUNC:SHAP RAMP\n", "LFO:FUNC:SHAP:RAMP NEG\n", true};
    if (button == form->triangle_select)
        return {"LFO:FUNC:SHAP TRI\n", nullptr, true};
    if (button == form->random_select)
        return {"LFO:FUNC:SHAP RAND\n", nullptr, true};
    if (button == form->rectangle_select)
        return {"LFO:FUNC:SHAP SQU\n", nullptr, false};
    if (button == form->dc_select)
        return {"LFO:FUNC:SHAP DC\n", nullptr, false};
    return {"LFO:FUNC:SHAP SIN\n", nullptr, true};
}

// Pauses between the ramp's commands.
constexpr int afterRampShapeMs = 30;
constexpr int afterRampDirectionMs = 40;

double valueWithoutBlanks(const QLineEdit *field)
{
    QString text = field->text();
    text.remove(QLatin1Char(' '));
    return text.toDouble();
}

}  // namespace

void MainWindow::connectGeneratorPanel()
{
    Ui::generator *form = generatorPanel->ui;
    connect(form->FREQ, &QLineEdit::editingFinished, this, &MainWindow::editFreqGenerator);
    connect(form->VOLTAGE, &QLineEdit::editingFinished, this, &MainWindow::editVoltGenerator);
    connect(form->percent, &QLineEdit::editingFinished, this, &MainWindow::editPercentGenerator);
    connect(form->sine_select, &QPushButton::clicked, this, &MainWindow::Gen_Sine);
    connect(form->sawNeg_select, &QPushButton::clicked, this, &MainWindow::Gen_SawNeg);
    connect(form->sawPos_select, &QPushButton::clicked, this, &MainWindow::Gen_SawPos);
    connect(form->triangle_select, &QPushButton::clicked, this, &MainWindow::Gen_Train);
    connect(form->random_select, &QPushButton::clicked, this, &MainWindow::Gen_Rand);
    connect(form->rectangle_select, &QPushButton::clicked, this, &MainWindow::Gen_Rect);
    connect(form->dc_select, &QPushButton::clicked, this, &MainWindow::Gen_Dc);
    connect(generatorPanel, &generator::hide_, this, &MainWindow::closeFromGenerator);
}

void MainWindow::closeFromGenerator()
{
}

void MainWindow::Gen_Sine()
{
    switchWaveform(generatorPanel->ui->sine_select);
}

void MainWindow::Gen_SawNeg()
{
    switchWaveform(generatorPanel->ui->sawNeg_select);
}

void MainWindow::Gen_SawPos()
{
    switchWaveform(generatorPanel->ui->sawPos_select);
}

void MainWindow::Gen_Train()
{
    switchWaveform(generatorPanel->ui->triangle_select);
}

void MainWindow::Gen_Rand()
{
    switchWaveform(generatorPanel->ui->random_select);
}

void MainWindow::Gen_Rect()
{
    switchWaveform(generatorPanel->ui->rectangle_select);
}

void MainWindow::Gen_Dc()
{
    switchWaveform(generatorPanel->ui->dc_select);
}

// The slot acts for its own button, not for the sender: the profile reader
// and switchGeneratorOff() click the buttons too.
void MainWindow::switchWaveform(QPushButton *button)
{
    generatorPanel->selectWaveform(button->objectName());

    if (!button->isChecked()) {
        ui->OFF_GENER->show();
        ui->gener_image->setPixmap(QPixmap());
        if (connected)
            sendCommand("LFO:STAT OFF\n");
        return;
    }

    // Modulation, the LF generator and a running list or sweep exclude one
    // another; modulation is switched off with direct commands here.
    if (ui->OFF_MOD->isHidden())
        switchModulationOff(false);
    else if (ui->OFF_List->isHidden())
        listPanel->stopRunning();

    Gen_On();

    ui->OFF_GENER->hide();
    ui->gener_image->setPixmap(button->icon().pixmap(button->iconSize(), QIcon::Normal, QIcon::Off));

    if (connected) {
        sendShape(button, true);
        initial_FREQ_AMPL_GENER();
    }
}

// "LFO:STAT ON" only on the change from off to on; a change of waveform sends
// only the new shape and its values.
void MainWindow::Gen_On()
{
    if (!ui->OFF_GENER->isHidden() && connected)
        sendCommand("LFO:STAT ON\n");
}

// The pauses run the event loop, in which the connection may end (a
// device change); nothing is written to a closed session then.
void MainWindow::sendShape(const QPushButton *button, bool afterClick)
{
    const ShapeCommands commands = shapeCommandsOf(generatorPanel->ui, button);
    if (afterClick && commands.pauseBeforeOnClick)
        pauseMs(scaledMs(1));
    if (!connected)
        return;
    rawWrite(commands.shape);
    if (!commands.rampDirection)
        return;
    pauseMs(scaledMs(afterRampShapeMs));
    if (!connected)
        return;
    rawWrite(commands.rampDirection);
    pauseMs(scaledMs(afterRampDirectionMs));
}

void MainWindow::echoField(QLineEdit *field, const char *format, ValueKind kind)
{
    field->setText(queryValue(format, valueWithoutBlanks(field), kind));
}

// The field texts go out as they stand (the edit slots clamped them); a
// failed exchange disconnects, and nothing more is sent then.
void MainWindow::initial_FREQ_AMPL_GENER()
{
    Ui::generator *form = generatorPanel->ui;
    if (form->random_select->isChecked())
        return;
    if (!form->dc_select->isChecked() && connected) {
        lastEditText = form->FREQ->text();
        echoField(form->FREQ, frequencyEcho, KindRate);
    }
    if (connected) {
        lastEditText = form->VOLTAGE->text();
        echoField(form->VOLTAGE, amplitudeEcho, KindAmplitude);
    }
    if (connected && form->rectangle_select->isChecked()) {
        lastEditText = form->percent->text();
        echoField(form->percent, dutyEcho, KindDuty);
    }
}

// An edit clamps the field to the instrument's limits and reformats it; the
// value reaches the instrument only while the generator is on, otherwise with
// the next switch-on or connection.
void MainWindow::editFreqGenerator()
{
    QLineEdit *field = generatorPanel->ui->FREQ;
    if (normalizeLineValue(limitsMin.lfFrequency, limitsMax.lfFrequency, KindRate, field))
        return;
    if (connected && ui->OFF_GENER->isHidden())
        echoField(field, frequencyEcho, KindRate);
}

void MainWindow::editVoltGenerator()
{
    QLineEdit *field = generatorPanel->ui->VOLTAGE;
    if (normalizeLineValue(limitsMin.lfAmplitude, limitsMax.lfAmplitude, KindAmplitude, field))
        return;
    if (connected && ui->OFF_GENER->isHidden())
        echoField(field, amplitudeEcho, KindAmplitude);
}

void MainWindow::editPercentGenerator()
{
    QLineEdit *field = generatorPanel->ui->percent;
    if (normalizeLineValue(limitsMin.lfDuty, limitsMax.lfDuty, KindDuty, field))
        return;
    if (connected && ui->OFF_GENER->isHidden())
        echoField(field, dutyEcho, KindDuty);
}

// After a connection: the state, the shape, then the values through the edit
// slots, so that they are clamped to the limits just read. For the rectangle
// the duty comes right after its shape.
void MainWindow::commandGenerator()
{
    if (!ui->OFF_GENER->isHidden() || !connected)
        return;
    Ui::generator *form = generatorPanel->ui;
    rawWrite("LFO:STAT ON\n");

    const QList<QPushButton *> shapeOrder = {form->sine_select,   form->sawPos_select,    form->sawNeg_select,
                                             form->triangle_select, form->random_select, form->rectangle_select,
                                             form->dc_select};
    for (QPushButton *button : shapeOrder) {
        if (!button->isChecked())
            continue;
        sendShape(button, false);
        if (button == form->rectangle_select) {
            lastEditText = form->percent->text();
            editPercentGenerator();
        }
        break;
    }

    if (!form->random_select->isChecked() && !form->dc_select->isChecked()) {
        lastEditText = form->FREQ->text();
        editFreqGenerator();
    }
    if (!form->random_select->isChecked()) {
        lastEditText = form->VOLTAGE->text();
        editVoltGenerator();
    }
}
