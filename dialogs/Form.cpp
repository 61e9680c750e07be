/*
 * Builds the About window from its form and fills in the running Qt version at run time. The owner
 * sets the serial number, firmware revision and calibration due date, and shows or hides the
 * Update button. Update emits updateFirmware() and then closes the window, while the Close button
 * and Escape only hide it. The frame is watched for background drags, and an owned NOTmoveWidget
 * filter sits on the Close button.
 */
#include "dialogs/Form.h"

#include "ui_Form.h"

#include "instrument/platform/FileOpener.h"
#include "widgets/BackgroundDrag.h"
#include "widgets/FontFitting.h"
#include "widgets/Looks.h"
#include "widgets/NOTmoveWidget.h"
#include "widgets/OwnedEventFilter.h"
#include "widgets/SilentTeardown.h"

#include <QCoreApplication>
#include <QKeyEvent>

Form::Form(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      ui(new Ui::Form)
{
    ui->setupUi(this);
    // The Qt revision line names the Qt library the program runs on; the
    // program's own revision texts stay as the form gives them.
    ui->l5->setText(QStringLiteral("This product uses  QT v ") + QLatin1String(qVersion()));
    ui->l8->setOpenExternalLinks(true);
    ui->l9->setOpenExternalLinks(true);
    // While the window is visible, input to the program's other windows is blocked.
    setWindowModality(Qt::ApplicationModal);
    connect(ui->l6, &QLabel::linkActivated, this, &Form::openLicense);
    applyLabelFonts();
    ui->frame->installEventFilter(this);
    // Moves over the Close button do not drag the window.
    installOwnedEventFilter(ui->pushButton, new NOTmoveWidget());
    // The Update button stays hidden until setUpdateVisible(true) is called.
    ui->butUpdate->hide();
    connect(ui->butUpdate, &QPushButton::clicked, this, &Form::updateFirmware);
    // Connected after the signal, so Qt runs updateFirmware's receivers before the window closes.
    connect(ui->butUpdate, &QPushButton::clicked, this, &QWidget::close);
}

Form::~Form()
{
    blockSignalsOfTree(this);
    delete ui;
}

void Form::setUpdateVisible(bool visible)
{
    ui->butUpdate->setVisible(visible);
}

void Form::setFirmwareRevision(QString revision)
{
    ui->l4->setText(QStringLiteral("Firmware revision: ") + revision);
}

void Form::setSerialNumber(QString serial)
{
    ui->l2->setText(QStringLiteral("Serial: ") + serial);
}

void Form::setCalibrationDueDate(QString date)
{
    ui->lbl_CalibrateData->setText(date);
    // An empty date counts as still valid and is shown black. Otherwise isDateAhead alone chooses
    // between black and red.
    const bool stillValid = date.isEmpty() || isDateAhead(date);
    ui->lbl_CalibrateData->setStyleSheet(stillValid ? QStringLiteral("QLabel { color: black; }")
                                                    : QStringLiteral("QLabel { color: red; }"));
}

void Form::showAbout()
{
    setVisible(true);
    activateWindow();
}

void Form::openLicense(QString)
{
    FileOpener::open(QCoreApplication::applicationDirPath() + QStringLiteral("/license.txt"));
}

void Form::on_pushButton_clicked()
{
    // Hiding rather than destroying keeps the filled-in texts for the next showAbout().
    setVisible(false);
}

// The window is dragged by its background, with the left button.
bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->frame && dragWindowByBackground(this, event, pressPosition))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Form::keyPressEvent(QKeyEvent *event)
{
    // Only Escape is handled; other keys are not passed on to QWidget.
    if (event->key() == Qt::Key_Escape)
        on_pushButton_clicked();
}

void Form::resizeEvent(QResizeEvent *)
{
    // The mask is reapplied on every resize so that the rounded outline follows the new size.
    setRoundedMask(this, 10);
}

void Form::applyLabelFonts()
{
    // The title is fitted first because each label and the Close button take their fonts from it.
    fitLabelFont(ui->title);
    // One point below the title, but never below the smallest size.
    for (QLabel *label : {ui->l1, ui->l2, ui->l3, ui->l4, ui->l5, ui->l6, ui->l7, ui->l8, ui->l9, ui->lbl_Calibrate,
                          ui->lbl_CalibrateData}) {
        label->setFont(ui->title->font());
        setFontPointSize(label, ui->title->font().pointSize(), 1);
    }
    ui->pushButton->setFont(ui->title->font());
}
