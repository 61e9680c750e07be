#ifndef ZUV_PANELS_SWEEP_LISTDIALOGS_H
#define ZUV_PANELS_SWEEP_LISTDIALOGS_H

#include <QString>

class QWidget;

// The questions the sweep/list panel puts to the user: the point-list file
// dialogs, the "Clear List" question and the report of a failed save. The
// panel asks through this interface so that tests can answer without a
// nested event loop; the program uses the platform's standard dialogs.
class ListDialogs
{
public:
    virtual ~ListDialogs() = default;

    // The chosen file name, or an empty text when the user cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &startPath) = 0;
    virtual QString openFileName(QWidget *parent, const QString &startFolder) = 0;

    // True when the user agreed to empty the point table.
    virtual bool confirmClear(QWidget *parent) = 0;

    virtual void reportSaveFailure(QWidget *parent, const QString &fileName, const QString &reason) = 0;

    // The folder that point lists are kept in by default: the documents
    // folder + "/Dorvel ZUV/", created (with its parents) when missing.
    static QString defaultFolder();

    // name with ".csv" appended when it has no suffix of its own; an empty
    // name stays empty.
    static QString withCsvSuffix(const QString &name);
};

#endif
