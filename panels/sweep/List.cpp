#include "panels/sweep/List.h"

#include "panels/sweep/ListDialogs.h"
#include "panels/sweep/PointListReader.h"
#include "panels/sweep/PropertyColor.h"
#include "panels/sweep/StandardListDialogs.h"
#include "panels/sweep/editorFreqPow.h"
#include "ui_List.h"

#include "widgets/EventsLineEdit.h"
#include "widgets/FontFitting.h"
#include "widgets/LiveFilters.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"
#include "widgets/SilentTeardown.h"
#include "widgets/TimeScale.h"
#include "widgets/Validators.h"
#include "widgets/ValueFormat.h"
#include "widgets/manual_input.h"
#include "widgets/resizeButton.h"
#include "widgets/selectLine.h"
#include "widgets/tableEnter.h"

#include <QBitmap>
#include <QCursor>
#include <QDate>
#include <QEasingCurve>
#include <QFile>
#include <QFileInfo>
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
#include <QSaveFile>
#include <QTableWidget>
#include <QTextCodec>
#include <QTime>

#include <limits>

namespace {

// Every slide and flash of the panel lasts this long (at the toolkit's pace).
constexpr int animationMs = 250;

const char *const uploadMarker = "progressBarForTable";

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
    : QWidget(parent),
      ui(new Ui::List),
      currentPoint(-1),
      loadingFile(false),
      gripPressY(0),
      gripPressGlobalY(0),
      minTableHeight(0),
      sweepPoint(0),
      colorEffects(nullptr),
      colorIdle(true),
      dialogs(new StandardListDialogs)
{
    ui->setupUi(this);
    setStyledWindowFlags(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    loadingFile = false;
    colorIdle = true;
    minTableHeight = ui->table->height();

    ui->line_resize->installEventFilter(this);
    for (QPushButton *key : {ui->key_Start, ui->key_Step, ui->key_Stop, ui->key_Freq_Pow, ui->key_Time})
        key->installEventFilter(new resizeButton(true, key));

    for (int column = 0; column < 3; ++column)
        ui->table->setItemDelegateForColumn(column, new editorFreqPow(column, ui->table));
    ui->table->installEventFilter(new tableEnter(ui->table));
    ui->table->setColumnWidth(0, 127);
    ui->table->setColumnWidth(1, 85);
    ui->table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);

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

    connect(ui->table, &QTableWidget::itemActivated, this, &List::clearItemSelection);
    connect(ui->table, &QTableWidget::itemClicked, this, &List::clearItemSelection);
    connect(ui->table, &QTableWidget::clicked, ui->table,
            static_cast<void (QAbstractItemView::*)(const QModelIndex &)>(&QAbstractItemView::edit));
    connect(ui->table, &QTableWidget::itemSelectionChanged, this, &List::listSelectionChanged);
    connect(ui->power_toFrom_freq, &QPushButton::clicked, this, &List::anim_switch_Freq_Pow);
    connect(ui->trigMode, &QPushButton::clicked, this, &List::enableLeftRightSelectButtons);

    listSize = ui->List__->size();
    sweepSize = ui->Sweep__->size();

    ui->List__->resize(ui->List__->width(), 0);
    ui->List__->move(ui->List_Sweep->x(), ui->List_Sweep->y() + ui->List_Sweep->height());
    resize(width(), ui->Sweep__->y() + ui->Sweep__->height());

    ui->List_is_Checked->setMask(QPixmap(":/images/Off.png").mask());
    ui->power_toFrom_freq->setMask(QPixmap(":/images/Freq_sweep.png").mask());
    const QBitmap runMask = QPixmap(":/images/Play_clicked.png").mask();
    ui->button_Sweep->setMask(runMask);
    ui->button_List->setMask(runMask);
    const int gripWidth = ui->line_resize->width();
    const int gripHeight = ui->line_resize->height();
    ui->line_resize->setMask(QRegion(QPolygon({QPoint(0, gripHeight - 1), QPoint(gripWidth - 1, 0),
                                               QPoint(gripWidth - 1, gripHeight - 1)})));

    fitListFonts();
}

List::~List()
{
    blockSignalsOfTree(this);
    if (colorEffects) {
        qDeleteAll(*colorEffects);
        delete colorEffects;
    }
    delete ui;
}

void List::setDialogs(std::unique_ptr<ListDialogs> replacement)
{
    if (replacement)
        dialogs = std::move(replacement);
}

// ---------------------------------------------------------------------------
// Size, mask, slides, grip, flash and fonts

QSize List::panelSize() const
{
    const QSize group = ui->List_is_Checked->isChecked() ? listSize : sweepSize;
    return QSize(width(), ui->List_Sweep->height() + group.height());
}

void List::paintEvent(QPaintEvent *)
{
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
    path.addRoundedRect(group->x(), header.y() + header.height(), group->width(), group->height(),
                        10, 10, Qt::AbsoluteSize);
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
    if (target->height() == 0) {
        swapPanels(source, target, targetSize.width(), targetSize.height());
        return;
    }
    panelAnimation(target, false, targetSize.width(), targetSize.height())
        ->start(QAbstractAnimation::DeleteWhenStopped);
}

void List::allow_move()
{
    dragBlocked = false;
}

QParallelAnimationGroup *List::panelAnimation(QWidget *group, bool collapse, int width, int height)
{
    dragBlocked = true;
    // Owned by the panel only so that a panel destroyed mid-slide takes its
    // animations along; they delete themselves when they end.
    auto *animations = new QParallelAnimationGroup(this);
    const int headerHeight = ui->List_Sweep->height();

    const QSize groupEnd = collapse ? QSize(group->width(), 0) : QSize(width, height);
    animations->addAnimation(sizeAnimation(group, group->size(), groupEnd));

    const QSize windowStart(this->width(), headerHeight + group->height());
    const QSize windowEnd = collapse ? QSize(ui->List_Sweep->width(), headerHeight)
                                     : QSize(this->width(), headerHeight + height);
    animations->addAnimation(sizeAnimation(this, windowStart, windowEnd));

    connect(animations, &QParallelAnimationGroup::finished, this, &List::allow_move);
    return animations;
}

void List::swapPanels(QWidget *from, QWidget *to, int width, int height)
{
    QParallelAnimationGroup *first = panelAnimation(from, true, 0, 0);
    QParallelAnimationGroup *second = panelAnimation(to, false, width, height);
    connect(first, &QParallelAnimationGroup::finished, second,
            [second] { second->start(); });
    connect(second, &QParallelAnimationGroup::finished, second, &QObject::deleteLater);
    first->start(QAbstractAnimation::DeleteWhenStopped);
}

void List::growTable(int delta)
{
    ui->line_resize->move(ui->line_resize->x(), ui->line_resize->y() + delta);
    for (QWidget *widget : {static_cast<QWidget *>(ui->table), static_cast<QWidget *>(ui->List__),
                            static_cast<QWidget *>(this)})
        widget->resize(widget->width(), widget->height() + delta);

    const QRegularExpression listWidgets("\\w*_List");
    for (QWidget *widget : ui->List__->findChildren<QWidget *>()) {
        if (widget->objectName().contains(listWidgets))
            widget->move(widget->x(), widget->y() + delta);
    }
    listSize = ui->List__->size();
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
        gripPressY = press->y();
        gripPressGlobalY = QCursor::pos().y();
        raise();
        return true;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        const bool atLeast = ui->table->height() <= minTableHeight;
        if (!(atLeast && QCursor::pos().y() <= gripPressGlobalY))
            growTable(move->y() - gripPressY);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const QRect table = ui->table->geometry();
        if (table.height() < minTableHeight
            || ui->widget_List->y() < table.y() + table.height() - 3)
            growTable(minTableHeight - table.height());
        emit resizeTable();
        return true;
    }
    case QEvent::Paint:
        paintGrip();
        return true;
    default:
        return false;
    }
}

void List::paintGrip()
{
    QWidget *grip = ui->line_resize;
    const int step = grip->width() / 5;
    if (grip->width() < 5)
        return;
    QPainter painter(grip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(Qt::blue, Qt::SolidPattern), 1.0, Qt::DotLine, Qt::SquareCap,
                        Qt::BevelJoin));
    for (int s = 0; s < 5 * step; s += step)
        painter.drawLine(s, grip->height(), grip->width(), s);
}

void List::anim_switch_Freq_Pow()
{
    if (!colorIdle)
        return;
    auto *animations = new QParallelAnimationGroup(this);
    colorEffects = new QVector<PropertyColor *>;
    colorIdle = false;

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
             ui->label_Start, ui->label_Stop, ui->label_Step, ui->label_Freq_Pow, ui->label_Time,
             ui->key_Start, ui->key_Stop, ui->key_Step, ui->key_Time, ui->key_Freq_Pow, ui->table})
        setFontPointSize(widget, titleSize, 2);

    const QString sample = groupThousands(QString::number(limitsMax.frequency));
    for (QWidget *field : {ui->Start, ui->Stop, ui->Step, ui->Freq_Pow, ui->Time})
        fitSampleText(sample, field);

    QTableWidgetItem *firstHeader = ui->table->horizontalHeaderItem(0);
    QFont headerFont = firstHeader ? firstHeader->data(Qt::FontRole).value<QFont>() : QFont();
    headerFont.setPointSize(ui->titleList->font().pointSize() - 2);
    for (int column = 0; column < 3; ++column) {
        if (QTableWidgetItem *header = ui->table->horizontalHeaderItem(column))
            header->setData(Qt::FontRole, headerFont);
    }
    fitFontToText(ui->time_select, ui->time_select->text(), false, 3);
}

// ---------------------------------------------------------------------------
// Point table

QString List::cellText(int row, int col) const
{
    const QTableWidgetItem *item = ui->table->item(row, col);
    return item ? item->text() : QString();
}

bool List::rowIsBlank(int row) const
{
    return cellText(row, 0).isEmpty() && cellText(row, 1).isEmpty() && cellText(row, 2).isEmpty();
}

bool List::tableIsOneBlankRow() const
{
    return ui->table->rowCount() == 1 && rowIsBlank(0);
}

bool List::uploadRunning() const
{
    return ui->table->findChild<QWidget *>(uploadMarker) != nullptr;
}

void List::connectCellChanged()
{
    connect(ui->table, &QTableWidget::cellChanged, this, &List::editTable, Qt::UniqueConnection);
}

void List::disconnectCellChanged()
{
    disconnect(ui->table, &QTableWidget::cellChanged, this, &List::editTable);
}

void List::addBlankRow(bool reconnect)
{
    if (reconnect)
        disconnectCellChanged();
    const int row = ui->table->rowCount();
    ui->table->insertRow(row);
    for (int column = 0; column < 3; ++column) {
        auto *item = new QTableWidgetItem(QString());
        item->setData(Qt::TextAlignmentRole, int(Qt::AlignCenter));
        ui->table->setItem(row, column, item);
    }
    if (reconnect)
        connectCellChanged();
}

void List::addRow(const QString &freq, const QString &pow, const QString &dwell, bool reconnect)
{
    addBlankRow(reconnect);
    const int row = ui->table->rowCount() - 1;
    ui->table->item(row, 0)->setData(Qt::DisplayRole, freq);
    ui->table->item(row, 1)->setData(Qt::DisplayRole, pow);
    ui->table->item(row, 2)->setData(Qt::DisplayRole, dwell);
}

void List::editTable(int row, int col)
{
    if (row < 0 || row >= ui->table->rowCount())
        return;
    if (!loadingFile) {
        QPalette palette = ui->table->palette();
        palette.setBrush(QPalette::All, QPalette::Highlight, QBrush(Qt::white));
        palette.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(Qt::blue));
        ui->table->setPalette(palette);
    }

    const bool anyText = !rowIsBlank(row);
    const bool complete = !cellText(row, 0).isEmpty() && !cellText(row, 1).isEmpty()
                          && !cellText(row, 2).isEmpty();
    if (!loadingFile && ui->table->rowCount() == row + 1 && complete)
        addBlankRow(true);

    if (ui->table->rowCount() == 1 || ui->table->rowCount() == row + 1 || anyText) {
        normaliseCell(row, col);
        return;
    }
    ui->table->removeRow(row);
    if (currentPoint >= row)
        --currentPoint;
}

void List::normaliseCell(int row, int col)
{
    QLineEdit scratch("-10000");
    saveLastText(&scratch);
    scratch.setText(cellText(row, col));

    bool empty = false;
    switch (col) {
    case 0:
        empty = normalizeLineValue(limitsMin.frequency, limitsMax.frequency, KindFrequency, &scratch);
        break;
    case 1:
        empty = clampPowerText(&scratch, limitsMin.power, limitsMax.power);
        break;
    default:
        empty = normalizeLineValue(limitsMin.listDwell, limitsMax.listDwell, KindTime, &scratch);
        break;
    }
    if (!empty) {
        if (QTableWidgetItem *item = ui->table->item(row, col))
            item->setData(Qt::DisplayRole, scratch.text());
    }
}

bool List::clampPowerText(QLineEdit *field, double min, double max)
{
    const QString text = field->text().remove(' ');
    if (text.isEmpty()) {
        restoreLastText(field);
        return true;
    }
    double value = textToDouble(text);
    if (value > max)
        value = max;
    if (value < min)
        value = min;
    field->setText(QString::number(value, 'f', 0));
    saveLastText(field);
    return false;
}

void List::lockTable(bool running)
{
    QTableWidget *table = ui->table;
    auto edit = static_cast<void (QAbstractItemView::*)(const QModelIndex &)>(&QAbstractItemView::edit);
    if (!running) {
        table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                               | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        connect(table, &QTableWidget::clicked, table, edit, Qt::UniqueConnection);
        connectCellChanged();
        setRowSelection(false);
        table->setStyleSheet("QTableWidget{ background : white; }");
        return;
    }
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    disconnect(table, &QTableWidget::clicked, table, edit);
    disconnectCellChanged();
    table->setStyleSheet("QTableWidget{ background : rgba(240, 240, 240, 255); }");
    if (!ui->time_select->isChecked() && !ui->int_select->isChecked() && !ui->ext_select->isChecked())
        setRowSelection(true);
    QPalette palette = table->palette();
    palette.setBrush(QPalette::All, QPalette::Highlight, QBrush(QColor(156, 217, 145, 255)));
    palette.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(Qt::black));
    table->setPalette(palette);
}

void List::on_clear_List_clicked()
{
    if (uploadRunning() || tableIsOneBlankRow() || ui->button_List->isChecked())
        return;
    if (!dialogs->confirmClear(this))
        return;
    ui->table->setRowCount(0);
    addBlankRow(true);
}

// ---------------------------------------------------------------------------
// Point-list files

QStringList List::parseCsvLine(QString line)
{
    line.remove('\n');
    QStringList fields = line.split(line.contains(';') ? ';' : ',', Qt::KeepEmptyParts);
    while (fields.size() < 3)
        fields.append(QString());
    for (int i = 0; i < 3; ++i)
        fields[i].replace(',', '.');
    return fields;
}

QByteArray List::pointListFileContents() const
{
    QByteArray contents;
    const int columns = ui->table->columnCount();
    for (int row = 0; row < ui->table->rowCount(); ++row) {
        for (int col = 0; col < columns; ++col) {
            contents += pointListCodec()->fromUnicode(cellText(row, col));
            contents += col + 1 < columns ? "," : "\n";
        }
    }
    return contents;
}

void List::on_save_List_clicked()
{
    setCursor(Qt::WaitCursor);
    const QString startPath = ListDialogs::defaultFolder() + "List_"
                              + QDate::currentDate().toString("dd.MM.yy") + "_"
                              + QTime::currentTime().toString("hh.mm.ss");
    const QString name = ListDialogs::withCsvSuffix(dialogs->saveFileName(this, startPath));
    if (!name.isEmpty()) {
        // Written whole or not at all: a failed save leaves the previous file
        // as it was, and the user learns that the list was not saved.
        QSaveFile file(name);
        const QByteArray contents = pointListFileContents();
        const bool saved = file.open(QIODevice::WriteOnly)
                           && file.write(contents) == contents.size() && file.commit();
        if (!saved) {
            const QString reason = file.errorString();
            file.cancelWriting();
            setCursor(Qt::ArrowCursor);
            dialogs->reportSaveFailure(this, name, reason);
        }
    }
    activateWindow();
    ui->save_List->setChecked(false);
    setCursor(Qt::ArrowCursor);
}

void List::on_open_List_clicked()
{
    if (!ui->button_List->isChecked() && !uploadRunning()) {
        QString name = dialogs->openFileName(this, ListDialogs::defaultFolder());
        if (!name.isEmpty() && !QFileInfo::exists(name))
            name = ListDialogs::withCsvSuffix(name);
        if (!name.isEmpty())
            replaceTableFromFile(name);
    }
    activateWindow();
    ui->open_List->setChecked(false);
}

void List::replaceTableFromFile(const QString &fileName)
{
    // More points than the instrument holds could only be refused by it.
    const std::optional<QList<QStringList>> rows = readPointListRows(fileName, limitsMax.listPoints);
    if (!rows)
        return;

    setCursor(Qt::WaitCursor);
    disconnectCellChanged();
    ui->table->setRowCount(0);
    for (const QStringList &fields : *rows)
        addRow(fields.at(0), fields.at(1), fields.at(2), false);

    loadingFile = true;
    for (int row = 0; row < ui->table->rowCount() - 1; ++row) {
        const int rowsBefore = ui->table->rowCount();
        for (int col = 0; col < 3 && ui->table->rowCount() == rowsBefore; ++col)
            editTable(row, col);
        // A blank row was removed: the row that took its place is next.
        if (ui->table->rowCount() < rowsBefore)
            --row;
    }
    loadingFile = false;
    setCursor(Qt::ArrowCursor);

    const int last = ui->table->rowCount() - 1;
    for (int col = 0; col < 3; ++col)
        editTable(last, col);
    connectCellChanged();
}

// ---------------------------------------------------------------------------
// Sweep parameter fields

bool List::fieldHoldsPower(const QString &objectName) const
{
    const bool powerSweep = ui->power_toFrom_freq->isChecked();
    return objectName == "Freq_Pow" ? !powerSweep : powerSweep;
}

void List::on_Start_textEdited(const QString &text)
{
    editFreqPow(text);
}

void List::on_Stop_textEdited(const QString &text)
{
    editFreqPow(text);
}

void List::on_Freq_Pow_textEdited(const QString &text)
{
    editFreqPow(text);
}

void List::editFreqPow(const QString &text)
{
    if (!sender())
        return;
    auto *field = ui->Sweep__->findChild<QLineEdit *>(sender()->objectName());
    if (!field)
        return;
    if (fieldHoldsPower(field->objectName()))
        filterSignedText(text, field, false);
    else
        filterFrequencyText(field);
}

void List::on_Start_editingFinished()
{
    editFinish();
}

void List::on_Stop_editingFinished()
{
    editFinish();
}

void List::on_Freq_Pow_editingFinished()
{
    editFinish();
}

void List::editFinish()
{
    if (!sender())
        return;
    auto *field = findChild<QLineEdit *>(sender()->objectName());
    if (!field)
        return;
    if (fieldHoldsPower(field->objectName()))
        clampPowerText(field, limitsMin.power, limitsMax.power);
    else
        normalizeLineValue(limitsMin.frequency, limitsMax.frequency, KindFrequency, field);
}

void List::on_Step_textEdited(const QString &text)
{
    filterCountText(text, ui->Step);
}

void List::on_Step_editingFinished()
{
    normalizeLineValue(limitsMin.listPoints, limitsMax.listPoints, KindPoints, ui->Step);
}

void List::on_Time_textEdited(const QString &text)
{
    filterTimeText(text, ui->Time);
}

void List::on_Time_editingFinished()
{
    // The dwell limits are 0 until an instrument has reported them; clamping
    // to them then would turn every dwell (the one a profile restores at
    // start-up included) into 0. Until then the dwell is only rewritten.
    const bool limitsKnown = limitsMax.sweepDwell > 0;
    const int min = limitsKnown ? limitsMin.sweepDwell : 0;
    const int max = limitsKnown ? limitsMax.sweepDwell : std::numeric_limits<int>::max();
    normalizeLineValue(min, max, KindDwell, ui->Time);
}

void List::setUpSweepField(QLineEdit *field, bool power)
{
    for (QObject *child : field->children()) {
        if (dynamic_cast<EventsLineEdit *>(child))
            delete child;
    }
    QValidator *oldValidator = const_cast<QValidator *>(field->validator());
    field->setValidator(new QRegExpValidator(power ? rxSignedInt : rxFrequency, field));
    if (oldValidator && oldValidator->parent() == field)
        delete oldValidator;
    field->installEventFilter(new EventsLineEdit(field, power ? Pow_Step : Freq_Step, false, false));
    field->setMaxLength(power ? powMaxLength : freqMaxLength);
}

QString List::normalisedSweepText(const QString &text, bool power) const
{
    // The commit check runs on a scratch field; the text of the field being
    // edited, which it would overwrite, is kept. A text without a value
    // reads as 0, as any other text that is no number.
    const QString editedFieldText = lastEditText;
    QLineEdit scratch(withoutBlanks(text).isEmpty() ? QStringLiteral("0") : text);
    if (power)
        clampPowerText(&scratch, limitsMin.power, limitsMax.power);
    else
        normalizeLineValue(limitsMin.frequency, limitsMax.frequency, KindFrequency, &scratch);
    lastEditText = editedFieldText;
    return scratch.text();
}

void List::on_power_toFrom_freq_clicked()
{
    const QString freqPow = ui->Freq_Pow->text();
    const QString start = ui->Start->text();
    const QString stop = ui->Stop->text();
    const bool powerSweep = ui->power_toFrom_freq->isChecked();

    const QRegularExpression kindFields("Start|Stop|Freq_Pow");
    for (QLineEdit *field : findChildren<QLineEdit *>()) {
        if (field->objectName().contains(kindFields))
            setUpSweepField(field, fieldHoldsPower(field->objectName()));
    }
    const QRegularExpression startStopKeys("key_Start|key_Stop");
    for (QPushButton *key : findChildren<QPushButton *>()) {
        if (!key->objectName().contains(startStopKeys))
            continue;
        QString caption = key->text();
        if (powerSweep)
            key->setText(caption.remove(QRegularExpression("Hz")) + "dBm");
        else
            key->setText(caption.remove(QRegularExpression("(dBm)|(dB)")) + "Hz");
    }
    ui->key_Freq_Pow->setText(powerSweep ? "Hz" : "dBm");
    ui->label_Freq_Pow->setText(powerSweep ? "Freq" : "Pow");

    // The kept texts may come from a profile as it was stored: each takes
    // its field's rules now, before anything reads it.
    ui->Freq_Pow->setText(normalisedSweepText(otherFreqPow, fieldHoldsPower("Freq_Pow")));
    ui->Start->setText(normalisedSweepText(otherStart, fieldHoldsPower("Start")));
    ui->Stop->setText(normalisedSweepText(otherStop, fieldHoldsPower("Stop")));
    otherFreqPow = freqPow;
    otherStart = start;
    otherStop = stop;
}

void List::openSweepKeypad(QLineEdit *target, QWidget *opener, int unitType, int stepIndex)
{
    const QPoint offset = ui->Sweep__->pos() + pos();
    openKeypad(target, offset.x(), offset.y(), unitType, stepIndex, opener->geometry(), nullptr);
}

void List::on_key_Time_clicked()
{
    openSweepKeypad(ui->Time, ui->key_Time, 4, Time_Step);
}

void List::on_key_Step_clicked()
{
    openSweepKeypad(ui->Step, ui->key_Step, 9, Point_Step);
}

void List::on_key_Freq_Pow_clicked()
{
    const bool powerSweep = ui->power_toFrom_freq->isChecked();
    openSweepKeypad(ui->Freq_Pow, ui->key_Freq_Pow, powerSweep ? 0 : 2,
                    powerSweep ? Freq_Step : Pow_Step);
}

void List::on_key_Start_clicked()
{
    vvod();
}

void List::on_key_Stop_clicked()
{
    vvod();
}

void List::vvod()
{
    if (!sender())
        return;
    const QString keyName = sender()->objectName();
    auto *target = ui->Sweep__->findChild<QLineEdit *>(QString(keyName).remove("key_"));
    auto *opener = ui->Sweep__->findChild<QPushButton *>(keyName);
    if (!target || !opener)
        return;
    if (!ui->power_toFrom_freq->isChecked()) {
        openSweepKeypad(target, opener, 0, Freq_Step);
        return;
    }
    // The power keypad is built here, with a reopen count of its own, as the
    // keypad's opener would build it.
    if (keypadRequestDropped(keypadReopenCount))
        return;
    const QPoint offset = ui->Sweep__->pos() + pos();
    auto *keypad = new manual_input(target, offset.x(), offset.y(), 2, Pow_Step,
                                    opener->geometry(), nullptr);
    keypad->setFocus(Qt::OtherFocusReason);
    keypad->activateWindow();
}

// ---------------------------------------------------------------------------
// Run control, trigger modes and point stepping

int List::sweepPointCount() const
{
    return saturatedInt(withoutBlanks(ui->Step->text()));
}

bool List::atFirstPoint() const
{
    if (ui->button_List->isChecked())
        return currentPoint == 0;
    if (ui->button_Sweep->isChecked())
        return sweepPoint == 1;
    return false;
}

bool List::atLastPoint() const
{
    if (ui->button_List->isChecked()) {
        const int rows = ui->table->rowCount();
        return currentPoint == rows - 1 || (rowIsBlank(rows - 1) && currentPoint == rows - 2);
    }
    if (ui->button_Sweep->isChecked())
        return sweepPoint == sweepPointCount();
    return false;
}

void List::setRowSelection(bool on)
{
    ui->table->setSelectionMode(on ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    ui->table->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void List::selectRow(int n)
{
    if (n < 0)
        ui->table->clearSelection();
    else
        ui->table->selectRow(n);
    ui->List__->setFocus(Qt::OtherFocusReason);
}

void List::clearItemSelection(QTableWidgetItem *)
{
    if (ui->button_List->isChecked())
        ui->List__->setFocus(Qt::OtherFocusReason);
}

void List::updateModeFront()
{
    ui->modeFront->setEnabled(ui->ext_select->isChecked() || ui->int_select->isChecked());
}

void List::updateTriggerButtons()
{
    const bool triggerChosen = ui->time_select->isChecked() || ui->int_select->isChecked()
                               || ui->ext_select->isChecked();
    if (ui->button_List->isChecked() || ui->button_Sweep->isChecked()) {
        if (triggerChosen) {
            ui->left_select->setEnabled(false);
            ui->right_select->setEnabled(false);
        }
        for (QPushButton *button : {ui->time_select, ui->int_select, ui->ext_select, ui->trigMode,
                                    ui->modeFront})
            button->setEnabled(false);
        return;
    }
    for (QPushButton *button : {ui->left_select, ui->right_select, ui->time_select, ui->int_select,
                                ui->ext_select, ui->trigMode})
        button->setEnabled(true);
    updateModeFront();
}

void List::enableLeftRightSelectButtons()
{
    if (ui->time_select->isChecked() || ui->int_select->isChecked() || ui->ext_select->isChecked()) {
        ui->left_select->setEnabled(false);
        ui->right_select->setEnabled(false);
        return;
    }
    const bool continuous = ui->trigMode->isChecked();
    const bool previous = continuous || !atFirstPoint();
    const bool next = continuous || !atLastPoint();
    ui->left_select->setEnabled(previous);
    emit previousPointEnable(previous);
    ui->right_select->setEnabled(next);
    emit nextPointEnable(next);
}

void List::selectTrigger(const QString &name)
{
    const QRegularExpression selectButtons("\\w*_select");
    for (QPushButton *button : ui->List_Sweep->findChildren<QPushButton *>()) {
        if (button->objectName().contains(selectButtons) && button->isChecked()
            && button->objectName() != name) {
            button->setChecked(false);
            break;
        }
    }
    updateModeFront();

    auto *clicked = qobject_cast<QAbstractButton *>(sender());
    const bool chosen = clicked && clicked->isChecked();
    const bool listRuns = ui->button_List->isChecked();
    const bool sweepRuns = ui->button_Sweep->isChecked();
    const bool isNextButton = name == ui->right_select->objectName();
    if (chosen) {
        if (listRuns && currentPoint != -1) {
            currentPoint = -1;
            selectRow(-1);
            setRowSelection(false);
        } else if (sweepRuns) {
            sweepPoint = 0;
        }
        return;
    }
    if (listRuns && currentPoint == -1) {
        setRowSelection(true);
        if (!isNextButton)
            ui->right_select->click();
    } else if (sweepRuns && sweepPoint == 0) {
        if (!isNextButton)
            ui->right_select->click();
    }
}

void List::on_time_select_clicked()
{
    enableLeftRightSelectButtons();
    selectTrigger(ui->time_select->objectName());
}

void List::on_int_select_clicked()
{
    enableLeftRightSelectButtons();
    selectTrigger(ui->int_select->objectName());
}

void List::on_ext_select_clicked()
{
    enableLeftRightSelectButtons();
    selectTrigger(ui->ext_select->objectName());
}

void List::listSelectionChanged()
{
    const QList<QTableWidgetItem *> selected = ui->table->selectedItems();
    if (selected.isEmpty())
        return;
    ui->List__->setFocus(Qt::OtherFocusReason);
    currentPoint = selected.first()->row();
    const int lastRow = ui->table->rowCount() - 1;
    // A last row without a frequency is the entry row, not a point: the
    // point above it is meant. When no row is above it, it is the only row
    // with values, which the upload sends as the first point.
    if (currentPoint == lastRow && currentPoint > 0 && cellText(lastRow, 0).isEmpty()) {
        --currentPoint;
        // Selecting the row above runs this slot again, which reports it.
        ui->table->selectRow(currentPoint);
    }
    enableLeftRightSelectButtons();
    emit pointList(currentPoint + 1);
}

void List::on_right_select_clicked()
{
    selectTrigger(ui->right_select->objectName());
    if (ui->button_Sweep->isChecked()) {
        sweepPoint = atLastPoint() ? 1 : sweepPoint + 1;
        enableLeftRightSelectButtons();
        return;
    }
    if (!ui->button_List->isChecked())
        return;
    currentPoint = atLastPoint() ? 0 : currentPoint + 1;
    enableLeftRightSelectButtons();
    selectRow(currentPoint);
}

void List::on_left_select_clicked()
{
    selectTrigger(ui->left_select->objectName());
    if (ui->button_Sweep->isChecked()) {
        sweepPoint = atFirstPoint() ? sweepPointCount() : sweepPoint - 1;
        enableLeftRightSelectButtons();
        return;
    }
    if (!ui->button_List->isChecked())
        return;
    --currentPoint;
    if (currentPoint < 0) {
        const int rows = ui->table->rowCount();
        currentPoint = rowIsBlank(rows - 1) ? rows - 2 : rows - 1;
    }
    enableLeftRightSelectButtons();
    selectRow(currentPoint);
}

void List::on_button_Sweep_clicked()
{
    sweepPoint = 1;
    if (ui->button_Sweep->isChecked() && ui->button_List->isChecked())
        ui->button_List->click();
    updateTriggerButtons();
    enableLeftRightSelectButtons();

    const bool editable = !ui->button_Sweep->isChecked();
    const QRegularExpression sweepWidgets(
        "(\\w*Start)|(\\w*Stop)|(\\w*Freq_Pow)|(\\w*Step)|(\\w*Time)|(power_toFrom_freq)");
    for (QWidget *widget : ui->Sweep__->findChildren<QWidget *>()) {
        if (widget->objectName().contains(sweepWidgets))
            widget->setEnabled(editable);
    }
}

void List::on_button_List_clicked()
{
    ui->table->clearSelection();
    currentPoint = -1;
    if (!ui->button_List->isChecked()) {
        lockTable(false);
        updateTriggerButtons();
        enableLeftRightSelectButtons();
        return;
    }
    if (ui->button_Sweep->isChecked())
        ui->button_Sweep->click();
    if (tableIsOneBlankRow()) {
        ui->button_List->setChecked(false);
        return;
    }
    lockTable(true);
    updateTriggerButtons();
    enableLeftRightSelectButtons();
    if (!ui->time_select->isChecked() && !ui->int_select->isChecked() && !ui->ext_select->isChecked())
        on_right_select_clicked();
}

void List::stopRunning()
{
    if (ui->button_List->isChecked())
        ui->button_List->click();
    else if (ui->button_Sweep->isChecked())
        ui->button_Sweep->click();
    emit autoOff();
}

// ---------------------------------------------------------------------------
// What the main window reads and connects to

QTableWidget *List::pointTable() const
{
    return ui->table;
}

QPushButton *List::listRunButton() const
{
    return ui->button_List;
}

QPushButton *List::sweepRunButton() const
{
    return ui->button_Sweep;
}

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

QPushButton *List::previousPointButton() const
{
    return ui->left_select;
}

QPushButton *List::nextPointButton() const
{
    return ui->right_select;
}

QList<QPushButton *> List::triggerButtons() const
{
    return {ui->time_select, ui->int_select, ui->ext_select};
}

QPushButton *List::frontModeButton() const
{
    return ui->modeFront;
}

QPushButton *List::continuousModeButton() const
{
    return ui->trigMode;
}

QPushButton *List::listSweepSwitch() const
{
    return ui->List_is_Checked;
}

List::TriggerSource List::triggerSource() const
{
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

QList<QPushButton *> List::fileButtons() const
{
    return {ui->save_List, ui->open_List, ui->clear_List};
}

QPushButton *List::sweepKindSwitch() const
{
    return ui->power_toFrom_freq;
}

QList<QWidget *> List::actionWidgets() const
{
    return {ui->label_Stop,  ui->key_Freq_Pow,   ui->key_Start,   ui->key_Step,    ui->key_Stop,
            ui->key_Time,    ui->label_Freq_Pow, ui->label_Start, ui->label_Step,  ui->label_Time,
            ui->save_List,   ui->clear_List,     ui->open_List,   ui->right_select, ui->left_select,
            ui->button_List, ui->button_Sweep};
}

QList<QPair<QLabel *, QPoint>> List::shownTitles() const
{
    QList<QPair<QLabel *, QPoint>> shown = {{ui->title_Sweep_List, QPoint()}};
    if (ui->List_is_Checked->isChecked())
        shown.append({ui->titleList, ui->List__->pos()});
    else
        shown.append({ui->title_Sweep, ui->Sweep__->pos()});
    return shown;
}
