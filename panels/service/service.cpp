#include "panels/service/service.h"

#include "ui_service.h"

service::service(QWidget *parent)
    : QDialog(parent), ui(new Ui::service)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    builtSize = size();
}

service::~service()
{
    delete ui;
}
