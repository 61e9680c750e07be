#ifndef ZUV_PANELS_SWEEP_LIST_H
#define ZUV_PANELS_SWEEP_LIST_H

#include "values/StepSizes.h"
#include "widgets/KeypadUnits.h"

#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>

struct DeviceLimits;
class ListDialogs;
class QAbstractButton;
class QButtonGroup;
class PointTable;
class PropertyColor;
class QLabel;
class QLineEdit;
class QParallelAnimationGroup;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace Ui {
class List;
}

// A step through the points of a running list or sweep.
enum class PointStep { Previous, Next };

// The point table's columns, as the upload sends them.
enum class PointColumn { Frequency = 0, Power = 1, Dwell = 2 };

// Names one showing of the upload's progress bar.
enum class UploadTicket : quint64 {};

// What a sweep parameter field holds. Start, Stop and the fixed value swap
// between frequency and power with the sweep kind; the dwell stays.
enum class SweepFieldRole { Frequency, Power, Dwell };

// The sweep/list side panel. Under its header (trigger modes and the
// Sweep/List switch) it shows either the sweep parameters or the point
// table. It sends nothing to the instrument: it keeps its widgets and state
// to itself, tells the main window through its signals what the user did,
// and answers what the window's commands need to know (texts, modes, the
// run state, the points).
class List : public QWidget
{
    Q_OBJECT

public:
    explicit List(QWidget *parent = nullptr);
    ~List() override;

    // The size the panel takes when fully open with the group that the
    // Sweep/List switch selects.
    QSize panelSize() const;

    // Changes the point table's height (and the panel's) by delta pixels.
    void growTable(int delta);

    // How far the main window may cut the point table to keep the panel on
    // the screen: while the point list is the group shown, down to a table
    // that still shows its header and one row; nothing while the sweep is.
    int tableShrinkRoom() const;

    // The point table's rows: blank and filled rows as the table's editing
    // adds them, and the lock that keeps a running list from being edited.
    void addBlankRow(bool reconnect);
    void addRow(const QString &freq, const QString &pow, const QString &dwell, bool reconnect);
    void lockTable(bool running);

    // Whole dBm between min and max; an empty field gets lastEditText back
    // and the result is true (nothing to send).
    static bool clampPowerText(QLineEdit *field, double min, double max);

    // One line of a point-list file split into at least three fields, as
    // the file's reader splits it.
    static QStringList parseCsvLine(QString line);

    // Ends a running list or sweep (through its Run button) and reports
    // autoOff().
    void stopRunning();

    bool atFirstPoint() const;
    bool atLastPoint() const;
    void updateModeFront();
    void updateTriggerButtons();
    void setRowSelection(bool on);
    void selectTrigger(QAbstractButton *trigger);

    // Replaces the file dialogs and questions (tests answer them in code).
    void setDialogs(std::unique_ptr<ListDialogs> dialogs);

    // The run state: whether the list or the sweep runs, and whether the
    // point table is being uploaded (its progress bar is on the table).
    bool listRunning() const;
    bool sweepRunning() const;
    bool pointUploadRunning() const;

    // Switches a running list or sweep off as a click on its Run button
    // does (the panel's and the window's switch-off handling runs); nothing
    // happens when it is not running.
    void switchListRunOff();
    void switchSweepRunOff();

    // Steps to the next or previous point as the user's press on the step
    // button does, shown as a short press of that button.
    void pressPointStep(PointStep step);

    // The checked trigger button's source; Bus with none checked.
    enum class TriggerSource { Timer, Internal, External, Bus };
    TriggerSource triggerSource() const;
    // The external trigger's front mode: automatic, or manual stepping.
    bool frontModeAuto() const;
    bool continuousMode() const;
    // A power sweep at a fixed frequency, rather than a frequency sweep.
    bool powerSweep() const;

    // The sweep fields' texts: the number of points, the fixed frequency or
    // power, the start and stop values and the dwell in microseconds.
    struct SweepTexts
    {
        QString points;
        QString fixedValue;
        QString start;
        QString stop;
        QString dwell;
    };
    SweepTexts sweepTexts() const;

    // The chosen trigger button's face, which the main window repeats in
    // its sweep/list indicator: its caption, or its icon when it has none.
    // Both are empty with no trigger chosen.
    QString triggerCaption() const;
    QPixmap triggerIcon() const;

    // Takes the instrument's limits: the lengths of the sweep fields follow
    // them, and the texts of both sweep kinds are checked against them.
    void applyLimits(const DeviceLimits &maximum);

    // The point table as the upload reads it: its rows (the blank entry row
    // included) and a cell's text.
    int pointRowCount() const;
    QString pointText(int row, PointColumn column) const;
    // Fills an empty cell of a point the upload sends with the value sent
    // for it; a filled entry row gets a new blank row below it.
    void fillPointCell(int row, PointColumn column, const QString &text);

    // The upload's progress bar over the point table. A new bar replaces
    // the ticket of the one before; advancing or ending a bar that is gone
    // (the list was switched off meanwhile) does nothing.
    UploadTicket showUploadProgress(int steps);
    void advanceUploadProgress(UploadTicket ticket);
    void endUploadProgress(UploadTicket ticket);
    // Ends whatever upload bar is shown.
    void endUploadProgress();

    // Repaints the point table's scroll bar at once.
    void repaintTableScrollBar();

    // The titles that take the window's title colour, and of those the ones
    // shown now, each with its position in the panel.
    QList<QLabel *> titles() const;
    QList<QPair<QLabel *, QPoint>> shownTitles() const;

    // The parts the panel is dragged by: the header with its title, and the
    // list and sweep groups with theirs. The file buttons and the sweep kind
    // switch inside them keep their own mouse handling.
    QWidget *headerGroup() const;
    QLabel *headerTitle() const;
    QWidget *listGroup() const;
    QLabel *listTitle() const;
    QWidget *sweepGroup() const;
    QLabel *sweepTitle() const;
    // The buttons inside those groups that keep their own mouse handling:
    // the list's Run and file buttons, the sweep's Run button and the sweep
    // kind switch.
    QList<QWidget *> undraggedButtons() const;
    // The buttons whose clicks recolour the main window's front: the point
    // steps, the trigger and mode buttons and the two Run buttons.
    QList<QAbstractButton *> frontColourButtons() const;

    // The row of the selected list point, -1 with none selected.
    int selectedListRow() const;
    // The 1-based point of a sweep stepped by hand; 0 before the sweep
    // first ran and while a trigger steps it.
    int steppedSweepPoint() const;
    // The full sizes of the list and the sweep groups, which a group takes
    // when it is shown; the list group's follows the table's grip.
    QSize fullListGroupSize() const;
    QSize fullSweepGroupSize() const;
    // The least height the grip leaves the point table on a release: its
    // height as the form lays it out.
    int gripMinimumTableHeight() const;

    // The widgets that hold no setting: the sweep fields' labels and keypad
    // keys, the file, stepping and run buttons. A profile leaves them alone.
    QList<QWidget *> actionWidgets() const;

private:
    // Declared first of the panel's data: the constructor builds the form
    // before it sets anything up.
    Ui::List *ui;

    int currentPoint;
    bool loadingFile;
    QSize listSize;
    QSize sweepSize;
    int gripPressY;
    int gripPressGlobalY;
    int minTableHeight;
    int sweepPoint;
    QVector<PropertyColor *> *colorEffects;
    bool colorIdle;

public:
    // The texts of the sweep kind not shown. They stay public by design:
    // the profile store binds them by address as its shared variables
    // "FREQ_POW", "FREQ_POW_start" and "FREQ_POW_stop", reads them when it
    // saves a profile and writes them in place when it restores one,
    // without touching a widget.
    QString otherFreqPow;
    QString otherStart;
    QString otherStop;

signals:
    void hide_();
    void autoOff();
    void resizeTable();
    void previousPointEnable(bool);
    void nextPointEnable(bool);
    void pointList(int number);

    // What the user did, told after the panel has taken it in: a Run button
    // clicked (listRunning() and sweepRunning() tell what it left), a point
    // step, a trigger button, the continuous mode switched, and the switch
    // between the sweep and the list group.
    void listRunSwitched();
    void sweepRunSwitched();
    void pointStepped(PointStep step);
    void triggerChosen();
    void continuousModeSwitched();
    void shownGroupSwitched();
    // The group that the switch selected has grown to its full height: the
    // switch's slides have ended.
    void shownGroupSettled();

public slots:
    void editTable(int row, int col);
    void editFreqPow(const QString &text);
    void editFinish();
    void on_right_select_clicked();
    void on_left_select_clicked();
    void on_power_toFrom_freq_clicked();
    void on_Start_textEdited(const QString &text);
    void on_Stop_textEdited(const QString &text);
    void on_Step_textEdited(const QString &text);
    void vvod();
    void enableLeftRightSelectButtons();
    void on_Start_editingFinished();
    void on_Stop_editingFinished();
    void on_time_select_clicked();
    void on_int_select_clicked();
    void on_ext_select_clicked();
    void on_key_Start_clicked();
    void on_key_Stop_clicked();
    void on_key_Step_clicked();
    void on_key_Freq_Pow_clicked();
    void on_key_Time_clicked();
    void on_Freq_Pow_textEdited(const QString &text);
    void on_Freq_Pow_editingFinished();
    void on_Step_editingFinished();
    void on_Time_textEdited(const QString &text);
    void on_Time_editingFinished();
    void on_List_is_Checked_clicked();
    void allow_move();
    void anim_switch_Freq_Pow();
    void return_color();
    void on_open_List_clicked();
    void on_save_List_clicked();
    void on_button_Sweep_clicked();
    void on_button_List_clicked();

private slots:
    void on_clear_List_clicked();
    void selectRow(int n);
    void listSelectionChanged();
    void clearItemSelection(QTableWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Tells the main window what the user did, through the signals above.
    void connectUserSignals();
    // The sweep fields' lengths and texts after a change of the limits.
    void refreshSweepFields();
    QPushButton *stepButton(PointStep step) const;
    QList<QPushButton *> triggerButtons() const;

    QParallelAnimationGroup *panelAnimation(QWidget *group, bool collapse, int width, int height);
    void swapPanels(QWidget *from, QWidget *to, int width, int height);
    void fitListFonts();
    // Construction steps: the table's editors and columns, the buttons'
    // shapes.
    void setUpTable();
    void setButtonMasks();

    // The sweep fields' set-up for the present sweep kind.
    void setUpSweepField(QLineEdit *field, SweepFieldRole role);
    // The maximum length of a field that holds a frequency or a power.
    static int sweepFieldLength(SweepFieldRole role);
    SweepFieldRole sweepFieldRole(const QLineEdit *field) const;
    // text as the commit check of a power or frequency sweep field leaves it.
    QString normalisedSweepText(const QString &text, SweepFieldRole role) const;
    void openSweepKeypad(QLineEdit *target, QWidget *opener, KeypadUnits unitType, StepIndex stepIndex);

    bool uploadRunning() const;
    // The table as texts (a view made on each call).
    PointTable cells() const;
    int sweepPointCount() const;
    void normaliseCell(int row, int col);
    void replaceTableFromFile(const QString &fileName);
    void connectCellChanged();
    void disconnectCellChanged();
    void paintGrip();

    std::unique_ptr<ListDialogs> dialogs;
    // The trigger modes: at most one is chosen, and the chosen one can be
    // let go again, so the group is not exclusive and selectTrigger keeps it.
    QButtonGroup *triggerGroup;
    int keypadReopenCount = 1;
    // The upload's progress bar and the ticket it was shown with.
    QPointer<QProgressBar> uploadBar;
    quint64 uploadBarTicket = 0;
};

#endif
