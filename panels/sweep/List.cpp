/*
 * Builds and runs the sweep panel: a header over two groups, the point list table and the sweep
 * fields, one open at a time. Opening a group slides it and the window together through size
 * animations, the open group closing before the other opens, and dragging is held back until they
 * finish. A grip under the table resizes it, moves the list widgets and records the list group's
 * new full size for later slides. Switching between power and frequency sweep flashes the affected
 * fields through colour effects the panel owns until the flash ends. The main window reads the
 * panel's state through accessors and hears of clicks through signals connected after the panel's
 * own handlers.
 */
#include "panels/sweep/List.h"

#include "panels/sweep/ListDialogs.h"
#include "panels/sweep/PropertyColor.h"
#include "panels/sweep/StandardListDialogs.h"
#include "panels/sweep/editorFreqPow.h"
#include "ui_List.h"

#include "values/TimeScale.h"
#include "widgets/DragGuard.h"
#include "widgets/EventsLineEdit.h"
#include "widgets/FontFitting.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"
#include "widgets/SilentTeardown.h"
#include "widgets/Validators.h"
#include "widgets/ValueFormat.h"
#include "widgets/resizeButton.h"
#include "widgets/selectLine.h"
#include "widgets/tableEnter.h"

#include <QBitmap>
#include <QButtonGroup>
#include <QCursor>
#include <QEasingCurve>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPixmap>
#include <QPolygon>
#include <QPropertyAnimation>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSequentialAnimationGroup>
#include <QTableWidget>

namespace {

// Every slide and flash of the panel lasts this long (at the toolkit's pace).
constexpr int animationMs = 250;

// Animates one widget's size from a start to an end size over animationMs scaled by scaledMs,
// easing out so most of the change comes early.
QPropertyAnimation *sizeAnimation(QWidget *target, QSize from, QSize to)
{
    auto *animation = new QPropertyAnimation(target, "size");
    animation->setDuration(scaledMs(animationMs));
    animation->setEasingCurve(QEasingCurve::OutExpo);
    animation->setStartValue(from);
    animation->setEndValue(to);
    return animation;
}

} // namespace

List::List(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint),
      ui(new Ui::List),
      currentPoint(-1),
      loadingFile(false),
      gripPressY(0),
      gripPressGlobalY(0),
      minTableHeight(0),
      sweepPoint(0),
      colorEffects(nullptr),
      colorIdle(true),
      dialogs(new StandardListDialogs),
      triggerGroup(new QButtonGroup(this))
{
    // The window flags came with the constructor: given after the form, they
    // would style the whole form once more.
    ui->setupUi(this);
    loadingFile = false;
    colorIdle = true;
    // The table's height as the form built it is the grip's floor: a release below it snaps back
    // to it.
    minTableHeight = ui->table->height();
    // Not exclusive, so the group only gathers the trigger buttons; several can be checked at
    // once, and triggerSource takes the first checked one.
    triggerGroup->setExclusive(false);
    for (QPushButton *button : triggerButtons())
        triggerGroup->addButton(button);

    // The grip's mouse and paint events come to eventFilter below.
    ui->line_resize->installEventFilter(this);
    for (QPushButton *key : {ui->key_Start, ui->key_Step, ui->key_Stop, ui->key_Freq_Pow, ui->key_Time})
        key->installEventFilter(new resizeButton(true, key));

    setUpTable();

    // A first empty row, then no point chosen (-1) and the sweep at point 0.
    addBlankRow(true);
    currentPoint = -1;
    sweepPoint = 0;

    for (QLineEdit *field : {ui->Start, ui->Stop, ui->Step, ui->Freq_Pow, ui->Time})
        field->installEventFilter(new selectLine(field));
    ui->Time->installEventFilter(new EventsLineEdit(ui->Time, Time_Step, false, false));
    ui->Step->installEventFilter(new EventsLineEdit(ui->Step, Point_Step, false, false));
    ui->Step->setValidator(new QRegExpValidator(rxCount, ui->Step));

    otherFreqPow = "25 000 000";
    otherStart = "-10";
    otherStop = "2";
    // The panel starts as a power sweep; the flash is not connected yet.
    ui->power_toFrom_freq->click();

    // Clicking or activating an item clears the selection; a click also opens the cell's editor at
    // once.
    connect(ui->table, &QTableWidget::itemActivated, this, &List::clearItemSelection);
    connect(ui->table, &QTableWidget::itemClicked, this, &List::clearItemSelection);
    connect(ui->table, &QTableWidget::clicked, ui->table,
            static_cast<void (QAbstractItemView::*)(const QModelIndex &)>(&QAbstractItemView::edit));
    connect(ui->table, &QTableWidget::itemSelectionChanged, this, &List::listSelectionChanged);
    connect(ui->power_toFrom_freq, &QPushButton::clicked, this, &List::anim_switch_Freq_Pow);
    connect(ui->trigMode, &QPushButton::clicked, this, &List::enableLeftRightSelectButtons);

    // The full sizes are read from the form before the list group is collapsed; slides and
    // panelSize open the groups to these sizes.
    listSize = ui->List__->size();
    sweepSize = ui->Sweep__->size();

    // The list group starts closed (height 0) right under the header and the window ends at the
    // sweep group's bottom, so the sweep group shows.
    ui->List__->resize(ui->List__->width(), 0);
    ui->List__->move(ui->List_Sweep->x(), ui->List_Sweep->y() + ui->List_Sweep->height());
    resize(width(), ui->Sweep__->y() + ui->Sweep__->height());

    setButtonMasks();

    fitListFonts();
    connectUserSignals();
}

void List::setUpTable()
{
    // Each of the three columns gets its own editorFreqPow told its column number; the table
    // parents and deletes them.
    for (int column = 0; column < 3; ++column)
        ui->table->setItemDelegateForColumn(column, new editorFreqPow(column, ui->table));
    ui->table->installEventFilter(new tableEnter(ui->table));
    // The widest value of each column fits it ("12 000 000 000", the header
    // "Pow [dBm]", and "5 000 000" in the last column beside the scroll bar).
    ui->table->setColumnWidth(0, 125);
    ui->table->setColumnWidth(1, 87);
    QHeaderView *header = ui->table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The dwell column takes exactly the room the other two leave, less the
    // scroll bar once a long list shows it. The header's own stretch of its
    // last section never goes below the width that section had (its default
    // width, wider than that room), so the column would run on under the
    // scroll bar, and its header and values, centred in it, would be cut.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(int(PointColumn::Dwell), QHeaderView::Stretch);
}

// The round buttons and the grip take the shapes of their pictures.
void List::setButtonMasks()
{
    ui->List_is_Checked->setMask(QPixmap(":/images/Off.png").mask());
    ui->power_toFrom_freq->setMask(QPixmap(":/images/Freq_sweep.png").mask());
    const QBitmap runMask = QPixmap(":/images/Play_clicked.png").mask();
    ui->button_Sweep->setMask(runMask);
    ui->button_List->setMask(runMask);
    const int gripWidth = ui->line_resize->width();
    const int gripHeight = ui->line_resize->height();
    // The grip keeps only its lower-right triangle: on a 20×20 grip the corners are (0,19), (19,0)
    // and (19,19).
    ui->line_resize->setMask(QRegion(
        QPolygon({QPoint(0, gripHeight - 1), QPoint(gripWidth - 1, 0), QPoint(gripWidth - 1, gripHeight - 1)})));
}

List::~List()
{
    blockSignalsOfTree(this);
    // colorEffects is non-null only while a flash runs, so a panel destroyed mid-flash frees its
    // effects here.
    if (colorEffects) {
        qDeleteAll(*colorEffects);
        delete colorEffects;
    }
    delete ui;
}

void List::setDialogs(std::unique_ptr<ListDialogs> replacement)
{
    // A null replacement is ignored, so dialogs keeps the set it had.
    if (replacement)
        dialogs = std::move(replacement);
}

// ---------------------------------------------------------------------------
// Size, mask, slides, grip, flash and fonts

QSize List::panelSize() const
{
    // Header height plus the full height of the group the switch selects, not that group's
    // current, possibly mid-slide, height.
    const QSize group = ui->List_is_Checked->isChecked() ? listSize : sweepSize;
    return QSize(width(), ui->List_Sweep->height() + group.height());
}

QSize List::fullListGroupSize() const
{
    return listSize;
}

QSize List::fullSweepGroupSize() const
{
    return sweepSize;
}

int List::gripMinimumTableHeight() const
{
    return minTableHeight;
}

void List::paintEvent(QPaintEvent *)
{
    // In a QBitmap white is the cleared colour, so everything starts hidden and only the two
    // rounded rectangles filled with color1 stay visible.
    QBitmap bitmap(size());
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::SolidPattern);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath path;
    const QRect header = ui->List_Sweep->geometry();
    path.addRoundedRect(0, 0, header.width(), header.height(), 10, 10, Qt::AbsoluteSize);
    // The shown group always hangs directly under the header.
    const QWidget *group = ui->List__->height() == 0 ? ui->Sweep__ : ui->List__;
    path.addRoundedRect(group->x(), header.y() + header.height(), group->width(), group->height(), 10, 10,
                        Qt::AbsoluteSize);
    painter.fillPath(path, Qt::color1);
    painter.end();
    setMask(bitmap);
}

void List::on_List_is_Checked_clicked()
{
    const bool showList = ui->List_is_Checked->isChecked();
    QWidget *target = showList ? ui->List__ : ui->Sweep__;
    QWidget *source = showList ? ui->Sweep__ : ui->List__;
    const QSize targetSize = showList ? listSize : sweepSize;
    // A closed target means the other group is open, so that one closes first and the target then
    // opens. A target already partly open, as after a click during a slide, just grows to its full
    // size.
    if (target->height() == 0) {
        swapPanels(source, target, targetSize.width(), targetSize.height());
        return;
    }
    panelAnimation(target, false, targetSize.width(), targetSize.height())
        ->start(QAbstractAnimation::DeleteWhenStopped);
}

void List::allow_move()
{
    DragGuard::allowWhenIdle();
}

QParallelAnimationGroup *List::panelAnimation(QWidget *group, bool collapse, int width, int height)
{
    // Dragging stays blocked from here until allow_move runs after the slide.
    dragBlocked = true;
    // Owned by the panel only so that a panel destroyed mid-slide takes its
    // animations along; they delete themselves when they end.
    auto *animations = new QParallelAnimationGroup(this);
    DragGuard::holdWhileRunning(animations);
    const int headerHeight = ui->List_Sweep->height();

    // Collapsing takes the group to height 0 and the window to the header alone. Opening a
    // 300-pixel list under a 40-pixel header takes the window from 40 plus the group's current
    // height to 340.
    const QSize groupEnd = collapse ? QSize(group->width(), 0) : QSize(width, height);
    animations->addAnimation(sizeAnimation(group, group->size(), groupEnd));

    const QSize windowStart(this->width(), headerHeight + group->height());
    const QSize windowEnd =
        collapse ? QSize(ui->List_Sweep->width(), headerHeight) : QSize(this->width(), headerHeight + height);
    animations->addAnimation(sizeAnimation(this, windowStart, windowEnd));

    connect(animations, &QParallelAnimationGroup::finished, this, &List::allow_move);
    // Only an opening tells the owner that the shown group has settled.
    if (!collapse)
        connect(animations, &QParallelAnimationGroup::finished, this, &List::shownGroupSettled);
    return animations;
}

void List::swapPanels(QWidget *from, QWidget *to, int width, int height)
{
    QParallelAnimationGroup *first = panelAnimation(from, true, 0, 0);
    // Both halves are built at once but not started; the sequential group runs them in turn and,
    // as their owner, deletes them with itself.
    QParallelAnimationGroup *second = panelAnimation(to, false, width, height);
    // One after the other, and gone together: also when a newer slide (the
    // switch clicked back at once) stops the pair half-way, which would
    // leave the second one waiting for good.
    auto *inTurn = new QSequentialAnimationGroup(this);
    inTurn->addAnimation(first);
    inTurn->addAnimation(second);
    // Dragging waits for the pair as a whole, also between its halves.
    DragGuard::holdWhileRunning(inTurn);
    connect(inTurn, &QAbstractAnimation::finished, this, &List::allow_move);
    inTurn->start(QAbstractAnimation::DeleteWhenStopped);
}

void List::growTable(int delta)
{
    // A fast upward flick of the grip can ask for more than the table has.
    // The table stops at no height, and the widgets under it move with it
    // only that far: the release brings them back together.
    delta = qMax(delta, -ui->table->height());
    ui->line_resize->move(ui->line_resize->x(), ui->line_resize->y() + delta);
    for (QWidget *widget : {static_cast<QWidget *>(ui->table), static_cast<QWidget *>(ui->List__)})
        widget->resize(widget->width(), widget->height() + delta);
    // A closed panel (height 0) has its table cut before it opens: it stays
    // closed, its opening gives it the height.
    resize(width(), qMax(0, height() + delta));

    // Widgets whose names end in "_List" sit under the table and move with the grip.
    const QRegularExpression listWidgets("\\w*_List");
    for (QWidget *widget : ui->List__->findChildren<QWidget *>()) {
        if (widget->objectName().contains(listWidgets))
            widget->move(widget->x(), widget->y() + delta);
    }
    // The list group's new size becomes its full size for later slides and for panelSize.
    listSize = ui->List__->size();
}

int List::tableShrinkRoom() const
{
    // With the sweep group shown the table can give up nothing.
    if (!ui->List_is_Checked->isChecked())
        return 0;
    const QTableWidget *table = ui->table;
    // The header, one row and the frame on both sides stay: a 25-pixel header, 30-pixel rows and a
    // 1-pixel frame give 57, so a 200-pixel table can shrink by 143.
    const int leastHeight = table->horizontalHeader()->sizeHint().height() +
                            table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth();
    return qMax(0, table->height() - leastHeight);
}

bool List::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->line_resize)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        // Both the press point inside the grip and the cursor's screen height are kept; raise puts
        // the panel above other windows while dragging.
        gripPressY = press->y();
        gripPressGlobalY = QCursor::pos().y();
        raise();
        return true;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        // At or below the floor, moves that do not go lower than the press point are ignored, so
        // the grip cannot go further up. Because the grip moves with each step, the cursor's
        // offset inside it comes back to gripPressY, so each move adds only the distance since the
        // last one.
        const bool atLeast = ui->table->height() <= minTableHeight;
        if (!(atLeast && QCursor::pos().y() <= gripPressGlobalY))
            growTable(move->y() - gripPressY);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const QRect table = ui->table->geometry();
        // The table returns to its floor when it ended shorter, or when widget_List sits more than
        // 3 pixels above the table's bottom; resizeTable is sent either way.
        if (table.height() < minTableHeight || ui->widget_List->y() < table.y() + table.height() - 3)
            growTable(minTableHeight - table.height());
        emit resizeTable();
        return true;
    }
    case QEvent::Paint:
        // Returning true keeps the grip's own painting from running.
        paintGrip();
        return true;
    default:
        return false;
    }
}

void List::paintGrip()
{
    QWidget *grip = ui->line_resize;
    // Five dotted diagonals a fifth of the width apart: on a 20-pixel grip they start at x 0, 4,
    // 8, 12 and 16 on the bottom edge and end on the right edge at those heights.
    const int step = grip->width() / 5;
    if (grip->width() < 5)
        return;
    QPainter painter(grip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(Qt::blue, Qt::SolidPattern), 1.0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    for (int s = 0; s < 5 * step; s += step)
        painter.drawLine(s, grip->height(), grip->width(), s);
}

void List::anim_switch_Freq_Pow()
{
    // While a flash runs, further switches are ignored until return_color marks it idle.
    if (!colorIdle)
        return;
    auto *animations = new QParallelAnimationGroup(this);
    colorEffects = new QVector<PropertyColor *>;
    colorIdle = false;

    // Fields start yellow when a power sweep is chosen, green otherwise, and fade to blue; only
    // the sweep group's Start, Stop and Freq_Pow widgets take part.
    const QColor from = ui->power_toFrom_freq->isChecked() ? QColor(Qt::yellow) : QColor(Qt::green);
    const QRegularExpression kindWidgets("(\\w*Start)|(\\w*Stop)|(\\w*Freq_Pow)");
    for (QWidget *widget : ui->Sweep__->findChildren<QWidget *>()) {
        if (!widget->objectName().contains(kindWidgets))
            continue;
        auto *effect = new PropertyColor;
        colorEffects->append(effect);
        widget->setGraphicsEffect(effect);
        auto *animation = new QPropertyAnimation(effect, "color");
        animation->setStartValue(from);
        animation->setEndValue(QColor(Qt::blue));
        animation->setDuration(scaledMs(animationMs));
        animation->setEasingCurve(QEasingCurve::Linear);
        animations->addAnimation(animation);
    }
    // return_color deletes the effects once every animation has finished.
    connect(animations, &QParallelAnimationGroup::finished, this, &List::return_color);
    animations->start(QAbstractAnimation::DeleteWhenStopped);
}

void List::return_color()
{
    if (colorEffects) {
        // Deleting an effect takes it off its widget.
        qDeleteAll(*colorEffects);
        delete colorEffects;
        colorEffects = nullptr;
    }
    colorIdle = true;
}

void List::fitListFonts()
{
    fitLabelFont(ui->titleList);
    fitLabelFont(ui->title_Sweep);
    fitLabelFont(ui->title_Sweep_List);

    const int titleSize = ui->title_Sweep->font().pointSize();
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui->label_Start, ui->label_Stop, ui->label_Step, ui->label_Freq_Pow, ui->label_Time, ui->key_Start,
             ui->key_Stop, ui->key_Step, ui->key_Time, ui->key_Freq_Pow, ui->table})
        setFontPointSize(widget, titleSize, 2);

    // The fields are sized to the widest frequency, limitsMax.frequency grouped in threes.
    const QString sample = groupThousands(QString::number(limitsMax.frequency));
    for (QWidget *field : {ui->Start, ui->Stop, ui->Step, ui->Freq_Pow, ui->Time})
        fitSampleText(sample, field);

    QTableWidgetItem *firstHeader = ui->table->horizontalHeaderItem(0);
    // The header font comes from the first header item, or the default font if there is none, set
    // two points below the list title.
    QFont headerFont = firstHeader ? firstHeader->data(Qt::FontRole).value<QFont>() : QFont();
    headerFont.setPointSize(ui->titleList->font().pointSize() - 2);
    for (int column = 0; column < 3; ++column) {
        if (QTableWidgetItem *header = ui->table->horizontalHeaderItem(column))
            header->setData(Qt::FontRole, headerFont);
    }
    fitFontToText(ui->time_select, ui->time_select->text(), false, 3);
}

// ---------------------------------------------------------------------------
// What the main window reads, asks for and is told

bool List::listRunning() const
{
    return ui->button_List->isChecked();
}

bool List::sweepRunning() const
{
    return ui->button_Sweep->isChecked();
}

bool List::pointUploadRunning() const
{
    return uploadRunning();
}

QList<QPushButton *> List::triggerButtons() const
{
    return {ui->time_select, ui->int_select, ui->ext_select};
}

QPushButton *List::stepButton(PointStep step) const
{
    return step == PointStep::Next ? ui->right_select : ui->left_select;
}

void List::switchListRunOff()
{
    // click() rather than setChecked, so the panel's handlers and listRunSwitched run as for a
    // user click; an unchecked button is left alone.
    if (ui->button_List->isChecked())
        ui->button_List->click();
}

void List::switchSweepRunOff()
{
    if (ui->button_Sweep->isChecked())
        ui->button_Sweep->click();
}

void List::pressPointStep(PointStep step)
{
    // animateClick shows the button pressed briefly before its clicked signal, which
    // connectUserSignals turns into pointStepped.
    stepButton(step)->animateClick();
}

void List::connectUserSignals()
{
    // Connected after the panel's own handling of the same clicks, so the
    // main window hears of a click once the panel has taken it in.
    connect(ui->button_List, &QPushButton::clicked, this, &List::listRunSwitched);
    connect(ui->button_Sweep, &QPushButton::clicked, this, &List::sweepRunSwitched);
    for (PointStep step : {PointStep::Next, PointStep::Previous})
        connect(stepButton(step), &QPushButton::clicked, this, [this, step] { emit pointStepped(step); });
    for (QPushButton *trigger : triggerButtons())
        connect(trigger, &QPushButton::clicked, this, &List::triggerChosen);
    connect(ui->trigMode, &QPushButton::clicked, this, &List::continuousModeSwitched);
    connect(ui->List_is_Checked, &QPushButton::clicked, this, &List::shownGroupSwitched);
}

QString List::triggerCaption() const
{
    // The first checked trigger's text in the order time, int, ext; empty when none is checked.
    for (const QPushButton *trigger : triggerButtons()) {
        if (trigger->isChecked())
            return trigger->text();
    }
    return QString();
}

QPixmap List::triggerIcon() const
{
    for (const QPushButton *trigger : triggerButtons()) {
        if (trigger->isChecked())
            return trigger->icon().pixmap(trigger->iconSize(), QIcon::Normal, QIcon::Off);
    }
    return QPixmap();
}

void List::repaintTableScrollBar()
{
    ui->table->verticalScrollBar()->repaint();
}

List::TriggerSource List::triggerSource() const
{
    // The first checked button in the order timer, internal, external decides; with none checked
    // the source is the bus.
    if (ui->time_select->isChecked())
        return TriggerSource::Timer;
    if (ui->int_select->isChecked())
        return TriggerSource::Internal;
    if (ui->ext_select->isChecked())
        return TriggerSource::External;
    return TriggerSource::Bus;
}

bool List::frontModeAuto() const
{
    return ui->modeFront->isChecked();
}

bool List::continuousMode() const
{
    return ui->trigMode->isChecked();
}

bool List::powerSweep() const
{
    return ui->power_toFrom_freq->isChecked();
}

List::SweepTexts List::sweepTexts() const
{
    return {ui->Step->text(), ui->Freq_Pow->text(), ui->Start->text(), ui->Stop->text(), ui->Time->text()};
}

QList<QLabel *> List::titles() const
{
    return {ui->title_Sweep_List, ui->title_Sweep, ui->titleList};
}

QWidget *List::headerGroup() const
{
    return ui->List_Sweep;
}

QLabel *List::headerTitle() const
{
    return ui->title_Sweep_List;
}

QWidget *List::listGroup() const
{
    return ui->List__;
}

QLabel *List::listTitle() const
{
    return ui->titleList;
}

QWidget *List::sweepGroup() const
{
    return ui->Sweep__;
}

QLabel *List::sweepTitle() const
{
    return ui->title_Sweep;
}

QList<QWidget *> List::undraggedButtons() const
{
    return {ui->button_List, ui->save_List, ui->open_List, ui->clear_List, ui->button_Sweep, ui->power_toFrom_freq};
}

QList<QAbstractButton *> List::frontColourButtons() const
{
    return {ui->right_select, ui->left_select, ui->time_select, ui->int_select,  ui->ext_select,
            ui->modeFront,    ui->trigMode,    ui->button_List, ui->button_Sweep};
}

QList<QWidget *> List::actionWidgets() const
{
    return {ui->label_Stop,     ui->key_Freq_Pow, ui->key_Start,   ui->key_Step,    ui->key_Stop,    ui->key_Time,
            ui->label_Freq_Pow, ui->label_Start,  ui->label_Step,  ui->label_Time,  ui->save_List,   ui->clear_List,
            ui->open_List,      ui->right_select, ui->left_select, ui->button_List, ui->button_Sweep};
}

QList<QPair<QLabel *, QPoint>> List::shownTitles() const
{
    // The header title always, at a null position, then the shown group's title paired with that
    // group's position in the panel.
    QList<QPair<QLabel *, QPoint>> shown = {{ui->title_Sweep_List, QPoint()}};
    if (ui->List_is_Checked->isChecked())
        shown.append({ui->titleList, ui->List__->pos()});
    else
        shown.append({ui->title_Sweep, ui->Sweep__->pos()});
    return shown;
}
