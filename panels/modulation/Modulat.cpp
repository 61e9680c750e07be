#include "panels/modulation/Modulat.h"

#include "ui_Modulat.h"

#include <QHideEvent>

Modulat::Modulat(QWidget *parent)
    : QWidget(parent), ui(new Ui::Modulat)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    pulseSize = ui->PULM_->size();
    modSize = ui->AM_->size();
}

Modulat::~Modulat()
{
    delete ui;
}

QSize Modulat::panelSize() const
{
    int height = ui->Box_modulation->height();
    if (ui->Pulse->isChecked())
        height += pulseSize.height();
    if (ui->AM->isChecked() || ui->FM->isChecked() || ui->PM->isChecked())
        height += modSize.height();
    return QSize(width(), height);
}

void Modulat::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised main window hides its panels too; only a real close counts.
    if (!isMinimized())
        emit hide_();
}
