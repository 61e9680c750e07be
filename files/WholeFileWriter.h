#ifndef ZUV_FILES_WHOLEFILEWRITER_H
#define ZUV_FILES_WHOLEFILEWRITER_H

#include <QByteArray>
#include <QString>

// Writes a file whole or leaves the file it replaces as it was: the bytes go
// to a new file beside it, every write is checked as it happens (nothing
// waits in a buffer to fail unseen when the file is closed, as on a full
// disk), and only a complete new file takes the old one's place, in one
// rename.
class WholeFileWriter
{
public:
    // What a path that is a symbolic link gets.
    enum class Links {
        WriteTarget, // the file the link leads to is replaced, as editors do
        ReplaceLink  // the link itself is replaced: nothing is written
                     // wherever it leads
    };

    explicit WholeFileWriter(QString path, Links links = Links::WriteTarget);

    // False when the file could not be written; errorString() tells why,
    // and the previous file (or link) is untouched.
    bool write(const QByteArray &bytes);
    QString errorString() const { return lastError; }

private:
    bool writeThroughSaveFile(const QByteArray &bytes);
    bool writeInPlaceOfLink(const QByteArray &bytes);

    QString path;
    Links links;
    QString lastError;
};

#endif
