#ifndef ZUV_WIDGETS_REFMOVEWIDGET_H
#define ZUV_WIDGETS_REFMOVEWIDGET_H

#include <QObject>
#include <QPoint>

class QWidget;

// Installed on the title area of a side panel: dragging it moves the panel,
// the main window and the visible companion panels together; releasing it
// lets the main window place its side panels for the new position.
class refMoveWidget : public QObject
{
public:
    refMoveWidget(QObject *parent, QWidget *mainWindow, QWidget *companionA, QWidget *companionB, QWidget *panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pressed(QEvent *event);
    void released();
    void moved(QEvent *event);

    QWidget *mainWindow;
    QWidget *companionA;
    QWidget *companionB;
    QWidget *panel;
    QPoint pressPoint;
};

#endif
