// The property animation framework's strategies, the blinking overlays and
// the state colours, on a small window fixture. Durations run at a fraction
// of real time through the toolkit's time scale.

#include "values/TimeScale.h"
#include "widgets/AnimationProperty.h"
#include "widgets/animText.h"
#include "widgets/stateColor.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QtTest>

// Registers AnimationKind with the meta-type system so that unsuitableTargetsStillFinish can keep
// it in a QTest data column and read it back with QFETCH.
Q_DECLARE_METATYPE(AnimationKind)

namespace {

// A shown window with one child label to animate.
struct Stage
{
    // The label is a child of the window, so the stage deletes it with the window. The window is
    // shown so that the label's isVisible() can actually turn true and false in the hide and blink
    // tests.
    QWidget window;
    QLabel *label = new QLabel("Unlock", &window);

    Stage()
    {
        window.resize(400, 300);
        // Later checks depend on this geometry. A move right by 100 is expected to end at x 120
        // (20 + 100), and the pulse checks assume a label height of 24.
        label->setGeometry(20, 30, 100, 24);
        window.show();
    }
};

// Reads the Active group's WindowText. The blink and state-colour tests compare this entry before,
// during and after recolouring.
QColor windowTextOf(const QWidget *widget)
{
    return widget->palette().color(QPalette::Active, QPalette::WindowText);
}

// Returns the width the label's current text needs in its own font. The blink tests size labels
// from it, so the spare room beside the text is known exactly.
int textWidth(const QLabel *label)
{
    return QFontMetrics(label->font()).horizontalAdvance(label->text());
}

} // namespace

class TestAnimations : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function. A test that changes the scale, as
    // stepsBuildChainsOfEvenParts does with 1.0, therefore cannot carry that scale into the next
    // test.
    void init() { setTimeScale(0.05); }

    void fadeInLeavesChildOpaqueWithoutEffect();
    void fadeOutConnectedToHideHidesTarget();
    void fadeOfWindowAnimatesWindowOpacity();
    void moveEndValueIsAnOffset();
    void stepsBuildChainsOfEvenParts();
    void startWithValueKeepsEndValue();
    void colourKeyValuesAtEvenPositions();
    void sendValueCarriesOnlyNumbers();
    void unsuitableTargetsStillFinish_data();
    void unsuitableTargetsStillFinish();

    void blinkTrimsOverlayToText_data();
    void blinkTrimsOverlayToText();
    void blinkKeepsTrimWhenTextTooWide();
    void blinkHidesTextAndRestoresIt();
    void blinkPulsesWideTextsFurther_data();
    void blinkPulsesWideTextsFurther();
    void stateColourOutOfRangeUsesCurrent();
    void stateColourRecoloursPicture();
    void nextStateWraps();
};

// start() puts an opacity effect on the child at once. The test expects that effect to be gone
// again once a fade ending at 1 has finished, so the child is then drawn without any effect.
void TestAnimations::fadeInLeavesChildOpaqueWithoutEffect()
{
    Stage stage;
    AnimationProperty fade(stage.label, AnimationKind::Opacity, 400, QEasingCurve::Linear);
    fade.setStartValue(0);
    fade.setEndValue(1);
    QSignalSpy finished(&fade, &AnimationProperty::finish);
    fade.start();
    QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(stage.label->graphicsEffect()));
    QTRY_COMPARE(finished.count(), 1);
    // QTRY_VERIFY keeps the event loop running in case the effect is removed after finish has been
    // emitted.
    QTRY_VERIFY(stage.label->graphicsEffect() == nullptr);
}

void TestAnimations::fadeOutConnectedToHideHidesTarget()
{
    Stage stage;
    // The animation is built with another kind and no target. The test relies on setType and
    // setTarget taking effect when they are called before start().
    AnimationProperty fade(AnimationKind::MoveRight, 250, QEasingCurve::OutExpo);
    fade.setType(AnimationKind::Opacity);
    fade.setTarget(stage.label);
    fade.setStartValue(1);
    fade.setEndValue(0);
    connect(&fade, &AnimationProperty::finish, stage.label, &QWidget::hide);
    fade.start();
    // The label must still be visible right after start(). Only finish, through the hide
    // connection, may hide it.
    QVERIFY(stage.label->isVisible());
    QTRY_VERIFY(!stage.label->isVisible());
}

// For a top-level window the test expects a windowOpacity property animation instead of a graphics
// effect. buildGroup() only builds the group, and the scoped pointer deletes it unstarted.
void TestAnimations::fadeOfWindowAnimatesWindowOpacity()
{
    QWidget window;
    window.show();
    AnimationProperty fade(&window, AnimationKind::Opacity, 400, QEasingCurve::Linear);
    fade.setStartValue(1);
    fade.setEndValue(0);
    QScopedPointer<QParallelAnimationGroup> group(fade.buildGroup());
    auto *animation = qobject_cast<QPropertyAnimation *>(group->animationAt(0));
    QVERIFY(animation);
    QCOMPARE(animation->targetObject(), &window);
    QCOMPARE(animation->propertyName(), QByteArray("windowOpacity"));
    QVERIFY(window.graphicsEffect() == nullptr);
}

// The end value is an offset from the current position, not an absolute x. The label goes from
// (20, 30) to (20 + 100, 30).
void TestAnimations::moveEndValueIsAnOffset()
{
    Stage stage;
    AnimationProperty move(stage.label, AnimationKind::MoveRight, 250, QEasingCurve::OutExpo);
    move.setEndValue(100);
    QSignalSpy finished(&move, &AnimationProperty::finish);
    move.start();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(stage.label->pos(), QPoint(120, 30));
}

void TestAnimations::stepsBuildChainsOfEvenParts()
{
    // At full scale each part's duration is the plain 400 / 4 = 100 that the comparison expects;
    // under init's 0.05 it would be scaled down.
    setTimeScale(1.0);
    Stage stage;
    QLabel second("other", &stage.window);
    // The group is expected to hold one sequential chain per target, so two targets give two
    // chains. Each chain splits 0 to 10 into four parts whose bounds are truncated: 2.5 becomes 2
    // and 7.5 becomes 7.
    AnimationProperty widen({stage.label, &second}, AnimationKind::Width, 400, QEasingCurve::Linear);
    widen.setSteps(4);
    widen.setStartValue(0);
    widen.setEndValue(10);
    QScopedPointer<QParallelAnimationGroup> group(widen.buildGroup());
    QCOMPARE(group->animationCount(), 2);
    const QVector<QPair<int, int>> ranges = {{0, 2}, {2, 5}, {5, 7}, {7, 10}};
    for (int t = 0; t < 2; ++t) {
        auto *chain = qobject_cast<QSequentialAnimationGroup *>(group->animationAt(t));
        QVERIFY(chain);
        QCOMPARE(chain->animationCount(), 4);
        for (int e = 0; e < 4; ++e) {
            auto *part = qobject_cast<QPropertyAnimation *>(chain->animationAt(e));
            QCOMPARE(part->duration(), 100);
            QCOMPARE(part->startValue().toSize().width(), ranges[e].first);
            QCOMPARE(part->endValue().toSize().width(), ranges[e].second);
        }
    }
}

// start(20) stores 20 as the end value and keeps it. The later start() without an argument moves
// down by 20 again, so y goes 30, 50, 70 while x stays 20.
void TestAnimations::startWithValueKeepsEndValue()
{
    Stage stage;
    AnimationProperty move(stage.label, AnimationKind::MoveDown, 100, QEasingCurve::Linear);
    QSignalSpy finished(&move, &AnimationProperty::finish);
    move.start(20);
    QCOMPARE(move.getEndValue(), 20);
    QTRY_COMPARE(finished.count(), 1);
    move.start();
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(stage.label->pos(), QPoint(20, 70));
}

void TestAnimations::colourKeyValuesAtEvenPositions()
{
    Stage stage;
    AnimationProperty colour(stage.label, AnimationKind::ColourSteps, 300, QEasingCurve::Linear);
    // The parameters are read in red, green, blue triples, so nine values give three colour keys.
    // The second key sits at 1/3, so the key positions step by one over the number of colours.
    colour.setParams({255, 0, 0, 0, 255, 0, 0, 0, 255});
    QScopedPointer<QParallelAnimationGroup> group(colour.buildGroup());
    auto *animation = qobject_cast<QPropertyAnimation *>(group->animationAt(0));
    QVERIFY(animation);
    const auto keys = animation->keyValues();
    QCOMPARE(keys.size(), 3);
    QCOMPARE(keys.at(0).second.value<QColor>(), QColor(255, 0, 0));
    QVERIFY(qFuzzyCompare(keys.at(1).first, 1.0 / 3.0));
    QCOMPARE(keys.at(1).second.value<QColor>(), QColor(0, 255, 0));
    QCOMPARE(keys.at(2).second.value<QColor>(), QColor(0, 0, 255));
}

// sendValue is expected to carry the animated value when it is a number; the last value of the
// fade is its end value 1.0. A move animates a point, and each value it sends converts to 0.0.
void TestAnimations::sendValueCarriesOnlyNumbers()
{
    Stage stage;
    AnimationProperty fade(stage.label, AnimationKind::Opacity, 400, QEasingCurve::Linear);
    fade.setStartValue(0);
    fade.setEndValue(1);
    QSignalSpy values(&fade, &AnimationProperty::sendValue);
    QSignalSpy finished(&fade, &AnimationProperty::finish);
    fade.start();
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(!values.isEmpty());
    QCOMPARE(values.last().at(0).toDouble(), 1.0);

    fade.setType(AnimationKind::MoveRight);
    fade.setEndValue(30);
    // Only the move's emissions are cleared. finished keeps its first count, which is why the wait
    // is for 2.
    values.clear();
    fade.start();
    QTRY_COMPARE(finished.count(), 2);
    QVERIFY(!values.isEmpty());
    for (const auto &value : values)
        QCOMPARE(value.at(0).toDouble(), 0.0);
}

// Each row pairs a plain QWidget or its parameters with a kind that cannot use them. Picture and
// gradient kinds need a label, five values are not whole triples, and Size is given a single
// number.
void TestAnimations::unsuitableTargetsStillFinish_data()
{
    QTest::addColumn<AnimationKind>("kind");
    QTest::addColumn<QVector<int>>("params");
    QTest::newRow("rotate a non-label") << AnimationKind::RotatePicture << QVector<int>();
    QTest::newRow("gradient of a non-label") << AnimationKind::GradientBlend << QVector<int>(12, 100);
    QTest::newRow("sweep of a non-label") << AnimationKind::GradientSweep << QVector<int>(12, 100);
    QTest::newRow("colour with five values") << AnimationKind::ColourSteps << QVector<int>{1, 2, 3, 4, 5};
    QTest::newRow("resize without a size") << AnimationKind::Size << QVector<int>{10};
}

void TestAnimations::unsuitableTargetsStillFinish()
{
    QFETCH(AnimationKind, kind);
    QFETCH(QVector<int>, params);
    Stage stage;
    QWidget plain(&stage.window);
    AnimationProperty animation(&plain, kind, 100, QEasingCurve::Linear);
    animation.setParams(params);
    QScopedPointer<QParallelAnimationGroup> group(animation.buildGroup());
    // No part is built for an unsuitable case. Even so, start() must still emit finish once, so
    // that anything waiting on it is released.
    QCOMPARE(group->animationCount(), 0);
    QSignalSpy finished(&animation, &AnimationProperty::finish);
    animation.start();
    QTRY_COMPARE(finished.count(), 1);
}

void TestAnimations::blinkTrimsOverlayToText_data()
{
    QTest::addColumn<bool>("centred");
    QTest::newRow("left aligned") << false;
    QTest::newRow("centred") << true;
}

// The label is 40 pixels wider than its text, and the blinker is expected to trim 30 of them from
// its overlay. Centred text shifts the overlay by half the trim, 15; left-aligned text keeps an
// offset of 0.
void TestAnimations::blinkTrimsOverlayToText()
{
    QFETCH(bool, centred);
    Stage stage;
    stage.label->setFixedWidth(textWidth(stage.label) + 40);
    if (centred)
        stage.label->setAlignment(Qt::AlignCenter);
    animText blinker(stage.label);
    blinker.start(200);
    QCOMPARE(blinker.trim(), 30);
    QCOMPARE(blinker.offset(), centred ? 15 : 0);
    QCOMPARE(blinker.width(), stage.label->width() - 30);
    // Waits until the blink has run out before the blinker and the stage are destroyed.
    QTRY_VERIFY(!blinker.isRunning());
}

// The label is exactly as wide as its text. With no spare room the trim stays 0, and the overlay
// covers the whole label.
void TestAnimations::blinkKeepsTrimWhenTextTooWide()
{
    Stage stage;
    stage.label->setText("A text far wider than its label");
    stage.label->setFixedWidth(textWidth(stage.label));
    animText blinker(stage.label);
    blinker.start(100);
    QCOMPARE(blinker.trim(), 0);
    QCOMPARE(blinker.width(), stage.label->width());
    QTRY_VERIFY(!blinker.isRunning());
}

// While the blink runs, the label's own text takes the hidden colour under a visible overlay.
// After endAnim the label gets back the colour it had, the overlay is hidden, and the blinker's
// current colour returns to the base colour.
void TestAnimations::blinkHidesTextAndRestoresIt()
{
    Stage stage;
    const QColor own = windowTextOf(stage.label);
    animText blinker(stage.label);
    blinker.setBaseColor(QColor(170, 0, 0));
    blinker.setFlashColor(Qt::red);
    blinker.setHiddenTextColor(QColor(41, 137, 216));
    QSignalSpy ended(&blinker, &animLabel::endAnim);
    blinker.start(300);
    QVERIFY(blinker.isRunning());
    QVERIFY(blinker.isVisible());
    QCOMPARE(windowTextOf(stage.label), QColor(41, 137, 216));
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(windowTextOf(stage.label), own);
    QVERIFY(!blinker.isVisible());
    QVERIFY(!blinker.isRunning());
    QCOMPARE(blinker.currentColor(), QColor(170, 0, 0));
}

void TestAnimations::blinkPulsesWideTextsFurther_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wide");
    QTest::newRow("short: half the height") << "Unlock" << false;
    // The phrase is repeated eight times so that its width passes 201 pixels. The check after
    // setText makes a font where it does not fail at that step, not at the pulse.
    QTest::newRow("201 pixels or more: height + 10") << QString("Frequency unlock ").repeated(8) << true;
}

// A long text would barely seem to swell by half its height, so it pulses
// further; either way the overlay rests over the label, wherever the label
// sits in its window.
void TestAnimations::blinkPulsesWideTextsFurther()
{
    QFETCH(QString, text);
    QFETCH(bool, wide);
    Stage stage;
    // The label sits at (7, 9) inside a box at (40, 50). The expected overlay position therefore
    // adds both offsets and the trim offset to the window's position.
    auto *box = new QWidget(&stage.window);
    box->setGeometry(40, 50, 300, 100);
    stage.label->setParent(box);
    stage.label->setText(text);
    stage.label->setGeometry(7, 9, 100, 24);
    box->show();
    QCOMPARE(textWidth(stage.label) >= 201, wide);

    animText blinker(stage.label);
    blinker.start(100);
    // With a label height of 24, a wide text pulses by 24 + 10 = 34 and a short one by 24 / 2 =
    // 12.
    QCOMPARE(blinker.pulse(), wide ? 24 + 10 : 24 / 2);
    QCOMPARE(blinker.overlayPosition(), stage.window.pos() + QPoint(40 + 7 + blinker.offset(), 50 + 9));
    QTRY_VERIFY(!blinker.isRunning());
}

// After setNextState the current state is 1, the blue one. Indices 2 and -1 lie outside the two
// states, and each is expected to apply the current colour. The palette is reset on every pass so
// that the previous pass cannot satisfy the checks. The colour must reach every group and role
// checked.
void TestAnimations::stateColourOutOfRangeUsesCurrent()
{
    stateColor colours(2);
    colours.setStates({Qt::black, QColor(0, 0, 180)});
    colours.setNextState();
    QLabel label("AM");
    for (int state : {2, -1}) {
        label.setPalette(QPalette());
        colours.useState(&label, state);
        QCOMPARE(windowTextOf(&label), QColor(0, 0, 180));
        QCOMPARE(label.palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(0, 0, 180));
        QCOMPARE(label.palette().color(QPalette::Inactive, QPalette::Text), QColor(0, 0, 180));
    }
    // An index inside the range applies that state's own colour, here black for 0.
    colours.useState(&label, 0);
    QCOMPARE(windowTextOf(&label), QColor(Qt::black));
}

// The three pixels are opaque, half transparent and fully transparent. useState without an index
// uses the current state 0, so colour values become 0, 0, 180 while each alpha is kept. The
// transparent pixel stays 0.
void TestAnimations::stateColourRecoloursPicture()
{
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(10, 20, 30, 255));
    picture.setPixel(1, 0, qRgba(10, 20, 30, 128));
    picture.setPixel(2, 0, 0);
    QLabel label;
    label.setPixmap(QPixmap::fromImage(picture));
    stateColor colours(2);
    colours.setStates({QColor(0, 0, 180), Qt::black});
    colours.useState(&label);
    const QImage result = label.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(result.pixel(0, 0), qRgba(0, 0, 180, 255));
    QCOMPARE(qAlpha(result.pixel(1, 0)), 128);
    QVERIFY(qAbs(qBlue(result.pixel(1, 0)) - 180) <= 1); // pixmaps store premultiplied colours
    QCOMPARE(result.pixel(2, 0), QRgb(0));

    QLabel empty;
    colours.useState(&empty); // neither text nor picture: nothing to colour
    QVERIFY(empty.pixmap(Qt::ReturnByValue).isNull());
}

// With two states, the next state after 1 wraps back to 0.
void TestAnimations::nextStateWraps()
{
    stateColor colours(2);
    QCOMPARE(colours.currentState(), 0);
    colours.setNextState();
    QCOMPARE(colours.currentState(), 1);
    colours.setNextState();
    QCOMPARE(colours.currentState(), 0);
}

QTEST_MAIN(TestAnimations)
#include "tst_animations.moc"
