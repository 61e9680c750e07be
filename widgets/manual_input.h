#ifndef ZUV_WIDGETS_MANUAL_INPUT_H
#define ZUV_WIDGETS_MANUAL_INPUT_H

#include "values/StepSizes.h"
#include "widgets/KeypadUnits.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class Ui_manual_input;

// The on-screen keypad: a small frameless pop-up that edits one numeric field.
// It does not interpret numbers: every key is written into the field and
// announced with the field's textEdited(), so the field's own live filter
// reshapes it as for typing. A unit key commits the field through its
// editingFinished(); every other way of closing (a click elsewhere, Esc) puts
// the opening text back. The Step area edits the field's step setting. The
// keypad deletes itself when it closes.
//
// unitType: what the field holds (see KeypadUnits); it chooses the unit keys,
// the enter key's caption and the Step area, which ReferenceMHz and Percent
// keypads do not have. stepIndex: the entry of stepSizes shown in the Step
// area. dx, dy turn the coordinates of the target's parent into screen
// coordinates; the anchor (the key button beside the field) and openerRect
// are in those coordinates too. Without an anchor the keypad opens from just
// below the field and openerRect is the opener's area.
class manual_input : public QWidget
{
    Q_OBJECT
public:
    manual_input(QLineEdit *target, int dx, int dy, KeypadUnits unitType, StepIndex stepIndex, QRect openerRect,
                 QWidget *anchor);
    ~manual_input() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_button_0_clicked();
    void on_button_1_clicked();
    void on_button_2_clicked();
    void on_button_3_clicked();
    void on_button_4_clicked();
    void on_button_5_clicked();
    void on_button_6_clicked();
    void on_button_7_clicked();
    void on_button_8_clicked();
    void on_button_9_clicked();
    void on_button_del_clicked();
    void on_button_mhz_clicked();
    void on_button_khz_clicked();
    void on_button_point_clicked();
    void on_button_minus_clicked();
    void on_button_dBm_clicked();
    void on_button_hz_clicked();
    void show_child();
    void on_button_ghz_clicked();
    void button_V_clicked();
    void button_mV_clicked();
    void on_button_s_clicked();
    void on_button_ms_clicked();
    void on_button_us_clicked();
    void on_lineEdit_textEdited(const QString &text);
    void on_lineEdit_editingFinished();
    // The end of a closing that a lost activation started: the animation's
    // pause, then the field committed or restored, then the keypad closes.
    void finishDeactivation();

private:
    void keypadInsertKey(QChar key);
    void subUnitKey(QPushButton *key, QChar letter, QPushButton *baseKey);
    void baseUnitKey(QPushButton *key);
    QPropertyAnimation *animateKeypad(bool closingAnimation);
    void setupKeypadType();
    void setupStepArea();
    void fitKeyFonts();
    bool handleKeyPress(QKeyEvent *event);
    QAbstractButton *letterKey(int key) const;
    bool cursorOnOpener() const;
    bool onDeactivation();
    void commitOrRestore();

    Ui_manual_input *ui;
    QPointer<QLineEdit> target; // not owned
    QPointer<QWidget> anchor;   // owned only when ownAnchor
    int dx;
    int dy;
    QRect openerRect;
    QString openingText;
    KeypadUnits unitType;
    StepIndex stepIndex;
    bool closing = false;
    bool unitCommitted = false;
    bool replacePending = true;
    bool stepFocus = false;

    bool ownAnchor = false;
    // The commit-or-restore step has run: it runs once, whichever of the ways
    // of closing (and of the deactivations that follow them) comes first.
    bool closeStepDone = false;
    // A click outside is being answered (closing animation and pause); the
    // keypad closes itself when that ends.
    bool deactivationRunning = false;
};

// The guard test of every keypad opener: while keypadReopenGuard is set the
// request is dropped (true) and counted; the second count clears the guard,
// so exactly one request is dropped. reopenCount is the opener's own count,
// starting at 1.
bool keypadRequestDropped(int &reopenCount);

// Opens a new keypad for target (unless the reopen guard drops the request),
// gives it the focus and activates it.
void openKeypad(QLineEdit *target, int dx, int dy, KeypadUnits unitType, StepIndex stepIndex, QRect openerRect,
                QWidget *anchor);

#endif
