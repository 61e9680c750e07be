#include "panels/sweep/StandardListDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

QString StandardListDialogs::saveFileName(QWidget *parent, const QString &startPath)
{
    QFileDialog dialog(parent, QObject::tr("Save List"), startPath, "*.csv");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is added before the dialog looks for a file to overwrite,
    // so replacing "name.csv" by typing "name" is confirmed too.
    dialog.setDefaultSuffix("csv");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString StandardListDialogs::openFileName(QWidget *parent, const QString &startFolder)
{
    return QFileDialog::getOpenFileName(parent, "Open List", startFolder, "CSV File ( *.csv )");
}

bool StandardListDialogs::confirmClear(QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, QObject::tr("Clear List"), QObject::tr("Do you want to clear List?"),
                    QMessageBox::Yes | QMessageBox::Cancel, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setStyleSheet(QString("QPushButton{ border-radius: 5px; min-width: 60px; min-height: 24px; "
                              "border: 1px solid #666666;") +
                      "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
                      "stop:0 rgba(237,237,237,255)," +
                      "stop:0.5 rgba(217,217,217,255),stop:0.52 rgba(191,191,191,255), "
                      "stop:1 rgba(154,154,154,255));}");
    return box.exec() == QMessageBox::Yes;
}

void StandardListDialogs::reportSaveFailure(QWidget *parent, const QString &fileName, const QString &reason)
{
    QMessageBox box(QMessageBox::Warning, QObject::tr("Save List"),
                    QObject::tr("The list could not be saved to\n%1\n\n%2").arg(fileName, reason), QMessageBox::Ok,
                    parent);
    // The file's name is the user's and the reason the system's: shown as
    // written, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
