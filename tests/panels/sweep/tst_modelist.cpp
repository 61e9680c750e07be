// The trigger-point pop-up: its choices, their signal, and its closing.

#include "panels/sweep/ModeList.h"
#include "resources/ZuvResources.h"
#include "tests/support/Checked.h"
#include "values/TimeScale.h"

#include <QtTest>

#include <QLabel>
#include <QPushButton>

// Each test slot after initTestCase builds its own ModeList, so no popup state carries from one
// test to the next.
class tst_ModeList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsInSingleMode();
    void choices_data();
    void choices();
    void labelsActForTheirButtons();
    void closesWhenDeactivated();
};

void tst_ModeList::initTestCase()
{
    // Runs once, before any ModeList exists, so every popup built later finds the resources and
    // runs under the 0.01 time scale.
    initZuvResources();
    setTimeScale(0.01);
}

// Checks the popup's state when it is freshly built, before anything is clicked or shown.
void tst_ModeList::startsInSingleMode()
{
    ModeList popup;
    FOUND(status, popup.findChild<QLabel *>("lableStatus"));
    FOUND(manual, popup.findChild<QPushButton *>("pushButton_Manual"));
    FOUND(right, popup.findChild<QPushButton *>("rightButton"));
    QVERIFY(popup.isManualMode());
    QCOMPARE(status->text(), QStringLiteral("Single"));
    // A new popup has height 0 until show() opens it. closesWhenDeactivated sees it grow to 131
    // and then return to 0.
    QCOMPARE(popup.height(), 0);
    // In manual mode the manual button is disabled. This is why clicking label_Manual emits
    // nothing in labelsActForTheirButtons.
    QVERIFY(!manual->isEnabled());
    QVERIFY(right->isChecked());
    QStringList labels;
    for (QLabel *label : popup.modeLabels())
        labels << label->objectName();
    // QStringList comparison goes element by element, so modeLabels() must return these seven
    // labels in exactly this order.
    QCOMPARE(labels, (QStringList{"label_Manual", "label_Auto4", "label_AutoPoint", "label_Auto3", "label_Auto2",
                                  "label_Auto1", "label_icon"}));
}

void tst_ModeList::choices_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Each row names the button that leaves manual mode, then the button that returns to it. The
    // large buttons and the arrows are expected to behave the same.
    QTest::newRow("large buttons") << "pushButton_Auto"
                                   << "pushButton_Manual";
    QTest::newRow("arrows") << "rightButton"
                            << "leftButton";
}

void tst_ModeList::choices()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    ModeList popup;
    // The spy is attached before the first click so that it records both switches.
    QSignalSpy chosen(&popup, &ModeList::modeIsManual);
    FOUND(firstButton, popup.findChild<QPushButton *>(first));
    FOUND(secondButton, popup.findChild<QPushButton *>(second));
    FOUND(status, popup.findChild<QLabel *>("lableStatus"));
    FOUND(left, popup.findChild<QPushButton *>("leftButton"));
    FOUND(manual, popup.findChild<QPushButton *>("pushButton_Manual"));

    firstButton->click();
    // After leaving manual mode the status reads "All", the left arrow becomes enabled and the
    // manual button is checked.
    QCOMPARE(status->text(), QStringLiteral("All"));
    QVERIFY(!popup.isManualMode());
    QVERIFY(left->isEnabled());
    QVERIFY(manual->isChecked());

    secondButton->click();
    QCOMPARE(status->text(), QStringLiteral("Single"));
    QVERIFY(popup.isManualMode());
    // Two clicks give exactly two emissions: false for the switch to auto, then true for the
    // return to manual.
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.at(0).at(0).toBool(), false);
    QCOMPARE(chosen.at(1).at(0).toBool(), true);
}

void tst_ModeList::labelsActForTheirButtons()
{
    ModeList popup;
    QSignalSpy chosen(&popup, &ModeList::modeIsManual);
    FOUND(manualLabel, popup.findChild<QLabel *>("label_Manual"));
    FOUND(autoLabel, popup.findChild<QLabel *>("label_Auto2"));
    // The manual button is disabled in manual mode: its label does nothing.
    QTest::mouseClick(manualLabel, Qt::LeftButton);
    QVERIFY(chosen.isEmpty());
    // A label stands in for its button. Clicking label_Auto2 emits once, with false.
    QTest::mouseClick(autoLabel, Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toBool(), false);
}

void tst_ModeList::closesWhenDeactivated()
{
    ModeList popup;
    // Spies on the popup's own hide signal, which should fire once when the window loses
    // activation.
    QSignalSpy closed(&popup, &ModeList::hide);
    popup.show(QPoint(10, 10));
    // QTRY_COMPARE polls until the opening animation has brought the height to 131, or the default
    // timeout ends.
    QTRY_COMPARE(popup.height(), 131);
    QEvent deactivate(QEvent::WindowDeactivate);
    // The deactivation event is delivered straight to the popup, so no second window is needed to
    // take focus away.
    QCoreApplication::sendEvent(&popup, &deactivate);
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(popup.height(), 0);
    QVERIFY(popup.isHidden());
}

// QTEST_MAIN creates a QApplication, which the popup's widgets need.
QTEST_MAIN(tst_ModeList)
#include "tst_modelist.moc"
