#ifndef ZUV_PANELS_LFGEN_GENERATOR_H
#define ZUV_PANELS_LFGEN_GENERATOR_H

#include <QSize>
#include <QWidget>

namespace Ui {
class generator;
}

// The LF generator side panel: waveform, frequency, amplitude and duty. It
// holds widgets and state only; the main window sends every command.
class generator : public QWidget
{
    Q_OBJECT

public:
    explicit generator(QWidget *parent = nullptr);
    ~generator() override;

    // The panel's size as built; the main window grows the panel to it.
    QSize baseSize() const { return builtSize; }

    // Switches the generator off from outside: clicks the checked waveform
    // button (its main-window slot sends the command), or reports autoOff()
    // when none is checked.
    void switchGeneratorOff();

    Ui::generator *ui = nullptr;

signals:
    void autoOff();

private:
    QSize builtSize;
};

#endif
