#include "dialogs/Firmware.h"

#include "ui_Firmware.h"

#include "widgets/Looks.h"

#include <QMouseEvent>

Firmware::Firmware(QWidget *parent)
    : QDialog(parent), ui(new Ui::Firmware)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setRoundedMask(this, 10);
    ui->FirmwareCentralWgt->installEventFilter(this);
    // update() goes out before the dialog closes.
    connect(ui->butOk, &QPushButton::clicked, this, &Firmware::update);
    connect(ui->butOk, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->butCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->butClose, &QPushButton::clicked, this, &QDialog::close);
}

Firmware::~Firmware()
{
    delete ui;
}

// The dialog is dragged by its background: a left press there marks the
// grip, moves carry the dialog along.
bool Firmware::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->FirmwareCentralWgt) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() != Qt::LeftButton)
                return false;
            pressPosition = press->pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            move(pos() + static_cast<QMouseEvent *>(event)->pos() - pressPosition);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
