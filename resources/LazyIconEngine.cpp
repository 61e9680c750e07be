#include "resources/LazyIconEngine.h"

#include <QPainter>

bool LazyIconEngine::readingFiles = false;

QIcon &LazyIconEngine::icon() const
{
    if (!unread.isEmpty()) {
        const bool nested = readingFiles;
        readingFiles = true;
        for (const File &file : qAsConst(unread))
            read.addFile(file.name, file.size, file.mode, file.state);
        readingFiles = nested;
        unread.clear();
    }
    return read;
}

bool LazyIconEngine::isNullIcon() const
{
    return unread.isEmpty() && read.isNull();
}

void LazyIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    unread.append({fileName, size, mode, state});
}

void LazyIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state)
{
    icon().addPixmap(pixmap, mode, state);
}

// As Qt's own engine paints: its pixmap for the rectangle's size, drawn into
// the rectangle.
void LazyIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
}

// The icon's own answers: at a device pixel ratio of 1 (the only one the
// plugin makes these icons for) QIcon asks its engine exactly this.
QPixmap LazyIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return icon().pixmap(size, mode, state);
}

QSize LazyIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return icon().actualSize(size, mode, state);
}

QList<QSize> LazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    return icon().availableSizes(mode, state);
}

QString LazyIconEngine::key() const
{
    return QStringLiteral("LazyIconEngine");
}

QIconEngine *LazyIconEngine::clone() const
{
    return new LazyIconEngine(*this);
}

void LazyIconEngine::virtual_hook(int id, void *data)
{
    if (id == QIconEngine::IsNullHook) {
        *static_cast<bool *>(data) = isNullIcon();
        return;
    }
    QIconEngine::virtual_hook(id, data);
}
