#include "files/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_NONBLOCK: a FIFO opens at once instead of waiting for its other end;
// O_NOCTTY: a terminal never becomes the program's controlling one.
constexpr int lookingOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr qint64 readPieceBytes = 1 << 16;
// The most bytes a QByteArray holds: a reader's larger limit (one that takes
// any size) reads no more than that, and one byte past it stays countable.
constexpr qint64 mostBytesHeld = std::numeric_limits<int>::max() - 64;

// The kind and size of an opened descriptor: the file actually opened,
// whatever the path led to when it was looked at.
RegularFile::Status descriptorStatus(int fd, qint64 maxBytes)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return RegularFile::Status::NotRegular;
    if (info.st_size > maxBytes)
        return RegularFile::Status::TooLarge;
    return RegularFile::Status::Regular;
}

// Back to blocking reads and writes, which a regular file never makes wait.
void clearNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

} // namespace

RegularFile::Status RegularFile::check(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path); // follows links
    if (!info.exists())
        return Status::Missing;
    if (!info.isFile())
        return Status::NotRegular;
    if (info.size() > maxBytes)
        return Status::TooLarge;
    return Status::Regular;
}

RegularFile::Status RegularFile::open(QFile &file, const QString &path, qint64 maxBytes)
{
    const Status looked = check(path, maxBytes);
    if (looked != Status::Regular)
        return looked;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | lookingOpenFlags);
    if (fd < 0)
        return errno == ENOENT ? Status::Missing : Status::Unreadable;
    const Status opened = descriptorStatus(fd, maxBytes);
    if (opened != Status::Regular) {
        ::close(fd);
        return opened;
    }
    clearNonBlocking(fd);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::Unreadable;
    }
    return Status::Regular;
}

RegularFile::Status RegularFile::read(const QString &path, qint64 maxBytes, QByteArray *bytes)
{
    bytes->clear();
    QFile file;
    const Status status = open(file, path, maxBytes);
    if (status != Status::Regular)
        return status;
    // A piece at a time: QIODevice::read(n) takes memory for n bytes at
    // once, whatever the file holds. One byte more than allowed tells a
    // file that grew meanwhile.
    const qint64 limit = qMin(maxBytes, mostBytesHeld);
    bytes->reserve(int(qMin(file.size(), limit)));
    while (bytes->size() <= limit) {
        const QByteArray piece = file.read(qMin<qint64>(readPieceBytes, limit + 1 - bytes->size()));
        if (piece.isEmpty())
            return Status::Regular;
        bytes->append(piece);
    }
    bytes->clear();
    return Status::TooLarge;
}

int RegularFile::openForAppend(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | lookingOpenFlags, 0666);
    if (fd < 0)
        return -1;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    clearNonBlocking(fd);
    return fd;
}
