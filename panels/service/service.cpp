#include "panels/service/service.h"

#include "ui_service.h"

#include "panels/service/CalibrationTable.h"
#include "panels/service/editorFreqEncancer.h"
#include "widgets/FontFitting.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"
#include "widgets/SilentTeardown.h"
#include "widgets/Validators.h"
#include "widgets/ValueFormat.h"
#include "widgets/selectLine.h"

#include <QLineEdit>
#include <QRegExpValidator>
#include <QTextDocumentFragment>
#include <QTableWidgetItem>

#include <memory>

service::service(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      ui(new Ui::service)
{
    ui->setupUi(this);
    // These lines show the instrument's serial number and firmware revision:
    // whatever its reply holds is shown as written, never read as markup
    // (which could colour the text or make the label load files).
    for (QLabel *label : {ui->serias, ui->label_6}) {
        label->setText(QTextDocumentFragment::fromHtml(label->text()).toPlainText());
        label->setTextFormat(Qt::PlainText);
    }

    ui->REF_OSC->setValidator(new QRegExpValidator(rxDigits, ui->REF_OSC));
    ui->REF_OSC->installEventFilter(new selectLine(ui->REF_OSC));

    connect(ui->label_3, &QPushButton::clicked, this, &service::call_manual_input_for_RefOsc);

    const int width = ui->table->width();
    ui->table->setColumnWidth(0, int(0.5 * width));
    ui->table->setColumnWidth(1, int(0.5 * width - 22));
    // One click opens the value editor.
    connect(ui->table, &QTableWidget::clicked, ui->table,
            [table = ui->table](const QModelIndex &index) { table->edit(index); });
    setEditRounding(true);

    auto *frequencyColumn = new editorFreqEncancer(ui->table);
    frequencyColumn->editable = 0;
    ui->table->setItemDelegateForColumn(0, frequencyColumn);
    auto *valueColumn = new editorFreqEncancer(ui->table);
    valueColumn->editable = 1;
    ui->table->setItemDelegateForColumn(1, valueColumn);

    builtSize = size();
    fitServiceFonts();
}

service::~service()
{
    blockSignalsOfTree(this);
    delete ui;
}

void service::setEditRounding(bool hooked)
{
    if (hooked)
        connect(ui->table, &QTableWidget::cellChanged, this, &service::editTable, Qt::UniqueConnection);
    else
        disconnect(ui->table, &QTableWidget::cellChanged, this, &service::editTable);
}

QTableWidget *service::calibrationTable() const
{
    return ui->table;
}

QPushButton *service::applyCalibrationButton() const
{
    return ui->applyCalibrate;
}

QLineEdit *service::refOscField() const
{
    return ui->REF_OSC;
}

void service::showTemperature(double celsius)
{
    ui->text_temp->setText(QString::number(celsius, 'f', 1));
    fitLabelFont(ui->text_temp);
}

void service::clearTemperature()
{
    ui->text_temp->clear();
}

QLabel *service::serialLabel() const
{
    return ui->serias;
}

QLabel *service::firmwareLabel() const
{
    return ui->label_6;
}

QLabel *service::title() const
{
    return ui->title;
}

QWidget *service::settingsGroup() const
{
    return ui->AM;
}

void service::addCalibrationRow(bool relink)
{
    if (relink)
        setEditRounding(false);
    QTableWidget *table = ui->table;
    const int row = table->rowCount();
    table->insertRow(row);
    QTableWidgetItem item;
    item.setTextAlignment(Qt::AlignCenter);
    table->setItem(row, 1, new QTableWidgetItem(item));
    table->setItem(row, 0, new QTableWidgetItem(item));
    if (relink)
        setEditRounding(true);
}

void service::appendCalibrationPoint(const QString &frequency, const QString &value)
{
    addCalibrationRow(false);
    const int row = ui->table->rowCount() - 1;
    ui->table->item(row, 0)->setText(groupThousands(frequency));
    ui->table->item(row, 1)->setText(calibrationValueText(textToDouble(value)));
}

void service::paintEvent(QPaintEvent *)
{
    setRoundedMask(this, 10);
}

void service::call_manual_input_for_RefOsc() {}

// Writing the rounded text back raises cellChanged once more; that run finds
// the text already in quarter steps, and an unchanged text raises nothing, so
// the chain ends there.
void service::editTable(int row, int column)
{
    QTableWidgetItem *cell = ui->table->item(row, column);
    if (!cell)
        return;
    const auto scratch = std::make_unique<QLineEdit>(QStringLiteral("-10000"));
    saveLastText(scratch.get());
    scratch->setText(cell->text().remove(QLatin1Char(' ')));
    if (scratch->text().isEmpty()) {
        // An emptied cell stays empty; the table writer skips its row.
        restoreLastText(scratch.get());
        return;
    }
    scratch->setText(quarterStepText(scratch->text()));
    saveLastText(scratch.get());
    cell->setText(scratch->text());
}

void service::fitServiceFonts()
{
    fitLabelFont(ui->title);
    const int size = ui->title->font().pointSize();
    for (QWidget *widget :
         std::initializer_list<QWidget *>{ui->serias, ui->label_4, ui->label_6, ui->label_2, ui->label_3, ui->label,
                                          ui->text_temp, ui->C0, ui->table, ui->labelAttenuation})
        setFontPointSize(widget, size, 2);
    fitSampleText(QStringLiteral("100"), ui->REF_OSC);
}
