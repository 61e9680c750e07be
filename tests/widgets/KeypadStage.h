#ifndef ZUV_TESTS_WIDGETS_KEYPADSTAGE_H
#define ZUV_TESTS_WIDGETS_KEYPADSTAGE_H

// A window with one value field and its key button, wired the way the main
// window and the panels wire theirs: the live filter of the field's unit type
// on textEdited(), a sending slot (here a counter) on editingFinished().

#include "values/StepSizes.h"
#include "widgets/LiveFilters.h"
#include "widgets/SharedValues.h"
#include "widgets/manual_input.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(StepIndex)
Q_DECLARE_METATYPE(KeypadUnits)

struct KeypadStage
{
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    QPushButton *opener = new QPushButton("...", &window);
    KeypadUnits unitType = KeypadUnits::Frequency;
    int commits = 0;
    QString lastEditAtCommit;
    QString textAtCommit;

    explicit KeypadStage(KeypadUnits type, const QString &openingText, int maxLength = 14)
        : unitType(type)
    {
        window.setGeometry(200, 150, 400, 300);
        field->setGeometry(20, 40, 180, 30);
        field->setMaxLength(maxLength);
        field->setText(openingText);
        opener->setGeometry(210, 40, 30, 30);
        QObject::connect(field, &QLineEdit::textEdited, field, [this](const QString &text) { filter(text); });
        QObject::connect(field, &QLineEdit::editingFinished, field, [this] {
            ++commits;
            lastEditAtCommit = lastEditText;
            textAtCommit = field->text();
        });
        window.show();
        // As after a click on the key button: the field itself is not being
        // edited, so it sends nothing when the keypad takes the activation.
        opener->setFocus();
    }

    void filter(const QString &text)
    {
        switch (unitType) {
        case KeypadUnits::Frequency:
            filterFrequencyText(field);
            break;
        case KeypadUnits::Power:
            filterSignedText(text, field, false);
            break;
        case KeypadUnits::Voltage:
            filterVoltageText(text, field);
            break;
        case KeypadUnits::Time:
            filterTimeText(text, field);
            break;
        case KeypadUnits::AmDepth:
        case KeypadUnits::PmDeviation:
        case KeypadUnits::FmDeviation:
            filterDecimalText(text, field);
            break;
        case KeypadUnits::Points:
            filterCountText(text, field);
            break;
        case KeypadUnits::ReferenceMHz:
        case KeypadUnits::Percent:
        case KeypadUnits::Duty:
            break; // the field's validator alone
        }
    }

    QPoint origin() const { return window.mapToGlobal(QPoint(0, 0)); }

    // Opens the keypad as the panels do (no anchor, the key button's
    // rectangle as opener) or as the main window does (the key button as
    // anchor).
    void open(StepIndex stepIndex, bool withAnchor = false)
    {
        openKeypad(field, origin().x(), origin().y(), unitType, stepIndex, opener->geometry(),
                   withAnchor ? opener : nullptr);
    }

    static manual_input *keypad()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<manual_input *>(widget); found && found->isVisible())
                return found;
        }
        return nullptr;
    }

    static int keypadCount()
    {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<manual_input *>(widget) ? 1 : 0;
        return count;
    }

    static QPushButton *key(manual_input *pad, const char *name) { return pad->findChild<QPushButton *>(name); }

    // A keyboard key holds its key button down until the button's animated
    // click has happened.
    static bool keyHeldDown(manual_input *pad)
    {
        const QList<QPushButton *> keys = pad->findChildren<QPushButton *>();
        return std::any_of(keys.begin(), keys.end(), [](const QPushButton *key) { return key->isDown(); });
    }

    static void deleteKeypads()
    {
        // A keypad deletes its stand-in opener with itself: collect first.
        QList<QPointer<manual_input>> pads;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *pad = qobject_cast<manual_input *>(widget))
                pads.append(pad);
        }
        for (const QPointer<manual_input> &pad : pads)
            delete pad.data();
        dragBlocked = false;
        keypadReopenGuard = false;
    }
};

// Waits until the opening animation has ended and the keys are usable.
#define WAIT_FOR_KEYS(pad)                                                                                             \
    do {                                                                                                               \
        QVERIFY(pad);                                                                                                  \
        QTRY_VERIFY(KeypadStage::key(pad, "button_0") && KeypadStage::key(pad, "button_0")->isVisible());              \
    } while (0)

#endif
