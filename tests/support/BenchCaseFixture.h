#pragma once

// One instrument on the simulated bench, as the end-to-end tests hold it:
// the bench made once per test program, the instrument new and nothing
// stored before each case. A test class derives from it (or from
// ConnectedBenchFixture, which adds the program's window); its initTestCase
// and init slots are run by QtTest for the derived class too.
//
// The helpers verify as they go; call them through CHECKED. Every case is
// watched for warnings of the connection trail (ConnectionWarnings.h): one
// fails it unless it says that a connection ends or the case declared it.

#include "simulator/Bench.h"
#include "tests/support/BenchFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectionWarnings.h"
#include "tests/support/TranscriptChecks.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <memory>

class BenchCaseFixture : public QObject
{
    Q_OBJECT

public:
    explicit BenchCaseFixture(const QString &instrumentSerial = QStringLiteral("000123"))
        : serial(instrumentSerial)
    {}

    // For initTestCase: the bench, found by the program's VISA library
    // through the environment, and the watch over the connection trail.
    void setUpBench()
    {
        CHECKED(createTestBench(bench));
        ConnectionWarnings::start();
    }

    // The running case provokes connection-trail warnings that begin so.
    static void expectConnectionWarning(const QString &beginning) { ConnectionWarnings::expect(beginning); }
    // The connection-trail warnings of the running case so far, and those
    // among them that say a connection ends.
    static QStringList connectionWarningsSeen() { return ConnectionWarnings::seen(); }
    static QStringList connectionEndsSeen()
    {
        return ConnectionWarnings::seen().filter(QRegularExpression(QStringLiteral("^connection ends:")));
    }

    // For init: the one instrument new on the bench, nothing stored.
    void resetCase() { CHECKED(resetCase({benchInstrument(serial)})); }

    // For init of a case that starts from other instruments (or none): these
    // new on the bench, nothing stored.
    void resetCase(const QList<BenchInstrument> &instruments)
    {
        CHECKED(resetBench(*bench, instruments));
        clearStoredState();
    }

    // Empties the transcript and returns when, the time the pauses of what
    // follows count from.
    QDateTime restartTranscript()
    {
        bench->clearTranscript();
        return QDateTime::currentDateTimeUtc();
    }

    // What the instrument received, all of it or after the first message
    // starting with marker.
    Messages received() const { return bench->received(serial); }
    Messages receivedAfter(const QByteArray &marker, bool includeMarker = false) const
    {
        return ::receivedAfter(*bench, serial, marker, includeMarker);
    }

    const QString serial;
    std::unique_ptr<Bench> bench;

private slots:
    void initTestCase() { CHECKED(setUpBench()); }
    // A fresh instrument and no stored settings or profiles.
    void init() { CHECKED(resetCase()); }
};
