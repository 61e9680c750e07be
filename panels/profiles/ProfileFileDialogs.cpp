#include "panels/profiles/ProfileFileDialogs.h"

#include <QFileDialog>

QString ProfileFileDialogs::openFileName(QWidget *parent, const QString &startFolder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open file"), startFolder,
                                        QStringLiteral("XML File (*.xml)"));
}

QString ProfileFileDialogs::saveFileName(QWidget *parent, const QString &proposedPath)
{
    QFileDialog dialog(parent, QStringLiteral("Save file"), proposedPath, QStringLiteral("*.xml"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without the suffix gets it before the dialog looks for
    // an existing file, so that replacing one is asked about.
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
