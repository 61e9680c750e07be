#ifndef ZUV_PANELS_MODULATION_MODULAT_H
#define ZUV_PANELS_MODULATION_MODULAT_H

#include "panels/modulation/ModulationField.h"
#include "panels/modulation/ModulationKind.h"
#include "panels/modulation/ModulationWaveform.h"
#include "values/StepSizes.h"
#include "values/ValueKind.h"
#include "widgets/KeypadUnits.h"

#include <QEasingCurve>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QParallelAnimationGroup;
class QPushButton;
struct DeviceLimits;

namespace Ui {
class Modulat;
}

// The modulation side panel: a header with the pulse, AM, FM and PM switches
// and one settings group per kind (source switch, waveforms, rate, depth or
// deviation, duty cycle; pulse period and width). It holds widgets and state
// only and sends nothing: it tells the main window what the user did through
// its signals, and the window, which sends every command, reads and shows
// the values through the functions below. The panel gives its fields their
// input behaviour, slides its groups open and shut, and keeps its window
// shaped to the open groups.
class Modulat : public QWidget
{
    Q_OBJECT

public:
    explicit Modulat(QWidget *parent = nullptr);
    ~Modulat() override;

    // The panel's width, and as height the header plus the pulse group when
    // pulse modulation is on plus one modulation group when AM, FM or PM is
    // on: the size once the slides for the present switch states have ended.
    QSize panelSize() const;

    // Makes the waveform button buttonName (just clicked, so already toggled)
    // its group's only selected waveform and enables the fields that waveform
    // uses. False when the click hit the waveform already selected: it is
    // checked again and nothing else changes.
    bool selectShape(const QString &buttonName);

    // Selects waveform in a group whose source is external, where the
    // waveform buttons take no clicks (a profile restores it so): it shows
    // selected and is the one sent when the group goes back to its internal
    // source; every widget of the group but the source switch stays
    // disabled. False, changing nothing, for a button that is not the
    // unselected waveform of such a group.
    bool presetShape(QPushButton *waveform);

    // Shuts every group at once and leaves the header alone in the window.
    // The slides under way stop where they are, so none of them reopens a
    // group afterwards: neither a click's slide nor the re-sync that follows
    // a pulse slide, which is never started.
    void closeGroupsAtOnce();

    // Selects waveform in kind's group as a click on its button (which has
    // toggled it already) does; as selectShape(buttonName).
    bool selectShape(ModulationKind kind, ModulationWaveform waveform);

    bool isKindOn(ModulationKind kind) const;
    bool isKindExternal(ModulationKind kind) const;
    // The first kind switched on, looking at AM, then PM, then FM.
    std::optional<ModulationKind> activeKind() const;
    // The first waveform of the kind's group shown selected, in the form's
    // order of its buttons.
    std::optional<ModulationWaveform> selectedWaveform(ModulationKind kind) const;
    bool isPulseOn() const;
    bool isPulseExternal() const;
    // The pictures of the pulse switch and of a kind's switch, which the
    // window's front repeats while they are on.
    QPixmap pulsePicture() const;
    QPixmap kindPicture(ModulationKind kind) const;

    // Switching off from outside. A click runs what the user's click runs
    // (the slide, and the window's commands); unchecking shows the switch
    // off and runs nothing.
    void clickPulseSwitch();
    void clickKindSwitch(ModulationKind kind);
    void uncheckPulseSwitch();
    void uncheckKindSwitch(ModulationKind kind);

    // The value fields: their texts; a text shown in a field (the
    // instrument's echo, or the text an edit had before it was refused); a
    // field's text clamped to [min, max] and rewritten in the form of kind
    // (true when the field was empty and got its earlier text back: nothing
    // to send).
    QString fieldText(ModulationKind kind, ModulationField field) const;
    QString fieldText(PulseField field) const;
    void showFieldText(ModulationKind kind, ModulationField field, const QString &text);
    void showFieldText(PulseField field, const QString &text);
    bool normalizeField(ModulationKind kind, ModulationField field, double min, double max, ValueKind valueKind);
    bool normalizeField(PulseField field, double min, double max, ValueKind valueKind);

    // The instrument's limits: the rate and deviation fields take as many
    // characters as their largest value shows with; the pulse fields as many
    // as a sweep's dwell time.
    void applyLimits(const DeviceLimits &maximum);

    // The parts the panel is dragged by: the header with the panel's title,
    // and each group with its title, of whose contents only the two fields
    // keep mouse selection (in the order AM, pulse, PM, FM).
    QWidget *headerGroup() const;
    QLabel *headerTitle() const;
    struct DragGroup
    {
        QWidget *group;
        QLabel *title;
        const QLineEdit *keptFieldA;
        const QLineEdit *keptFieldB;
    };
    QList<DragGroup> dragGroups() const;

    // The titles that take the window's title colour, and of those the ones
    // shown now (the panel's, and those of the open groups), each with its
    // position in the panel.
    QList<QLabel *> titles() const;
    QList<QPair<QLabel *, QPoint>> shownTitles() const;

    // The buttons that start actions (keypads, unit and percent keys) or
    // only caption a field; they hold no setting, and a profile leaves them
    // alone.
    QList<QWidget *> actionWidgets() const;

signals:
    // The panel was hidden (not minimised).
    void hide_();
    // What the user did, each after the panel's own handling of it: a
    // switch or source switch clicked, a field's editing ended, a waveform
    // button clicked.
    void pulseSwitched();
    void pulseSourceSwitched();
    void pulseFieldEdited(PulseField field);
    void kindSwitched(ModulationKind kind);
    void kindSourceSwitched(ModulationKind kind);
    void kindFieldEdited(ModulationKind kind, ModulationField field);
    void waveformClicked(ModulationKind kind, ModulationWaveform waveform);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    // Header switches: slide their group open or shut.
    void on_Pulse_clicked();
    void on_AM_clicked();
    void on_FM_clicked();
    void on_PM_clicked();

    // Live text filters of the fields and the keypad openers of the unit keys.
    void on_line_period_textEdited(const QString &text);
    void on_us_per_clicked();
    void on_us_wid_clicked();
    void on_line_width_textEdited(const QString &text);
    void on_Ampl_F_clicked();
    void on_FREQ_T_clicked();
    void on_FREQ_Dev_clicked();
    void on_Phase_T_clicked();
    void Ampl_depth_click();
    void Phase_Dev_click();
    void on_line_Ampl_1_textEdited(const QString &text);
    void on_line_FREQ_1_textEdited(const QString &text);
    void on_line_FREQ_2_textEdited(const QString &text);
    void on_line_Phase_1_textEdited(const QString &text);
    void line_Ampl_2_Edited(const QString &text);
    void line_Phase_2_Edited(const QString &text);

    // End of every slide: the window may be dragged again.
    void allow_move();
    // End of every pulse slide: the modulation groups follow their switches.
    void update_AM_PM_FM();
    // Leaves only the header inside the window.
    void correct_this();

    void percentButton_AM_click();
    void percentButton_PM_click();
    void percentButton_FM_click();

    // Source switches: the external source greys the rest of the group.
    void setEnabledModulationSetting(bool isDisabled);

private:
    // The widgets of one of AM, FM and PM.
    struct KindWidgets
    {
        QPushButton *stateSwitch;
        QPushButton *sourceSwitch; // checked: external source
        QGroupBox *group;
        QLineEdit *rate;
        QLineEdit *depth; // depth (AM) or deviation (FM, PM)
        QLineEdit *duty;
        QLabel *title; // the group's title, which the panel is dragged by
    };
    KindWidgets kindWidgets(ModulationKind kind) const;
    QPushButton *waveformButton(ModulationKind kind, ModulationWaveform waveform) const;
    QLineEdit *valueField(ModulationKind kind, ModulationField field) const;
    QLineEdit *valueField(PulseField field) const;
    void forwardUserActions();
    void forwardKindActions(ModulationKind kind);

    // Enables or disables every widget of the source switch's group but the
    // switch itself.
    void setGroupEnabled(const QObject *sourceSwitch, bool enabled);
    void collapseGroups();
    // Ends the slides under way without their end: no re-sync follows a
    // pulse slide, the second half of a swap never starts.
    void stopSlides();
    void installFieldFilters();
    void connectOwnSlots();
    void shapeSourceSwitches();
    void fitModulationFonts();

    // A slide of group (opening to width x height, or closing), with the
    // window's size following; withModulationGroups (pulse group only) moves
    // the three modulation groups along. Built, not started.
    QParallelAnimationGroup *panelAnimation(QWidget *group, bool collapse, int width, int height,
                                            const QEasingCurve &curve, bool withModulationGroups);
    void addSlideAnimation(QWidget *group, QParallelAnimationGroup *slide, bool collapse, const QEasingCurve &curve);
    // Closes toClose, then opens toOpen.
    void swapPanels(QWidget *toClose, QWidget *toOpen);
    // A header switch of AM, FM or PM: its group opens (swapping out the first
    // open of the two others) or closes.
    void slideModulationGroup(ModulationKind kind);

    // Opens the on-screen keypad for field below it; unitButton is the opener.
    void openFieldKeypad(QPushButton *unitButton, QLineEdit *field, KeypadUnits unitType, StepIndex stepIndex);

    Ui::Modulat *ui = nullptr;
    int duration = 250; // of every slide, in milliseconds (before the time scale)
    QSize pulseSize;    // open size of the pulse group
    QSize modSize;      // open size of one AM, FM or PM group
};

#endif
