// The side panels on a screen too small for the window and a full panel
// (800x600, or 1366x768 scaled by 1.5: 911x512 logical pixels), on a virtual
// display of the test's own: a panel never opens, slides or stands beside
// another past the screen's edge. The List cuts its point table by what
// passes the edge, as far as the table allows, and moves for the rest; the
// panels without a table move back onto the screen where they fit. The Run
// buttons are clicked through the X server, where a user's click lands, and
// the instrument's transcript shows that the run started.

#include "app/MainWindow.h"
#include "panels/sweep/List.h"
#include "simulator/Bench.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/XServerInput.h"
#include "tests/support/WindowWait.h"
#include "widgets/SharedValues.h"

#include <QtTest>

#include <QApplication>
#include <QDesktopWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

namespace {

// Where the window is put before a panel opens.
enum class Place {
    Start,             // where the program puts it: the screen's top left corner
    LowInTheUpperHalf, // as low as panels still hang below it
    Lowest             // its bottom on the screen's bottom: panels stand on it
};

// A mouse event as the window system would deliver it to target.
void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton pressed, Qt::MouseButtons held)
{
    QVERIFY2(target, "no widget to send the mouse event to");
    QMouseEvent event(type, at, target->mapToGlobal(at), pressed, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Waits until the test has handled every event the X server sent it for the
// requests made so far (the moves of windows above all): the first exposure
// of a small window of our own comes after them.
bool displayCaughtUp()
{
    QWidget probe(nullptr,
                  Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus);
    probe.setAttribute(Qt::WA_ShowWithoutActivating);
    probe.setGeometry(0, 0, 1, 1);
    probe.show();
    return QTest::qWaitForWindowExposed(&probe, windowWaitMs);
}

QRect onScreen(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

Q_DECLARE_METATYPE(Place)

class tst_SmallScreens : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_SmallScreens()
        : ConnectedBenchFixture(0.01)
    {}

private slots:
    void initTestCase();
    void cleanup();

    void listOpensWithinTheScreen_data();
    void listOpensWithinTheScreen();
    void panelWithoutTableMovesOntoTheScreen_data();
    void panelWithoutTableMovesOntoTheScreen();
    void listSlidingToTheOtherSideStaysOnTheScreen();
    void switchedListStaysOnTheScreen();
    void listAndNeighbourStayOnTheScreen();

private:
    void startAt(Place place);
    void placeWindow(QPoint position);
    void openPanel(const char *buttonName, QWidget *panel);
    void clickThroughServer(QPushButton *target);
    void checkOnScreen(const QWidget *panel) const;
    void checkAtTheWindow(const QWidget *panel) const;
    void fillTable(List *list);
    void switchGroup(List *list);

    QRect room() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // A panel that fits on the screen lies within it; a taller one keeps its
    // top on the screen's top.
    bool fits(const QWidget *panel) const { return panel->height() <= room().height(); }

    XServerInput input;
};

void tst_SmallScreens::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(input.isOpen(), "an X display with the XTEST extension");
    CHECKED(setUp());
    // The window (141 high) and a full List (522) do not fit one above the
    // other: the screen is the small one the test is meant for.
    QVERIFY2(room().height() < 141 + 522, qPrintable(QStringLiteral("the screen is %1 high").arg(room().height())));
}

void tst_SmallScreens::cleanup()
{
    closeWindow();
    dragBlocked = false;
}

void tst_SmallScreens::startAt(Place place)
{
    CHECKED(startConnected());
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), windowWaitMs));
    // The connection's pop-up titles end by letting drags in again, also
    // while a panel still slides: the panels open once they have gone.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget() && !dragBlocked, 20000);
    const int height = window->height();
    const int desktopHeight = QApplication::desktop()->geometry().height();
    switch (place) {
    case Place::Start:
        QCOMPARE(window->pos(), room().topLeft());
        break;
    case Place::LowInTheUpperHalf: // its centre on the desktop's middle, or just above
        CHECKED(placeWindow(QPoint(0, (desktopHeight - height) / 2)));
        break;
    case Place::Lowest:
        CHECKED(placeWindow(QPoint(0, room().bottom() + 1 - height)));
        break;
    }
}

// Puts the window at a position as a drag by its frame does: the release
// places the panels for the half it lies in.
void tst_SmallScreens::placeWindow(QPoint position)
{
    QTRY_VERIFY(!dragBlocked);
    FOUND(frame, child(window.get(), QStringLiteral("groupBox")));
    const QPoint grab(5, 5);
    const QPoint to = grab + position - window->pos();
    CHECKED(sendMouse(frame, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton));
    CHECKED(sendMouse(frame, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton));
    CHECKED(sendMouse(frame, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton));
    QCOMPARE(window->pos(), position);
    QTRY_VERIFY(!dragBlocked);
}

// Clicks the main window's button and waits until the panel has opened
// and every slide has ended.
void tst_SmallScreens::openPanel(const char *buttonName, QWidget *panel)
{
    CHECKED(clickButton(window.get(), QLatin1String(buttonName)));
    QTRY_VERIFY(panel->isVisible() && panel->height() > 0 && !dragBlocked);
    QVERIFY(QTest::qWaitForWindowExposed(panel, windowWaitMs));
    QVERIFY(displayCaughtUp());
}

// Names the widget a mouse press reached, for a click that missed.
class PressWitness : public QObject
{
public:
    PressWitness() { qApp->installEventFilter(this); }
    QString receiverName() const { return receiver.isEmpty() ? QStringLiteral("no widget") : receiver; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && receiver.isEmpty())
            receiver =
                QStringLiteral("%1 %2 in %3")
                    .arg(watched->metaObject()->className(), watched->objectName(),
                         watched->isWidgetType() ? static_cast<QWidget *>(watched)->window()->objectName() : QString());
        return false;
    }

private:
    QString receiver;
};

// A user's click: the X server sends it to the window it sees at that point
// of the screen, which must show it.
void tst_SmallScreens::clickThroughServer(QPushButton *target)
{
    const QPoint centre = target->mapToGlobal(target->rect().center());
    QVERIFY2(room().contains(centre), qPrintable(QStringLiteral("%1 is off the screen").arg(target->objectName())));
    QVERIFY(displayCaughtUp());
    PressWitness witness;
    input.press(centre);
    QTRY_VERIFY2(target->isDown(), qPrintable(QStringLiteral("the press at %1,%2 went to %3")
                                                  .arg(centre.x())
                                                  .arg(centre.y())
                                                  .arg(witness.receiverName())));
    input.release();
}

void tst_SmallScreens::checkOnScreen(const QWidget *panel) const
{
    const QRect place = panel->frameGeometry();
    if (fits(panel)) {
        QVERIFY2(room().contains(place), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                        .arg(panel->objectName())
                                                        .arg(place.x())
                                                        .arg(place.y())
                                                        .arg(place.width())
                                                        .arg(place.height())));
    } else {
        QCOMPARE(place.top(), room().top());
    }
}

// The panel touches the window: it hangs from the window's bottom edge when
// the window's centre lies in the upper half of the desktop, it stands on
// its top edge otherwise.
void tst_SmallScreens::checkAtTheWindow(const QWidget *panel) const
{
    const QRect main = window->frameGeometry();
    if (main.y() + 0.5 * main.height() <= 0.5 * QApplication::desktop()->geometry().height())
        QCOMPARE(panel->y(), main.bottom() + 1);
    else
        QCOMPARE(panel->geometry().bottom() + 1, main.y());
}

// Clicks the List's sweep/list switch and waits until its slides have
// ended: dragging is allowed again while the second of them runs.
void tst_SmallScreens::switchGroup(List *list)
{
    FOUND(switchButton, child<QPushButton>(list, QStringLiteral("List_is_Checked")));
    FOUND(listGroup, child(list, QStringLiteral("List__")));
    FOUND(sweepGroup, child(list, QStringLiteral("Sweep__")));
    switchButton->click();
    const bool pointList = switchButton->isChecked();
    QWidget *shown = pointList ? listGroup : sweepGroup;
    QWidget *hidden = pointList ? sweepGroup : listGroup;
    QTRY_VERIFY(hidden->height() == 0 && !dragBlocked &&
                shown->height() == (pointList ? list->fullListGroupSize() : list->fullSweepGroupSize()).height());
}

// Three points in the table, and its blank entry row under them.
void tst_SmallScreens::fillTable(List *list)
{
    FOUND(table, child<QTableWidget>(list, QStringLiteral("table")));
    for (int point = 0; point < 3; ++point) {
        const int row = table->rowCount() - 1;
        table->item(row, 0)->setText(QString::number(100000000 + point * 1000000));
        table->item(row, 1)->setText(QStringLiteral("-10"));
        table->item(row, 2)->setText(QStringLiteral("1000"));
    }
    QCOMPARE(table->rowCount(), 4);
}

// The List opened at the window lies on the screen with its Open, Save and
// Run buttons, and its Run button starts the list or the sweep. The point
// list gives up table rows to keep touching the window; the sweep, which has
// no table, moves onto the screen.
void tst_SmallScreens::listOpensWithinTheScreen_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<bool>("pointList");
    QTest::addColumn<bool>("atTheWindow"); // the table's cut is enough for that
    QTest::newRow("point list, start place") << Place::Start << true << true;
    QTest::newRow("point list, lowest place") << Place::Lowest << true << true;
    QTest::newRow("point list, low in the upper half") << Place::LowInTheUpperHalf << true << false;
    QTest::newRow("sweep, start place") << Place::Start << false << false;
    QTest::newRow("sweep, lowest place") << Place::Lowest << false << false;
}

void tst_SmallScreens::listOpensWithinTheScreen()
{
    QFETCH(Place, place);
    QFETCH(bool, pointList);
    QFETCH(bool, atTheWindow);

    CHECKED(startAt(place));
    FOUND(list, panelNamed<List>(QStringLiteral("List")));
    FOUND(run, child<QPushButton>(list, QLatin1String(pointList ? "button_List" : "button_Sweep")));
    if (pointList) {
        CHECKED(switchGroup(list));
        CHECKED(fillTable(list));
    }
    bench->clearTranscript();

    CHECKED(openPanel("open_list", list));
    CHECKED(checkOnScreen(list));
    if (atTheWindow)
        CHECKED(checkAtTheWindow(list));
    QCOMPARE(list->size(), list->panelSize());
    for (const char *name : {"open_List", "save_List"}) {
        if (!pointList)
            break;
        FOUND(fileButton, child(list, QLatin1String(name)));
        QVERIFY2(room().contains(onScreen(fileButton)), name);
    }

    CHECKED(clickThroughServer(run));
    QTRY_VERIFY(run->isChecked());
    if (pointList)
        QTRY_VERIFY(!receivedAfter("LIST:FREQ", true).isEmpty());
    else
        QTRY_VERIFY(!receivedAfter("INIT:IMM", true).isEmpty());
}

// The LF generator and the modulation panel (grown by pulse and AM
// modulation), placed where they would pass the screen's edge, move onto it.
void tst_SmallScreens::panelWithoutTableMovesOntoTheScreen_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("panelName");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<bool>("grown"); // pulse and AM switched on once open
    QTest::newRow("LF generator, low in the upper half") << Place::LowInTheUpperHalf << "Generator"
                                                         << "open_gener" << false;
    QTest::newRow("modulation, low in the upper half") << Place::LowInTheUpperHalf << "Modulation_"
                                                       << "open_mod" << true;
    QTest::newRow("modulation, lowest place") << Place::Lowest << "Modulation_"
                                              << "open_mod" << true;
}

void tst_SmallScreens::panelWithoutTableMovesOntoTheScreen()
{
    QFETCH(Place, place);
    QFETCH(QString, panelName);
    QFETCH(QString, buttonName);
    QFETCH(bool, grown);

    CHECKED(startAt(place));
    FOUND(panel, topLevelNamed(panelName));
    CHECKED(openPanel(qPrintable(buttonName), panel));
    CHECKED(checkOnScreen(panel));
    if (!grown)
        return;
    const int closedHeight = panel->height();
    for (const char *name : {"Pulse", "AM"}) {
        CHECKED(clickButton(panel, QLatin1String(name)));
        QTRY_VERIFY(!dragBlocked);
    }
    QTRY_VERIFY(panel->height() > closedHeight + 300 && !dragBlocked);
    QTRY_VERIFY(room().contains(panel->frameGeometry()) || panel->y() == room().top());
    CHECKED(checkOnScreen(panel));
}

// A drag across the middle of the screen takes the List (the point list)
// from below the window to above it and back: at each side it touches the
// window and lies on the screen.
void tst_SmallScreens::listSlidingToTheOtherSideStaysOnTheScreen()
{
    CHECKED(startAt(Place::Start));
    FOUND(list, panelNamed<List>(QStringLiteral("List")));
    CHECKED(switchGroup(list));
    CHECKED(openPanel("open_list", list));
    const QPoint start = window->pos();

    for (const QPoint position : {QPoint(0, room().bottom() + 1 - window->height()), start}) {
        CHECKED(placeWindow(position));
        QTRY_VERIFY(!dragBlocked);
        QVERIFY(displayCaughtUp());
        CHECKED(checkOnScreen(list));
        CHECKED(checkAtTheWindow(list));
        QCOMPARE(list->size(), list->panelSize());
    }
}

// The sweep/list switch of an open List: the point list hangs from the
// window again with its table cut; the sweep, which has no table, moves onto
// the screen.
void tst_SmallScreens::switchedListStaysOnTheScreen()
{
    CHECKED(startAt(Place::Start));
    FOUND(list, panelNamed<List>(QStringLiteral("List")));
    CHECKED(openPanel("open_list", list));
    CHECKED(checkOnScreen(list));
    FOUND(grip, child(list, QStringLiteral("line_resize")));

    for (const bool pointList : {true, false}) {
        CHECKED(switchGroup(list));
        QTRY_VERIFY(room().contains(list->frameGeometry()) || list->y() == room().top());
        CHECKED(checkOnScreen(list));
        if (pointList) {
            CHECKED(checkAtTheWindow(list));
            QVERIFY(room().contains(grip->mapToGlobal(grip->rect().center())));
        }
    }
}

// The point list and the LF generator beside it, low in the upper half:
// both lie on the screen.
void tst_SmallScreens::listAndNeighbourStayOnTheScreen()
{
    CHECKED(startAt(Place::LowInTheUpperHalf));
    FOUND(list, panelNamed<List>(QStringLiteral("List")));
    FOUND(generatorPanel, topLevelNamed(QStringLiteral("Generator")));
    CHECKED(switchGroup(list));
    CHECKED(openPanel("open_gener", generatorPanel));
    CHECKED(openPanel("open_list", list));
    QTRY_VERIFY(generatorPanel->x() > list->x() && !dragBlocked);
    CHECKED(checkOnScreen(list));
    CHECKED(checkOnScreen(generatorPanel));
}

QTEST_MAIN(tst_SmallScreens)
#include "tst_smallscreens.moc"
