#include "dialogs/Form.h"

#include "ui_Form.h"
#include "widgets/Looks.h"

Form::Form(QWidget *parent)
    : QWidget(parent), ui(new Ui::Form)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ui->butUpdate->hide();
    connect(ui->butUpdate, &QPushButton::clicked, this, &Form::updateFirmware);
    connect(ui->pushButton, &QPushButton::clicked, this, &QWidget::close);
}

Form::~Form()
{
    delete ui;
}

void Form::setSerialNumber(const QString &serial)
{
    ui->l2->setText(QStringLiteral("Serial: ") + serial);
}

void Form::setFirmwareRevision(const QString &revision)
{
    ui->l4->setText(QStringLiteral("Firmware revision: ") + revision);
}

void Form::setCalibrationDueDate(const QString &date)
{
    const bool stillValid = date.isEmpty() || isDateAhead(date);
    setRoleColor(ui->lbl_CalibrateData, QPalette::WindowText, stillValid ? Qt::black : Qt::red);
    ui->lbl_CalibrateData->setText(date);
}

void Form::setUpdateVisible(bool visible)
{
    ui->butUpdate->setVisible(visible);
}

void Form::showAbout()
{
    show();
    raise();
    activateWindow();
}
