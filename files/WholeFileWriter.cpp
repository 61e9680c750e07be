#include "files/WholeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

WholeFileWriter::WholeFileWriter(QString path, Links links)
    : path(std::move(path)),
      links(links)
{}

bool WholeFileWriter::write(const QByteArray &bytes)
{
    lastError.clear();
    if (links == Links::ReplaceLink && QFileInfo(path).isSymLink())
        return writeInPlaceOfLink(bytes);
    return writeThroughSaveFile(bytes);
}

bool WholeFileWriter::writeThroughSaveFile(const QByteArray &bytes)
{
    // Unbuffered: a buffered write only fills memory, and QSaveFile does not
    // notice when the buffer fails to reach the disk at commit(), so a full
    // disk would put an empty file in the old one's place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        lastError = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        lastError = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        lastError = file.errorString();
        return false;
    }
    return true;
}

// QSaveFile writes through a link to its target. Here the new file is made
// beside the link under a hidden name (no listing of the folder shows it)
// and renamed over the link, which rename() replaces itself.
bool WholeFileWriter::writeInPlaceOfLink(const QByteArray &bytes)
{
    const QFileInfo info(path);
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        lastError = file.errorString();
        return false; // the temporary file removes itself
    }
    file.close();
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        lastError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setAutoRemove(false); // it is the file now
    return true;
}
