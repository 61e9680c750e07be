// Icons made from the program's pictures read their files when first used,
// and then answer as Qt's own icons of the same files do.

#include "resources/LazyIconEngine.h"
#include "resources/ZuvResources.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The same files added in the same way, by Qt's own engine.
QIcon stockIcon(const std::function<void(QIcon &)> &addFiles)
{
    // While addFiles runs with LazyIconEngine::readingFiles raised, the icon is filled the
    // ordinary way and reads its files at once. The flag is lowered again before returning, so
    // every other icon in the test stays lazy.
    LazyIconEngine::readingFiles = true;
    QIcon icon;
    addFiles(icon);
    LazyIconEngine::readingFiles = false;
    return icon;
}

QByteArray imageBytes(const QPixmap &pixmap)
{
    // Converting to ARGB32 first lets two pixmaps held in different formats compare by their
    // pixels. The raw bytes, row padding included, are returned whole for an exact comparison.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    return QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
}

// Painting centred into a transparent image of the asked size also checks how paint() places a
// pixmap smaller than its rectangle, which pixmap() alone would not show.
QImage painted(const QIcon &icon, QSize size, QIcon::Mode mode, QIcon::State state)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode, state);
    return image;
}

using AddFiles = std::function<void(QIcon &)>;

} // namespace

// Registered so that QTest can carry the lambdas in a data column and QFETCH can take them back
// out.
Q_DECLARE_METATYPE(AddFiles)

class TestLazyIcons : public QObject
{
    Q_OBJECT
private slots:
    // The resources are registered before any test, so the ":/images/..." paths of every row
    // resolve.
    void initTestCase() { initZuvResources(); }
    void answersAsQtsOwnIcon_data();
    void answersAsQtsOwnIcon();
    void readsItsFileWhenFirstUsed();
};

void TestLazyIcons::answersAsQtsOwnIcon_data()
{
    QTest::addColumn<AddFiles>("addFiles");
    QTest::newRow("one picture") << AddFiles([](QIcon &icon) { icon.addFile(":/images/Play.png"); });
    QTest::newRow("off and on") << AddFiles([](QIcon &icon) {
        icon.addFile(":/images/Int.png", QSize(), QIcon::Normal, QIcon::Off);
        icon.addFile(":/images/Ext.png", QSize(), QIcon::Normal, QIcon::On);
    });
    QTest::newRow("a disabled picture of its own") << AddFiles([](QIcon &icon) {
        icon.addFile(":/images/Stop.png");
        icon.addFile(":/images/Stop_clicked.png", QSize(), QIcon::Disabled, QIcon::Off);
    });
    QTest::newRow("size asked for") << AddFiles([](QIcon &icon) { icon.addFile(":/images/Sin.png", QSize(264, 128)); });
    // Here the asked size is one the file does not have, so actualSize and pixmap must scale in
    // the same way in both engines.
    QTest::newRow("size the file does not have")
        << AddFiles([](QIcon &icon) { icon.addFile(":/images/Sin.png", QSize(10, 10)); });
    QTest::newRow("a pixmap after the file") << AddFiles([](QIcon &icon) {
        icon.addFile(":/images/Play.png");
        QPixmap red(8, 8);
        red.fill(Qt::red);
        icon.addPixmap(red, QIcon::Active);
    });
    // With a missing file, both icons must agree on isNull and give the same empty answers for
    // every mode, state and size.
    QTest::newRow("no such file") << AddFiles([](QIcon &icon) { icon.addFile(":/images/no-such-picture.png"); });
}

void TestLazyIcons::answersAsQtsOwnIcon()
{
    QFETCH(AddFiles, addFiles);
    QIcon lazy;
    addFiles(lazy);
    // The stock icon is made second, from the same lambda, so both icons receive exactly the same
    // calls in the same order.
    const QIcon stock = stockIcon(addFiles);

    QCOMPARE(lazy.isNull(), stock.isNull());
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
            QCOMPARE(lazy.availableSizes(mode, state), stock.availableSizes(mode, state));
            // The non-square 87x34 size checks that both engines fit a picture into an unequal
            // width and height alike.
            for (const QSize size : {QSize(16, 16), QSize(41, 41), QSize(87, 34), QSize(300, 300)}) {
                QCOMPARE(lazy.actualSize(size, mode, state), stock.actualSize(size, mode, state));
                const QPixmap lazyPixmap = lazy.pixmap(size, mode, state);
                QCOMPARE(lazyPixmap.size(), stock.pixmap(size, mode, state).size());
                QVERIFY(imageBytes(lazyPixmap) == imageBytes(stock.pixmap(size, mode, state)));
                QVERIFY(painted(lazy, size, mode, state) == painted(stock, size, mode, state));
            }
        }
    }
}

// Made from a file that is not there yet, the icon shows the picture written
// before it is first drawn: it was not read when it was made.
void TestLazyIcons::readsItsFileWhenFirstUsed()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("later.png"));
    // The icon is made while the path still names nothing; the picture is saved there only
    // afterwards.
    const QIcon icon(path);
    QImage picture(12, 12, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(path));

    // The icon is not null, although its file did not exist when it was made, and the pixel at (5,
    // 5) is the blue written later.
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(QSize(12, 12)).toImage().pixelColor(5, 5), QColor(Qt::blue));
}

QTEST_MAIN(TestLazyIcons)
#include "tst_lazyicons.moc"
