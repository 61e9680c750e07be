#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QList>

// An icon given by image files that reads them when it is first drawn or
// measured, not when it is made. The forms give every button its icons while
// the program starts, most of them on side panels that are not shown yet;
// decoding all their pictures then would hold up the main window's first
// paint. Once read, the icon is Qt's own icon of the same files, added in
// the same order, and answers every question as that icon would. Before, it
// is not null once it has a file, as Qt's own icon of files is not.
class LazyIconEngine : public QIconEngine
{
public:
    // While true, icons from files are made by Qt's own engine: how this
    // engine reads its files.
    static bool readingFiles;

    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    QString key() const override;
    QIconEngine *clone() const override;
    void virtual_hook(int id, void *data) override;

private:
    struct File
    {
        QString name;
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;
    };

    // The icon of the files added so far, read now if it has not been.
    QIcon &icon() const;
    // Without reading the files: QIcon asks this each time it is changed.
    bool isNullIcon() const;

    mutable QList<File> unread;
    mutable QIcon read;
};
