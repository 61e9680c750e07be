#pragma once

// What an instrument receives when the program connects to it, as the
// end-to-end tests assert it on the simulated bench and on the real kernel.

#include <QByteArray>
#include <QList>
#include <QtTest>

namespace ConnectionSequence {

using Messages = QList<QByteArray>;

// Mass-storage check, reset, identity and calibration due date.
const Messages identification = {"MEM:MSC?\n", "*RST\n", "*IDN?\n", "SERV:SOUR:CDUE?\n"};

const Messages limitQueries = {"FREQ? MAX\n",
                               "FREQ? MIN\n",
                               "POW? MAX\n",
                               "POW? MIN\n",
                               "PULM:INT:PER? MAX\n",
                               "PULM:INT:PER? MIN\n",
                               "PULM:INT:PWID? MAX\n",
                               "PULM:INT:PWID? MIN\n",
                               "AM? MAX\n",
                               "AM? MIN\n",
                               "AM:INT:FUNC:FREQ? MAX\n",
                               "AM:INT:FUNC:FREQ? MIN\n",
                               "AM:INT:FUNC:SHAP:SQU:DUTY? MAX\n",
                               "AM:INT:FUNC:SHAP:SQU:DUTY? MIN\n",
                               "FM? MAX\n",
                               "FM? MIN\n",
                               "FM:INT:FUNC:FREQ? MAX\n",
                               "FM:INT:FUNC:FREQ? MIN\n",
                               "FM:INT:FUNC:SHAP:SQU:DUTY? MAX\n",
                               "FM:INT:FUNC:SHAP:SQU:DUTY? MIN\n",
                               "PM? MAX\n",
                               "PM? MIN\n",
                               "PM:INT:FUNC:FREQ? MAX\n",
                               "PM:INT:FUNC:FREQ? MIN\n",
                               "PM:INT:FUNC:SHAP:SQU:DUTY? MAX\n",
                               "PM:INT:FUNC:SHAP:SQU:DUTY? MIN\n",
                               "LFO:FUNC:SHAP:SQU:DUTY? MAX\n",
                               "LFO:FUNC:SHAP:SQU:DUTY? MIN\n",
                               "LFO:AMPL? MAX\n",
                               "LFO:AMPL? MIN\n",
                               "LFO:FUNC:FREQ? MAX\n",
                               "LFO:FUNC:FREQ? MIN\n",
                               "ROSC:EXT:FREQ? MAX\n",
                               "ROSC:EXT:FREQ? MIN\n",
                               "LIST:DWEL:POIN? MAX\n",
                               "LIST:DWEL:POIN? MIN\n",
                               "SWEEP:DWEL? MAX\n",
                               "SWEEP:DWEL? MIN\n"};

// The whole connection of a window whose front panel has its start-up
// settings: identification, limits, reference source and RF output, then the
// frequency as a set-and-echo exchange followed by the error-queue drain, and
// the power as one. Verifies as it goes, like a QVERIFY in the test itself.
inline void verifyDefaultConnection(const Messages &received)
{
    const Messages expectedStart =
        identification + limitQueries + Messages{"ROSCillator:SOURce INTernal\n", "OUTPut OFF\n"};
    QCOMPARE(received.mid(0, expectedStart.size()), expectedStart);
    const Messages settings = received.mid(expectedStart.size());
    QCOMPARE(settings.size(), 3);
    QVERIFY2(settings.at(0).startsWith("FREQ ") && settings.at(0).endsWith(" Hz;FREQ?\n"), settings.at(0).constData());
    QCOMPARE(settings.at(1), QByteArray("SYSTem:ERRor?\n"));
    QVERIFY2(settings.at(2).startsWith("POW ") && settings.at(2).endsWith(";POW?\n"), settings.at(2).constData());
}

} // namespace ConnectionSequence
