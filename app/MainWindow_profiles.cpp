// The main window's part of the profiles: what a profile holds (the saved
// windows, the widgets left out of it, the shared variables and the buttons
// the reader pauses after), handed to the profiles controller
// (panels/profiles/ProfilesController) that creates the drop-down and the
// store; the word at start that nothing is kept without a home; and the
// window's profile members, which forward to the controller and keep what is
// the window's own (its cursor, its activation, its start-up flag).

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "app/CwController.h"
#include "files/UserFolders.h"
#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/profiles/ProfilesController.h"
#include "panels/sweep/List.h"
#include "values/StepSizes.h"

#include <QDebug>
#include <QPushButton>
#include <cstring>

namespace {
// The reader waits this long after a click that opens, closes or switches a
// panel, so that its animation settles before the next value arrives.
constexpr int panelPauseMs = 300;

SharedVariable shared(const char *name, void *pointer, SharedVariable::Type type)
{
    return SharedVariable(QLatin1String(name), pointer, type);
}

// A step from a profile must be one the fields can step by: a step of 0, a
// negative or a non-finite one would stop or break every field using it.
// The candidate's bytes are laid into a slot as the store writes them.
SharedVariable sharedStep(int index, SharedVariable::Type type)
{
    const std::size_t size = type == SharedVariable::Int ? sizeof(int) : sizeof(qint64);
    return SharedVariable(stepSizeName(index), &stepSizes[index], type, [index, size](const void *candidate) {
        StepSlot slot{};
        std::memcpy(&slot, candidate, size);
        return isUsableStep(index, slot);
    });
}
} // namespace

void MainWindow::initProfiles()
{
    ProfileContents contents;
    contents.panels = profilePanels();
    contents.excluded = profileExcludedWidgets();
    contents.sharedVariables = profileSharedVariables();
    contents.pauseButtons = QStringList{QStringLiteral("Pulse"),      QStringLiteral("AM"),
                                        QStringLiteral("PM"),         QStringLiteral("FM"),
                                        ui->open_gener->objectName(), ui->open_list->objectName(),
                                        ui->open_mod->objectName(),   QStringLiteral("List_is_Checked")};
    contents.pauseMs = panelPauseMs;
    profilesController = new ProfilesController(*ui->open_button, contents, this);
    profilePanel = profilesController->dropDown();
    profileStore = profilesController->store();
    wireProfilesController();

    // Without a home nothing is kept (no settings, no profiles, no "last"):
    // the user learns it once, at start, rather than from saves that fail.
    if (!UserFolders::homeFound()) {
        qWarning().noquote() << UserFolders::noHomeMessage();
        showErrorWindow(UserFolders::noHomeMessage());
    }
}

QVector<QWidget *> MainWindow::profilePanels()
{
    QVector<QWidget *> panels{this};
    for (QWidget *panel : {static_cast<QWidget *>(listPanel), static_cast<QWidget *>(modulationPanel),
                           static_cast<QWidget *>(generatorPanel)}) {
        if (panel)
            panels.append(panel);
    }

    return panels;
}

QVector<QWidget *> MainWindow::profileExcludedWidgets() const
{
    // The connection, the RF output, window and keypad keys and the
    // list's actions are never part of a profile: restoring one must not
    // connect, switch the output on or run anything.
    QVector<QWidget *> excluded{ui->connect,          ui->Output, ui->open_button, ui->service, ui->pushButton,
                                ui->pushButton_2,     ui->help,   ui->key_FREQ,    ui->key_pow, ui->left_select_List,
                                ui->right_select_List};
    if (listPanel)
        excluded += listPanel->actionWidgets().toVector();
    if (generatorPanel)
        excluded += generatorPanel->actionWidgets().toVector();
    if (modulationPanel)
        excluded += modulationPanel->actionWidgets().toVector();

    return excluded;
}

QVector<SharedVariable> MainWindow::profileSharedVariables()
{
    QVector<SharedVariable> variables;
    if (listPanel) {
        variables << shared("FREQ_POW", &listPanel->otherFreqPow, SharedVariable::Text)
                  << shared("FREQ_POW_start", &listPanel->otherStart, SharedVariable::Text)
                  << shared("FREQ_POW_stop", &listPanel->otherStop, SharedVariable::Text);
    }
    variables << shared("ROSC_EXT_FREQ", &cwController->referenceFrequency(), SharedVariable::Text);
    // Time_Step comes before Point_Step, and the two pulse steps are kept
    // as the eight bytes of their double under the 64-bit integer type:
    // stored profiles hold them so, and reading them back this way gives
    // the double bit for bit.
    variables << sharedStep(Freq_Step, SharedVariable::Int64) << sharedStep(Pow_Step, SharedVariable::Double)
              << sharedStep(Time_Step, SharedVariable::Int64) << sharedStep(Point_Step, SharedVariable::Int)
              << sharedStep(Time_Period_Step, SharedVariable::Int64)
              << sharedStep(Time_Width_Step, SharedVariable::Int64);
    for (int index = AM_F_Step; index < StepCount; ++index) {
        const bool isInt = stepKind(index) == StepType::Int;
        variables << sharedStep(index, isInt ? SharedVariable::Int : SharedVariable::Double);
    }

    return variables;
}

void MainWindow::wireProfilesController()
{
    // The waveform buttons of a modulation group with the external source
    // take no clicks; the profile's waveform is still the group's.
    profilesController->setDisabledButtonHandler([this](QPushButton *button, bool checked) {
        if (checked)
            modulationPanel->presetShape(button);
    });
}

void MainWindow::on_open_button_clicked()
{
    setCursor(Qt::WaitCursor);
    profilesController->openDropDown(ui->FREQ->text(), ui->POW->text());
    setCursor(Qt::ArrowCursor);
    activateWindow();
}

void MainWindow::saveLastProfile()
{
    if (profilesController)
        profilesController->saveLastAtExit();
}

bool MainWindow::restoringProfile() const
{
    return startingUp || (profilesController && profilesController->isApplying());
}
