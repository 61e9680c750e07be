#include "widgets/Looks.h"

#include "values/TimeScale.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QDate>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int hintLifetimeMs = 2000;

QString buttonRule(const QString &selector, const QString &background)
{
    return selector + "border-radius: 5px;" + "border: 1px solid #666666;" + background;
}

} // namespace

void setRoleColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, role, QBrush(color, Qt::SolidPattern));
    widget->setPalette(palette);
}

void setStyledWindowFlags(QWidget *window, Qt::WindowFlags flags)
{
    window->ensurePolished();
    window->setWindowFlags(flags);
}

void styleWhenFirstShown(QWidget *window)
{
    if (!window || window->isVisible())
        return;
    QCoreApplication::removePostedEvents(window, QEvent::PolishRequest);
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        QCoreApplication::removePostedEvents(widget, QEvent::PolishRequest);
}

void setRoundedMask(QWidget *widget, int radius)
{
    // A window collapsed to nothing (as at the start of an opening
    // animation) has no shape to cut.
    if (widget->size().isEmpty())
        return;
    QBitmap bitmap(widget->size());
    bitmap.fill(Qt::color0);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::color1, Qt::SolidPattern));
    painter.drawRoundedRect(bitmap.rect(), radius, radius, Qt::AbsoluteSize);
    painter.end();
    widget->setMask(bitmap);
}

void setChildrenVisible(QWidget *widget, bool visible)
{
    for (QWidget *child : widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(visible);
}

void showHint(const QString &text, QPoint point, int dy)
{
    auto *hint = new QLabel(text, nullptr, Qt::ToolTip);
    // Hints name files and repeat what a file held: shown as written, never
    // read as markup (which could make the label load pictures).
    hint->setTextFormat(Qt::PlainText);
    setRoleColor(hint, QPalette::Window, QColor(41, 137, 216));
    setRoleColor(hint, QPalette::WindowText, Qt::yellow);
    hint->move(point.x(), point.y() + dy);
    hint->show();
    setRoundedMask(hint, 2);
    QTimer::singleShot(scaledMs(hintLifetimeMs), hint, &QObject::deleteLater);
}

bool isDateAhead(const QString &date)
{
    const QDate parsed = QDate::fromString(date, "dd.MM.yyyy");
    return parsed.isValid() && parsed > QDate::currentDate();
}

namespace {

// The text with count characters taken away one at a time, as the
// shortening removes them: from the front, from the end, or each at the
// middle of what is left. Taken from the middle, they form one run: after k
// removals from a text of n characters the first trunc((n - k + 1) / 2)
// characters stay in front of it.
QString withoutCharacters(const QString &text, int count, Qt::TextElideMode mode)
{
    if (mode == Qt::ElideLeft)
        return text.mid(count);
    if (mode == Qt::ElideMiddle) {
        const int kept = (text.length() - count + 1) / 2;
        return text.left(kept) + text.mid(kept + count);
    }
    return text.left(text.length() - count);
}

} // namespace

QString elideText(const QFont &font, const QString &text, int width, Qt::TextElideMode mode)
{
    if (mode == Qt::ElideNone)
        return text;
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The fewest characters to take away for the text to fit, found by
    // halving: a name of thousands of characters costs a few dozen
    // measurements, not one per character.
    int tooWide = 0;
    int fits = text.length(); // the empty text always fits
    while (fits - tooWide > 1) {
        const int count = tooWide + (fits - tooWide) / 2;
        if (metrics.horizontalAdvance(withoutCharacters(text, count, mode)) <= width)
            fits = count;
        else
            tooWide = count;
    }
    QString result = withoutCharacters(text, fits, mode);
    if (result.length() < text.length() && result.length() > 4)
        result.replace(int(0.5 * result.length() - 1.0), 3, QStringLiteral("..."));
    return result;
}

QString panelStyleSheet()
{
    // rgba(), not rgb(): Qt paints an rgb() with four values all the same but
    // warns about its alpha every time the sheet is applied.
    return QStringLiteral(".QWidget {") + "background : qlineargradient(x1:0, y1:0, x2:0, y2:1," +
           "stop:0 rgba(235,241,246,255)," + "stop:1 rgba(213,235,251,255));}";
}

QString buttonStyleSheet()
{
    return buttonRule("QPushButton {", QStringLiteral("background-color: qlineargradient(spread:pad, x1:0, y1:0,") +
                                           "x2:0, y2:1, stop:0 rgba(237,237,237,255),stop:0.5 rgba(217,217,217,255)," +
                                           "stop:0.52 rgba(191,191,191,255) ,stop:1 rgba(154,154,154,255))}") +
           buttonRule("QPushButton:hover {", "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
                                             "stop:0 rgba(247,247,247,255),stop:0.45 rgba(227,227,227,255),"
                                             "stop:0.47 rgba(201,201,201,255) ,stop:1 rgba(164,164,164,255));}") +
           buttonRule("QPushButton:checked {", "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
                                               "stop:0 rgba(234,247,232,255),stop:0.5 rgba(209,238,204,255),"
                                               "stop:0.52 rgba(178,226,169,255) ,stop:1 rgba(133,209,120,255));}") +
           buttonRule("QPushButton:checked:hover {",
                      "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
                      "stop:0 rgba(244,255,242,255),stop:0.45 \t  rgba(219,248,214,255),"
                      "stop:0.47 rgba(188,236,179,255) ,stop:1 rgba(143,219,130,255));}");
}
