#ifndef ZUV_APP_CWCONTROLLER_H
#define ZUV_APP_CWCONTROLLER_H

// The continuous-wave logic of the front: carrier frequency and power set
// and echoed, the RF output, the reference source and the external
// reference frequency, the maximum-power mode, and the unlock indicators the
// error queue lights. Every value is clamped to the instrument's limits,
// sent with its query and replaced by the instrument's echo; nothing is sent
// while disconnected, but the fields are still clamped and formatted, so the
// connection sequence can send them through the same calls. The widgets are
// the window's own form; the animations of that form (the reference button's
// slide, the unlock blinkers) are the window's, asked for by signal.

#include <QObject>
#include <QString>

class InstrumentSession;
class InstrumentSequences;
class QAbstractButton;
class QLineEdit;
class QWidget;

class CwController : public QObject
{
    Q_OBJECT

public:
    // The form's widgets the controller reads and writes.
    struct Widgets
    {
        QLineEdit *frequency = nullptr;
        QLineEdit *power = nullptr;
        QAbstractButton *output = nullptr;
        QAbstractButton *referenceSource = nullptr; // checked: external
        QAbstractButton *referenceKey = nullptr;    // the external frequency's caption
        QWidget *frequencyUnlock = nullptr;
        QWidget *referenceUnlock = nullptr;
        QWidget *maxPowerLabel = nullptr; // shown while the mode is on
    };

    // The external reference frequency starts as the reference key's caption
    // shows it.
    CwController(InstrumentSession &session, InstrumentSequences &sequences, const Widgets &widgets,
                 QObject *parent = nullptr);

    // The fields' edits: clamped, formatted and, when connected, set and
    // echoed.
    void commandFrequency();
    void commandPower();
    // The output button's state.
    void commandOutput();
    // The reference button's state, with the external frequency for the
    // external source.
    void commandReferenceSource();
    // The external reference frequency from the reference key's caption.
    void commandReferenceFrequency();
    // The maximum-power mode on or off.
    void commandMaxPowerMode(bool on);
    // The mode's switch: on when its label is hidden, off when shown.
    void commandMaxPowerSwitch();

    // Lights the unlock indicator of an error code the error queue reported.
    void showUnlock(int code);
    // The reference is locked again: its caption comes back.
    void hideReferenceUnlock();
    // The reference keypad opens: whether the unlock indicator showed is
    // kept, and the caption comes back for the keypad to start from.
    void prepareReferenceKeypad();
    // The reference keypad's text shown on the key as it is typed.
    void showReferenceKeypadText(const QString &text);
    // Forgets an unlock indicator noted when a keypad opened.
    void forgetKeypadUnlock() { referenceUnlockShown = false; }
    // Snaps a frequency inside the synthesizer's band gap to the nearer edge.
    void snapFrequencyOutOfBandGap();

    // The external reference frequency in MHz, digits only ("10"); profiles
    // store and restore it in place.
    QString &referenceFrequency() { return extRefFreq; }
    // The reference key's caption for that frequency.
    QString referenceCaption() const;

    // The text the service panel's reference DAC field gets back: an emptied
    // field its previous text, a value as a whole number of at most 100.
    static QString cappedDacText(const QString &text);

signals:
    // The reference source switches (external or internal): the window's
    // button slides.
    void referenceSourceSwitching(bool external);
    // An unlock indicator lights from hidden: the window's blinker starts.
    void frequencyUnlockLit();
    void referenceUnlockLit();

private:
    bool connected() const;
    void drainErrorQueue();

    InstrumentSession &session;
    InstrumentSequences &sequences;
    Widgets form;
    QString extRefFreq;
    // The reference unlock indicator showed when the reference keypad opened.
    bool referenceUnlockShown = false;
};

#endif // ZUV_APP_CWCONTROLLER_H
