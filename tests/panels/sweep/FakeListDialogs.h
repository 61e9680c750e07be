/*
 * Stands in for the sweep/list panel's file and confirmation dialogs, so the panel runs with no
 * window shown. Each override counts its question in a shared Record, keeps the path or folder it
 * was offered, and returns the answer the test stored there. The Record is not owned and must
 * outlive the dialogs.
 */
#ifndef ZUV_TESTS_FAKELISTDIALOGS_H
#define ZUV_TESTS_FAKELISTDIALOGS_H

#include "panels/sweep/ListDialogs.h"

#include <QStringList>

// Answers the panel's questions in code and records what it asked.
class FakeListDialogs : public ListDialogs
{
public:
    struct Record
    {
        QString saveAnswer;
        QString openAnswer;
        bool clearAnswer = true;
        int saveAsked = 0;
        int openAsked = 0;
        int clearAsked = 0;
        QString saveStartPath;
        QString openStartFolder;
        QStringList failures;
    };

    explicit FakeListDialogs(Record *record)
        : record(record)
    {}

    QString saveFileName(QWidget *, const QString &startPath) override
    {
        ++record->saveAsked;
        record->saveStartPath = startPath;
        return record->saveAnswer;
    }
    QString openFileName(QWidget *, const QString &startFolder) override
    {
        ++record->openAsked;
        record->openStartFolder = startFolder;
        return record->openAnswer;
    }
    bool confirmClear(QWidget *) override
    {
        ++record->clearAsked;
        return record->clearAnswer;
    }
    void reportSaveFailure(QWidget *, const QString &fileName, const QString &) override
    {
        // Only the name is recorded; the reason is dropped, so tests compare the failures list
        // with the names the panel chose.
        record->failures.append(fileName);
    }

private:
    Record *record;
};

#endif
