// The main window's own handling on a real X display: where the side panels
// open for the desktop quarter the window lies in and how they follow a drag,
// several panels at once, the window commands (minimise, always on top,
// close, help) and the colours of titles and panel buttons.
//
// The test lives in a program folder of its own, so that the help files it
// puts beside itself are the only ones the window finds.

#include "app/MainWindow.h"
#include "panels/service/service.h"
#include "simulator/Bench.h"
#include "tests/instrument/platform/StandInViewer.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowWait.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"

#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QGraphicsColorizeEffect>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>

#include <memory>
#include <set>

namespace {

// The panels' widths: the List's form, and the other three panels'.
const int listWidth = 331;
const int modulationWidth = 321;
const int generatorWidth = 321;

// A mouse event as the window system would deliver it to target.
void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton pressed, Qt::MouseButtons held)
{
    QVERIFY2(target, "no widget to send the mouse event to");
    QMouseEvent event(type, at, target->mapToGlobal(at), pressed, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// A left-button drag on target: press, one move, release.
void dragOn(QWidget *target, QPoint from, QPoint to)
{
    CHECKED(sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton));
    CHECKED(sendMouse(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton));
    CHECKED(sendMouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton));
}

// Waits until the test has handled every event the X server sent it for the
// requests made so far: the server reports the steps of a window's motion
// after the motion has ended, and each late report moves the window back
// for a moment. The first exposure of a small window of our own comes after
// all of those reports.
bool displayCaughtUp()
{
    QWidget probe(nullptr,
                  Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus);
    probe.setAttribute(Qt::WA_ShowWithoutActivating);
    probe.setGeometry(0, 0, 1, 1);
    probe.show();
    return QTest::qWaitForWindowExposed(&probe, windowWaitMs);
}

QColor textColour(const QWidget *widget, QPalette::ColorRole role = QPalette::WindowText)
{
    return widget ? widget->palette().color(role) : QColor(); // no colour for a missing widget
}

// The titles that carry the program copy's colour: the main window's, then
// the panels' (panel object name / label name).
const QStringList titleLabels = {"MainWindow/title",
                                 "service/title",
                                 "Modulation_/titleModulation",
                                 "Modulation_/titlePulse",
                                 "Modulation_/titleAM",
                                 "Modulation_/titlePM",
                                 "Modulation_/titleFM",
                                 "Generator/name_generator",
                                 "List/title_Sweep_List",
                                 "List/title_Sweep",
                                 "List/titleList"};

QLabel *titleLabel(const QString &path)
{
    return child<QLabel>(topLevelNamed(path.section(QLatin1Char('/'), 0, 0)), path.section(QLatin1Char('/'), 1));
}

// Records which titles fly: a flying copy empties its title while it is on
// screen, so at each copy's appearance the emptied titles are the ones
// popped so far.
class PopRecorder : public QObject
{
public:
    std::set<QString> popped;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("popTitle")) {
            for (const QString &path : titleLabels) {
                QLabel *label = titleLabel(path);
                if (label && label->text().isEmpty())
                    popped.insert(path);
            }
        }
        return false;
    }
};

} // namespace

class tst_WindowHandling : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_WindowHandling()
        : ConnectedBenchFixture(0.01)
    {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void panelOpensAtTheWindowsEdge_data();
    void panelOpensAtTheWindowsEdge();
    void neighbourMakesRoomInTheLeftHalf_data();
    void neighbourMakesRoomInTheLeftHalf();
    void listMakesRoomInTheRightHalf_data();
    void listMakesRoomInTheRightHalf();
    void servicePanelTakesThePlaceOfTheOthers();
    void panelsAboveTheWindowKeepStandingOnIt();
    void pointTableGrownByItsGripStaysOnTheDesktop_data();
    void pointTableGrownByItsGripStaysOnTheDesktop();
    void draggingAcrossTheMiddleReplacesThePanels();
    void dragWaitsForARunningAnimation();
    void rightButtonRecordsNothing();
    void draggingAPanelCarriesTheWindowAndOpenPanels();
    void eachDragHandleCarriesItsPanel_data();
    void eachDragHandleCarriesItsPanel();

    void minimisingHidesPanelsAndActivationShowsThem();
    void alwaysOnTopKeepsThePanelsOpen();
    void closeButtonClosesPanelsAndWindow();
    void helpOpensEachProductHelpFile();

    void titlesTakeTheCopysColourAndOpenOnesFly();
    void panelButtonsShowTheirFeatureWhileConnected();
    void stepButtonAndCaptionFlash();

private:
    void startWindow();
    // Puts the window at a desktop position as a drag would: the release
    // re-places the panels.
    void placeWindow(QPoint position);
    void sendToFrame(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons);
    void drag(QPoint by);
    QPushButton *button(const QString &name) const { return child<QPushButton>(window.get(), name); }
    QRect frame() const { return window->geometry(); }

    StandInViewer viewer;
};

void tst_WindowHandling::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CHECKED(setUp());
    // The close button's test closes the last window; the test goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    QCOMPARE(QApplication::desktop()->geometry().size(), QSize(1600, 1200));
}

void tst_WindowHandling::init()
{
    CHECKED(resetCase({}));
}

void tst_WindowHandling::cleanup()
{
    closeWindow();
    dragBlocked = false;
}

void tst_WindowHandling::startWindow()
{
    window = std::make_unique<MainWindow>();
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning() && window->cursor().shape() != Qt::WaitCursor, 10000);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), windowWaitMs));
}

void tst_WindowHandling::sendToFrame(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    CHECKED(::sendMouse(child(window.get(), QStringLiteral("groupBox")), type, at, button, buttons));
}

void tst_WindowHandling::drag(QPoint by)
{
    const QPoint grab(5, 5);
    CHECKED(dragOn(child(window.get(), QStringLiteral("groupBox")), grab, grab + by));
}

void tst_WindowHandling::placeWindow(QPoint position)
{
    QTRY_VERIFY(!dragBlocked);
    CHECKED(drag(position - window->pos()));
    QCOMPARE(window->pos(), position);
    QTRY_VERIFY(!dragBlocked);
}

// The panels hang below a window in the upper half of the desktop and stand
// on top of one in the lower half; in the right half they are right-aligned
// with it. Closing shrinks a panel to the edge it shares with the window.
void tst_WindowHandling::panelOpensAtTheWindowsEdge_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("panelName");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<bool>("below");
    QTest::addColumn<bool>("rightAligned");

    QTest::newRow("List, upper left") << QPoint(100, 100) << "List"
                                      << "open_list" << true << false;
    QTest::newRow("List, upper right") << QPoint(800, 100) << "List"
                                       << "open_list" << true << true;
    QTest::newRow("List, lower left") << QPoint(100, 900) << "List"
                                      << "open_list" << false << false;
    QTest::newRow("List, lower right") << QPoint(800, 900) << "List"
                                       << "open_list" << false << true;
    QTest::newRow("LF generator, lower right") << QPoint(800, 900) << "Generator"
                                               << "open_gener" << false << true;
    QTest::newRow("modulation, upper right") << QPoint(800, 100) << "Modulation_"
                                             << "open_mod" << true << true;
    // The window is 141 high: its centre lies half a pixel off the middle.
    QTest::newRow("centre just above the middle") << QPoint(100, 529) << "List"
                                                  << "open_list" << true << false;
    QTest::newRow("centre just below the middle") << QPoint(100, 530) << "List"
                                                  << "open_list" << false << false;
}

void tst_WindowHandling::panelOpensAtTheWindowsEdge()
{
    QFETCH(QPoint, position);
    QFETCH(QString, panelName);
    QFETCH(QString, buttonName);
    QFETCH(bool, below);
    QFETCH(bool, rightAligned);

    CHECKED(startWindow());
    CHECKED(placeWindow(position));
    FOUND(panel, topLevelNamed(panelName));
    FOUND(opener, button(buttonName));
    opener->click();
    QVERIFY(panel->isVisible());
    QTRY_VERIFY(!dragBlocked && panel->height() > 0);
    QVERIFY(displayCaughtUp());
    const QRect main = frame();
    QCOMPARE(panel->x(), rightAligned ? main.right() + 1 - panel->width() : main.x());
    if (below)
        QCOMPARE(panel->y(), main.bottom() + 1);
    else
        QCOMPARE(panel->geometry().bottom() + 1, main.y());
    QVERIFY(opener->isChecked());

    opener->click();
    QTRY_VERIFY(!panel->isVisible());
    QCOMPARE(panel->height(), 0);
    QCOMPARE(panel->y(), below ? main.bottom() + 1 : main.y());
    QVERIFY(!opener->isChecked());
    QTRY_VERIFY(!dragBlocked);
}

// Left half: the List opens at the window's x and a modulation or LF
// generator panel stands beside it; without the List it moves back to the
// window's x.
void tst_WindowHandling::neighbourMakesRoomInTheLeftHalf_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("listFirst");
    QTest::newRow("upper half, List first") << QPoint(100, 100) << true;
    QTest::newRow("lower half, List first") << QPoint(100, 900) << true;
    QTest::newRow("upper half, LF generator first") << QPoint(100, 100) << false;
    QTest::newRow("lower half, LF generator first") << QPoint(100, 900) << false;
}

void tst_WindowHandling::neighbourMakesRoomInTheLeftHalf()
{
    QFETCH(QPoint, position);
    QFETCH(bool, listFirst);

    CHECKED(startWindow());
    CHECKED(placeWindow(position));
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    FOUND(generatorPanel, topLevelNamed(QStringLiteral("Generator")));
    const bool below = position.y() < 600;
    auto touchesWindow = [&](QWidget *panel) {
        return below ? panel->y() == frame().bottom() + 1 : panel->geometry().bottom() + 1 == frame().y();
    };

    const QStringList order =
        listFirst ? QStringList{"open_list", "open_gener"} : QStringList{"open_gener", "open_list"};
    for (const QString &name : order) {
        CHECKED(clickButton(window.get(), name));
        QTRY_VERIFY(!dragBlocked);
    }
    QTRY_VERIFY(list->isVisible() && generatorPanel->isVisible());
    QTRY_COMPARE(list->x(), position.x());
    // Opened beside the List it stands at the List's right edge; the List
    // opening beside it makes it slide right-aligned with the window first.
    QTRY_COMPARE(generatorPanel->x(), listFirst ? position.x() + listWidth : frame().right() + 1 - generatorWidth);
    QCOMPARE(generatorPanel->height(), 255);
    QTRY_VERIFY(touchesWindow(list));
    QVERIFY(touchesWindow(generatorPanel));

    CHECKED(clickButton(window.get(), QStringLiteral("open_list")));
    QTRY_VERIFY(!list->isVisible());
    QTRY_COMPARE(generatorPanel->x(), position.x());
    QTRY_VERIFY(!dragBlocked);
    QVERIFY(touchesWindow(generatorPanel));
    FOUND(openGener, button(QStringLiteral("open_gener")));
    QVERIFY(openGener->isChecked());
}

// Right half: the List alone is right-aligned; modulation opening beside it
// first slides it to the window's x, and closing modulation slides it back.
void tst_WindowHandling::listMakesRoomInTheRightHalf_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::newRow("upper half") << QPoint(800, 100);
    QTest::newRow("lower half") << QPoint(800, 900);
}

void tst_WindowHandling::listMakesRoomInTheRightHalf()
{
    QFETCH(QPoint, position);

    CHECKED(startWindow());
    CHECKED(placeWindow(position));
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    FOUND(modulation, topLevelNamed(QStringLiteral("Modulation_")));
    const int rightAligned = frame().right() + 1 - listWidth;

    CHECKED(clickButton(window.get(), QStringLiteral("open_list")));
    QTRY_VERIFY(!dragBlocked && list->height() > 0);
    QTRY_COMPARE(list->x(), rightAligned);

    FOUND(openMod, button(QStringLiteral("open_mod")));
    openMod->click();
    QTRY_VERIFY(modulation->isVisible() && modulation->height() == 101);
    QTRY_VERIFY(!dragBlocked);
    QCOMPARE(list->x(), position.x());
    QCOMPARE(modulation->x(), position.x() + listWidth);
    if (position.y() < 600)
        QCOMPARE(modulation->y(), frame().bottom() + 1);
    else
        QTRY_COMPARE(modulation->geometry().bottom() + 1, frame().y());

    openMod->click();
    QTRY_VERIFY(!modulation->isVisible());
    QTRY_COMPARE(list->x(), rightAligned);
    QTRY_VERIFY(!dragBlocked);
    QVERIFY(list->isVisible());
}

// The service panel excludes the other three: clicking its button closes
// them, and it opens once the first has closed; opening the List then
// closes the service panel before the List grows.
void tst_WindowHandling::servicePanelTakesThePlaceOfTheOthers()
{
    CHECKED(startWindow());
    CHECKED(placeWindow({100, 100}));
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    FOUND(generatorPanel, topLevelNamed(QStringLiteral("Generator")));
    FOUND(servicePanel, topLevelNamed(QStringLiteral("service")));
    const int serviceHeight = qobject_cast<service *>(servicePanel)->baseSize().height();
    QVERIFY(serviceHeight > 0);
    FOUND(serviceButton, button(QStringLiteral("service")));
    serviceButton->setEnabled(true); // the form keeps it hidden and disabled

    FOUND(openList, button(QStringLiteral("open_list")));
    openList->click();
    QTRY_VERIFY(!dragBlocked);
    FOUND(openGener, button(QStringLiteral("open_gener")));
    openGener->click();
    QTRY_VERIFY(!dragBlocked && generatorPanel->height() == 255);

    serviceButton->click();
    QTRY_VERIFY(servicePanel->isVisible() && !list->isVisible() && !generatorPanel->isVisible());
    // The service panel opens as soon as the first of the others has closed;
    // the second may end its own slide while the service panel's still runs.
    QTRY_VERIFY(!dragBlocked && servicePanel->height() == serviceHeight);
    QCOMPARE(servicePanel->pos(), QPoint(100, frame().bottom() + 1));
    QVERIFY(serviceButton->isChecked());
    QVERIFY(!openList->isChecked());
    QVERIFY(!openGener->isChecked());

    openList->click();
    QTRY_VERIFY(list->isVisible() && list->height() > 0 && !servicePanel->isVisible());
    QTRY_VERIFY(!dragBlocked);
    QVERIFY(!serviceButton->isChecked());
    QCOMPARE(list->pos(), QPoint(100, frame().bottom() + 1));
}

// A panel standing on top of the window grows or shrinks upward when its
// contents change, so that it keeps touching the window.
void tst_WindowHandling::panelsAboveTheWindowKeepStandingOnIt()
{
    CHECKED(startWindow());
    CHECKED(placeWindow({100, 900}));
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    FOUND(modulation, topLevelNamed(QStringLiteral("Modulation_")));
    CHECKED(clickButton(window.get(), QStringLiteral("open_list")));
    QTRY_VERIFY(!dragBlocked && list->height() > 0);
    CHECKED(clickButton(window.get(), QStringLiteral("open_mod")));
    QTRY_VERIFY(!dragBlocked && modulation->height() == 101);

    const int sweepHeight = list->height();
    CHECKED(clickButton(list, QStringLiteral("List_is_Checked"))); // the point list instead of the sweep
    QTRY_VERIFY(!dragBlocked && list->height() != sweepHeight);
    QTRY_COMPARE(list->geometry().bottom() + 1, 900);

    CHECKED(clickButton(modulation, QStringLiteral("Pulse")));
    QTRY_VERIFY(!dragBlocked && modulation->height() > 101);
    QTRY_COMPARE(modulation->geometry().bottom() + 1, 900);
    QCOMPARE(list->geometry().bottom() + 1, 900);
}

// The point table grown by its grip past the desktop's edge is cut back to
// fit: below the window to the desktop's bottom, above it to its top, where
// the List still stands on the window.
void tst_WindowHandling::pointTableGrownByItsGripStaysOnTheDesktop_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QRect>("expected"); // x and width are not checked
    QTest::newRow("below the window") << QPoint(100, 400) << QRect(0, 541, 0, 1200 - 541);
    QTest::newRow("above the window") << QPoint(100, 900) << QRect(0, 0, 0, 900);
}

void tst_WindowHandling::pointTableGrownByItsGripStaysOnTheDesktop()
{
    QFETCH(QPoint, position);
    QFETCH(QRect, expected);

    CHECKED(startWindow());
    CHECKED(placeWindow(position));
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    CHECKED(clickButton(list, QStringLiteral("List_is_Checked")));
    CHECKED(clickButton(window.get(), QStringLiteral("open_list")));
    QTRY_VERIFY(!dragBlocked && list->height() > 0);
    QVERIFY(displayCaughtUp());

    FOUND(grip, child(list, QStringLiteral("line_resize")));
    // The grip also looks at the pointer itself.
    auto send = [grip](QEvent::Type type, QPoint at, Qt::MouseButton pressed, Qt::MouseButtons held) {
        QCursor::setPos(grip->mapToGlobal(at));
        QTRY_VERIFY(QCursor::pos().y() >= qMin(grip->mapToGlobal(at).y(), 1199));
        CHECKED(sendMouse(grip, type, at, pressed, held));
    };
    CHECKED(send(QEvent::MouseButtonPress, {20, 2}, Qt::LeftButton, Qt::LeftButton));
    CHECKED(send(QEvent::MouseMove, {20, 1002}, Qt::NoButton, Qt::LeftButton));
    CHECKED(send(QEvent::MouseButtonRelease, {20, 1002}, Qt::LeftButton, Qt::NoButton));
    QTRY_COMPARE(list->y(), expected.y());
    QCOMPARE(list->height(), expected.height());
}

// A drag carries the panels along; its release re-places them for the half
// the window now lies in.
void tst_WindowHandling::draggingAcrossTheMiddleReplacesThePanels()
{
    CHECKED(startWindow());
    CHECKED(placeWindow({100, 100}));
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    FOUND(generatorPanel, topLevelNamed(QStringLiteral("Generator")));
    CHECKED(clickButton(window.get(), QStringLiteral("open_list")));
    QTRY_VERIFY(!dragBlocked && list->height() > 0);

    // Across the vertical middle: from below the window to above it.
    CHECKED(drag({0, 800}));
    QCOMPARE(window->pos(), QPoint(100, 900));
    QTRY_COMPARE(list->geometry().bottom() + 1, 900);
    QCOMPARE(list->x(), 100);
    QTRY_VERIFY(!dragBlocked);

    // Across the horizontal middle, the List alone: it goes to the window's
    // x plus the modulation panel's width, where modulation may open beside it.
    CHECKED(drag({700, 0}));
    QCOMPARE(window->pos(), QPoint(800, 900));
    QTRY_COMPARE(list->x(), 800 + modulationWidth);
    QCOMPARE(list->geometry().bottom() + 1, 900);
    QTRY_VERIFY(!dragBlocked);
    CHECKED(drag({-700, 0}));
    QTRY_COMPARE(list->x(), 100);
    QTRY_VERIFY(!dragBlocked);

    // Two panels side by side keep their x and change side together.
    CHECKED(clickButton(window.get(), QStringLiteral("open_gener")));
    QTRY_VERIFY(!dragBlocked && generatorPanel->height() == 255);
    QTRY_COMPARE(generatorPanel->x(), 100 + listWidth);
    CHECKED(drag({0, -800}));
    QCOMPARE(window->pos(), QPoint(100, 100));
    QTRY_COMPARE(list->y(), 241);
    QTRY_COMPARE(generatorPanel->y(), 241);
    QCOMPARE(list->x(), 100);
    QCOMPARE(generatorPanel->x(), 100 + listWidth);
    QTRY_VERIFY(!dragBlocked);
}

void tst_WindowHandling::dragWaitsForARunningAnimation()
{
    setTimeScale(1);
    CHECKED(startWindow());
    CHECKED(placeWindow({100, 900}));
    FOUND(list, topLevelNamed(QStringLiteral("List")));

    CHECKED(clickButton(window.get(), QStringLiteral("open_list")));
    CHECKED(sendToFrame(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton));
    CHECKED(sendToFrame(QEvent::MouseMove, {5, -795}, Qt::NoButton, Qt::LeftButton));
    QCOMPARE(window->pos(), QPoint(100, 900));
    QTRY_VERIFY(!dragBlocked);
    setTimeScale(0.01);
    CHECKED(sendToFrame(QEvent::MouseMove, {5, -795}, Qt::NoButton, Qt::LeftButton));
    QCOMPARE(window->pos(), QPoint(100, 100));
    CHECKED(sendToFrame(QEvent::MouseButtonRelease, {5, -795}, Qt::LeftButton, Qt::NoButton));
    QTRY_COMPARE(list->y(), 241);
    QTRY_VERIFY(!dragBlocked);
}

// A right-button press is not the grab point of a drag, and moves with the
// right button alone carry nothing away.
void tst_WindowHandling::rightButtonRecordsNothing()
{
    CHECKED(startWindow());
    CHECKED(placeWindow({100, 100}));
    CHECKED(sendToFrame(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton));
    CHECKED(sendToFrame(QEvent::MouseButtonPress, {200, 80}, Qt::RightButton, Qt::LeftButton | Qt::RightButton));
    CHECKED(sendToFrame(QEvent::MouseMove, {15, 25}, Qt::NoButton, Qt::LeftButton | Qt::RightButton));
    QCOMPARE(window->pos(), QPoint(110, 120));
    CHECKED(sendToFrame(QEvent::MouseButtonRelease, {15, 25}, Qt::LeftButton, Qt::RightButton));

    CHECKED(sendToFrame(QEvent::MouseButtonPress, {200, 80}, Qt::RightButton, Qt::RightButton));
    CHECKED(sendToFrame(QEvent::MouseMove, {300, 100}, Qt::NoButton, Qt::RightButton));
    QCOMPARE(window->pos(), QPoint(110, 120));
}

// A panel's title drags the panel, the main window and the other open
// panels; a field inside a modulation group keeps the mouse for selecting.
void tst_WindowHandling::draggingAPanelCarriesTheWindowAndOpenPanels()
{
    CHECKED(startWindow());
    CHECKED(placeWindow({100, 100}));
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    FOUND(modulation, topLevelNamed(QStringLiteral("Modulation_")));
    FOUND(generatorPanel, topLevelNamed(QStringLiteral("Generator")));
    CHECKED(clickButton(window.get(), QStringLiteral("open_list")));
    QTRY_VERIFY(!dragBlocked);
    CHECKED(clickButton(window.get(), QStringLiteral("open_mod")));
    QTRY_VERIFY(!dragBlocked && modulation->height() == 101);
    const QPoint listAt = list->pos();
    const QPoint modulationAt = modulation->pos();
    const QPoint generatorAt = generatorPanel->pos();

    FOUND(field, child(modulation, QStringLiteral("line_Ampl_1")));
    CHECKED(dragOn(field, {5, 5}, {45, 25}));
    QCOMPARE(window->pos(), QPoint(100, 100));
    QCOMPARE(modulation->pos(), modulationAt);

    FOUND(title, child(modulation, QStringLiteral("titleModulation")));
    CHECKED(sendMouse(title, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton));
    CHECKED(sendMouse(title, QEvent::MouseMove, {25, 15}, Qt::NoButton, Qt::LeftButton));
    const QPoint by(20, 10);
    QCOMPARE(window->pos(), QPoint(100, 100) + by);
    QCOMPARE(modulation->pos(), modulationAt + by);
    QCOMPARE(list->pos(), listAt + by);
    QCOMPARE(generatorPanel->pos(), generatorAt); // closed: stays
    CHECKED(sendMouse(title, QEvent::MouseButtonRelease, {25, 15}, Qt::LeftButton, Qt::NoButton));
    QTRY_VERIFY(!dragBlocked);
    QCOMPARE(list->pos(), listAt + by);
}

// Every part a side panel is dragged by moves that panel and the window, and
// no other panel (the others are closed).
void tst_WindowHandling::eachDragHandleCarriesItsPanel_data()
{
    QTest::addColumn<QString>("panelName");
    QTest::addColumn<QString>("handleName");
    const QStringList handles = {"List/List_Sweep", "List/title_Sweep_List", "List/List__",  "List/titleList",
                                 "List/Sweep__",    "List/title_Sweep",      "Generator/AM", "Generator/name_generator",
                                 "service/AM",      "service/title"};
    for (const QString &path : handles)
        QTest::newRow(qPrintable(path)) << path.section(QLatin1Char('/'), 0, 0) << path.section(QLatin1Char('/'), 1);
}

void tst_WindowHandling::eachDragHandleCarriesItsPanel()
{
    QFETCH(QString, panelName);
    QFETCH(QString, handleName);
    CHECKED(startWindow());
    CHECKED(placeWindow({100, 100}));
    QWidget *panel = topLevelNamed(panelName);
    QVERIFY(panel);
    QWidget *handle = child(panel, handleName);
    QVERIFY(handle);
    QMap<QWidget *, QPoint> othersAt;
    for (const char *name : {"List", "Modulation_", "Generator", "service"}) {
        QWidget *other = topLevelNamed(QLatin1String(name));
        if (other != panel)
            othersAt.insert(other, other->pos());
    }
    const QPoint panelAt = panel->pos();

    CHECKED(sendMouse(handle, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton));
    CHECKED(sendMouse(handle, QEvent::MouseMove, {25, 15}, Qt::NoButton, Qt::LeftButton));
    const QPoint by(20, 10);
    QCOMPARE(window->pos(), QPoint(100, 100) + by);
    QCOMPARE(panel->pos(), panelAt + by);
    for (auto other = othersAt.cbegin(); other != othersAt.cend(); ++other)
        QCOMPARE(other.key()->pos(), other.value());
    CHECKED(sendMouse(handle, QEvent::MouseButtonRelease, {25, 15}, Qt::LeftButton, Qt::NoButton));
    QTRY_VERIFY(!dragBlocked);
}

// Minimising hides the open panels; when the window is activated again they
// come back where they were.
void tst_WindowHandling::minimisingHidesPanelsAndActivationShowsThem()
{
    CHECKED(startWindow());
    CHECKED(placeWindow({100, 100}));
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    FOUND(modulation, topLevelNamed(QStringLiteral("Modulation_")));
    FOUND(openList, button(QStringLiteral("open_list")));
    openList->click();
    QTRY_VERIFY(!dragBlocked);
    CHECKED(clickButton(window.get(), QStringLiteral("open_mod")));
    QTRY_VERIFY(!dragBlocked && modulation->height() == 101);
    const QRect listPlace = list->geometry();
    const QRect modulationPlace = modulation->geometry();

    CHECKED(clickButton(window.get(), QStringLiteral("pushButton_2")));
    QVERIFY(window->isMinimized());
    QVERIFY(!list->isVisible());
    QVERIFY(!modulation->isVisible());
    QVERIFY(openList->isChecked());

    // The desktop activates another window meanwhile, then this one again.
    QWidget other;
    other.setGeometry(1200, 1000, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other, windowWaitMs));
    window->showNormal();
    QVERIFY(activateAndWait(window.get()));
    QTRY_VERIFY(list->isVisible() && modulation->isVisible());
    QCOMPARE(list->geometry(), listPlace);
    QCOMPARE(modulation->geometry(), modulationPlace);
    FOUND(generator, topLevelNamed(QStringLiteral("Generator")));
    QVERIFY(!generator->isVisible());
}

void tst_WindowHandling::alwaysOnTopKeepsThePanelsOpen()
{
    CHECKED(startWindow());
    CHECKED(placeWindow({100, 100}));
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    CHECKED(clickButton(window.get(), QStringLiteral("open_list")));
    QTRY_VERIFY(!dragBlocked && list->height() > 0);
    const QRect listPlace = list->geometry();
    const QList<QWidget *> windows = {window.get(), list, topLevelNamed(QStringLiteral("Modulation_")),
                                      topLevelNamed(QStringLiteral("Generator")),
                                      topLevelNamed(QStringLiteral("service"))};
    FOUND(pin, button(QStringLiteral("pushButton_3")));
    auto showsIcon = [pin](const char *resource) {
        return pin->icon().pixmap(QSize(16, 16)).toImage() ==
               QIcon(QLatin1String(resource)).pixmap(QSize(16, 16)).toImage();
    };

    for (const bool onTop : {true, false}) {
        pin->click();
        QCOMPARE(pin->isChecked(), onTop);
        for (QWidget *w : windows) {
            QCOMPARE(bool(w->windowFlags() & Qt::WindowStaysOnTopHint), onTop);
            QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        }
        QVERIFY(showsIcon(onTop ? ":/images/pinout.png" : ":/images/pin.png"));
        QVERIFY(window->isVisible());
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->geometry(), listPlace);
        FOUND(modulationPanel, topLevelNamed(QStringLiteral("Modulation_")));
        QVERIFY(!modulationPanel->isVisible());
    }
}

void tst_WindowHandling::closeButtonClosesPanelsAndWindow()
{
    CHECKED(startWindow());
    CHECKED(clickButton(window.get(), QStringLiteral("open_list")));
    QTRY_VERIFY(!dragBlocked);
    CHECKED(clickButton(window.get(), QStringLiteral("open_mod")));
    QTRY_VERIFY(!dragBlocked);
    CHECKED(clickButton(window.get(), QStringLiteral("pushButton")));
    QVERIFY(!window->isVisible());
    for (const char *name : {"List", "Modulation_", "Generator", "service"}) {
        FOUND(panel, topLevelNamed(QLatin1String(name)));
        QVERIFY2(!panel->isVisible(), name);
    }
}

// Each help file of the program folder (a name holding "ZUV" and "chm") is
// opened by a viewer of its own, detached from the program: a second request
// works while the first viewers are still open. A stand-in viewer records
// what it was given and stays open.
void tst_WindowHandling::helpOpensEachProductHelpFile()
{
    QVERIFY(viewer.isReady());
    const QDir programFolder(QCoreApplication::applicationDirPath());
    QVERIFY2(programFolder.path().contains(QLatin1Char(' ')), "the program folder has a blank");
    const QStringList helpFiles = {"ZUV help.chm", "ZUV-12 manual.chm"};
    const QStringList otherFiles = {"help.chm", "ZUV notes.txt", "zuv.chm"};
    for (const QString &name : helpFiles + otherFiles) {
        QFile file(programFolder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto opened = [this] {
        QStringList files = viewer.openedFiles();
        files.sort();
        return files;
    };
    QStringList expected;
    for (const QString &name : helpFiles)
        expected << QStringLiteral("1|") + programFolder.filePath(name);

    CHECKED(startWindow());
    FOUND(help2, button(QStringLiteral("help")));
    QMenu *menu = help2->menu();
    QVERIFY(menu);
    QAction *help = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == QLatin1String("Help"))
            help = action;
    }
    QVERIFY(help);
    QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));

    help->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(opened(), expected, 10000);
    help->trigger();
    expected = expected + expected;
    expected.sort();
    QTRY_COMPARE_WITH_TIMEOUT(opened(), expected, 10000);

    for (const QString &name : helpFiles + otherFiles)
        QFile::remove(programFolder.filePath(name));
}

// While connected the titles take the colour of the copy's instance slot,
// white otherwise, all eleven whether their panels are open or not; a change
// makes the titles of the window and of the open panels fly.
void tst_WindowHandling::titlesTakeTheCopysColourAndOpenOnesFly()
{
    // Another copy holds the first slot: this one takes the second, yellow.
    QWidget otherCopy;
    otherCopy.setWindowTitle(QStringLiteral("ZUV-12 (999998)"));
    QSettings(QStringLiteral("Dorvel"), QStringLiteral("ZUV"))
        .setValue(QStringLiteral("/Settings/one"), otherCopy.windowTitle());
    CHECKED(resetBench(*bench, {benchInstrument(serial)}));
    PopRecorder pops;
    qApp->installEventFilter(&pops);

    CHECKED(startWindow());
    QVERIFY(window->instrumentConnected());
    for (const QString &path : titleLabels) {
        QVERIFY2(titleLabel(path), qPrintable(path));
        QCOMPARE(textColour(titleLabel(path)), QColor(Qt::yellow));
    }
    QCOMPARE(pops.popped, std::set<QString>{"MainWindow/title"});

    // Modulation open with pulse modulation alone: its other groups have no
    // height, so only the panel's title and the pulse title fly.
    CHECKED(placeWindow({100, 100}));
    CHECKED(clickButton(window.get(), QStringLiteral("open_mod")));
    QTRY_VERIFY(!dragBlocked);
    FOUND(pulse, child<QPushButton>(topLevelNamed(QStringLiteral("Modulation_")), QStringLiteral("Pulse")));
    pulse->click();
    QTRY_VERIFY(!dragBlocked);
    QVERIFY(window->instrumentConnected());
    // A title shows its text again once its pop has ended.
    for (const QString &path : titleLabels) {
        FOUND(pathWidget, titleLabel(path));
        QTRY_VERIFY2(!pathWidget->text().isEmpty(), qPrintable(path));
    }

    pops.popped.clear();
    CHECKED(clickButton(window.get(), QStringLiteral("connect"))); // the user switches off
    QVERIFY(!window->instrumentConnected());
    for (const QString &path : titleLabels)
        QCOMPARE(textColour(titleLabel(path)), QColor(Qt::white));
    QCOMPARE(pops.popped,
             (std::set<QString>{"MainWindow/title", "Modulation_/titleModulation", "Modulation_/titlePulse"}));
    qApp->removeEventFilter(&pops);
}

// A panel button and its state icon are dark blue while their feature is on
// and the instrument connected, black otherwise.
void tst_WindowHandling::panelButtonsShowTheirFeatureWhileConnected()
{
    const QColor on(0, 0, 180);
    const QColor off(Qt::black);
    CHECKED(resetBench(*bench, {benchInstrument(serial)}));
    CHECKED(startWindow());
    QVERIFY(window->instrumentConnected());
    FOUND(modulation, topLevelNamed(QStringLiteral("Modulation_")));
    FOUND(generatorPanel, topLevelNamed(QStringLiteral("Generator")));
    FOUND(offModulation, child<QLabel>(window.get(), QStringLiteral("OFF_MOD")));
    FOUND(offGenerator, child<QLabel>(window.get(), QStringLiteral("OFF_GENER")));

    CHECKED(clickButton(modulation, QStringLiteral("Pulse")));
    QTRY_VERIFY(offModulation->isHidden());
    QCOMPARE(textColour(button(QStringLiteral("open_mod")), QPalette::ButtonText), on);
    QCOMPARE(textColour(button(QStringLiteral("open_gener")), QPalette::ButtonText), off);

    // The LF generator switches modulation off.
    CHECKED(clickButton(generatorPanel, QStringLiteral("sine_select")));
    QTRY_VERIFY(offGenerator->isHidden() && !offModulation->isHidden());
    QCOMPARE(textColour(button(QStringLiteral("open_gener")), QPalette::ButtonText), on);
    QCOMPARE(textColour(button(QStringLiteral("open_mod")), QPalette::ButtonText), off);
    FOUND(generImage, child<QLabel>(window.get(), QStringLiteral("gener_image")));
    const QImage generatorIcon = generImage->pixmap(Qt::ReturnByValue).toImage();
    QVERIFY(!generatorIcon.isNull());

    CHECKED(clickButton(window.get(), QStringLiteral("connect")));
    QVERIFY(!window->instrumentConnected());
    QVERIFY(offGenerator->isHidden()); // still switched on
    for (const char *name : {"open_list", "open_mod", "open_gener"})
        QCOMPARE(textColour(button(QLatin1String(name)), QPalette::ButtonText), off);
    // The icon's pixels turned from dark blue to black.
    const QImage blackIcon = generImage->pixmap(Qt::ReturnByValue).toImage();
    bool sawBlue = false;
    bool sawBlack = false;
    for (int y = 0; y < generatorIcon.height(); ++y) {
        for (int x = 0; x < generatorIcon.width(); ++x) {
            if (qAlpha(generatorIcon.pixel(x, y)) == 255) {
                sawBlue = sawBlue || QColor(generatorIcon.pixel(x, y)) == on;
                sawBlack = sawBlack || QColor(blackIcon.pixel(x, y)) == off;
            }
        }
    }
    QVERIFY(sawBlue && sawBlack);
}

// The point-stepping buttons and open_list's caption changes flash from
// yellow to red; the caption keeps centred by its padding, and a caption
// that does not change does not flash.
void tst_WindowHandling::stepButtonAndCaptionFlash()
{
    CHECKED(resetBench(*bench, {benchInstrument(serial)}));
    CHECKED(startWindow());
    QVERIFY(window->instrumentConnected());
    auto flashing = [this](const char *name) {
        // No effect for a button that is not there: the caller verifies it.
        const QPushButton *target = button(QLatin1String(name));
        return target ? qobject_cast<QGraphicsColorizeEffect *>(target->graphicsEffect()) : nullptr;
    };
    FOUND(step, button(QStringLiteral("left_select_List")));
    step->setEnabled(true);
    step->click();
    QGraphicsColorizeEffect *effect = flashing("left_select_List");
    QVERIFY(effect);
    QCOMPARE(effect->color(), QColor(Qt::yellow));
    QTRY_VERIFY(!flashing("left_select_List"));

    // The List panel's sweep switch gives open_list the caption "Sweep".
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    FOUND(openList, button(QStringLiteral("open_list")));
    FOUND(buttonSweep, child<QPushButton>(list, QStringLiteral("button_Sweep")));
    buttonSweep->click();
    QCOMPARE(openList->text(), QStringLiteral("Sweep"));
    QVERIFY(openList->styleSheet().contains(QLatin1String("padding-left:-102")));
    QVERIFY(!openList->styleSheet().contains(QLatin1String("padding-left:-87")));
    QVERIFY(flashing("open_list"));
    QTRY_VERIFY(!flashing("open_list"));

    // A trigger choice keeps the caption: no flash.
    CHECKED(clickButton(list, QStringLiteral("time_select")));
    QCOMPARE(openList->text(), QStringLiteral("Sweep"));
    QVERIFY(!flashing("open_list"));

    buttonSweep->click();
    QCOMPARE(openList->text(), QStringLiteral("Sweep/List"));
    QVERIFY(openList->styleSheet().contains(QLatin1String("padding-left:-65")));
    QVERIFY(flashing("open_list"));
}

QTEST_MAIN(tst_WindowHandling)
#include "tst_windowhandling.moc"
