#include "panels/profiles/openSaveProfile.h"

#include "ui_openSaveProfile.h"

openSaveProfile::openSaveProfile(QWidget *parent)
    : QWidget(parent), ui(new Ui::openSaveProfile)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

openSaveProfile::~openSaveProfile()
{
    delete ui;
}
