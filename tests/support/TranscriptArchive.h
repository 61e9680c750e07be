#pragma once

// Keeps each test case's bench transcript when ZUV_TRANSCRIPT_ARCHIVE names
// a folder: what the instrument received and sent, in order, one message a
// line ("<serial>\t>\t<message>" to it, "<serial>\t<\t<message>" from it),
// without the times, process ids and session numbers that differ from run
// to run, and with the test's private folder (run-isolated.sh makes a new
// one for every run) written as "$ZUV_TEST_ROOT". Each case's messages go to
//   <folder>/<test program>/<test function>[<data row>].txt
// so that two runs of the suite (before and after a change to the program)
// can be compared case by case with scripts/compare_transcripts.py.
//
// The messages a case exchanged are those the bench's transcript held when
// it was cleared (every case clears it as it starts, some of them again on
// the way) plus what it held when the program ended. A clear belongs to the
// case that was running at the clear before it: what a case's cleanup sends
// (a window's exit sequence) is cleared by the next case's start.

#include "simulator/Bench.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QtTest>

#include <cstdlib>

class TranscriptArchive
{
public:
    // Starts keeping the transcripts of this bench when the environment asks
    // for it; call it once the test program's application exists.
    static void startFor(const Bench &bench)
    {
        const QString folder = qEnvironmentVariable("ZUV_TRANSCRIPT_ARCHIVE");
        if (folder.isEmpty() || instance().started)
            return;
        TranscriptArchive &archive = instance();
        archive.started = true;
        archive.folder = folder + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                         QLatin1Char('/');
        archive.transcriptFile = bench.transcriptFile();
        archive.owner = runningCase();
        Bench::observeClearedLines([](const QByteArray &lines) { instance().keepCleared(lines); });
        // What the last case left in the transcript is kept as the program
        // ends, after QtTest has run every case.
        std::atexit([] { instance().keepRemaining(); });
    }

private:
    static TranscriptArchive &instance()
    {
        static TranscriptArchive archive;
        return archive;
    }

    // "function[row]" of the case QtTest is running, or empty between cases.
    static QString runningCase()
    {
        const char *function = QTest::currentTestFunction();
        if (!function)
            return QString();
        QString name = QString::fromUtf8(function);
        const char *row = QTest::currentDataTag();
        if (row && *row)
            name += QLatin1Char('[') + QString::fromUtf8(row) + QLatin1Char(']');
        // A data row may hold any text; the name must stay one file.
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        return name;
    }

    void keepCleared(const QByteArray &lines)
    {
        append(owner, lines);
        const QString running = runningCase();
        if (!running.isEmpty())
            owner = running;
    }

    void keepRemaining()
    {
        QFile file(transcriptFile);
        if (file.open(QIODevice::ReadOnly))
            append(owner, file.readAll());
    }

    // The messages of these transcript lines, as the archive keeps them.
    static QByteArray withoutRunDetails(const QByteArray &lines)
    {
        QByteArray kept;
        for (const QByteArray &line : lines.split('\n')) {
            TranscriptEntry entry;
            if (!Bench::parseTranscriptLine(line, &entry))
                continue;
            // time, pid and session are the first three fields
            const QByteArray full = Bench::transcriptLine(entry);
            int start = 0;
            for (int field = 0; field < 3; ++field)
                start = full.indexOf('\t', start) + 1;
            kept += full.mid(start);
        }
        const QByteArray testRoot = qgetenv("ZUV_TEST_ROOT");
        if (!testRoot.isEmpty())
            kept.replace(testRoot, "$ZUV_TEST_ROOT");
        return kept;
    }

    // Adds the messages to the case's file, which this run empties first.
    void append(const QString &caseName, const QByteArray &lines)
    {
        const QByteArray messages = withoutRunDetails(lines);
        if (messages.isEmpty())
            return;
        const QString name = caseName.isEmpty() ? QStringLiteral("outsideCases") : caseName;
        const bool first = !written.contains(name);
        written.insert(name);
        QDir().mkpath(folder);
        QFile file(folder + name + QStringLiteral(".txt"));
        if (!file.open(first ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append) ||
            file.write(messages) != messages.size())
            qWarning("transcript archive: cannot write %s", qPrintable(file.fileName()));
    }

    bool started = false;
    QString folder;
    QString transcriptFile;
    QString owner;
    QSet<QString> written;
};
