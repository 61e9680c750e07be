/*
 * Modulat is a frameless tool window with a header and groups that slide open beneath it: the
 * pulse group, and below it one shared place for whichever of AM, FM or PM is switched on. The
 * constructor records each group's full size before shutting them all. Each slide animates a
 * group's size and the window's size, and on a pulse slide the modulation groups' positions too,
 * while every resize redraws the window mask to the rounded shapes now showing. Waveform buttons
 * and groups are found by object name, so selectShape and setGroupEnabled rely on the form's
 * naming. The query methods read the switches for the main window.
 */
#include "panels/modulation/Modulat.h"

#include "ui_Modulat.h"

#include "values/DeviceLimits.h"
#include "values/StepSizes.h"
#include "values/TimeScale.h"
#include "widgets/DragGuard.h"
#include "widgets/EventsLineEdit.h"
#include "widgets/FontFitting.h"
#include "widgets/LiveFilters.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"
#include "widgets/SilentTeardown.h"
#include "widgets/Validators.h"
#include "widgets/ValueFormat.h"
#include "widgets/manual_input.h"
#include "widgets/resizeButton.h"
#include "widgets/selectLine.h"

#include <QBitmap>
#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QSequentialAnimationGroup>

namespace {

// Corner radius of the header and the groups, as their style sheets draw them.
constexpr qreal cornerRadius = 10;

} // namespace

// Both sizes are read before collapseGroups shrinks every group to zero height. From then on
// pulseSize and modSize are the only record of an open group's size, used by each slide and by
// panelSize.
Modulat::Modulat(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint),
      ui(new Ui::Modulat)
{
    // The window flags came with the constructor: given after the form, they
    // would style the whole form once more.
    ui->setupUi(this);
    pulseSize = ui->PULM_->size();
    modSize = ui->AM_->size();
    collapseGroups();
    installFieldFilters();
    connectOwnSlots();
    shapeSourceSwitches();
    // The slide length in milliseconds, which panelAnimation reads each time it builds a slide;
    // update_AM_PM_FM lowers it for a moment.
    duration = 250;
    fitModulationFonts();
    forwardUserActions();
}

Modulat::~Modulat()
{
    blockSignalsOfTree(this);
    delete ui;
}

// The groups start shut under the header; the slides open them.
void Modulat::collapseGroups()
{
    // Every group sits at the header's lower edge with zero height and keeps its width, and the
    // window shrinks to the header alone.
    const int top = ui->Box_modulation->height();
    for (QWidget *group : {ui->PULM_, ui->FM_, ui->PM_, ui->AM_}) {
        group->move(0, top);
        group->resize(group->width(), 0);
    }
    resize(width(), top);
}

void Modulat::closeGroupsAtOnce()
{
    // Slides go first, because a running one would go on animating sizes and positions after the
    // collapse.
    stopSlides();
    collapseGroups();
}

void Modulat::stopSlides()
{
    // Every slide is a direct child of the panel until it has ended.
    const auto slides = findChildren<QAbstractAnimation *>(QString(), Qt::FindDirectChildrenOnly);
    // With no slide running there is nothing to delete, and the drag block is left as it is.
    if (slides.isEmpty())
        return;
    qDeleteAll(slides); // deleted, not stopped: a stopped swap half would wait for ever
    // The slides that would have lifted the drag block are gone.
    allow_move();
}

void Modulat::installFieldFilters()
{
    // The period and width fields get their time validator here; the other fields get theirs from
    // the table at the end.
    for (QPushButton *unit : {ui->us_per, ui->us_wid})
        unit->installEventFilter(new resizeButton(true, unit));
    for (QLineEdit *field : {ui->line_period, ui->line_width}) {
        field->installEventFilter(new selectLine(field));
        field->setValidator(new QRegExpValidator(rxTime, field));
    }
    for (QPushButton *unit : {ui->Ampl_F, ui->Ampl_depth, ui->FREQ_Dev, ui->FREQ_T, ui->Phase_T, ui->Phase_Dev,
                              ui->percentButton_Ampl, ui->percentButton_FREQ, ui->percentButton_Phase})
        unit->installEventFilter(new resizeButton(true, unit));
    for (QLineEdit *field : {ui->line_Ampl_1, ui->line_Ampl_2, ui->line_FREQ_2, ui->line_FREQ_1, ui->line_Phase_1,
                             ui->line_Phase_2, ui->percentLine_Ampl, ui->percentLine_FREQ, ui->percentLine_Phase})
        field->installEventFilter(new selectLine(field));

    // Each field paired with the step index its EventsLineEdit filter uses.
    const struct
    {
        QLineEdit *field;
        StepIndex stepIndex;
    } steps[] = {
        {ui->line_Ampl_1, AM_F_Step},          {ui->line_Ampl_2, AM_Depth_Step},
        {ui->line_FREQ_2, FM_Dev_Step},        {ui->line_FREQ_1, FM_F_Step},
        {ui->line_Phase_1, PM_F_Step},         {ui->line_Phase_2, PM_Dev_Step},
        {ui->line_period, Time_Period_Step},   {ui->line_width, Time_Width_Step},
        {ui->percentLine_Ampl, AM_Duty_Step},  {ui->percentLine_FREQ, FM_Duty_Step},
        {ui->percentLine_Phase, PM_Duty_Step},
    };
    for (const auto &entry : steps)
        entry.field->installEventFilter(new EventsLineEdit(entry.field, entry.stepIndex, false, false));

    // Rate fields take frequency text, depth and deviation fields take decimals (FM deviation its
    // own variant), and duty fields take digits.
    const struct
    {
        QLineEdit *field;
        const QRegExp &expression;
    } validators[] = {
        {ui->line_Ampl_1, rxFrequency},   {ui->line_Ampl_2, rxDecimal},     {ui->line_FREQ_2, rxDecimal2},
        {ui->line_FREQ_1, rxFrequency},   {ui->line_Phase_1, rxFrequency},  {ui->line_Phase_2, rxDecimal},
        {ui->percentLine_Ampl, rxDigits}, {ui->percentLine_FREQ, rxDigits}, {ui->percentLine_Phase, rxDigits},
    };
    for (const auto &entry : validators)
        entry.field->setValidator(new QRegExpValidator(entry.expression, entry.field));
}

void Modulat::connectOwnSlots()
{
    // These slots don't follow the on_<object>_<signal> pattern that setupUi connects by name, so
    // they are joined here by hand.
    connect(ui->Ampl_depth, &QPushButton::clicked, this, &Modulat::Ampl_depth_click);
    connect(ui->Phase_Dev, &QPushButton::clicked, this, &Modulat::Phase_Dev_click);
    connect(ui->line_Ampl_2, &QLineEdit::textEdited, this, &Modulat::line_Ampl_2_Edited);
    connect(ui->line_Phase_2, &QLineEdit::textEdited, this, &Modulat::line_Phase_2_Edited);
    connect(ui->percentButton_Ampl, &QPushButton::clicked, this, &Modulat::percentButton_AM_click);
    connect(ui->percentButton_FREQ, &QPushButton::clicked, this, &Modulat::percentButton_FM_click);
    connect(ui->percentButton_Phase, &QPushButton::clicked, this, &Modulat::percentButton_PM_click);
    // All four source switches share one slot, which finds the right group from sender().
    for (QPushButton *source : {ui->IntExt_AM, ui->IntExt_FM, ui->IntExt_PM, ui->IntExt_PULM})
        connect(source, &QPushButton::clicked, this, &Modulat::setEnabledModulationSetting);
}

// The Int/Ext switches are drawn by an image with rounded ends; outside its
// opaque pixels they neither show nor take clicks.
void Modulat::shapeSourceSwitches()
{
    // The mask comes from the image's transparency. A missing image, or one without transparency,
    // gives a null bitmap, and the switches then stay rectangular.
    const QBitmap outline = QPixmap(QStringLiteral(":/images/Int.png")).mask();
    if (outline.isNull())
        return;
    for (QPushButton *source : {ui->IntExt_AM, ui->IntExt_FM, ui->IntExt_PM, ui->IntExt_PULM})
        source->setMask(outline);
}

// Header plus pulse group plus one modulation group, each counted only when its switch is on. With
// a header of 40, a pulse group of 120 and a modulation group of 200, both on give 360.
QSize Modulat::panelSize() const
{
    int height = ui->Box_modulation->height();
    if (ui->Pulse->isChecked())
        height += pulseSize.height();
    if (activeKind())
        height += modSize.height();
    return QSize(width(), height);
}

// The window shows the header and the open groups, each with rounded
// corners. The groups' vertical places follow from the header and the pulse
// group (during a slide the groups are still moving).
void Modulat::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A zero-sized widget has no mask to draw.
    if (width() <= 0 || height() <= 0)
        return;
    // In a widget mask the white (color0) pixels are hidden and the painted ones are shown, so
    // only the rounded shapes stay visible.
    QBitmap bitmap(size());
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::SolidPattern));
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath path;
    const QGroupBox *header = ui->Box_modulation;
    path.addRoundedRect(QRectF(0, 0, header->width(), header->height()), cornerRadius, cornerRadius, Qt::AbsoluteSize);
    // The pulse rectangle starts at the header's bottom whatever the group's own y. The modulation
    // rectangles start below the pulse group's current height, and a shut group adds an empty
    // rectangle.
    const int pulseTop = header->y() + header->height();
    const QGroupBox *pulse = ui->PULM_;
    path.addRoundedRect(QRectF(pulse->x(), pulseTop, pulse->width(), pulse->height()), cornerRadius, cornerRadius,
                        Qt::AbsoluteSize);
    const int modulationTop = pulseTop + pulse->height();
    for (const QGroupBox *group : {ui->AM_, ui->FM_, ui->PM_})
        path.addRoundedRect(QRectF(group->x(), modulationTop, group->width(), group->height()), cornerRadius,
                            cornerRadius, Qt::AbsoluteSize);
    painter.drawPath(path);
    painter.end();
    setMask(bitmap);
}

void Modulat::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised main window takes its panels along; only a real hide counts.
    if (!isMinimized())
        emit hide_();
}

void Modulat::allow_move()
{
    DragGuard::allowWhenIdle();
}

void Modulat::correct_this()
{
    // Shrinks the window to the header alone, without touching the groups' sizes.
    resize(ui->Box_modulation->size());
}

// ---- The widgets of each kind ----

Modulat::KindWidgets Modulat::kindWidgets(ModulationKind kind) const
{
    // The braces fill KindWidgets in member order: the state switch, the source switch and the
    // group, then the rate, depth and duty fields and the title.
    switch (kind) {
    case ModulationKind::AM:
        return {ui->AM, ui->IntExt_AM, ui->AM_, ui->line_Ampl_1, ui->line_Ampl_2, ui->percentLine_Ampl, ui->titleAM};
    case ModulationKind::FM:
        return {ui->FM, ui->IntExt_FM, ui->FM_, ui->line_FREQ_1, ui->line_FREQ_2, ui->percentLine_FREQ, ui->titleFM};
    case ModulationKind::PM:
        return {ui->PM, ui->IntExt_PM, ui->PM_, ui->line_Phase_1, ui->line_Phase_2, ui->percentLine_Phase, ui->titlePM};
    }
    // A value outside the three enumerators gives value-initialised members.
    return {};
}

bool Modulat::isKindOn(ModulationKind kind) const
{
    return kindWidgets(kind).stateSwitch->isChecked();
}

bool Modulat::isKindExternal(ModulationKind kind) const
{
    return kindWidgets(kind).sourceSwitch->isChecked();
}

std::optional<ModulationKind> Modulat::activeKind() const
{
    // When more than one switch is checked, the loop order decides: AM first, then PM, then FM.
    for (ModulationKind kind : {ModulationKind::AM, ModulationKind::PM, ModulationKind::FM}) {
        if (isKindOn(kind))
            return kind;
    }
    return std::nullopt;
}

QPushButton *Modulat::waveformButton(ModulationKind kind, ModulationWaveform waveform) const
{
    // In the order of ModulationWaveform.
    using Buttons = std::array<QPushButton *, modulationWaveforms.size()>;
    // Value-initialised to nulls, so a kind outside the switch returns a null button; the enum
    // value is the index, Sine 0 to Square 5.
    Buttons buttons{};
    switch (kind) {
    case ModulationKind::AM:
        buttons = {ui->Sin_Ampl, ui->SawPos_Ampl, ui->SawNeg_Ampl, ui->Triangle_Ampl, ui->Random_Ampl, ui->Rect_Ampl};
        break;
    case ModulationKind::FM:
        buttons = {ui->Sin_FREQ, ui->SawPos_FREQ, ui->SawNeg_FREQ, ui->Triangle_FREQ, ui->Random_FREQ, ui->Rect_FREQ};
        break;
    case ModulationKind::PM:
        buttons = {ui->Sin_Phase,      ui->SawPos_Phase, ui->SawNeg_Phase,
                   ui->Triangle_Phase, ui->Random_Phase, ui->Rect_Phase};
        break;
    }
    return buttons[static_cast<std::size_t>(waveform)];
}

std::optional<ModulationWaveform> Modulat::selectedWaveform(ModulationKind kind) const
{
    // A checked push button of the group counts only if it is one of the kind's six waveform
    // buttons; a group with none checked gives nullopt.
    for (const QPushButton *button : kindWidgets(kind).group->findChildren<QPushButton *>()) {
        if (!button->isChecked())
            continue;
        for (ModulationWaveform waveform : modulationWaveforms) {
            if (waveformButton(kind, waveform) == button)
                return waveform;
        }
    }
    return std::nullopt;
}

bool Modulat::isPulseOn() const
{
    return ui->Pulse->isChecked();
}

bool Modulat::isPulseExternal() const
{
    return ui->IntExt_PULM->isChecked();
}

QWidget *Modulat::headerGroup() const
{
    return ui->Box_modulation;
}

QLabel *Modulat::headerTitle() const
{
    return ui->titleModulation;
}

QList<QLabel *> Modulat::titles() const
{
    return {ui->titleModulation, ui->titlePulse, ui->titleAM, ui->titlePM, ui->titleFM};
}

QList<QWidget *> Modulat::actionWidgets() const
{
    return {ui->us_per,
            ui->us_wid,
            ui->pulse_period,
            ui->pulse_width,
            ui->Ampl_F,
            ui->Ampl_depth,
            ui->pushButton,
            ui->percentButton_Ampl,
            ui->pushButton_2,
            ui->pushButton_7,
            ui->FREQ_Dev,
            ui->FREQ_T,
            ui->percentButton_FREQ,
            ui->pushButton_3,
            ui->pushButton_4,
            ui->pushButton_8,
            ui->Phase_Dev,
            ui->Phase_T,
            ui->percentButton_Phase,
            ui->pushButton_5,
            ui->pushButton_6,
            ui->pushButton_9};
}

QList<QPair<QLabel *, QPoint>> Modulat::shownTitles() const
{
    // A shut group keeps its title but has no height.
    QList<QPair<QLabel *, QPoint>> shown{{ui->titleModulation, QPoint()}};
    const QList<QPair<QLabel *, QWidget *>> groups = {
        {ui->titlePulse, ui->PULM_}, {ui->titleAM, ui->AM_}, {ui->titlePM, ui->PM_}, {ui->titleFM, ui->FM_}};
    for (const auto &group : groups)
        if (group.second->height() > 0)
            shown.append({group.first, group.second->pos()});
    return shown;
}

// ---- Waveform selection and the source switches ----

bool Modulat::selectShape(const QString &buttonName)
{
    // Since \w also matches underscores, the greedy pattern strips everything up to the last
    // underscore: "SawPos_FREQ" leaves "FREQ".
    QString suffix = buttonName;
    suffix.remove(QRegularExpression(QStringLiteral("\\w*_")));

    // The group's six waveform buttons (and its duty key, which is never
    // checked).
    const auto candidates =
        findChildren<QPushButton *>(QRegularExpression(QStringLiteral("\\w*_") + QRegularExpression::escape(suffix)));
    for (QPushButton *button : candidates) {
        // The click has already toggled the button. Checked now means a new choice; unchecked
        // means the chosen waveform was clicked again. presetShape checks its button before
        // calling, and a false return tells the caller that nothing changed.
        if (button->objectName() == buttonName) {
            if (button->isChecked())
                continue;
            // A click on the selected waveform keeps it selected.
            button->setChecked(true);
            return false;
        }
        // Any other checked button of the group is the previous choice: it is unchecked, enabled
        // again and repainted at once.
        if (button->isChecked()) {
            button->setChecked(false);
            button->setEnabled(true);
            button->repaint();
        }
    }

    auto buttonNamed = [this](const QString &name) { return findChild<QPushButton *>(name); };
    auto setEnabledNamed = [this](const QString &name, bool enabled) {
        if (QWidget *widget = findChild<QWidget *>(name))
            widget->setEnabled(enabled);
    };

    // Random noise has neither rate nor depth or deviation.
    const QPushButton *random = buttonNamed(QStringLiteral("Random_") + suffix);
    const bool isRandom = random && random->isChecked();
    setEnabledNamed(QStringLiteral("line_") + suffix + QStringLiteral("_1"), !isRandom);
    setEnabledNamed(QStringLiteral("line_") + suffix + QStringLiteral("_2"), !isRandom);
    // Buttons named "<suffix>_..." are the group's unit keys, for example Ampl_F and Ampl_depth
    // for "Ampl".
    const auto unitKeys =
        findChildren<QPushButton *>(QRegularExpression(QRegularExpression::escape(suffix) + QStringLiteral("_\\w*")));
    for (QPushButton *key : unitKeys)
        key->setEnabled(!isRandom);

    // Only the rectangle has a duty cycle.
    const QPushButton *rectangle = buttonNamed(QStringLiteral("Rect_") + suffix);
    const bool isRectangle = rectangle && rectangle->isChecked();
    setEnabledNamed(QStringLiteral("percentLine_") + suffix, isRectangle);
    setEnabledNamed(QStringLiteral("percentButton_") + suffix, isRectangle);
    return true;
}

// A checked switch means external: the group is disabled then, and enabled again when the switch
// goes back to internal.
void Modulat::setEnabledModulationSetting(bool isDisabled)
{
    // sender() is null when the slot is called directly, and setGroupEnabled then does nothing.
    setGroupEnabled(sender(), !isDisabled);
}

void Modulat::setGroupEnabled(const QObject *sourceSwitch, bool enabled)
{
    if (!sourceSwitch)
        return;
    // The group's name comes from the switch's name: "IntExt_AM" gives "AM_" and "IntExt_PULM"
    // gives "PULM_".
    QString groupName = sourceSwitch->objectName();
    groupName.remove(QStringLiteral("IntExt_"));
    groupName += QLatin1Char('_');
    QWidget *group = findChild<QWidget *>(groupName);
    if (!group)
        return;
    // Every descendant except the switch itself, so the switch stays usable for turning the source
    // back to internal.
    for (QWidget *widget : group->findChildren<QWidget *>()) {
        if (widget != sourceSwitch)
            widget->setEnabled(enabled);
    }
}

// Checks a waveform only when the button belongs to this panel, has a waveform's form name, is not
// yet checked, and its group's source is external; returns true when it did so.
bool Modulat::presetShape(QPushButton *waveform)
{
    static const QRegularExpression waveformName(
        QStringLiteral("^(Sin|SawPos|SawNeg|Triangle|Random|Rect)_(Ampl|FREQ|Phase)$"));
    if (!waveform)
        return false;
    const QRegularExpressionMatch match = waveformName.match(waveform->objectName());
    if (!match.hasMatch() || !isAncestorOf(waveform) || waveform->isChecked())
        return false;
    const ModulationKindDescriptor *kind = descriptorOfFormSuffix(match.captured(2));
    if (!kind)
        return false;
    const QPushButton *source = kindWidgets(kind->kind).sourceSwitch;
    if (!source->isChecked())
        return false;
    // selectShape enables the fields and keys of the chosen waveform, so the group is disabled
    // again afterwards to match its external source.
    waveform->setChecked(true);
    selectShape(waveform->objectName());
    setGroupEnabled(source, false);
    return true;
}

// ---- Group slides ----

QParallelAnimationGroup *Modulat::panelAnimation(QWidget *group, bool collapse, int width, int height,
                                                 const QEasingCurve &curve, bool withModulationGroups)
{
    dragBlocked = true;
    // Deletes itself when it ends, or dies with the panel mid-slide.
    auto *slide = new QParallelAnimationGroup(this);
    DragGuard::holdWhileRunning(slide);
    if (withModulationGroups) {
        for (QWidget *modulationGroup :
             {static_cast<QWidget *>(ui->PM_), static_cast<QWidget *>(ui->FM_), static_cast<QWidget *>(ui->AM_)})
            addSlideAnimation(modulationGroup, slide, collapse, curve);
    }
    // Each slide animates the group's size and the window's size together, with the same duration
    // and curve.
    auto *groupSize = new QPropertyAnimation(group, "size");
    auto *windowSize = new QPropertyAnimation(this, "size");
    for (QPropertyAnimation *animation : {groupSize, windowSize}) {
        animation->setDuration(scaledMs(duration));
        animation->setEasingCurve(curve);
        slide->addAnimation(animation);
    }

    groupSize->setStartValue(group->size());
    // Closing keeps the width and ends at zero height; opening ends at the size given.
    groupSize->setEndValue(collapse ? QSize(group->width(), 0) : QSize(width, height));

    // While the pulse group slides, the window is sized as if a modulation
    // group were open; the mask hides the surplus and update_AM_PM_FM() sets
    // the real size at the end.
    const int pulseHeight = ui->Pulse->isChecked() ? pulseSize.height() : 0;
    // With a header of 40, a pulse group of 120 and a modulation group of 200: opening the pulse
    // goes from 40+0+200 = 240 to 40+200+120 = 360, and opening a modulation group with the pulse
    // on goes from 40+0+120 = 160 to 360.
    const int below = withModulationGroups ? modSize.height() : pulseHeight;
    const int header = ui->Box_modulation->height();
    const int startHeight = header + group->height() + below;
    const int endHeight = collapse ? header + below : header + modSize.height() + pulseHeight;
    windowSize->setStartValue(QSize(this->width(), startHeight));
    windowSize->setEndValue(QSize(this->width(), endHeight));

    // Every slide lifts the drag block when it ends; pulse slides also bring the modulation groups
    // back in line with their switches.
    connect(slide, &QAbstractAnimation::finished, this, &Modulat::allow_move);
    if (withModulationGroups)
        connect(slide, &QAbstractAnimation::finished, this, &Modulat::update_AM_PM_FM);
    return slide;
}

void Modulat::addSlideAnimation(QWidget *group, QParallelAnimationGroup *slide, bool collapse,
                                const QEasingCurve &curve)
{
    const int header = ui->Box_modulation->height();
    auto *move = new QPropertyAnimation(group, "pos");
    move->setDuration(scaledMs(duration));
    move->setEasingCurve(curve);
    move->setStartValue(group->pos());
    // The modulation groups sit right under the header while the pulse group is shut, and under
    // the full pulse height while it is open.
    move->setEndValue(QPoint(0, collapse ? header : header + pulseSize.height()));
    slide->addAnimation(move);
}

void Modulat::swapPanels(QWidget *toClose, QWidget *toOpen)
{
    QParallelAnimationGroup *closing =
        panelAnimation(toClose, true, modSize.width(), modSize.height(), QEasingCurve::OutExpo, false);
    QParallelAnimationGroup *opening =
        panelAnimation(toOpen, false, modSize.width(), modSize.height(), QEasingCurve::OutExpo, false);
    // One after the other, and gone together: also when a newer slide of the
    // panel (the switch clicked off at once) stops the pair half-way, which
    // would leave the opening waiting for good.
    auto *inTurn = new QSequentialAnimationGroup(this);
    inTurn->addAnimation(closing);
    inTurn->addAnimation(opening);
    // Dragging waits for the pair as a whole, also between its halves.
    DragGuard::holdWhileRunning(inTurn);
    connect(inTurn, &QAbstractAnimation::finished, this, &Modulat::allow_move);
    // The sequential group owns both halves after addAnimation and deletes them along with itself
    // when it stops.
    inTurn->start(QAbstractAnimation::DeleteWhenStopped);
}

void Modulat::slideModulationGroup(ModulationKind kind)
{
    const KindWidgets widgets = kindWidgets(kind);
    // Switched off: the group shuts on its own, whatever the other groups are doing.
    if (!widgets.stateSwitch->isChecked()) {
        panelAnimation(widgets.group, true, modSize.width(), modSize.height(), QEasingCurve::OutCubic, false)
            ->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // AM, FM and PM share one place: an open one makes way first.
    for (ModulationKind other : modulationKinds) {
        QWidget *otherGroup = kindWidgets(other).group;
        // A group counts as open when its height is non-zero, whatever its switch says now.
        if (other != kind && otherGroup->height() != 0) {
            swapPanels(otherGroup, widgets.group);
            return;
        }
    }
    // No other group is open, so this one opens in the free place.
    panelAnimation(widgets.group, false, modSize.width(), modSize.height(), QEasingCurve::InCubic, false)
        ->start(QAbstractAnimation::DeleteWhenStopped);
}

void Modulat::on_Pulse_clicked()
{
    // The button has already toggled, so checked means the pulse group opens.
    const bool opening = ui->Pulse->isChecked();
    panelAnimation(ui->PULM_, !opening, pulseSize.width(), pulseSize.height(),
                   opening ? QEasingCurve::InCubic : QEasingCurve::OutCubic, true)
        ->start(QAbstractAnimation::DeleteWhenStopped);
}

void Modulat::on_AM_clicked()
{
    slideModulationGroup(ModulationKind::AM);
}

void Modulat::on_FM_clicked()
{
    slideModulationGroup(ModulationKind::FM);
}

void Modulat::on_PM_clicked()
{
    slideModulationGroup(ModulationKind::PM);
}

// After a pulse slide the modulation groups follow their switches again.
void Modulat::update_AM_PM_FM()
{
    for (ModulationKind kind : modulationKinds) {
        const KindWidgets widgets = kindWidgets(kind);
        if (widgets.stateSwitch->isChecked()) {
            // The short duration applies only to the slide built on the next line, because
            // panelAnimation reads duration while setting up its animations; it goes back to 250
            // right after.
            duration = 50;
            panelAnimation(widgets.group, false, modSize.width(), modSize.height(), QEasingCurve::OutExpo, false)
                ->start(QAbstractAnimation::DeleteWhenStopped);
            duration = 250;
        } else {
            // A switched-off group shuts at once, without a slide.
            widgets.group->resize(modSize.width(), 0);
        }
    }
    // The window takes its real size from the switches, replacing the extra height the pulse slide
    // used.
    resize(panelSize());
}

// ---- Field entry ----

void Modulat::on_line_period_textEdited(const QString &text)
{
    // Each keystroke goes to a filter that works on the field itself: time text here, frequency
    // text for the rate fields and decimals for the depth fields.
    filterTimeText(text, ui->line_period);
}

void Modulat::on_line_width_textEdited(const QString &text)
{
    filterTimeText(text, ui->line_width);
}

void Modulat::on_line_Ampl_1_textEdited(const QString &)
{
    filterFrequencyText(ui->line_Ampl_1);
}

void Modulat::on_line_FREQ_1_textEdited(const QString &)
{
    filterFrequencyText(ui->line_FREQ_1);
}

void Modulat::on_line_Phase_1_textEdited(const QString &)
{
    filterFrequencyText(ui->line_Phase_1);
}

void Modulat::line_Ampl_2_Edited(const QString &text)
{
    filterDecimalText(text, ui->line_Ampl_2);
}

void Modulat::on_line_FREQ_2_textEdited(const QString &text)
{
    filterDecimalText(text, ui->line_FREQ_2);
}

void Modulat::line_Phase_2_Edited(const QString &text)
{
    filterDecimalText(text, ui->line_Phase_2);
}

void Modulat::openFieldKeypad(QPushButton *unitButton, QLineEdit *field, KeypadUnits unitType, StepIndex stepIndex)
{
    // The field, the unit key and the keypad's place are measured in the
    // group's coordinates; the group's screen position turns them into
    // screen coordinates.
    const QPoint groupOnScreen = unitButton->parentWidget()->mapToGlobal(QPoint(0, 0));
    openKeypad(field, groupOnScreen.x(), groupOnScreen.y(), unitType, stepIndex, unitButton->geometry(), nullptr);
}

void Modulat::on_Ampl_F_clicked()
{
    openFieldKeypad(ui->Ampl_F, ui->line_Ampl_1, KeypadUnits::Frequency, AM_F_Step);
}

void Modulat::Ampl_depth_click()
{
    openFieldKeypad(ui->Ampl_depth, ui->line_Ampl_2, KeypadUnits::AmDepth, AM_Depth_Step);
}

void Modulat::percentButton_AM_click()
{
    openFieldKeypad(ui->percentButton_Ampl, ui->percentLine_Ampl, KeypadUnits::Duty, AM_Duty_Step);
}

void Modulat::on_FREQ_T_clicked()
{
    openFieldKeypad(ui->FREQ_T, ui->line_FREQ_1, KeypadUnits::Frequency, FM_F_Step);
}

void Modulat::on_FREQ_Dev_clicked()
{
    openFieldKeypad(ui->FREQ_Dev, ui->line_FREQ_2, KeypadUnits::FmDeviation, FM_Dev_Step);
}

void Modulat::percentButton_FM_click()
{
    openFieldKeypad(ui->percentButton_FREQ, ui->percentLine_FREQ, KeypadUnits::Duty, FM_Duty_Step);
}

void Modulat::on_Phase_T_clicked()
{
    openFieldKeypad(ui->Phase_T, ui->line_Phase_1, KeypadUnits::Frequency, PM_F_Step);
}

void Modulat::Phase_Dev_click()
{
    openFieldKeypad(ui->Phase_Dev, ui->line_Phase_2, KeypadUnits::PmDeviation, PM_Dev_Step);
}

void Modulat::percentButton_PM_click()
{
    openFieldKeypad(ui->percentButton_Phase, ui->percentLine_Phase, KeypadUnits::Duty, PM_Duty_Step);
}

void Modulat::on_us_per_clicked()
{
    openFieldKeypad(ui->us_per, ui->line_period, KeypadUnits::Time, Time_Period_Step);
}

void Modulat::on_us_wid_clicked()
{
    openFieldKeypad(ui->us_wid, ui->line_width, KeypadUnits::Time, Time_Width_Step);
}

// Titles fit their labels; captions and unit keys take one point less than
// the pulse title; the fields take the size at which the widest carrier
// frequency fits, so every field of the program shows numbers alike.
void Modulat::fitModulationFonts()
{
    for (QLabel *title : {ui->titleModulation, ui->titleAM, ui->titlePM, ui->titleFM, ui->titlePulse})
        fitLabelFont(title);
    // Read after the titles are fitted, so the captions follow the pulse title's final size.
    const int titleSize = ui->titlePulse->font().pointSize();
    for (QWidget *caption : std::initializer_list<QWidget *>{
             ui->label_3, ui->label_4, ui->Ampl_depth, ui->Ampl_F, ui->pulse_period, ui->pulse_width, ui->us_per,
             ui->us_wid, ui->label_7, ui->label_8, ui->FREQ_T, ui->FREQ_Dev, ui->label_9, ui->label_10, ui->Phase_Dev,
             ui->Phase_T, ui->pushButton_7, ui->pushButton_8, ui->pushButton_9})
        setFontPointSize(caption, titleSize, 1);

    // The largest carrier frequency from the device limits, with its thousands grouped, is the
    // sample every field is fitted to.
    QString sample = QString::number(limitsMax.frequency);
    groupThousands(sample);
    for (QLineEdit *field :
         {ui->line_Ampl_1, ui->line_Ampl_2, ui->line_FREQ_1, ui->line_FREQ_2, ui->line_period, ui->line_width,
          ui->line_Phase_1, ui->line_Phase_2, ui->percentLine_Ampl, ui->percentLine_FREQ, ui->percentLine_Phase})
        fitSampleText(sample, field);
}
