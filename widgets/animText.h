#ifndef ZUV_WIDGETS_ANIMTEXT_H
#define ZUV_WIDGETS_ANIMTEXT_H

#include "widgets/animLabel.h"

class QLabel;

// A blinker shaped like the target label's text: while it runs the label's
// own text hides in the background colour and the overlay's letters swell and
// flash in its place.
class animText : public animLabel
{
    Q_OBJECT
public:
    explicit animText(QLabel *targetLabel);

    // The colour of the target's own text while the overlay runs (white
    // unless set).
    void setHiddenTextColor(const QColor &color) { hiddenTextColor = color; }

public slots:
    // One blink of time ms.
    void start(int time);

private slots:
    // The target's text gets its own colour back.
    void returnText();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *targetLabel() const;
    QFont fontForThisFrame();

    bool firstPaint = true;
    bool grew = true;
    QColor savedTextColor;
    QColor hiddenTextColor = Qt::white;
};

#endif
