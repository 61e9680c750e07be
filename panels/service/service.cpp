/*
 * Builds the service panel's form, fits its fonts, and stands between the instrument code and the
 * panel's widgets. Calibration points read from the instrument go into a two-column table
 * unrounded, while the user's edits of the value column are rounded by editTable as long as the
 * cellChanged hook made by setEditRounding is in place. A write of the table back is framed by
 * begin, step and end calls over a stack of writes, each holding the button icon it replaced and
 * its own progress bar. User actions reach the owner only through signals, connected last so the
 * panel's own handling comes first.
 */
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
#include "widgets/progressBarForTable.h"
#include "widgets/selectLine.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

    // Each column gets half the table's width, the value column 22 pixels less: a 400-pixel table
    // gives 200 and 178.
    const int width = ui->table->width();
    ui->table->setColumnWidth(0, int(0.5 * width));
    ui->table->setColumnWidth(1, int(0.5 * width - 22));
    // One click opens the value editor.
    connect(ui->table, &QTableWidget::clicked, ui->table,
            [table = ui->table](const QModelIndex &index) { table->edit(index); });
    // Qt::UniqueConnection in setEditRounding means a second hooking adds no second link, so
    // editTable runs once per change.
    setEditRounding(true);

    // Both delegates are children of the table, which deletes them. Column 0 gets no editor at
    // all, since createEditor returns null while editable is 0; column 1 gets the line edit.
    auto *frequencyColumn = new editorFreqEncancer(ui->table);
    frequencyColumn->editable = 0;
    ui->table->setItemDelegateForColumn(0, frequencyColumn);
    auto *valueColumn = new editorFreqEncancer(ui->table);
    valueColumn->editable = 1;
    ui->table->setItemDelegateForColumn(1, valueColumn);

    // Taken after setupUi and before the fonts are fitted, so baseSize reports the form's own
    // size.
    builtSize = size();
    fitServiceFonts();
    forwardUserActions();
}

// Made after the form's own links, so the panel's handling of each action
// runs before the window hears of it.
void service::forwardUserActions()
{
    connect(ui->REF_OSC, &QLineEdit::editingFinished, this, &service::refOscEdited);
    connect(ui->REF_OSC, &QLineEdit::returnPressed, this, &service::refOscReturnPressed);
    connect(ui->applyCalibrate, &QPushButton::clicked, this, &service::applyCalibrationClicked);
}

service::~service()
{
    // Runs while the form's widgets still exist; ui is deleted only after it.
    blockSignalsOfTree(this);
    delete ui;
}

void service::setEditRounding(bool hooked)
{
    // Disconnecting a link that is not there does nothing, so the two calls may come in any order.
    if (hooked)
        connect(ui->table, &QTableWidget::cellChanged, this, &service::editTable, Qt::UniqueConnection);
    else
        disconnect(ui->table, &QTableWidget::cellChanged, this, &service::editTable);
}

QPushButton *service::applyCalibrationButton() const
{
    return ui->applyCalibrate;
}

QString service::refOscText() const
{
    return ui->REF_OSC->text();
}

void service::showRefOscText(const QString &text)
{
    ui->REF_OSC->setText(text);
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

void service::showSerial(const QString &serialText)
{
    ui->serias->setText(serialText);
}

void service::showFirmwareRevision(const QString &revision)
{
    // Appends to whatever the caption already shows, so each call adds one more revision;
    // forgetIdentity puts back the bare caption.
    ui->label_6->setText(ui->label_6->text() + QLatin1Char(' ') + revision);
}

void service::forgetIdentity(const QString &serialText)
{
    showSerial(serialText);
    ui->label_6->setText(QStringLiteral("Firmware:"));
    clearTemperature();
}

QLabel *service::title() const
{
    return ui->title;
}

QWidget *service::settingsGroup() const
{
    return ui->AM;
}

// The row goes at the end; one centred template item is copied into both cells, so each cell owns
// its own item and later item(row, …) calls find one.
void service::addCalibrationRow(bool relink)
{
    // With relink the hook is on after the call even if it was off before it.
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
    // No relink: the hook stays as the caller left it, which the table reader keeps off while
    // filling, so loaded values are not rounded.
    addCalibrationRow(false);
    // After the append to an n-row table the new row's index is n.
    const int row = ui->table->rowCount() - 1;
    ui->table->item(row, 0)->setText(groupThousands(frequency));
    ui->table->item(row, 1)->setText(calibrationValueText(textToDouble(value)));
}

int service::calibrationRowCount() const
{
    return ui->table->rowCount();
}

QString service::calibrationFrequencyAt(int row) const
{
    // row must lie in 0..rowCount()-1; every row made by addCalibrationRow has both cells.
    return ui->table->item(row, 0)->text();
}

QString service::calibrationValueAt(int row) const
{
    return ui->table->item(row, 1)->text();
}

void service::clearCalibrationTable()
{
    // Setting the count to zero removes every row together with its items.
    ui->table->setRowCount(0);
}

void service::setCalibrationTableEnabled(bool enabled)
{
    ui->table->setEnabled(enabled);
}

void service::showLoadingCaption()
{
    QTableWidget *table = ui->table;
    auto *caption = new QLabel(QStringLiteral("Loading..."), table);
    const int width = table->width();
    const int height = table->height();
    // For a 400×300 table the caption sits at x 90, y 120, 200 wide and 50 high, starting at point
    // size 25 (half its height) before fitLabelFont adjusts it.
    caption->setGeometry(width / 4 - 10, height / 2 - 30, width / 2, 50);
    QFont font = caption->font();
    font.setPointSize(caption->height() / 2);
    caption->setFont(font);
    fitLabelFont(caption);
    caption->show();
    // Held in a QPointer: if the table deletes the caption first, the pointer reads null.
    loadingCaption = caption;
}

void service::hideLoadingCaption()
{
    // A second call, or one with no caption shown, finds the pointer null and deletes nothing.
    delete loadingCaption;
}

bool service::calibrationWriteGoing() const
{
    return ui->applyCalibrate->isChecked();
}

void service::beginCalibrationWrite(int rows)
{
    QPushButton *button = ui->applyCalibrate;
    ui->table->setEnabled(false);
    // The entry keeps the icon as this write found it: a nested begin stores the empty icon its
    // outer begin set, and the outer end brings back the original. The bar is a child of the
    // table.
    writes.append({button->icon(), new progressBarForTable(ui->table, 3, rows)});
    button->setIcon(QIcon());
    button->setText(QStringLiteral("Cancel"));
}

void service::stepCalibrationWrite()
{
    if (writes.isEmpty())
        return;
    // Only the innermost write's bar advances; a bar already deleted reads null and is skipped.
    if (progressBarForTable *progress = writes.last().progress)
        progress->setValue(progress->value() + 1);
}

void service::endCalibrationWrite()
{
    if (writes.isEmpty())
        return;
    // The last entry belongs to the innermost begin, so each end undoes its own begin; with no
    // write under way the call does nothing.
    const CalibrationWrite write = writes.takeLast();
    QPushButton *button = ui->applyCalibrate;
    // Unchecked here, the button is what calibrationWriteGoing then reports as false.
    button->setChecked(false);
    ui->table->setEnabled(true);
    button->setIcon(write.icon);
    button->setText(QString());
    delete write.progress;
}

void service::refuseCalibrationWrite()
{
    ui->applyCalibrate->setChecked(false);
}

void service::paintEvent(QPaintEvent *)
{
    // Set on every paint, the mask follows the panel's current size, corners of radius 10.
    setRoundedMask(this, 10);
}

void service::call_manual_input_for_RefOsc() {}

// Writing the rounded text back raises cellChanged once more; that run finds
// the text already in quarter steps, and an unchanged text raises nothing, so
// the chain ends there.
void service::editTable(int row, int column)
{
    QTableWidgetItem *cell = ui->table->item(row, column);
    // A cell with no item has nothing to round.
    if (!cell)
        return;
    // A throwaway line edit, freed when the function returns, carries the text through
    // saveLastText, restoreLastText and quarterStepText.
    const auto scratch = std::make_unique<QLineEdit>(QStringLiteral("-10000"));
    saveLastText(scratch.get());
    // Spaces are removed first, so grouped digits such as "1 000.3" are read as "1000.3".
    scratch->setText(cell->text().remove(QLatin1Char(' ')));
    if (scratch->text().isEmpty()) {
        // An emptied cell stays empty; the table writer skips its row.
        restoreLastText(scratch.get());
        return;
    }
    // The rounded text goes through saveLastText again before it is written into the cell.
    scratch->setText(quarterStepText(scratch->text()));
    saveLastText(scratch.get());
    cell->setText(scratch->text());
}

void service::fitServiceFonts()
{
    fitLabelFont(ui->title);
    // The title is fitted first; the other widgets take sizes derived from its point size, so the
    // panel's text scales together.
    const int size = ui->title->font().pointSize();
    for (QWidget *widget :
         std::initializer_list<QWidget *>{ui->serias, ui->label_4, ui->label_6, ui->label_2, ui->label_3, ui->label,
                                          ui->text_temp, ui->C0, ui->table, ui->labelAttenuation})
        setFontPointSize(widget, size, 2);
    // The DAC field is sized to show the sample "100".
    fitSampleText(QStringLiteral("100"), ui->REF_OSC);
}
