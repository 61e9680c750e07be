#pragma once

// What the tests of bad instrument replies share: the bench's instrument,
// and the check that every value field of the window and its panels shows a
// number, whatever the instrument said.

#include "tests/support/WidgetLookup.h"

#include <QLineEdit>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <cmath>

namespace badreplies {

const QString serial = QStringLiteral("000123");

inline bool isNumberText(QString text)
{
    bool isNumber = false;
    const double value = text.remove(QLatin1Char(' ')).toDouble(&isNumber);
    return isNumber && std::isfinite(value);
}

// Every value field of the main window and its panels shows a finite number.
inline void checkFieldsShowNumbers(const QWidget *mainWindow)
{
    const QList<QPair<QString, QStringList>> valueFields = {
        {"MainWindow", {"FREQ", "POW"}},
        {"List", {"Start", "Stop", "Freq_Pow", "Step", "Time"}},
        {"Modulation_",
         {"line_period", "line_width", "line_Ampl_1", "line_Ampl_2", "percentLine_Ampl", "line_FREQ_1", "line_FREQ_2",
          "percentLine_FREQ", "line_Phase_1", "line_Phase_2", "percentLine_Phase"}},
        {"Generator", {"FREQ", "VOLTAGE", "percent"}},
    };
    for (const auto &windowFields : valueFields) {
        const QWidget *owner =
            windowFields.first == QLatin1String("MainWindow") ? mainWindow : topLevelNamed(windowFields.first);
        QVERIFY(owner);
        for (const QString &name : windowFields.second) {
            auto *field = child<QLineEdit>(owner, name);
            QVERIFY2(field, qPrintable(name));
            QVERIFY2(isNumberText(field->text()), qPrintable(windowFields.first + "." + name + ": " + field->text()));
        }
    }
}

// A test row's name for a reply.
inline QString rowName(const QByteArray &reply)
{
    if (reply.isEmpty())
        return QStringLiteral("empty");
    if (reply.size() > 20)
        return QString::number(reply.size()) + QStringLiteral(" digits");
    return QString::fromLatin1(reply);
}

} // namespace badreplies
