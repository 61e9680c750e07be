#include "widgets/progressBarForTable.h"

#include <QLabel>

namespace {
constexpr int smallestTableWidth = 80;
constexpr int smallestTableHeight = 45;
constexpr int barHeight = 40;
} // namespace

progressBarForTable::progressBarForTable(QWidget *table, int margin, int maximum)
    : QProgressBar(table)
{
    // The marker must not depend on the table's size: a table too small to
    // show the bar is still being written to and must still be left alone.
    setObjectName("progressBarForTable");
    setRange(0, maximum);
    setValue(0);

    if (table->width() < smallestTableWidth || table->height() < smallestTableHeight) {
        hide();
        return;
    }
    resize(table->width() - 2 * margin - 60, barHeight);
    move(margin + 30, table->height() / 2 + margin - 20);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    auto *caption = new QLabel("Loading...", this);
    caption->setGeometry(10, 0, width() / 3, height());
    caption->show();
    show();
}
