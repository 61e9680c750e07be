#ifndef ZUV_FILES_REGULARFILE_H
#define ZUV_FILES_REGULARFILE_H

#include <QByteArray>
#include <QString>

class QFile;

// Reading a file that the user or an instrument can name. Only a regular
// file (or a link that leads to one) is ever opened: opening a FIFO waits
// for a writer that may never come, a device such as /dev/zero never ends,
// and a directory holds no bytes. The kind is looked at before opening
// (stat after the links are resolved, which never blocks) and again on the
// opened file, which is opened without waiting, so that a file swapped in
// between is caught as well. Every reader also names the most bytes it
// takes, so that no file makes it grow without bound.
class RegularFile
{
public:
    enum class Status {
        Regular,    // a regular file of at most the bytes asked for
        Missing,    // nothing there, or a link that leads nowhere
        NotRegular, // a FIFO, socket, device or directory (or a link to one)
        TooLarge,   // more bytes than the reader takes
        Unreadable  // there, but cannot be opened (permissions)
    };

    // What path is, by a look that opens nothing.
    static Status check(const QString &path, qint64 maxBytes);

    // Opens path for reading into file when it is a regular file of at most
    // maxBytes; anything else leaves file closed.
    static Status open(QFile &file, const QString &path, qint64 maxBytes);

    // The whole file, when it is a regular file of at most maxBytes (below
    // 2 GiB, the most a QByteArray holds), also when it grows while it is
    // read.
    static Status read(const QString &path, qint64 maxBytes, QByteArray *bytes);

    // A descriptor for appending to path, created when missing: -1 unless
    // path is (or becomes) a regular file. Opening never waits for a reader
    // of a FIFO.
    static int openForAppend(const QString &path);
};

#endif
