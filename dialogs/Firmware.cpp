/*
 * A frameless confirmation dialog. OK emits update() and then closes the dialog, while Cancel and
 * the close button only close it. The central widget is watched so that dragging its background
 * moves the whole dialog.
 */
#include "dialogs/Firmware.h"

#include "ui_Firmware.h"

#include "widgets/BackgroundDrag.h"
#include "widgets/Looks.h"
#include "widgets/SilentTeardown.h"

Firmware::Firmware(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      ui(new Ui::Firmware)
{
    ui->setupUi(this);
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
    blockSignalsOfTree(this);
    delete ui;
}

// The dialog is dragged by its background, with the left button.
bool Firmware::eventFilter(QObject *watched, QEvent *event)
{
    // Events that the drag helper takes are consumed here. Any other event, including those for
    // other watched objects, goes on to QDialog.
    if (watched == ui->FirmwareCentralWgt && dragWindowByBackground(this, event, pressPosition))
        return true;
    return QDialog::eventFilter(watched, event);
}
