#ifndef ZUV_WINDOWTITLEREGISTRY_H
#define ZUV_WINDOWTITLEREGISTRY_H

#include <QObject>
#include <QStringList>

#include <sys/types.h>

// Where windows cannot be seen across processes (the offscreen platform,
// Wayland), each program copy publishes the titles of its top-level windows
// in a file of its own under $XDG_RUNTIME_DIR/zuv-window-titles, named by
// its process id. The registry rewrites the file whenever one of the copy's
// top-level windows changes its title, and removes it when the application
// ends. Entries of processes that are gone are ignored and cleaned up, so a
// copy that crashed leaves nothing behind that counts.
class WindowTitleRegistry : public QObject
{
    Q_OBJECT

public:
    // True when a live program copy other than this one has a top-level
    // window with exactly this title.
    static bool otherProcessHasTitle(const QString &title);
    // Writes this copy's current top-level window titles.
    static void publish();
    // The folder of the entries (for tests and diagnostics); empty when the
    // session has no runtime folder, and then nothing is published.
    static QString directory();
    // The process an entry's file name stands for: a positive process id in
    // plain decimal digits, as a copy names its own entry; 0 for any other
    // name (a file being written, or one no copy could have made).
    static pid_t entryProcessId(const QString &fileName);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    friend void installWindowTitleRegistry();

    static bool publishes();
    static QStringList ownTitles();
    static QString entryPath(qint64 pid);
    static void removeOwnEntry();
};

#endif
