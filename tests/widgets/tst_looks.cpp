// Pop-up titles, the table upload marker, hints, font fitting and the small
// text helpers.

#include "values/TimeScale.h"
#include "widgets/DragGuard.h"
#include "widgets/FontFitting.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"
#include "widgets/popTitle.h"
#include "widgets/progressBarForTable.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

class TestLooks : public QObject
{
    Q_OBJECT
private slots:
    void init() { setTimeScale(0.05); }

    void popTitleFliesAndGivesTitleBack();
    void popTitleOnTinyLabelEnds();
    void dragWaitsForEverySlideUnderWay();
    void uploadMarkerIndependentOfTableSize_data();
    void uploadMarkerIndependentOfTableSize();
    void hintGoesAway();
    void fontFittingStopsAtOnePoint();
    void fontFittingFindsWhatADescentFinds_data();
    void fontFittingFindsWhatADescentFinds();
    void hiddenWindowIsStyledWhenShown();
    void elideText_data();
    void elideText();
    void isDateAhead_data();
    void isDateAhead();
    void framedWindowSheetsPaint_data();
    void framedWindowSheetsPaint();
    void roundedMaskCutsCornersOnly();
};

void TestLooks::popTitleFliesAndGivesTitleBack()
{
    QWidget panel;
    panel.resize(300, 100);
    auto *title = new QLabel("Modulation", &panel);
    title->setGeometry(10, 5, 200, 30);
    title->setAlignment(Qt::AlignRight);
    panel.show();
    dragBlocked = false;

    QPointer<popTitle> pop = new popTitle(title, QPoint(500, 400), Qt::yellow);
    QCOMPARE(pop->geometry(), QRect(510, 405, 200, 30));
    QVERIFY(pop->isVisible());
    QVERIFY(pop->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(title->text().isEmpty());
    QVERIFY(dragBlocked);

    QTRY_VERIFY(pop.isNull());
    QCOMPARE(title->text(), QString("Modulation"));
    QCOMPARE(title->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    QVERIFY(!dragBlocked);
}

void TestLooks::popTitleOnTinyLabelEnds()
{
    // A title that fits at no size must not hang the program.
    QLabel title("A title far too long for its label");
    title.resize(2, 2);
    QPointer<popTitle> pop = new popTitle(&title, QPoint(), Qt::white);
    QVERIFY(title.font().pointSize() >= 1);
    QTRY_VERIFY(pop.isNull());
}

// A title that pops while a panel slides ends first: dragging stays blocked
// until the slide has ended too, whichever of them ends first, and a slide
// destroyed mid-way (its panel closed) holds nothing any more.
void TestLooks::dragWaitsForEverySlideUnderWay()
{
    QWidget panel;
    panel.resize(300, 100);
    auto *title = new QLabel("List", &panel);
    title->setGeometry(10, 5, 200, 30);
    panel.show();
    dragBlocked = false;

    // A panel slide as the window starts one: the flag set, the slide held,
    // its end allowing dragging again. It runs until the test stops it.
    dragBlocked = true;
    auto *slide = new QPropertyAnimation(&panel, "pos", &panel);
    DragGuard::holdWhileRunning(slide);
    slide->setDuration(600000);
    slide->setEndValue(QPoint(400, 400));
    QObject::connect(slide, &QAbstractAnimation::finished, [] { DragGuard::allowWhenIdle(); });
    slide->start();

    QPointer<popTitle> pop = new popTitle(title, QPoint(), Qt::yellow);
    QTRY_VERIFY(pop.isNull());
    QCOMPARE(title->text(), QString("List"));
    QVERIFY2(dragBlocked, "the title's end let a drag in while the panel still slides");

    slide->setCurrentTime(slide->duration());
    QCOMPARE(slide->state(), QAbstractAnimation::Stopped);
    QVERIFY(!dragBlocked);

    // Destroyed while running (the panel went mid-slide): no hold is left.
    dragBlocked = true;
    slide->start();
    QVERIFY(DragGuard::animationRunning());
    delete slide;
    QVERIFY(!DragGuard::animationRunning());
    DragGuard::allowWhenIdle();
    QVERIFY(!dragBlocked);
}

void TestLooks::uploadMarkerIndependentOfTableSize_data()
{
    QTest::addColumn<QSize>("tableSize");
    QTest::addColumn<bool>("shown");
    QTest::newRow("79 wide") << QSize(79, 200) << false;
    QTest::newRow("44 high") << QSize(300, 44) << false;
    QTest::newRow("smallest shown") << QSize(80, 45) << true;
    QTest::newRow("large") << QSize(400, 300) << true;
}

void TestLooks::uploadMarkerIndependentOfTableSize()
{
    QFETCH(QSize, tableSize);
    QFETCH(bool, shown);
    QTableWidget table;
    table.resize(tableSize);
    table.show();
    auto *bar = new progressBarForTable(&table, 5, 64);
    // The handlers that must stay idle during an upload look for the marker.
    QCOMPARE(table.findChild<QWidget *>("progressBarForTable"), bar);
    QCOMPARE(bar->maximum(), 64);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->isVisible(), shown);
    if (shown) {
        QCOMPARE(bar->geometry(), QRect(35, tableSize.height() / 2 + 5 - 20, tableSize.width() - 10 - 60, 40));
        auto *caption = bar->findChild<QLabel *>();
        QVERIFY(caption);
        QCOMPARE(caption->text(), QString("Loading..."));
        QCOMPARE(caption->geometry(), QRect(10, 0, bar->width() / 3, 40));
    }
    delete bar;
    QVERIFY(!table.findChild<QWidget *>("progressBarForTable"));
}

void TestLooks::hintGoesAway()
{
    showHint("Name already used", QPoint(100, 100), 20);
    QLabel *hint = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->text() == "Name already used")
            hint = label;
    }
    QVERIFY(hint);
    QCOMPARE(hint->pos(), QPoint(100, 120));
    QCOMPARE(hint->windowType(), Qt::ToolTip);
    QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    QPointer<QLabel> watched(hint);
    QTRY_VERIFY(watched.isNull());
}

void TestLooks::fontFittingStopsAtOnePoint()
{
    QLabel label("A text that fits at no size at all");
    label.resize(1, 1);
    fitLabelFont(&label);
    QCOMPARE(label.font().pointSize(), 1);

    QWidget tiny;
    tiny.resize(3, 3);
    fitFontToText(&tiny, "12 000 000 000", false, 10);
    QCOMPARE(tiny.font().pointSize(), 1);

    QWidget field;
    field.resize(4, 2);
    fitSampleText("12 000 000 000", &field);
    QCOMPARE(field.font().pointSize(), 1);
}

namespace {

// The size a point-by-point descent from start finds: the first at which
// fits holds, or 1 point.
template <typename Fits> int descentPointSize(QFont font, const QString &text, Fits fits)
{
    while (font.pointSize() > 1) {
        const QFontMetrics metrics(font);
        if (fits(QSize(metrics.horizontalAdvance(text), metrics.height())))
            break;
        font.setPointSize(font.pointSize() - 1);
    }
    return font.pointSize();
}

} // namespace

// The fitting estimates where to start its descent; it must end where a
// descent from the top would, for texts that fit at once, after a few points,
// after many, and never.
void TestLooks::fontFittingFindsWhatADescentFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("space");
    QTest::addColumn<int>("start");
    const QString frequency = QStringLiteral("12 000 000 000");
    QTest::newRow("fits at once") << frequency << QSize(800, 200) << 21;
    QTest::newRow("wide field") << frequency << QSize(196, 41) << 21;
    QTest::newRow("narrow field") << frequency << QSize(120, 41) << 21;
    QTest::newRow("low field") << frequency << QSize(400, 12) << 21;
    QTest::newRow("title") << QStringLiteral("Sweep/List") << QSize(106, 28) << 15;
    QTest::newRow("short caption") << QStringLiteral("AUTO") << QSize(30, 37) << 18;
    QTest::newRow("one letter") << QStringLiteral("W") << QSize(9, 9) << 40;
    QTest::newRow("empty text") << QString() << QSize(50, 8) << 21;
    QTest::newRow("fits at no size") << frequency << QSize(2, 2) << 21;
    QTest::newRow("already one point") << frequency << QSize(2, 2) << 1;
}

void TestLooks::fontFittingFindsWhatADescentFinds()
{
    QFETCH(QString, text);
    QFETCH(QSize, space);
    QFETCH(int, start);

    QLabel label(text);
    label.resize(space);
    QFont font = label.font();
    font.setPointSize(start);
    label.setFont(font);
    const int expectedLabel = descentPointSize(font, text, [&space](const QSize &extent) {
        return extent.width() <= space.width() && extent.height() <= space.height();
    });
    fitLabelFont(&label);
    QCOMPARE(label.font().pointSize(), expectedLabel);
    // A second fit of the same text in the same space is remembered.
    label.setFont(font);
    fitLabelFont(&label);
    QCOMPARE(label.font().pointSize(), expectedLabel);

    const int margin = 3;
    QPushButton button;
    button.resize(space);
    button.setFont(font);
    const int expectedButton = descentPointSize(font, text, [&space](const QSize &extent) {
        return extent.width() < space.width() - margin && extent.height() < space.height();
    });
    fitFontToText(&button, text, true, margin);
    QCOMPARE(button.font().pointSize(), expectedButton);
}

// A hidden window's widgets are not styled by the event loop; showing the
// window styles them, style sheet fonts and all.
void TestLooks::hiddenWindowIsStyledWhenShown()
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QLabel { font-size: 31px; }"));
    auto *label = new QLabel(QStringLiteral("styled"), &window);
    styleWhenFirstShown(&window);
    QCoreApplication::processEvents();
    QVERIFY(!label->testAttribute(Qt::WA_WState_Polished));
    QVERIFY(label->font().pixelSize() != 31);

    window.show();
    QVERIFY(label->testAttribute(Qt::WA_WState_Polished));
    QCOMPARE(label->font().pixelSize(), 31);

    // A window already shown is left alone: what it gains is styled as usual.
    auto *later = new QLabel(QStringLiteral("later"), &window);
    styleWhenFirstShown(&window);
    QTRY_VERIFY(later->testAttribute(Qt::WA_WState_Polished));
}

void TestLooks::elideText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::TextElideMode>("mode");
    QTest::addColumn<int>("keepChars"); // characters of text that fit the width
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << "profile" << Qt::ElideMiddle << 7 << "profile";
    QTest::newRow("front") << "abcdefghij" << Qt::ElideLeft << 8 << "cde...ij";
    QTest::newRow("middle") << "abcdefghij" << Qt::ElideMiddle << 8 << "abc...ij";
    QTest::newRow("end") << "abcdefghij" << Qt::ElideRight << 8 << "abc...gh";
    QTest::newRow("four left, no dots") << "abcdefghij" << Qt::ElideRight << 4 << "abcd";
    QTest::newRow("none asked") << "abcdefghij" << Qt::ElideNone << 4 << "abcdefghij";
}

void TestLooks::elideText()
{
    QFETCH(QString, text);
    QFETCH(Qt::TextElideMode, mode);
    QFETCH(int, keepChars);
    QFETCH(QString, expected);
    // A fixed-pitch font makes the width a count of characters.
    QFont font("Liberation Mono");
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(12);
    const int width = QFontMetrics(font).horizontalAdvance(text.left(keepChars));
    QCOMPARE(::elideText(font, text, width, mode), expected);
}

void TestLooks::isDateAhead_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("ahead");
    const QDate today = QDate::currentDate();
    QTest::newRow("today") << today.toString("dd.MM.yyyy") << false;
    QTest::newRow("tomorrow") << today.addDays(1).toString("dd.MM.yyyy") << true;
    QTest::newRow("yesterday") << today.addDays(-1).toString("dd.MM.yyyy") << false;
    QTest::newRow("not a date") << "soon" << false;
    QTest::newRow("empty") << "" << false;
}

void TestLooks::isDateAhead()
{
    QFETCH(QString, date);
    QFETCH(bool, ahead);
    QCOMPARE(::isDateAhead(date), ahead);
}

namespace {

// Whether two colours differ by at most a few steps in every channel (the
// gradients are sampled a pixel or two away from their stops).
bool near(QColor actual, QColor expected)
{
    const int tolerance = 6;
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

QStringList styleSheetWarnings;

void collectStyleSheetWarnings(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains("QCssParser"))
        styleSheetWarnings << message;
}

} // namespace

void TestLooks::framedWindowSheetsPaint_data()
{
    QTest::addColumn<int>("which"); // 0 window, 1 button, 2 checked button
    QTest::addColumn<QColor>("top");
    QTest::addColumn<QColor>("bottom");
    QTest::newRow("window light blue") << 0 << QColor(235, 241, 246) << QColor(213, 235, 251);
    QTest::newRow("button grey") << 1 << QColor(237, 237, 237) << QColor(154, 154, 154);
    QTest::newRow("checked button green") << 2 << QColor(234, 247, 232) << QColor(133, 209, 120);
}

// A style sheet that Qt cannot parse leaves the default look, and one it
// parses grudgingly fills the console: the error window and the device list
// must show their gradients, quietly.
void TestLooks::framedWindowSheetsPaint()
{
    QFETCH(int, which);
    QFETCH(QColor, top);
    QFETCH(QColor, bottom);
    QWidget window;
    window.resize(120, 100);
    QWidget *painted = &window;
    if (which == 0) {
        window.setStyleSheet(panelStyleSheet());
    } else {
        auto *button = new QPushButton(&window);
        button->setGeometry(0, 0, 120, 100);
        button->setCheckable(true);
        button->setChecked(which == 2);
        button->setStyleSheet(buttonStyleSheet());
        painted = button;
    }
    styleSheetWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectStyleSheetWarnings);
    window.show();
    const QImage image = painted->grab().toImage();
    qInstallMessageHandler(previous);
    QVERIFY2(styleSheetWarnings.isEmpty(), qPrintable(styleSheetWarnings.join('\n')));
    QVERIFY2(near(image.pixelColor(60, 2), top), qPrintable(image.pixelColor(60, 2).name()));
    QVERIFY2(near(image.pixelColor(60, 97), bottom), qPrintable(image.pixelColor(60, 97).name()));
}

void TestLooks::roundedMaskCutsCornersOnly()
{
    QWidget window;
    window.resize(100, 50);
    setRoundedMask(&window, 10);
    const QRegion mask = window.mask();
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 49), QPoint(99, 49)})
        QVERIFY(!mask.contains(corner));
    for (const QPoint inside : {QPoint(50, 25), QPoint(50, 0), QPoint(0, 25), QPoint(10, 10)})
        QVERIFY(mask.contains(inside));

    // A window collapsed to nothing (a panel before it slides open) keeps no mask.
    QWidget collapsed;
    collapsed.resize(100, 0);
    setRoundedMask(&collapsed, 10);
    QVERIFY(collapsed.mask().isEmpty());
}

QTEST_MAIN(TestLooks)
#include "tst_looks.moc"
