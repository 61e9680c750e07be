/*
 * Implements ListDialogs' four prompts with Qt's file dialogs and message boxes; an empty returned
 * file name means the user cancelled.
 */
#ifndef ZUV_PANELS_SWEEP_STANDARDLISTDIALOGS_H
#define ZUV_PANELS_SWEEP_STANDARDLISTDIALOGS_H

#include "panels/sweep/ListDialogs.h"

// The platform's standard dialogs.
class StandardListDialogs : public ListDialogs
{
public:
    QString saveFileName(QWidget *parent, const QString &startPath) override;
    QString openFileName(QWidget *parent, const QString &startFolder) override;
    bool confirmClear(QWidget *parent) override;
    void reportSaveFailure(QWidget *parent, const QString &fileName, const QString &reason) override;
};

#endif
