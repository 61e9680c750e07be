#include "panels/lfgen/generator.h"

#include "ui_generator.h"

#include <QPushButton>
#include <QRegularExpression>

generator::generator(QWidget *parent)
    : QWidget(parent), ui(new Ui::generator)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    builtSize = size();
}

generator::~generator()
{
    delete ui;
}

void generator::switchGeneratorOff()
{
    const QRegularExpression waveformButton(QStringLiteral("^\\w*_select$"));
    const auto buttons = findChildren<QPushButton *>(waveformButton);
    for (QPushButton *button : buttons) {
        if (button->isChecked()) {
            button->click();
            return;
        }
    }
    emit autoOff();
}
