/*
 * Makes a borderless, always-on-top copy of a label's title that pops out of the label and back.
 * The constructor fits the source's font to its text, then copies that font and the label's
 * geometry, shifted into screen coordinates. startPop() empties the source, blocks dragging and
 * runs the animation. When the animation finishes, the source gets its text back, dragging is
 * allowed again and the copy deletes itself. paintEvent() masks the window down to the letters.
 */
#include "widgets/popTitle.h"

#include "values/TimeScale.h"
#include "widgets/DragGuard.h"
#include "widgets/FontFitting.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"

#include <QBitmap>
#include <QPainter>
#include <QPropertyAnimation>

namespace {
constexpr int popDurationMs = 150;
constexpr int popDistance = 15;
} // namespace

popTitle::popTitle(QLabel *sourceLabel, QPoint offset, QColor background)
    : QLabel(nullptr),
      savedText(sourceLabel->text()),
      source(sourceLabel)
{
    // The source is shrunk first so that the copy, which takes the same font, draws the title at
    // the size the label will show.
    sourceLabel->setFont(shrinkFontToFit(sourceLabel->font(), savedText, sourceLabel->size()));
    setFont(sourceLabel->font());
    setGeometry(sourceLabel->geometry().translated(offset));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    // While the title flies, it blocks input to the application's other windows.
    setWindowModality(Qt::ApplicationModal);
    setRoleColor(this, QPalette::Window, background);
    startPop();
}

void popTitle::startPop()
{
    dragBlocked = true;
    source->setText(QString());

    auto *animation = new QPropertyAnimation(this, "geometry");
    DragGuard::holdWhileRunning(animation);
    animation->setDuration(scaledMs(popDurationMs));
    animation->setEasingCurve(QEasingCurve::OutInCirc);
    const QRect start = geometry();
    animation->setStartValue(start);
    // At the midpoint the window sits 15 pixels up and left of its start, for example (100,50) to
    // (85,35), and it ends back at (100,50).
    animation->setKeyValueAt(0.5, start.translated(-popDistance, -popDistance));
    animation->setEndValue(start);
    connect(animation, &QAbstractAnimation::finished, this, &popTitle::showText);
    connect(animation, &QAbstractAnimation::finished, this, &popTitle::allow_move);
    connect(animation, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    connect(animation, &QAbstractAnimation::finished, animation, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);

    show();
    raise();
}

void popTitle::showText()
{
    // The source label may have been deleted while the animation ran; the QPointer then reads
    // null.
    if (!source)
        return;
    source->setText(savedText);
    source->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void popTitle::allow_move()
{
    DragGuard::allowWhenIdle();
}

void popTitle::paintEvent(QPaintEvent *)
{
    // Only the letters of the title are shown: the mask is the text itself,
    // and the auto-filled background shows through it.
    QBitmap bitmap(size());
    bitmap.fill(Qt::color0);
    QPainter painter(&bitmap);
    painter.setPen(Qt::color1);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, savedText);
    painter.end();
    // The mask is replaced only when the drawn text's shape differs from the current one.
    if (mask() != QRegion(bitmap))
        setMask(bitmap);
}
