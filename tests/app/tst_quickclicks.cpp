// A second click that comes while the first one's slides still run, through
// the real window: the newer slide stops the older one half-way, and what
// was to follow the stopped slide must go with it. Repeated, such a click
// leaves nothing behind: no animation under any window once all has come to
// rest, and no QObject more than before (an animation nobody owns shows only
// in that count).

#include "app/MainWindow.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/LiveObjects.h"
#include "tests/support/WidgetLookup.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"

#include <QtTest>

#include <QAbstractAnimation>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

namespace {

// Clicks button as soon as panel has been hidden, once: the slide that
// follows the hiding has just begun.
class ClickWhenHidden : public QObject
{
public:
    ClickWhenHidden(QWidget *panel, QAbstractButton *button)
        : panel(panel),
          button(button)
    {
        panel->installEventFilter(this);
    }

    bool clicked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == panel && event->type() == QEvent::Hide && !armed) {
            armed = true;
            QTimer::singleShot(0, button, [this] {
                button->click();
                clicked = true;
            });
        }
        return false;
    }

private:
    QWidget *panel;
    QAbstractButton *button;
    bool armed = false;
};

// Every window's animations have ended and gone.
bool noAnimationLeft()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->findChildren<QAbstractAnimation *>().isEmpty())
            return false;
    }
    return true;
}

} // namespace

class tst_QuickClicks : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_QuickClicks()
        : ConnectedBenchFixture(0.01)
    {}

private slots:
    void init();
    void cleanup();

    void secondClickLeavesNothingBehind_data();
    void secondClickLeavesNothingBehind();

private:
    QAbstractButton *button(const QString &windowName, const QString &name) const;
    void clickAndRest(const QString &windowName, const QString &name);
    void rest();
    void listClosedAndOpenedAgainAtOnce();
    void sweepListSwitchClickedTwice();
    void modulationSwitchedOffWhileSwappingIn();
    void serviceOpenedAgainWhileClosingForTheList();
};

void tst_QuickClicks::init()
{
    // No instrument: nothing to send, so no pause lets a slide run on.
    CHECKED(resetCase({}));
    CHECKED(startWindow());
}

void tst_QuickClicks::cleanup()
{
    closeWindow();
    dragBlocked = false;
}

QAbstractButton *tst_QuickClicks::button(const QString &windowName, const QString &name) const
{
    QWidget *owner = windowName == QLatin1String("MainWindow") ? window.get() : topLevelNamed(windowName);
    return child<QAbstractButton>(owner, name);
}

// Everything has come to rest: the slides have ended, dragging is free
// again and what they handed to deleteLater() is gone.
void tst_QuickClicks::rest()
{
    QTRY_VERIFY(noAnimationLeft() && !dragBlocked);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_QuickClicks::clickAndRest(const QString &windowName, const QString &name)
{
    FOUND(target, button(windowName, name));
    target->click();
    CHECKED(rest());
}

// With the LF generator open beside it, the List closes (the generator then
// slides back to the window) and opens again as soon as it has gone (the
// generator makes room once more, stopping its slide back).
void tst_QuickClicks::listClosedAndOpenedAgainAtOnce()
{
    // At the program's own pace the slide back lasts long enough for the
    // second click, whatever else the machine is doing.
    setTimeScale(1.0);
    const auto restoreScale = qScopeGuard([this] { setTimeScale(timeScale); });
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    FOUND(generatorPanel, topLevelNamed(QStringLiteral("Generator")));
    FOUND(openList, button(QStringLiteral("MainWindow"), QStringLiteral("open_list")));
    ClickWhenHidden reopen(list, openList);
    openList->click();
    QTRY_VERIFY(reopen.clicked);
    CHECKED(rest());
    QVERIFY(list->isVisible());
    // The generator stands where the List's opening moves it: right-aligned
    // with the window.
    QCOMPARE(generatorPanel->x(), window->frameGeometry().right() + 1 - generatorPanel->width());
}

// The panel's Sweep/List switch clicked twice in a row: the swap of the two
// groups is taken back before its first half has ended.
void tst_QuickClicks::sweepListSwitchClickedTwice()
{
    FOUND(listSwitch, button(QStringLiteral("List"), QStringLiteral("List_is_Checked")));
    const bool showingList = listSwitch->isChecked();
    listSwitch->click();
    listSwitch->click();
    CHECKED(rest());
    QCOMPARE(listSwitch->isChecked(), showingList);
    FOUND(shown, child(topLevelNamed(QStringLiteral("List")), showingList ? "List__" : "Sweep__"));
    QVERIFY(shown->height() > 0);
}

// AM switched on while FM is open (FM's group makes way, then AM's slides
// in) and off again at once.
void tst_QuickClicks::modulationSwitchedOffWhileSwappingIn()
{
    CHECKED(clickAndRest(QStringLiteral("Modulation_"), QStringLiteral("FM")));
    FOUND(am, button(QStringLiteral("Modulation_"), QStringLiteral("AM")));
    am->click();
    am->click();
    CHECKED(rest());
    QVERIFY(!am->isChecked());
    FOUND(amGroup, child(topLevelNamed(QStringLiteral("Modulation_")), "AM_"));
    QCOMPARE(amGroup->height(), 0);
    // FM off again for the next repetition.
    FOUND(fm, button(QStringLiteral("Modulation_"), QStringLiteral("FM")));
    if (fm->isChecked())
        CHECKED(clickAndRest(QStringLiteral("Modulation_"), QStringLiteral("FM")));
}

// With the service panel open, the List is clicked open (the service panel
// closes first and the List waits for it) and closed again at once, and the
// service button is clicked before the service panel has finished closing:
// its opening stops the closing half-way. The List's waiting opening must go
// with the stopped closing, not start at some later service move from where
// the List stood then. (The window keeps the service button hidden and
// disabled; the case enables it to reach the hand-over, which the window
// still wires.)
void tst_QuickClicks::serviceOpenedAgainWhileClosingForTheList()
{
    FOUND(service, button(QStringLiteral("MainWindow"), QStringLiteral("service")));
    service->setEnabled(true);
    FOUND(openList, button(QStringLiteral("MainWindow"), QStringLiteral("open_list")));
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    FOUND(servicePanel, topLevelNamed(QStringLiteral("service")));
    if (!service->isChecked())
        CHECKED(clickAndRest(QStringLiteral("MainWindow"), QStringLiteral("service")));
    openList->click();
    openList->click();
    service->click();
    CHECKED(rest());
    QVERIFY(!list->isVisible());
    QVERIFY(!openList->isChecked());
    QVERIFY(servicePanel->isVisible());
    QVERIFY(service->isChecked());
}

void tst_QuickClicks::secondClickLeavesNothingBehind_data()
{
    QTest::addColumn<QStringList>("opened"); // the panel buttons clicked first
    QTest::addColumn<int>("action");

    QTest::newRow("List closed and opened again beside its neighbour") << QStringList{"open_gener", "open_list"} << 0;
    QTest::newRow("Sweep/List switch clicked twice") << QStringList{"open_list"} << 1;
    QTest::newRow("AM switched off while it swaps in") << QStringList{"open_mod"} << 2;
    QTest::newRow("service panel opened again while it closes for the List") << QStringList{} << 3;
}

void tst_QuickClicks::secondClickLeavesNothingBehind()
{
    QFETCH(QStringList, opened);
    QFETCH(int, action);

    const std::function<void()> actions[] = {
        [this] { listClosedAndOpenedAgainAtOnce(); }, [this] { sweepListSwitchClickedTwice(); },
        [this] { modulationSwitchedOffWhileSwappingIn(); }, [this] { serviceOpenedAgainWhileClosingForTheList(); }};
    for (const QString &name : opened)
        CHECKED(clickAndRest(QStringLiteral("MainWindow"), name));
    // Once for what a first time sets up for good (styles, fonts).
    CHECKED(actions[action]());

    LiveObjects objects;
    for (int repetition = 0; repetition < 4; ++repetition)
        CHECKED(actions[action]());
    QCOMPARE(objects.count(), 0);
}

QTEST_MAIN(tst_QuickClicks)
#include "tst_quickclicks.moc"
