// The frameless About window and firmware-update confirmation: dragged by
// their background with the left button only, the About window's fonts
// never fall below one point, and it names the Qt in use.

#include "dialogs/Firmware.h"
#include "dialogs/Form.h"
#include "tests/support/Checked.h"

#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

#include <memory>

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void draggedByTheBackground_data();
    void draggedByTheBackground();
    void aboutFontsStayReadable();
    void aboutShowsTheQtInUse();
};

namespace {

void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

void DialogsTest::draggedByTheBackground_data()
{
    QTest::addColumn<bool>("about"); // else the firmware dialog
    QTest::addColumn<QString>("background");
    QTest::newRow("About") << true << "frame";
    QTest::newRow("firmware update") << false << "FirmwareCentralWgt";
}

void DialogsTest::draggedByTheBackground()
{
    QFETCH(bool, about);
    QFETCH(QString, background);
    std::unique_ptr<QWidget> window;
    if (about)
        window = std::make_unique<Form>(nullptr);
    else
        window = std::make_unique<Firmware>(nullptr);
    window->move(200, 150);
    auto *grip = window->findChild<QWidget *>(background);
    QVERIFY(grip);

    sendMouse(grip, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    sendMouse(grip, QEvent::MouseMove, QPoint(30, 25), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(window->pos(), QPoint(210, 155));
    sendMouse(grip, QEvent::MouseButtonRelease, QPoint(30, 25), Qt::LeftButton, Qt::NoButton);

    // A right-button drag records no grip: the window must not jump to a
    // position computed from the last left press.
    sendMouse(grip, QEvent::MouseButtonPress, QPoint(100, 90), Qt::RightButton, Qt::RightButton);
    sendMouse(grip, QEvent::MouseMove, QPoint(140, 120), Qt::NoButton, Qt::RightButton);
    QCOMPARE(window->pos(), QPoint(210, 155));
}

void DialogsTest::aboutFontsStayReadable()
{
    Form about(nullptr);
    auto *title = about.findChild<QLabel *>(QStringLiteral("title"));
    FOUND(serial, about.findChild<QLabel *>(QStringLiteral("l2")));
    QVERIFY(title && serial);
    QVERIFY(serial->font().pointSize() >= 1);
    QCOMPARE(serial->font().pointSize(), qMax(1, title->font().pointSize() - 1));
}

// The Qt line names the library the program actually runs on; the program's
// own revision and product lines are the form's.
void DialogsTest::aboutShowsTheQtInUse()
{
    Form about(nullptr);
    auto text = [&about](const char *name) {
        const auto *label = about.findChild<QLabel *>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
    };
    QCOMPARE(text("l5"), QStringLiteral("This product uses  QT v ") + QLatin1String(qVersion()));
    QVERIFY(!text("l5").contains(QLatin1String("4.7.3")));
    QCOMPARE(text("l3"), QStringLiteral("Software revision: 2.7.2"));
    QCOMPARE(text("l1"), QStringLiteral("ZUV Client"));
}

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
