// Title colours and visual feedback: the titles of the window and its panels
// take the colour of the program copy's instance slot while connected, the
// panel buttons turn dark blue while their feature is on, and the fonts of
// the front are sized from the title's fitted font.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/service/service.h"
#include "panels/sweep/List.h"
#include "values/TimeScale.h"
#include "widgets/FontFitting.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"
#include "widgets/popTitle.h"

#include <QGraphicsColorizeEffect>
#include <QPropertyAnimation>
#include <QRegExp>

namespace {
// The colour states of the front buttons.
enum FrontState { FeatureOff = 0, FeatureOn = 1 };

bool holdsPicture(const QLabel *label)
{
    return !label->pixmap(Qt::ReturnByValue).isNull();
}
} // namespace

void MainWindow::initFrontColorize()
{
    frontColor.setStates({QColor(Qt::black), QColor(0, 0, 180)});

    auto colourOnClick = [this](QAbstractButton *button, QWidget *panel) {
        connect(button, &QAbstractButton::clicked, this, [this, panel] { slotFrontColorizeButton(panel); });
    };
    // After the panels' own handlers, which were connected when the panels
    // were made: the front shows what they switched.
    connect(modulationPanel, &Modulat::pulseSwitched, this, [this] { slotFrontColorizeButton(modulationPanel); });
    connect(modulationPanel, &Modulat::kindSwitched, this, [this] { slotFrontColorizeButton(modulationPanel); });
    for (QAbstractButton *button : listPanel->frontColourButtons())
        colourOnClick(button, listPanel);
    connect(generatorPanel, &generator::waveformClicked, this, [this] { slotFrontColorizeButton(generatorPanel); });
    connect(listPanel, &List::autoOff, this, [this] { slotFrontColorizeButton(listPanel); });
    connect(generatorPanel, &generator::autoOff, this, [this] { slotFrontColorizeButton(generatorPanel); });
}

void MainWindow::slotFrontColorizeButton(QWidget *wgt)
{
    QString key;
    if (wgt)
        key = wgt->objectName();
    else if (auto *senderWidget = qobject_cast<QWidget *>(sender()))
        key = senderWidget->window()->objectName();

    auto stateOf = [this](const QLabel *offLabel) {
        return offLabel->isHidden() && connected() ? FeatureOn : FeatureOff;
    };
    if (key == listPanel->objectName()) {
        const int state = stateOf(ui->OFF_List);
        frontColor.useState(ui->open_list, state);
        if (holdsPicture(ui->label_list) || !ui->label_list->text().isEmpty())
            frontColor.useState(ui->label_list, state);
        if (!ui->left_select_List->isHidden()) {
            frontColor.useState(static_cast<QWidget *>(ui->left_select_List), state);
            frontColor.useState(static_cast<QWidget *>(ui->right_select_List), state);
        }
    } else if (key == modulationPanel->objectName()) {
        const int state = stateOf(ui->OFF_MOD);
        frontColor.useState(ui->open_mod, state);
        for (QLabel *label : {ui->label_AmPmFm, ui->label_PULM})
            if (holdsPicture(label))
                frontColor.useState(label, state);
    } else if (key == generatorPanel->objectName()) {
        const int state = stateOf(ui->OFF_GENER);
        frontColor.useState(ui->open_gener, state);
        if (holdsPicture(ui->gener_image))
            frontColor.useState(ui->gener_image, state);
    }
}

void MainWindow::setTitleColor(const QColor &colour, TitlePop pop)
{
    QPalette palette = ui->title->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, colour);
    const QList<QLabel *> titles = QList<QLabel *>{ui->title, servicePanel->title(), generatorPanel->title()} +
                                   modulationPanel->titles() + listPanel->titles();
    for (QLabel *title : titles)
        title->setPalette(palette);
    if (pop != TitlePop::None)
        popTitles(colour);
    if (pop == TitlePop::Waited)
        sequences.letEventsIn(protocolMs(350));
}

// Flying copies of the titles of the window and of its open panels; each
// deletes itself when its animation ends.
void MainWindow::popTitles(QColor colour)
{
    new popTitle(ui->title, pos(), colour);
    if (ui->open_list->isChecked()) {
        for (const auto &title : listPanel->shownTitles())
            new popTitle(title.first, title.second + listPanel->pos(), colour);
    }
    if (ui->open_mod->isChecked()) {
        for (const auto &title : modulationPanel->shownTitles())
            new popTitle(title.first, title.second + modulationPanel->pos(), colour);
    }
    if (ui->open_gener->isChecked())
        new popTitle(generatorPanel->title(), generatorPanel->pos(), colour);
    if (ui->service->isChecked())
        new popTitle(servicePanel->title(), servicePanel->pos(), colour);
}

void MainWindow::initFontSizes()
{
    fitLabelFont(ui->title);
    const int size = ui->title->font().pointSize();
    for (QWidget *widget : {static_cast<QWidget *>(ui->open_list), static_cast<QWidget *>(ui->open_mod),
                            static_cast<QWidget *>(ui->open_gener), static_cast<QWidget *>(ui->service)})
        setFontPointSize(widget, size, 0);
    setFontPointSize(ui->unlock_FREQ, size + 2, 0);
    setFontPointSize(ui->unlock_ROSC, size + 2, 0);
    setFontPointSize(ui->key_FREQ, size - 2, 0);
    setFontPointSize(ui->key_pow, size - 2, 0);
    for (QWidget *widget : {ui->OFF_List, ui->OFF_MOD, ui->OFF_GENER})
        setFontPointSize(widget, size, 0);

    // The frequency field is sized so that the largest frequency fits.
    fitSampleText(groupThousands(QString::number(limitsMax.frequency)), ui->FREQ);
    QFont powerFont = ui->POW->font();
    powerFont.setPointSize(ui->FREQ->font().pointSize());
    ui->POW->setFont(powerFont);
}

// A short flash of a main-window button from one colour to another.
void MainWindow::animate_color(QPushButton *button, QColor first, QColor last)
{
    if (!button)
        return;
    auto *effect = new QGraphicsColorizeEffect;
    button->setGraphicsEffect(effect); // the button owns it
    // Goes with the effect, should the button go before the flash has ended.
    auto *animation = new QPropertyAnimation(effect, "color", effect);
    animation->setDuration(scaledMs(100));
    animation->setStartValue(first);
    animation->setEndValue(last);
    connect(animation, &QPropertyAnimation::finished, effect, &QObject::deleteLater);
    connect(animation, &QPropertyAnimation::finished, button, QOverload<>::of(&QWidget::update));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::List_animate_color_left_right()
{
    animate_color(qobject_cast<QPushButton *>(sender()), Qt::yellow, Qt::red);
}

// open_list's caption follows the List panel's mode ("Sweep", "List" or
// "Sweep/List"); otstup is the caption's left padding, in pixels, that keeps
// it centred (the sheet pulls the text left by that much).
void MainWindow::replace_sweep_or_list(const QString &name, int otstup)
{
    if (ui->open_list->text() == name)
        return;
    ui->open_list->setText(name);
    QString sheet = ui->open_list->styleSheet();
    sheet.replace(QRegExp(QStringLiteral("padding-left:-[0-9]{2,3}")), QStringLiteral("padding-left:-%1").arg(otstup));
    ui->open_list->setStyleSheet(sheet);
    animate_color(ui->open_list, Qt::yellow, Qt::red);
}
