/*
 * An overlay whose mask is the target label's text. start hides the label's own text in a set
 * colour, sizes the overlay to the text and starts the pulse, and endAnim brings the saved colour
 * back. During the pulse, resizeEvent records whether the overlay grew and fontForThisFrame picks
 * each frame's point size from that. paintEvent draws the text into a bitmap used as the mask
 * before the inherited fill paints the visible colour.
 */
#include "widgets/animText.h"

#include "widgets/Looks.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QTextOption>

namespace {
// Room kept free beside the text so that the overlay never touches the
// label's edge.
constexpr int textPadding = 10;
} // namespace

animText::animText(QLabel *label)
    : animLabel(label)
{
    // Saved once here; returnText restores this colour, not one set on the label later.
    savedTextColor = label->palette().color(QPalette::WindowText);
    connect(this, &animLabel::endAnim, this, &animText::returnText);
}

QLabel *animText::targetLabel() const
{
    return qobject_cast<QLabel *>(target.data());
}

void animText::start(int time)
{
    QLabel *label = targetLabel();
    if (!label)
        return;
    setRoleColor(label, QPalette::WindowText, hiddenTextColor);
    setFont(label->font());

    // A 200-pixel label with 120-pixel text gives 70, so the overlay is 130 wide and, when
    // centred, shifted by 35. Otherwise the earlier trim and offset stay.
    const int freeWidth = label->width() - textPadding - QFontMetrics(font()).horizontalAdvance(label->text());
    if (freeWidth > 0) {
        setWidthTrim(freeWidth);
        if (label->alignment() & Qt::AlignHCenter)
            setOffsetX(freeWidth / 2);
    }
    startPulse(time);
}

void animText::returnText()
{
    if (QLabel *label = targetLabel())
        setRoleColor(label, QPalette::WindowText, savedTextColor);
}

void animText::resizeEvent(QResizeEvent *event)
{
    if (!firstPaint)
        grew = event->size().height() >= event->oldSize().height();
    animLabel::resizeEvent(event);
}

// The letters follow the overlay: one point larger while it grows, back (or
// one point smaller) as soon as the text no longer fits.
QFont animText::fontForThisFrame()
{
    QFont frameFont = font();
    if (firstPaint) {
        firstPaint = false;
        return frameFont;
    }
    const int previous = frameFont.pointSize();
    if (grew)
        frameFont.setPointSize(previous + 1);
    const QString text = targetLabel() ? targetLabel()->text() : QString();
    const QFontMetrics metrics(frameFont);
    if (metrics.horizontalAdvance(text) > width() || metrics.height() > height())
        frameFont.setPointSize(qMax(1, grew ? previous : previous - 1));
    return frameFont;
}

void animText::paintEvent(QPaintEvent *event)
{
    QBitmap bitmap(size());
    bitmap.fill(Qt::color0);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont frameFont = fontForThisFrame();
    // Stored on the overlay, so the next frame starts from this size.
    setFont(frameFont);
    painter.setFont(frameFont);
    painter.setPen(Qt::color1);
    painter.drawText(QRectF(rect()), targetLabel() ? targetLabel()->text() : QString(), QTextOption());
    painter.end();
    // Compared first so that an unchanged mask is not set again on every frame.
    if (mask() != QRegion(bitmap))
        setMask(bitmap);
    animLabel::paintEvent(event);
}
