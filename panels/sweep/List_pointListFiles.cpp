#include "panels/sweep/List.h"

#include "panels/sweep/ListDialogs.h"
#include "panels/sweep/PointListFile.h"
#include "panels/sweep/PointTable.h"
#include "ui_List.h"

#include "values/DeviceLimits.h"

#include <QDate>
#include <QFileInfo>
#include <QTableWidget>
#include <QTime>

// Saving the point table to a point-list file and replacing it by one; the
// file's format is PointListFile's.

QStringList List::parseCsvLine(QString line)
{
    return PointListFile::parseLine(line);
}

void List::on_save_List_clicked()
{
    setCursor(Qt::WaitCursor);
    const QString startPath = ListDialogs::defaultFolder() + "List_" + QDate::currentDate().toString("dd.MM.yy") + "_" +
                              QTime::currentTime().toString("hh.mm.ss");
    const QString name = ListDialogs::withCsvSuffix(dialogs->saveFileName(this, startPath));
    if (!name.isEmpty()) {
        // Written whole or not at all: a failed save leaves the previous file
        // as it was, and the user learns that the list was not saved.
        PointListFile file(name);
        if (!file.write(cells().rows())) {
            setCursor(Qt::ArrowCursor);
            dialogs->reportSaveFailure(this, name, file.errorString());
        }
    }
    activateWindow();
    ui->save_List->setChecked(false);
    setCursor(Qt::ArrowCursor);
}

void List::on_open_List_clicked()
{
    if (!ui->button_List->isChecked() && !uploadRunning()) {
        QString name = dialogs->openFileName(this, ListDialogs::defaultFolder());
        if (!name.isEmpty() && !QFileInfo::exists(name))
            name = ListDialogs::withCsvSuffix(name);
        if (!name.isEmpty())
            replaceTableFromFile(name);
    }
    activateWindow();
    ui->open_List->setChecked(false);
}

void List::replaceTableFromFile(const QString &fileName)
{
    // More points than the instrument holds could only be refused by it.
    const std::optional<PointListFile::Rows> rows = PointListFile(fileName).read(limitsMax.listPoints);
    if (!rows)
        return;

    setCursor(Qt::WaitCursor);
    disconnectCellChanged();
    ui->table->setRowCount(0);
    for (const QStringList &fields : *rows)
        addRow(fields.at(0), fields.at(1), fields.at(2), false);

    loadingFile = true;
    for (int row = 0; row < ui->table->rowCount() - 1; ++row) {
        const int rowsBefore = ui->table->rowCount();
        for (int col = 0; col < 3 && ui->table->rowCount() == rowsBefore; ++col)
            editTable(row, col);
        // A blank row was removed: the row that took its place is next.
        if (ui->table->rowCount() < rowsBefore)
            --row;
    }
    loadingFile = false;
    setCursor(Qt::ArrowCursor);

    const int last = ui->table->rowCount() - 1;
    for (int col = 0; col < 3; ++col)
        editTable(last, col);
    connectCellChanged();
}
