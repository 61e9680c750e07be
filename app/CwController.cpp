#include "app/CwController.h"

#include "instrument/session/ErrorCodes.h"
#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "values/DeviceLimits.h"
#include "values/ValueKind.h"
#include "values/ValueText.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <algorithm>

namespace {
// Clamps to [minimum, maximum], the maximum tested first.
template <typename T> T clamped(T value, T minimum, T maximum)
{
    if (value > maximum)
        value = maximum;
    if (value < minimum)
        value = minimum;
    return value;
}

// The reference-oscillator DAC takes 0..100.
constexpr int dacMaximum = 100;

// The DAC field's text as a whole number of at most 100. A run of digits too
// long for an int is above 100 as well; any other text that is no whole
// number counts as 0.
int cappedDacValue(const QString &text)
{
    bool isInt = false;
    const int value = text.toInt(&isInt);
    if (isInt)
        return qMin(value, dacMaximum);
    const bool onlyDigits =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    return onlyDigits ? dacMaximum : 0;
}

// The synthesizer's band gap (Hz): a frequency above its lower edge and up
// to its upper edge snaps to the nearer edge outside it.
constexpr int bandGapBelow = 1214999999;
constexpr int bandGapTop = 1670000000;
constexpr int bandGapMiddle = 1442500001;
constexpr int bandGapAbove = 1670000001;
} // namespace

CwController::CwController(InstrumentSession &session, InstrumentSequences &sequences, const Widgets &widgets,
                           QObject *parent)
    : QObject(parent),
      session(session),
      sequences(sequences),
      form(widgets),
      extRefFreq(widgets.referenceKey->text().section(QLatin1Char(' '), 0, 0))
{}

bool CwController::connected() const
{
    return session.isConnected();
}

void CwController::drainErrorQueue()
{
    sequences.drainErrorQueue();
}

QString CwController::referenceCaption() const
{
    return extRefFreq + QStringLiteral(" MHz");
}

void CwController::commandFrequency()
{
    if (sequences.deferredWhileHeld("FREQ", [this] { commandFrequency(); }))
        return;
    const QString typed = withoutBlanks(form.frequency->text());
    if (typed.isEmpty()) {
        restoreLastText(form.frequency);
        return;
    }
    double value = clamped(typed.toDouble(), double(limitsMin.frequency), double(limitsMax.frequency));
    form.frequency->setText(groupNumber(QString::number(value, 'f', 0)));
    saveLastText(form.frequency);

    if (!connected())
        return;
    value = withoutBlanks(form.frequency->text()).toDouble();
    form.frequency->setText(
        session.queryValue("FREQ %lf Hz;FREQ?\n", value, KindFrequency, limitRange(&DeviceLimits::frequency))
            .value_or(lastEditText));
    drainErrorQueue();
}

void CwController::commandPower()
{
    if (sequences.deferredWhileHeld("POW", [this] { commandPower(); }))
        return;
    if (normalizeLineValue(limitsMin.power, limitsMax.power, KindPower, form.power))
        return; // emptied: the previous text is back, nothing to send
    if (!connected())
        return;
    const double value = form.power->text().toDouble();
    form.power->setText(session.queryValue("POW %lf;POW?\n", value, KindPower, limitRange(&DeviceLimits::power))
                            .value_or(lastEditText));
}

void CwController::commandOutput()
{
    // Held back first: a drain on an upload's behalf may end the connection.
    if (sequences.deferredWhileHeld("Output", [this] { commandOutput(); }) || !connected())
        return;
    session.rawWrite(form.output->isChecked() ? "OUTPut ON\n" : "OUTPut OFF\n");
    drainErrorQueue();
}

void CwController::commandReferenceSource()
{
    if (sequences.deferredWhileHeld("ROSC", [this] { commandReferenceSource(); }))
        return;
    const bool external = form.referenceSource->isChecked();
    emit referenceSourceSwitching(external);
    hideReferenceUnlock();
    if (!connected())
        return;
    session.rawWrite(external ? "ROSCillator:SOURce EXTernal\n" : "ROSCillator:SOURce INTernal\n");
    drainErrorQueue();
    if (external)
        commandReferenceFrequency();
}

void CwController::commandReferenceFrequency()
{
    if (sequences.deferredWhileHeld("ROSC_FREQ", [this] { commandReferenceFrequency(); }))
        return;
    const QString caption = form.referenceKey->text();
    if (caption.isEmpty() && form.referenceUnlock->isHidden() && form.referenceSource->isChecked()) {
        form.referenceKey->setText(referenceCaption());
        return;
    }
    // An unlocked reference blanks the caption: the frequency is still the
    // one in force, not the lowest the instrument takes.
    const QString typed = caption.isEmpty() ? extRefFreq : caption;
    // A number too long for an int is as much above the maximum as any.
    const int megahertz = clamped(saturatedInt(typed.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty)),
                                  limitsMin.refFrequency, limitsMax.refFrequency);

    if (connected()) {
        const QString echo =
            session
                .sendAndQuery(QStringLiteral("ROSC:EXT:FREQ %1 MHZ\n").arg(megahertz), "ROSC:EXT:FREQ?\n",
                              KindReference, limitRange(&DeviceLimits::refFrequency))
                .value_or(lastEditText);
        // A failed read has ended the connection and answers with
        // lastEditText, which may be another field's text: the frequency in
        // force stays.
        if (connected())
            extRefFreq = echo;
        drainErrorQueue();
    } else {
        extRefFreq = QString::number(megahertz);
    }
    if (form.referenceUnlock->isHidden() && form.referenceSource->isChecked())
        form.referenceKey->setText(referenceCaption());
}

void CwController::commandMaxPowerMode(bool on)
{
    if (!connected())
        return;
    session.rawWrite(on ? "POW:BOOST ON\n" : "POW:BOOST OFF\n");
    drainErrorQueue();
}

void CwController::commandMaxPowerSwitch()
{
    if (sequences.deferredWhileHeld("BOOST", [this] { commandMaxPowerSwitch(); }))
        return;
    commandMaxPowerMode(form.maxPowerLabel->isHidden());
}

void CwController::showUnlock(int code)
{
    if (code == ErrorCode::frequencyUnlock) {
        if (form.frequencyUnlock->isHidden())
            emit frequencyUnlockLit();
        form.frequencyUnlock->show();
    } else if (code == ErrorCode::referenceUnlock) {
        form.referenceKey->setText(QString());
        if (form.referenceUnlock->isHidden() && form.referenceSource->isChecked())
            emit referenceUnlockLit();
        form.referenceUnlock->show(); // also with the internal source
    }
}

void CwController::hideReferenceUnlock()
{
    if (form.referenceUnlock->isHidden())
        return;
    form.referenceUnlock->hide();
    if (form.referenceSource->isChecked())
        form.referenceKey->setText(referenceCaption());
}

void CwController::prepareReferenceKeypad()
{
    referenceUnlockShown = form.referenceUnlock->isVisible();
    hideReferenceUnlock(); // the frequency is back on the caption
}

void CwController::showReferenceKeypadText(const QString &text)
{
    form.referenceKey->setText(text);
    // The keypad was left without a value and put back the text it opened
    // with: the unlock indicator that was showing then comes back.
    if (referenceUnlockShown && text == lastEditText) {
        form.referenceKey->setText(QString());
        form.referenceUnlock->show();
    }
}

void CwController::snapFrequencyOutOfBandGap()
{
    bool fits = false;
    const int value = withoutBlanks(form.frequency->text()).toInt(&fits);
    if (!fits || value <= bandGapBelow || value > bandGapTop)
        return;
    const int snapped = value < bandGapMiddle ? bandGapBelow : bandGapAbove;
    form.frequency->setText(groupThousands(QString::number(snapped)));
}

QString CwController::cappedDacText(const QString &text)
{
    if (text.isEmpty())
        return lastEditText;
    return QString::number(cappedDacValue(text));
}
