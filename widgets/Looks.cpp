#include "widgets/Looks.h"

#include "widgets/TimeScale.h"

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

QString elideText(const QFont &font, const QString &text, int width, Qt::TextElideMode mode)
{
    if (mode == Qt::ElideNone)
        return text;
    const QFontMetrics metrics(font);
    QString result = text;
    while (!result.isEmpty() && metrics.horizontalAdvance(result) > width) {
        if (mode == Qt::ElideLeft)
            result.remove(0, 1);
        else if (mode == Qt::ElideMiddle)
            result.remove(int(0.5 * result.length()), 1);
        else
            result.chop(1);
    }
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
