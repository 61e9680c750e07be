/*
 * Steps a numeric line edit from an event filter. eventFilter maps a wheel turn or an Up or Down
 * key to a direction. steppedText adds or subtracts the field's stepSizes entry, as a double or as
 * a saturating 64-bit integer, and floors some fields at zero. step then groups the text and may
 * commit it.
 */
#include "widgets/EventsLineEdit.h"

#include "values/StepSizes.h"
#include "widgets/ValueFormat.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <limits>

namespace {

// The step of the entry as a double (0 for an index outside the table).
double stepAsDouble(int index)
{
    if (index < 0 || index >= StepCount)
        return 0.0;
    // stepKind decides which member of the entry holds the step; Int entries fall through to
    // integer.
    switch (stepKind(index)) {
    case StepType::Int64:
        return double(stepSizes[index].int64);
    case StepType::Double:
        return stepSizes[index].real;
    case StepType::Int:
        break;
    }
    return stepSizes[index].integer;
}

// The step of the entry as a whole number; a double step is rounded, so a
// step of 0.1 adds nothing to a whole-number field.
qint64 stepAsInt64(int index)
{
    // Int64 steps are taken directly, keeping whole numbers that a double would not hold exactly.
    if (index >= 0 && index < StepCount && stepKind(index) == StepType::Int64)
        return stepSizes[index].int64;
    return roundToInt64(stepAsDouble(index));
}

qint64 saturatedSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // Overflow needs both operands to have the same sign, so b's sign picks the bound: max plus 1
    // stays max.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

EventsLineEdit::EventsLineEdit(QObject *parent, StepIndex stepIndex, bool noCommit, bool forceDecimal)
    : QObject(parent),
      stepIndex(stepIndex),
      noCommit(noCommit),
      forceDecimal(forceDecimal)
{}

bool EventsLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel && event->type() != QEvent::KeyPress)
        return false;
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || !field->hasFocus())
        return true;
    const int direction = directionOf(event);
    // Other keys pass through, so typing in the field still works.
    if (direction == 0)
        return false;
    step(field, direction);
    return true;
}

int EventsLineEdit::directionOf(QEvent *event) const
{
    if (event->type() == QEvent::Wheel) {
        const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
        const int turn = delta.y() != 0 ? delta.y() : delta.x();
        // Each wheel event is one step, whatever its size; a horizontal turn counts only when the
        // vertical delta is zero.
        return turn > 0 ? 1 : -1;
    }
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
        return 1;
    case Qt::Key_Down:
        return -1;
    default:
        return 0;
    }
}

bool EventsLineEdit::floorsAtZero() const
{
    if (forceDecimal)
        return false;
    if (noCommit)
        return true;
    // The frequency, power, PM deviation and LF amplitude may go negative
    // here; their slots clamp them to the instrument's limits.
    switch (stepIndex) {
    case Freq_Step:
    case Pow_Step:
    case PM_Dev_Step:
    case LF_A_Step:
        return false;
    default:
        // This relies on the enum order: the indices from Point_Step to LF_Duty_Step stop at zero.
        return stepIndex >= Point_Step && stepIndex <= LF_Duty_Step;
    }
}

QString EventsLineEdit::steppedText(const QString &text, int direction) const
{
    const QString compact = withoutBlanks(text);
    QString result;
    if (text.contains(QLatin1Char('.')) || forceDecimal) {
        const double value = textToDouble(compact) + direction * stepAsDouble(stepIndex);
        // Fifteen significant digits print 1.5 plus 0.1 as 1.6. A whole result loses its point, so
        // 0.5 plus 0.5 becomes "1" and is padded to "1.00" for power.
        result = QString::number(value, 'g', 15);
        if (!result.contains(QLatin1Char('.'))) {
            if (stepIndex == Pow_Step || stepIndex == PM_Dev_Step)
                result += QLatin1String(".00");
            else if (stepIndex == LF_A_Step)
                result += QLatin1String(".000");
        }
    } else {
        // Unparsable text yields 0, so stepping starts from zero.
        const qint64 value = compact.toLongLong(nullptr, 10);
        result = QString::number(saturatedSum(value, direction * stepAsInt64(stepIndex)));
    }
    // For example, 3 stepped down by 5 gives -2, which becomes "0".
    if (floorsAtZero() && result.toDouble() <= 0)
        result = QStringLiteral("0");
    return result;
}

void EventsLineEdit::step(QLineEdit *field, int direction)
{
    QString text = steppedText(field->text(), direction);
    field->setText(groupNumber(text));
    // Emitting editingFinished lets the slots that commit the field run as if editing had ended.
    if (!noCommit)
        emit field->editingFinished();
}
