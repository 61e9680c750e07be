#include "panels/profiles/ProfileFileDialogs.h"

#include <QFileDialog>

QString ProfileFileDialogs::openFileName(QWidget *parent, const QString &startFolder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open file"), startFolder,
                                        QStringLiteral("XML File (*.xml)"));
}

QString ProfileFileDialogs::saveFileName(QWidget *parent, const QString &proposedPath)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save file"), proposedPath,
                                        QStringLiteral("*.xml"));
}
