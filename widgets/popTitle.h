#ifndef ZUV_WIDGETS_POPTITLE_H
#define ZUV_WIDGETS_POPTITLE_H

#include <QColor>
#include <QLabel>
#include <QPoint>
#include <QPointer>

// A frameless copy of a panel title that jumps up-left and back when a panel
// is shown. Only its letters are visible, filled with the background colour;
// while it flies the source label is empty and window dragging is blocked.
// It deletes itself when its animation ends.
class popTitle : public QLabel
{
    Q_OBJECT
public:
    // offset: the screen position of the source's parent.
    popTitle(QLabel *source, QPoint offset, QColor background);

public slots:
    // Gives the source its title back, left aligned and vertically centred.
    void showText();
    // Window dragging is allowed again, unless a panel still slides.
    void allow_move();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startPop();

    QString savedText;
    QPointer<QLabel> source; // not owned
};

#endif
