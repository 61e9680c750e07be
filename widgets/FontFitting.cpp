#include "widgets/FontFitting.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QWidget>

namespace {

// A font below 1 point does not exist; every shrinking loop ends there.
constexpr int smallestPointSize = 1;

bool canShrink(const QFont &font)
{
    return font.pointSize() > smallestPointSize;
}

void shrinkByOnePoint(QFont &font)
{
    font.setPointSize(font.pointSize() - 1);
}

bool tooLargeFor(const QFont &font, const QString &text, const QSize &space)
{
    const QFontMetrics metrics(font);
    return metrics.height() > space.height() || metrics.horizontalAdvance(text) > space.width();
}

// Enough for every label and field of every window many times over.
constexpr int maxRememberedFits = 512;

QFont shrinkFontToFitUncached(const QFont &font, const QString &text, const QSize &space)
{
    QFont fitted = font;
    while (tooLargeFor(fitted, text, space) && canShrink(fitted))
        shrinkByOnePoint(fitted);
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
    for (;;) {
        const QFontMetrics metrics(font);
        const bool fits =
            metrics.horizontalAdvance(text) < widget->width() - margin && metrics.height() < widget->height();
        if (fits || !canShrink(font))
            break;
        shrinkByOnePoint(font);
    }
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
