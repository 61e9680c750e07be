#ifndef ZUV_WIDGETS_PROGRESSBARFORTABLE_H
#define ZUV_WIDGETS_PROGRESSBARFORTABLE_H

#include <QProgressBar>

// A "Loading..." progress bar laid over a table while its rows are written to
// the instrument. Its presence, a child of the table named
// "progressBarForTable", is the upload marker that the table's other handlers
// test to stay idle; the creator deletes it when the writing ends.
class progressBarForTable : public QProgressBar
{
    Q_OBJECT
public:
    progressBarForTable(QWidget *table, int margin, int maximum);
};

#endif
