#pragma once

// The bench tests watch the program's connection trail (zuv.connection): a
// warning there fails the running test, unless it says that a connection
// ends (what the program does about a failed exchange, which many tests
// provoke on purpose) or the test declared it beforehand. So a sequence that
// goes on exchanging after its connection has gone, which the instrument
// session refuses with a warning, fails whatever test it happens in.
//
// The warnings are switched on for the test program (the program itself
// keeps its trail quiet); what they say still reaches the test's log.

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QtTest>

#include <algorithm>

namespace ConnectionWarnings {

const QString connectionEnds = QStringLiteral("connection ends:");

struct Watch
{
    QtMessageHandler previous = nullptr;
    bool installed = false;
    // The test (function and data tag) the lists below belong to.
    QString test;
    QStringList expected; // beginnings of warnings the test provokes
    QStringList seen;     // the test's warnings so far
};

inline Watch &watch()
{
    static Watch state;
    return state;
}

inline QString runningTest()
{
    const char *function = QTest::currentTestFunction();
    const char *tag = QTest::currentDataTag();
    return QString::fromLatin1(function ? function : "") + QLatin1Char('/') + QString::fromLatin1(tag ? tag : "");
}

// The watch's lists, emptied when another test runs.
inline Watch &watchOfRunningTest()
{
    Watch &state = watch();
    const QString test = runningTest();
    if (state.test != test) {
        state.test = test;
        state.expected.clear();
        state.seen.clear();
    }
    return state;
}

inline bool isConnectionWarning(QtMsgType type, const QMessageLogContext &context)
{
    return type == QtWarningMsg && context.category && qstrcmp(context.category, "zuv.connection") == 0;
}

inline void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QCoreApplication *application = QCoreApplication::instance();
    const bool inTest =
        application && QThread::currentThread() == application->thread() && QTest::currentTestFunction() != nullptr;
    if (inTest && isConnectionWarning(type, context)) {
        Watch &state = watchOfRunningTest();
        const bool expected = std::any_of(state.expected.cbegin(), state.expected.cend(),
                                          [&text](const QString &beginning) { return text.startsWith(beginning); });
        state.seen.append(text);
        if (!expected && !text.startsWith(connectionEnds))
            QTest::qFail(qPrintable(QStringLiteral("unexpected zuv.connection warning: ") + text), __FILE__, __LINE__);
    }
    if (watch().previous)
        watch().previous(type, context, text);
}

// For the start of a test program, once its test log runs (initTestCase).
inline void start()
{
    Watch &state = watch();
    if (!state.installed) {
        state.previous = qInstallMessageHandler(handleMessage);
        state.installed = true;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("zuv.connection.warning=true"));
}

// For a test program that watches the trail itself: the warnings are left
// as the program has them.
inline void stop()
{
    QLoggingCategory::setFilterRules(QString());
}

// The running test provokes warnings that begin so.
inline void expect(const QString &beginning)
{
    watchOfRunningTest().expected.append(beginning);
}

// The connection-trail warnings of the running test so far.
inline QStringList seen()
{
    return watchOfRunningTest().seen;
}

} // namespace ConnectionWarnings
