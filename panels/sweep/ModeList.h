#ifndef ZUV_PANELS_SWEEP_MODELIST_H
#define ZUV_PANELS_SWEEP_MODELIST_H

#include <QList>
#include <QPoint>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class Ui_ModeList;

// The "TRIG POINT" pop-up: the user chooses whether a trigger steps a point
// list one point ("Single", manual) or runs all its points ("All",
// automatic). It opens and closes with a height animation, closes itself
// when it loses activation and reports each choice with modeIsManual().
class ModeList : public QWidget
{
    Q_OBJECT
public:
    explicit ModeList(QWidget *parent = nullptr);
    ~ModeList() override;

    // True when the last choice was "Single", or no choice was made yet.
    bool isManualMode() const;

    // The Window colour of the manual label only, or of every other label.
    void setLabelsColor(const QColor &colour, bool manualOnly);

    // The labels that act for the two large buttons (the status label left
    // out).
    QList<QLabel *> modeLabels() const;

signals:
    // The pop-up has closed.
    void hide();
    void modeIsManual(bool isManual);

public slots:
    // Opens the pop-up with its top-left corner at pos (screen coordinates).
    void show(QPoint pos);

private slots:
    void buttonManualClick();
    void buttonAutoClick();
    void leftButtonClick();
    void rightButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAutoMode(bool autoMode);
    void choose(bool manual);
    void fitModeLabelFonts();

    Ui_ModeList *ui;
    bool closing = false; // the closing animation runs
};

// A new, unstarted animation of widget's height: to its maximum height when
// opening, to 0 when closing.
QPropertyAnimation *heightAnimation(QWidget *widget, bool open);

#endif
