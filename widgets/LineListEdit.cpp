/*
 * Handles key presses for table-cell line edits: each typed character is spliced in by hand at the
 * cursor, and the kind's live filter then reshapes the text. The only state is the kind fixed at
 * construction, so one instance can watch several editors.
 */
#include "widgets/LineListEdit.h"

#include "widgets/LiveFilters.h"
#include "widgets/ValueFormat.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Keys that keep their standard meaning in the editor.
bool passesUnchanged(const QKeyEvent *key)
{
    // Any Control combination passes, whatever the key.
    if (key->modifiers() & Qt::ControlModifier)
        return true;
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
        return true;
    default:
        return false;
    }
}

} // namespace

LineListEdit::LineListEdit(QObject *parent, ValueKind kind)
    : QObject(parent),
      kind(kind)
{}

bool LineListEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    auto *editor = qobject_cast<QLineEdit *>(watched);
    if (!editor || passesUnchanged(key))
        return false;

    // cut() takes out any selection first, so the character replaces it and the cursor position
    // read next is where the selection began.
    editor->cut();
    const QString text = editor->text();
    const int position = editor->cursorPosition();
    editor->setText(text.left(position) + key->text() + text.mid(position));
    editor->setCursorPosition(position + 1);
    runFilter(editor);
    // Consuming the key keeps the editor from inserting it a second time.
    return true;
}

void LineListEdit::runFilter(QLineEdit *editor) const
{
    switch (kind) {
    case KindFrequency:
        filterFrequencyText(editor);
        break;
    case KindPower:
        filterSignedText(editor->text(), editor, true);
        break;
    case KindTime:
        filterTimeText(editor->text(), editor);
        break;
    case KindQuarter:
        filterSignedDigitsAndPoint(editor->text(), editor);
        break;
    default:
        break;
    }
}
