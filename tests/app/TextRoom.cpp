#include "tests/app/TextRoom.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QtMath>
#include <QStyleOptionHeader>

namespace {

QString nameOf(const QWidget *widget)
{
    return widget->window()->objectName() + QLatin1Char('/') + widget->objectName() + QLatin1Char(' ') +
           QLatin1String(widget->metaObject()->className());
}

// Where a text's ink lies across its lines, vertically, relative to the top
// of its room, and how wide its widest line advances. Horizontally a text
// needs its advance (Qt neither clips nor elides a label's text at its room,
// it runs into the border); vertically only its ink counts: the line box
// includes the font's leading and room for accents that no text here has.
struct TextExtent
{
    int width = 0;
    qreal left = 0;
    qreal inkTop = 0;
    qreal inkBottom = 0;
};

// The horizontal place of a text width wide in a room, as the alignment
// puts it.
qreal alignedLeft(Qt::Alignment alignment, int width, int roomWidth)
{
    if (alignment & Qt::AlignHCenter)
        return (roomWidth - width) / 2.0;
    if (alignment & Qt::AlignRight)
        return roomWidth - width;
    return 0;
}

QString overflow(const QWidget *widget, QString text, const TextExtent &extent, const QRect &room)
{
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    return QStringLiteral("%1 \"%2\": advance from %3 to %4 in a room %5 wide; ink from %6 to %7 in a room %8 high")
        .arg(nameOf(widget), text)
        .arg(extent.left)
        .arg(extent.left + extent.width)
        .arg(room.width())
        .arg(extent.inkTop)
        .arg(extent.inkBottom)
        .arg(room.height());
}

// The extent is relative to the room's top left corner; visible is the part
// of the room that the widget's ancestors leave in view, in the same terms.
bool fits(const TextExtent &extent, const QRect &room, const QRect &visible)
{
    return extent.width <= room.width() && extent.left >= visible.left() &&
           extent.left + extent.width <= visible.right() + 1 && extent.inkTop >= visible.top() &&
           extent.inkBottom <= visible.bottom() + 1;
}

// The part of room (in widget's coordinates) inside every ancestor up to
// the window, relative to room's top left corner.
QRect visiblePart(const QWidget *widget, const QRect &room)
{
    QRect visible = room;
    QPoint offset;
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        visible = visible.intersected(w->parentWidget()->rect().translated(-offset));
    }
    return visible.translated(-room.topLeft());
}

// Lines of plain text in font, placed in a room as QPainter::drawText places
// them for the vertical alignment.
TextExtent plainLinesExtent(const QFont &font, const QStringList &lines, Qt::Alignment alignment, const QRect &room)
{
    // Widths as the font fitting measures them, in whole pixels.
    const QFontMetrics wholePixels(font);
    const QFontMetricsF metrics(font);
    TextExtent extent;
    for (const QString &line : lines)
        extent.width = qMax(extent.width, wholePixels.horizontalAdvance(line));
    const qreal textHeight = lines.size() * metrics.height() + (lines.size() - 1) * metrics.leading();
    qreal top = 0;
    if (alignment & Qt::AlignVCenter)
        top = (room.height() - textHeight) / 2;
    else if (alignment & Qt::AlignBottom)
        top = room.height() - textHeight;
    extent.left = alignedLeft(alignment, extent.width, room.width());
    extent.inkTop = top + metrics.ascent() + metrics.tightBoundingRect(lines.first()).top();
    extent.inkBottom = top + (lines.size() - 1) * metrics.lineSpacing() + metrics.ascent() +
                       metrics.tightBoundingRect(lines.last()).bottom();
    return extent;
}

QFont fontAt(const QTextBlock &block, int position, const QFont &documentFont)
{
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment piece = fragment.fragment();
        if (piece.position() <= position && position < piece.position() + piece.length())
            return piece.charFormat().font().resolve(documentFont);
    }
    return block.charFormat().font().resolve(documentFont);
}

// A rich text laid out as the label lays it out: no document margin, the
// label's alignment and wrapping, its contents width; the document starts at
// the room's top, or centred in it when it is lower than the room.
TextExtent richTextExtent(const QLabel *label, const QRect &room)
{
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setHtml(label->text());
    QTextOption option = document.defaultTextOption();
    option.setAlignment(label->alignment());
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    document.setDefaultTextOption(option);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(0);
    document.rootFrame()->setFrameFormat(frame);
    document.setTextWidth(room.width());
    const qreal documentHeight = document.documentLayout()->documentSize().height();
    qreal offset = 0;
    if (label->alignment() & Qt::AlignVCenter)
        offset = qMax<qreal>((room.height() - documentHeight) / 2, 0);
    else if (label->alignment() & Qt::AlignBottom)
        offset = qMax<qreal>(room.height() - documentHeight, 0);
    TextExtent extent;
    extent.inkTop = room.height();
    extent.left = room.width();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF blockRect = document.documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString text = block.text().mid(line.textStart(), line.textLength()).trimmed();
            if (text.isEmpty())
                continue;
            extent.width = qMax(extent.width, qCeil(line.naturalTextWidth()));
            extent.left = qMin(extent.left, line.x());
            const QFontMetricsF metrics(fontAt(block, block.position() + line.textStart(), document.defaultFont()));
            const qreal baseline = offset + blockRect.top() + line.y() + line.ascent();
            const QRectF ink = metrics.tightBoundingRect(text);
            extent.inkTop = qMin(extent.inkTop, baseline + ink.top());
            extent.inkBottom = qMax(extent.inkBottom, baseline + ink.bottom());
        }
    }
    return extent;
}

bool isRichText(const QLabel *label)
{
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// A widget that an ancestor cuts off at the top or bottom lies in a folded
// or sliding part of its window: it is not on view.
bool foldedAway(const QWidget *widget)
{
    return visiblePart(widget, widget->rect()).height() < widget->height();
}

void checkLabel(const QLabel *label, QStringList &findings)
{
    if (label->text().trimmed().isEmpty() || foldedAway(label))
        return;
    QRect room = label->contentsRect();
    const int margin = label->margin();
    room.adjust(margin, margin, -margin, -margin);
    if (label->indent() > 0)
        room.setWidth(room.width() - label->indent());
    TextExtent extent;
    if (isRichText(label)) {
        QTextDocument plain;
        plain.setHtml(label->text());
        if (plain.toPlainText().trimmed().isEmpty())
            return;
        extent = richTextExtent(label, room);
    } else if (label->wordWrap()) {
        const QRect wrapped = QFontMetrics(label->font())
                                  .boundingRect(QRect(0, 0, room.width(), room.height()),
                                                int(label->alignment()) | Qt::TextWordWrap, label->text());
        extent = {wrapped.width(), qreal(wrapped.left()), qreal(wrapped.top()), qreal(wrapped.bottom() + 1)};
    } else {
        extent = plainLinesExtent(label->font(), label->text().split(QLatin1Char('\n')), label->alignment(), room);
    }
    if (!fits(extent, room, visiblePart(label, room)))
        findings << overflow(label, label->text(), extent, room);
}

// The room of a button's text: the style's contents rectangle (which the
// style sheet's border and padding shrink), less the icon and its gap.
void checkButton(const QAbstractButton *button, QStringList &findings)
{
    const QString text = button->text();
    if (text.isEmpty() || foldedAway(button))
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        element = QStyle::SE_RadioButtonContents;
    QRect room = button->style()->subElementRect(element, &option, button);
    if (element == QStyle::SE_PushButtonContents && !button->icon().isNull())
        room.setWidth(room.width() - button->iconSize().width() - 4);
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    const TextExtent extent = plainLinesExtent(button->font(), shown.split(QLatin1Char('\n')), Qt::AlignCenter, room);
    if (!fits(extent, room, visiblePart(button, room)))
        findings << overflow(button, text, extent, room);
}

// Where a text of length pixels lies along a strip (a header section, a
// table cell) that starts at start and is size long, as the style draws it:
// aligned between the style's margin at either end. The strip itself may run
// past the end of its view (under a table's scroll bar, say), so the text
// may be drawn partly where nothing shows: only the view's length is drawn.
struct StripText
{
    int start = 0;
    int end = 0;
};

StripText placedInStrip(int start, int size, int margin, int length, Qt::Alignment alignment)
{
    StripText text;
    text.start = start + margin + qFloor(alignedLeft(alignment, length, size - 2 * margin));
    text.end = text.start + length;
    return text;
}

// A header's alignment along its sections: a vertical header's vertical
// alignment, read as the horizontal one.
Qt::Alignment alongSections(const QHeaderView *header, Qt::Alignment alignment)
{
    if (header->orientation() == Qt::Horizontal)
        return alignment;
    Qt::Alignment along = Qt::AlignLeft;
    if (alignment & Qt::AlignVCenter)
        along = Qt::AlignHCenter;
    else if (alignment & Qt::AlignBottom)
        along = Qt::AlignRight;
    return along;
}

void checkHeader(const QHeaderView *header, QStringList &findings)
{
    if (!header->isVisible())
        return;
    const bool horizontal = header->orientation() == Qt::Horizontal;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int shownLength = horizontal ? header->viewport()->width() : header->viewport()->height();
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        // What the header itself asks its style for a section's text.
        const QAbstractItemModel *model = header->model();
        const QString text = model->headerData(section, header->orientation()).toString();
        const QVariant fontData = model->headerData(section, header->orientation(), Qt::FontRole);
        const QFont font = fontData.isValid() ? fontData.value<QFont>() : header->font();
        const QVariant alignmentData = model->headerData(section, header->orientation(), Qt::TextAlignmentRole);
        const Qt::Alignment alignment =
            alignmentData.isValid() ? Qt::Alignment(alignmentData.toInt()) : header->defaultAlignment();
        QStyleOptionHeader option;
        option.initFrom(header);
        option.section = section;
        option.text = text;
        option.orientation = header->orientation();
        option.fontMetrics = QFontMetrics(font);
        const QSize wanted = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
        const int size = header->sectionSize(section);
        const int wantedAlong = horizontal ? wanted.width() : wanted.height();
        const int start = header->sectionViewportPosition(section);
        if (start >= shownLength || start + size <= 0)
            continue; // scrolled away
        const int length = horizontal ? option.fontMetrics.horizontalAdvance(text) : option.fontMetrics.height();
        const StripText placed = placedInStrip(start, size, margin, length, alongSections(header, alignment));
        if (wantedAlong > size || placed.start < 0 || placed.end > shownLength) {
            findings << QStringLiteral("%1 section %2 \"%3\": needs %4, has %5; drawn from %6 to %7 in a header "
                                       "%8 long")
                            .arg(nameOf(header))
                            .arg(section)
                            .arg(text)
                            .arg(wantedAlong)
                            .arg(size)
                            .arg(placed.start)
                            .arg(placed.end)
                            .arg(shownLength);
        }
    }
}

// Cells as the view shows them: what the delegate needs for the item against
// the cell, and where the item's alignment puts its text against the part of
// the cell the viewport shows.
void checkCells(const QTableWidget *table, QStringList &findings)
{
    // The item view's text margin on either side.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const QRect viewport = table->viewport()->rect();
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            if (!item || item->text().isEmpty() || table->isColumnHidden(column))
                continue;
            const QRect cell = table->visualRect(table->model()->index(row, column));
            const QRect shown = cell.intersected(viewport);
            if (shown.isEmpty())
                continue; // scrolled away
            const QFontMetrics metrics(item->data(Qt::FontRole).isValid() ? item->font() : table->font());
            const int advance = metrics.horizontalAdvance(item->text());
            const int needed = advance + 2 * margin;
            Qt::Alignment alignment = Qt::Alignment(item->textAlignment());
            if (!(alignment & Qt::AlignHorizontal_Mask))
                alignment |= Qt::AlignLeft;
            const StripText placed = placedInStrip(cell.left(), cell.width(), margin, advance, alignment);
            if (needed > cell.width() || placed.start < shown.left() || placed.end > shown.right() + 1)
                findings << QStringLiteral("%1 cell %2,%3 \"%4\": needs %5, has %6; drawn from %7 to %8, shown "
                                           "from %9 to %10")
                                .arg(nameOf(table))
                                .arg(row)
                                .arg(column)
                                .arg(item->text())
                                .arg(needed)
                                .arg(cell.width())
                                .arg(placed.start)
                                .arg(placed.end)
                                .arg(shown.left())
                                .arg(shown.right() + 1);
        }
    }
}

} // namespace

QStringList textsThatDoNotFit(QWidget *window)
{
    QStringList findings;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(window) || !window->isVisible())
            continue;
        widget->ensurePolished();
        if (auto *label = qobject_cast<QLabel *>(widget))
            checkLabel(label, findings);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            checkButton(button, findings);
        else if (auto *header = qobject_cast<QHeaderView *>(widget))
            checkHeader(header, findings);
        else if (auto *table = qobject_cast<QTableWidget *>(widget))
            checkCells(table, findings);
    }
    return findings;
}
