#include "widgets/FontFitting.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QWidget>

namespace {

// A font below 1 point does not exist; every shrinking loop ends there.
constexpr int smallestPointSize = 1;

// Enough for every label and field of every window many times over.
constexpr int maxRememberedFits = 512;

// The width of text and the height of a line in font at a point size.
QSize textExtent(QFont font, int pointSize, const QString &text)
{
    font.setPointSize(pointSize);
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

// The largest point size from start down to 1 point at which fits holds for
// the text's extent, the one a point-by-point descent from start finds.
// Every size tried loads a font, which is slow, so the descent does not start
// at the top: text grows with its font, and the size at which it would just
// fill space is estimated from its extent at start; from there the sizes are
// stepped, up while the next fits, down while the size does not.
template <typename Fits>
int largestFittingPointSize(const QFont &font, const QString &text, const QSize &space, Fits fits)
{
    const int start = font.pointSize();
    if (start <= smallestPointSize)
        return start;
    const QSize atStart = textExtent(font, start, text);
    if (fits(atStart))
        return start;
    const qreal widthScale = atStart.width() > 0 ? qreal(space.width()) / atStart.width() : 1.0;
    const qreal heightScale = atStart.height() > 0 ? qreal(space.height()) / atStart.height() : 1.0;
    int size = qBound(smallestPointSize, int(start * qMin(widthScale, heightScale)), start - 1);
    if (fits(textExtent(font, size, text))) {
        while (size + 1 < start && fits(textExtent(font, size + 1, text)))
            ++size;
        return size;
    }
    while (size > smallestPointSize && !fits(textExtent(font, size - 1, text)))
        --size;
    return qMax(smallestPointSize, size - 1);
}

QFont shrinkFontToFitUncached(const QFont &font, const QString &text, const QSize &space)
{
    const int size = largestFittingPointSize(font, text, space, [&space](const QSize &extent) {
        return extent.height() <= space.height() && extent.width() <= space.width();
    });
    QFont fitted = font;
    if (size != font.pointSize())
        fitted.setPointSize(size);
    return fitted;
}

} // namespace

QFont shrinkFontToFit(const QFont &font, const QString &text, const QSize &space)
{
    // The panels fit the same sample into many fields of the same size, and
    // every size tried costs a font lookup: a fit is remembered by its font,
    // text and space. The fonts the program uses are fixed once it runs.
    static QHash<QString, int> fittedPointSizes;
    const QString key = font.toString() + QLatin1Char('\n') + text + QLatin1Char('\n') +
                        QString::number(space.width()) + QLatin1Char('x') + QString::number(space.height());
    const auto known = fittedPointSizes.constFind(key);
    if (known != fittedPointSizes.constEnd()) {
        QFont fitted = font;
        if (fitted.pointSize() != *known)
            fitted.setPointSize(*known);
        return fitted;
    }
    const QFont fitted = shrinkFontToFitUncached(font, text, space);
    if (fittedPointSizes.size() >= maxRememberedFits)
        fittedPointSizes.clear();
    fittedPointSizes.insert(key, fitted.pointSize());
    return fitted;
}

void fitFontToText(QWidget *widget, const QString &text, bool keepSize, int margin)
{
    widget->ensurePolished();
    QFont font = widget->font();
    if (!keepSize) {
        int size = widget->height() / 2;
        if (size <= 8)
            size = widget->height();
        font.setPointSize(qMax(smallestPointSize, size));
    }
    const QSize space(widget->width() - margin, widget->height());
    const int size = largestFittingPointSize(font, text, space, [&space](const QSize &extent) {
        return extent.width() < space.width() && extent.height() < space.height();
    });
    if (size != font.pointSize())
        font.setPointSize(size);
    widget->setFont(font);
}

void fitLabelFont(QLabel *label)
{
    label->ensurePolished();
    label->setFont(shrinkFontToFit(label->font(), label->text(), label->size()));
    label->update();
}

void fitSampleText(const QString &sample, QWidget *widget)
{
    QLabel probe(sample);
    probe.resize(widget->width() - 15, widget->height());
    QFont font = probe.font();
    font.setPointSize(21);
    probe.setFont(font);
    fitLabelFont(&probe);
    setFontPointSize(widget, probe.font().pointSize(), 0);
}

void setFontPointSize(QWidget *widget, int size, int minus)
{
    widget->ensurePolished();
    QFont font = widget->font();
    font.setPointSize(qMax(smallestPointSize, size - minus));
    widget->setFont(font);
    widget->update();
}
