#include "panels/profiles/openSaveProfile.h"

#include "ui_openSaveProfile.h"

#include "panels/profiles/OneLineText.h"

#include "values/Pause.h"
#include "values/TimeScale.h"
#include "widgets/FontFitting.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"
#include "widgets/SilentTeardown.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

#include <utility>

namespace {
constexpr int animationMs = 250;
// Closing and removing wait a little longer than their animation, so that
// no click lands in a window that is still moving.
constexpr int afterShrinkMs = 255;
constexpr int afterGrowMs = 300;
constexpr int removeButtonWidth = 28;
constexpr int removeButtonHeight = 25;

const char rowStyleSheet[] = "QPushButton{text-align: left; padding-left: 10px;"
                             "background : qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                             "stop: 0 rgba(235,241,246,255),"
                             "stop: 1 rgba(213,235,251,255));"
                             "border: 0px;}"
                             "QPushButton:hover{ border: 2px solid white; }";

// Characters that file names cannot hold on every platform the profiles
// travel to; the backslash is refused too, though the hint does not list it.
const QRegularExpression &forbiddenNameCharacters()
{
    static const QRegularExpression pattern(QStringLiteral(".*[/:*?\"<>|\\\\].*"));
    return pattern;
}

const char forbiddenNameHint[] = "A file name can't contain any of the following characters:\n  / : * ? \" < > | ";

// A typed name with a character that lays text out instead of showing (a
// line break, a tab, a right-to-left mark) would become a file whose name
// shows differently from what it holds.
const char layoutControlHint[] = "A file name can't contain control characters or text direction marks";

// A row's caption shows the name as text: '&' would otherwise mark the next
// character as the button's shortcut instead of showing.
QString captionText(const QString &shownName)
{
    return QString(shownName).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
} // namespace

openSaveProfile::openSaveProfile(QPushButton *opener, QWidget *parent, QPixmap removeIcon, bool animate)
    : QWidget(parent),
      ui(new Ui::openSaveProfile)
{
    ui->setupUi(this);
    rowHeight = 33;
    maxVisibleRows = 10;
    this->animate = animate;
    this->opener = opener;
    reopenGuard = false;
    this->removeIcon = std::move(removeIcon);

    ui->profiles->setMaximumHeight(rowHeight * maxVisibleRows);
    installEventFilter(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    // The drop-down closes before the open and save requests go out.
    connect(ui->openButton, &QPushButton::clicked, this, &openSaveProfile::exitWork);
    connect(ui->saveButton, &QPushButton::clicked, this, &openSaveProfile::exitWork);
    connect(ui->addButton, &QPushButton::clicked, this, &openSaveProfile::slotSendQuickProfile);
    // Return in the name field acts exactly as the add button.
    connect(ui->state, SIGNAL(returnPressed()), ui->addButton, SIGNAL(clicked()));
    connect(ui->openButton, &QPushButton::clicked, this, QOverload<>::of(&openSaveProfile::openProfile));
    connect(ui->saveButton, &QPushButton::clicked, this, &openSaveProfile::saveProfile);

    fitLabelFont(ui->title);
}

openSaveProfile::~openSaveProfile()
{
    blockSignalsOfTree(this);
    delete ui;
}

QPoint openSaveProfile::globalPos(QWidget *widget) const
{
    QPoint position;
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        position += w->pos();
    return position;
}

QPropertyAnimation *openSaveProfile::posAnimation(QWidget *widget, int dy, bool growing)
{
    auto *animation = new QPropertyAnimation(widget, "pos");
    animation->setDuration(scaledMs(animationMs));
    animation->setStartValue(widget->pos());
    animation->setEndValue(widget->pos() + QPoint(0, dy));
    animation->setEasingCurve(growing ? QEasingCurve::InExpo : QEasingCurve::OutExpo);
    return animation;
}

QPropertyAnimation *openSaveProfile::sizeAnimation(QWidget *widget, int dh, bool growing)
{
    auto *animation = new QPropertyAnimation(widget, "size");
    animation->setDuration(scaledMs(animationMs));
    animation->setStartValue(widget->size());
    animation->setEndValue(widget->size() + QSize(0, dh));
    animation->setEasingCurve(growing ? QEasingCurve::InExpo : QEasingCurve::OutExpo);
    return animation;
}

// ---- Opening ---------------------------------------------------------------

void openSaveProfile::showProfiles(const QVector<QString> &profiles, QString text)
{
    if (reopenGuard) {
        // The click that closed the drop-down reaches the opener as well;
        // it must not open it again at once.
        reopenGuard = false;
        if (opener)
            opener->setChecked(false);
        return;
    }
    if (isVisible() && !closing) {
        // The click on the opener came before the drop-down lost its
        // activation (without a window manager the activation follows the
        // click, and may follow its release too): the click closes it. The
        // deactivation that comes later finds it closing or hidden and sets
        // no guard, which would swallow the next opening.
        exitWork();
        return;
    }
    closing = false;
    opening = true;
    ui->state->setText(text);
    fitFontToText(ui->state, text, false, 5);
    setProfileButtons(profiles);

    const int fullHeight = ui->save->height() + ui->profileFrame->height() + ui->openSave->height();
    openedUpward = true;
    QPoint position = opener ? globalPos(opener) : QPoint();
    const int openerHeight = opener ? opener->height() : 0;
    QScreen *screen = QGuiApplication::primaryScreen();
    const int desktopHeight = screen ? screen->virtualGeometry().height() : 0;
    if (position.y() + openerHeight + fullHeight <= desktopHeight - 1) {
        position.ry() += openerHeight;
        openedUpward = false;
    }
    if (opener)
        position.rx() -= opener->x(); // left edge on the opener's parent's

    resize(width(), 0);
    move(position);
    auto *group = new QParallelAnimationGroup(this);
    group->addAnimation(sizeAnimation(this, fullHeight, true));
    if (openedUpward)
        group->addAnimation(posAnimation(this, -fullHeight, true));
    connect(group, &QAbstractAnimation::finished, this, &openSaveProfile::activeWindow);
    group->start(QAbstractAnimation::DeleteWhenStopped);
    show();
}

void openSaveProfile::activeWindow()
{
    activateWindow();
    opening = false;
    showPendingHints();
}

void openSaveProfile::setProfileButtons(const QVector<QString> &names)
{
    // The rows of the previous opening go for good, so that none can act.
    for (QPushButton *row : ui->field->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        row->close();
        row->deleteLater();
    }
    profileButtons.clear();
    for (const QString &name : names)
        profileButtons.append(createProfileButton(name));

    const int count = profileButtons.size();
    ui->field->resize(width(), count * rowHeight);
    const int visible = qMin(count * rowHeight, ui->profiles->maximumHeight());
    ui->profiles->resize(width(), visible);
    ui->profileFrame->resize(width(), visible);
    ui->openSave->move(ui->openSave->x(), ui->profileFrame->y() + visible);
    setLength();
}

QPushButton *openSaveProfile::createProfileButton(QString name)
{
    auto *row = new QPushButton(ui->field);
    row->setGeometry(2, rowHeight * profileButtons.size(), width() - 4, rowHeight);
    row->setFont(ui->state->font());
    row->setObjectName(name);
    // Shown on one line as what the name holds; the object name keeps the
    // name itself, which opening and removing use.
    row->setText(captionText(elideText(row->font(), oneLineText(name), ui->addButton->x() - 12, Qt::ElideMiddle)));
    row->setStyleSheet(QLatin1String(rowStyleSheet));
    connect(row, &QPushButton::clicked, this, &openSaveProfile::exitWork);
    connect(row, &QPushButton::clicked, this, &openSaveProfile::openQuickProfile);
    row->show();
    if (name == QLatin1String("default"))
        return row; // the default profile cannot be removed

    auto *remove = new QPushButton(row);
    remove->setGeometry(ui->addButton->x(), (rowHeight - removeButtonHeight) / 2, removeButtonWidth,
                        removeButtonHeight);
    remove->setIcon(QIcon(removeIcon));
    remove->setStyleSheet(ui->addButton->styleSheet());
    remove->setToolTip(QStringLiteral("Remove"));
    connect(remove, &QPushButton::clicked, this, &openSaveProfile::deleteQuickProfile);
    remove->show();
    return row;
}

// ---- Adding and removing rows ----------------------------------------------

void openSaveProfile::addProfile(QString nameProfile)
{
    // A hidden drop-down rebuilds its rows at its next opening; growing it
    // here would only keep the caller (the save of "last" at exit) waiting.
    if (!isVisible())
        return;
    profileButtons.append(createProfileButton(nameProfile));
    growForNewButton();
}

void openSaveProfile::growForNewButton()
{
    auto *group = new QParallelAnimationGroup(this);
    connect(group, &QAbstractAnimation::finished, this, &openSaveProfile::setLength);
    const bool wholeWindowGrows = ui->field->height() < ui->profiles->maximumHeight();
    group->addAnimation(sizeAnimation(ui->field, rowHeight, true));
    if (wholeWindowGrows) {
        group->addAnimation(sizeAnimation(this, rowHeight, true));
        group->addAnimation(sizeAnimation(ui->profiles, rowHeight, true));
        group->addAnimation(sizeAnimation(ui->profileFrame, rowHeight, true));
        group->addAnimation(posAnimation(ui->openSave, rowHeight, true));
        if (openedUpward)
            group->addAnimation(posAnimation(this, -rowHeight, true));
    }
    group->start(QAbstractAnimation::DeleteWhenStopped);
    pauseMs(scaledMs(afterGrowMs));
    ui->profiles->verticalScrollBar()->setValue(ui->profiles->verticalScrollBar()->maximum());
}

void openSaveProfile::deleteQuickProfile()
{
    auto *remove = qobject_cast<QPushButton *>(sender());
    auto *row = remove ? qobject_cast<QPushButton *>(remove->parent()) : nullptr;
    if (!row || !profileButtons.contains(row))
        return;
    emit deleteProfile_(row->objectName());
    removeProfileButton(row);
}

void openSaveProfile::removeProfileButton(QObject *rowObject)
{
    auto *row = qobject_cast<QPushButton *>(rowObject);
    const int index = profileButtons.indexOf(row);
    if (index < 0)
        return;
    // Out of the list at once: the collapsing row takes no further clicks.
    row->setEnabled(false);

    auto *group = new QParallelAnimationGroup(this);
    QPropertyAnimation *collapse = sizeAnimation(row, -rowHeight, false);
    connect(collapse, &QAbstractAnimation::finished, row, &QWidget::close);
    group->addAnimation(collapse);
    group->addAnimation(sizeAnimation(ui->field, -rowHeight, false));
    for (int i = index + 1; i < profileButtons.size(); ++i)
        group->addAnimation(posAnimation(profileButtons.at(i), -rowHeight, false));
    profileButtons.remove(index);

    if (ui->field->height() <= ui->profiles->maximumHeight()) {
        group->addAnimation(sizeAnimation(this, -rowHeight, false));
        group->addAnimation(sizeAnimation(ui->profiles, -rowHeight, false));
        group->addAnimation(sizeAnimation(ui->profileFrame, -rowHeight, false));
        group->addAnimation(posAnimation(ui->openSave, -rowHeight, false));
        if (openedUpward)
            group->addAnimation(posAnimation(this, rowHeight, false));
    }
    connect(group, &QAbstractAnimation::finished, this, &openSaveProfile::setLength);
    group->start(QAbstractAnimation::DeleteWhenStopped);
    pauseMs(scaledMs(afterShrinkMs));
}

void openSaveProfile::setLength()
{
    const int fullWidth = width();
    if (profileButtons.size() > maxVisibleRows) {
        ui->field->resize(fullWidth - ui->profiles->verticalScrollBar()->width(), ui->field->height());
        ui->profiles->resize(fullWidth - 2, ui->profiles->height());
        ui->field->move(0, ui->field->y());
    } else {
        ui->field->resize(fullWidth, ui->field->height());
        ui->profiles->resize(fullWidth, ui->profiles->height());
    }
}

int openSaveProfile::listHeight() const
{
    return profileButtons.size() * rowHeight;
}

// ---- Actions ---------------------------------------------------------------

void openSaveProfile::openQuickProfile()
{
    if (QObject *row = sender())
        emit openProfile(row->objectName());
}

void openSaveProfile::slotSendQuickProfile()
{
    const QString text = ui->state->text();
    if (QString(text).remove(QLatin1Char(' ')).isEmpty())
        return;
    if (forbiddenNameCharacters().match(text).hasMatch()) {
        message(QLatin1String(forbiddenNameHint));
        return;
    }
    if (hasLayoutControls(text)) {
        message(QLatin1String(layoutControlHint));
        return;
    }
    emit saveQuickProfile(uniqueProfileName());
}

QString openSaveProfile::uniqueProfileName()
{
    const QString text = ui->state->text();
    QString candidate = text;
    int suffix = 0;
    bool taken = true;
    while (taken) {
        taken = false;
        for (const QPushButton *row : qAsConst(profileButtons)) {
            if (row->objectName() == candidate) {
                ++suffix;
                candidate = text + QLatin1Char(' ') + QString::number(suffix);
                taken = true;
            }
        }
    }
    return candidate;
}

void openSaveProfile::message(const QString &text)
{
    // Hints carry outside text (a file's name in a store's report): the
    // hint shows it as plain text, as written.
    pendingHints.append(text);
    if (isVisible() && !opening) {
        showPendingHints();
        return;
    }
    // The name field is not where the hint belongs yet. The folder scan of
    // an opening reports just before the drop-down opens: its hints wait
    // until the drop-down stands open. Any other hint of a closed drop-down
    // (a profile that failed to load after its row closed it) waits only
    // for the end of the event at hand, and shows where the field was.
    QTimer::singleShot(0, this, [this] {
        if (!opening)
            showPendingHints();
    });
}

void openSaveProfile::showPendingHints()
{
    const QStringList hints = std::exchange(pendingHints, {});
    for (const QString &hint : hints)
        showHint(hint, globalPos(ui->state), ui->state->height());
}

// ---- Closing ---------------------------------------------------------------

void openSaveProfile::exitWork()
{
    if (opener)
        opener->setChecked(false);
    if (closing || !isVisible())
        return;
    if (!animate) {
        hide();
        emit end();
        return;
    }
    closing = true;
    auto *group = new QParallelAnimationGroup(this);
    group->addAnimation(sizeAnimation(this, -height(), false));
    if (openedUpward)
        group->addAnimation(posAnimation(this, height(), false));
    connect(group, &QAbstractAnimation::finished, this, &openSaveProfile::end);
    connect(group, &QAbstractAnimation::finished, this, &QWidget::hide);
    connect(group, &QAbstractAnimation::finished, this, [this] { closing = false; });
    group->start(QAbstractAnimation::DeleteWhenStopped);
    pauseMs(scaledMs(afterShrinkMs));
}

bool openSaveProfile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::WindowDeactivate: {
            if (!isVisible() || closing)
                break; // already on its way shut
            if (opener) {
                const QPoint at = globalPos(opener);
                const QPoint cursor = QCursor::pos();
                if (cursor.x() > at.x() && cursor.x() < at.x() + opener->width() && cursor.y() > at.y() &&
                    cursor.y() < at.y() + opener->height())
                    reopenGuard = true;
            }
            // The closing and its pause run once this event has been
            // delivered: the window system's activation change is still
            // under way, and a window that goes away during the pause (a
            // title pop-up that has ended) would go away under it.
            QMetaObject::invokeMethod(this, &openSaveProfile::exitWork, Qt::QueuedConnection);
            return true;
        }
        case QEvent::Resize:
            setRoundedMask(this, 10);
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                exitWork();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
