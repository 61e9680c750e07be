#include "dialogs/Firmware.h"

#include "ui_Firmware.h"

Firmware::Firmware(QWidget *parent)
    : QDialog(parent), ui(new Ui::Firmware)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(ui->butOk, &QPushButton::clicked, this, &Firmware::update);
    connect(ui->butOk, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->butCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->butClose, &QPushButton::clicked, this, &QDialog::close);
}

Firmware::~Firmware()
{
    delete ui;
}
