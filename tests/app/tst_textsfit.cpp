// Every text of every window, panel and dialog shows whole at the forms'
// geometry, in the fonts and at the resolution the program starts with: no
// label, button, table header or table cell has a text wider (or taller)
// than its room. Checked with and without a connected instrument, with each
// pop-up open, and in the states that show texts the usual ones hide: the
// unlock indicators lit, the maximum-power mode, the external reference, the
// modulation panel with each group open, a sweep or list running, the point
// table holding its widest values and the longest list beside its scroll bar
// (and while it is written), the calibration table read, shown and written
// back, the temperature at either end of its range.

#include "app/MainWindow.h"
#include "instrument/GuiListZUV.h"
#include "panels/sweep/List.h"
#include "simulator/Bench.h"
#include "tests/app/TextRoom.h"
#include "tests/panels/sweep/FakeListDialogs.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowFixture.h"
#include "values/TimeScale.h"
#include "widgets/FormFonts.h"
#include "widgets/SharedValues.h"

#include <QtTest>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The side panels slide out of the main window when their buttons open them;
// the dialogs (About, firmware update) are shown directly.
const QStringList panelNames = {"List", "Modulation_", "Generator", "service"};

void showEveryDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const QString className = QLatin1String(widget->metaObject()->className());
        // The drop-down and the device list are shown by their openers.
        if (className == QLatin1String("openSaveProfile") || className == QLatin1String("GuiListZUV") ||
            widget->inherits("QMenu") || widget->inherits("popTitle") || panelNames.contains(widget->objectName()))
            continue;
        widget->show();
    }
    QCoreApplication::processEvents();
}

QStringList findingsInEveryWindow()
{
    QStringList findings;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            findings += textsThatDoNotFit(window);
    }
    return findings;
}

// Each finding on a line of its own (a failure message would cut them short).
bool noFindings(const QStringList &findings)
{
    for (const QString &finding : findings)
        qWarning().noquote() << finding;
    return findings.isEmpty();
}

// Checks a window's texts while a state lasts that only an exchange with the
// instrument shows (a table being read or written, its "Loading..." and the
// write button's "Cancel"): a timer looks at every pass of the event loops
// that the exchange runs and keeps what it found the first time the state
// was on screen.
class TransientStateCheck
{
public:
    TransientStateCheck(QWidget *window, std::function<bool()> stateShown)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, window, stateShown = std::move(stateShown)] {
            if (seen || !stateShown())
                return;
            seen = true;
            findings = textsThatDoNotFit(window);
        });
        timer.start(0);
    }

    bool seen = false;
    QStringList findings;

private:
    QTimer timer;
};

// Every pause and animation of the program at a faster pace while it lives.
class FasterTime
{
public:
    explicit FasterTime(double scale)
        : saved(timeScale())
    {
        setTimeScale(scale);
    }
    ~FasterTime() { setTimeScale(saved); }
    FasterTime(const FasterTime &) = delete;
    FasterTime &operator=(const FasterTime &) = delete;

private:
    const double saved;
};

QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

class tst_TextsFit : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_TextsFit()
        : ConnectedBenchFixture(1.0)
    {}

private slots:
    void windowsFontsAreDrawnInTheirDebianDoubles_data();
    void windowsFontsAreDrawnInTheirDebianDoubles();
    void everyWindow_data();
    void everyWindow();
    void popUps_data();
    void popUps();
    void unlockIndicatorsShown_data();
    void unlockIndicatorsShown();
    void frontStates_data();
    void frontStates();
    void modulationGroups_data();
    void modulationGroups();
    void sweepRunning_data();
    void sweepRunning();
    void pointTableBesideItsScrollBar();
    void longPointListFromAFile();
    void calibrationTableAndTemperature_data();
    void calibrationTableAndTemperature();
    void deviceList();

private:
    void startWindow(bool connected);
    void tickTemperatureTimer();
    void openPanels(const QStringList &openers);
};

// Each Windows font the forms name is drawn in its metric-compatible double
// (fonts-liberation), and the default font is the forms' one.
void tst_TextsFit::windowsFontsAreDrawnInTheirDebianDoubles_data()
{
    QTest::addColumn<QString>("formFamily");
    QTest::addColumn<QString>("drawnFamily");
    QTest::newRow("dialog font") << "MS Shell Dlg 2"
                                 << "Liberation Sans";
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Tahoma") << "Tahoma"
                            << "Liberation Sans";
    QTest::newRow("Times New Roman") << "Times New Roman"
                                     << "Liberation Serif";
    QTest::newRow("default font") << QApplication::font().family() << "Liberation Sans";
}

void tst_TextsFit::windowsFontsAreDrawnInTheirDebianDoubles()
{
    QFETCH(QString, formFamily);
    QFETCH(QString, drawnFamily);
    QCOMPARE(QFontInfo(QFont(formFamily)).family(), drawnFamily);
    // 8.25 points at 96 dots per inch: 11 pixels, as on Windows.
    QCOMPARE(QFontInfo(QApplication::font()).pixelSize(), 11);
}

void tst_TextsFit::openPanels(const QStringList &openers)
{
    window->show();
    for (const QString &opener : openers) {
        QPushButton *panelButton = button(window.get(), qPrintable(opener));
        QVERIFY(panelButton);
        panelButton->setEnabled(true); // the service button stays disabled in the form
        panelButton->click();
        QTRY_VERIFY(!dragBlocked); // it has slid out
    }
}

void tst_TextsFit::startWindow(bool connected)
{
    if (!connected)
        CHECKED(resetBench(*bench, {}));
    window = startIdleWindow();
    QCOMPARE(window->instrumentConnected(), connected);
}

void tst_TextsFit::everyWindow_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("panelOpeners");
    // The service panel takes the place of the other three.
    const QStringList threePanels = {"open_list", "open_mod", "open_gener"};
    QTest::newRow("not connected, three panels") << false << threePanels;
    QTest::newRow("connected, three panels") << true << threePanels;
    // The modulation and LF generator panels share a place: the second one
    // opened closes the first.
    const QStringList listAndModulation = {"open_list", "open_mod"};
    QTest::newRow("not connected, list and modulation panels") << false << listAndModulation;
    QTest::newRow("connected, list and modulation panels") << true << listAndModulation;
    QTest::newRow("not connected, service panel") << false << QStringList{"service"};
    QTest::newRow("connected, service panel") << true << QStringList{"service"};
}

void tst_TextsFit::everyWindow()
{
    QFETCH(bool, connected);
    QFETCH(QStringList, panelOpeners);
    CHECKED(startWindow(connected));
    CHECKED(openPanels(panelOpeners));
    showEveryDialog();
    QVERIFY(noFindings(findingsInEveryWindow()));
}

// The pop-ups of the main window, each opened by its button.
void tst_TextsFit::popUps_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("popUpClass");
    QTest::newRow("profile drop-down") << "open_button"
                                       << "openSaveProfile";
    QTest::newRow("keypad") << "key_FREQ"
                            << "manual_input";
    QTest::newRow("maximum-power question") << "butSetModePow"
                                            << "WgtModePow";
}

void tst_TextsFit::popUps()
{
    QFETCH(QString, opener);
    QFETCH(QString, popUpClass);
    CHECKED(startWindow(true));
    window->show();
    QPushButton *openerButton = button(window.get(), qPrintable(opener));
    QVERIFY(openerButton);
    openerButton->click();
    const auto shown = [&popUpClass] {
        const QWidgetList widgets = QApplication::allWidgets();
        return std::any_of(widgets.begin(), widgets.end(), [&popUpClass](const QWidget *widget) {
            return widget->inherits(qPrintable(popUpClass)) && widget->isVisible();
        });
    };
    QTRY_VERIFY(shown());
    QVERIFY(noFindings(findingsInEveryWindow()));
}

// The two unlock indicators, shown when the instrument reports its
// synthesizer or its external reference not locked, with either reference
// source selected (the external one blanks the caption beneath).
void tst_TextsFit::unlockIndicatorsShown_data()
{
    QTest::addColumn<bool>("externalReference");
    QTest::newRow("internal reference") << false;
    QTest::newRow("external reference") << true;
}

void tst_TextsFit::unlockIndicatorsShown()
{
    QFETCH(bool, externalReference);
    QVERIFY(bench->setState(serial, QStringLiteral("freqUnlocked"), true));
    QVERIFY(bench->setState(serial, QStringLiteral("refUnlocked"), true));
    CHECKED(startWindow(true));
    window->show();
    if (externalReference)
        CHECKED(clickButton(window.get(), QStringLiteral("ROSC")));
    for (const char *name : {"unlock_FREQ", "unlock_ROSC"}) {
        FOUND(indicator, child<QLabel>(window.get(), QLatin1String(name)));
        QTRY_VERIFY(indicator->isVisible());
    }
    QVERIFY(noFindings(textsThatDoNotFit(window.get())));
}

// The front's states that the usual ones hide: the maximum-power mode's
// "MAX" over the power field, the external reference at the highest
// frequency an instrument takes.
void tst_TextsFit::frontStates_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("maximum-power mode") << "MAX";
    QTest::newRow("external reference at 100 MHz") << "100 MHz";
}

void tst_TextsFit::frontStates()
{
    QFETCH(QString, state);
    CHECKED(startWindow(true));
    window->show();
    if (state == QLatin1String("MAX")) {
        CHECKED(clickButton(window.get(), QStringLiteral("butSetModePow")));
        QWidget *question = topLevelNamed(QStringLiteral("WgtModePow"));
        if (!question)
            question = child(window.get(), QStringLiteral("WgtModePow"));
        FOUND(shownQuestion, question);
        QTRY_VERIFY(shownQuestion->isVisible());
        CHECKED(clickButton(shownQuestion, QStringLiteral("butYes")));
        FOUND(maxLabel, child<QLabel>(window.get(), QStringLiteral("wgtMaxPow")));
        QTRY_VERIFY(maxLabel->isVisible());
    } else {
        CHECKED(clickButton(window.get(), QStringLiteral("ROSC")));
        FOUND(referenceKey, child<QPushButton>(window.get(), QStringLiteral("key_ext_freq")));
        // What the reference keypad leaves on the key, committed as the
        // keypad commits it.
        referenceKey->setText(state);
        QVERIFY(QMetaObject::invokeMethod(window.get(), "RoscFreq_editingFinished"));
        QVERIFY(received().contains("ROSC:EXT:FREQ 100 MHZ\n"));
        QTRY_VERIFY(referenceKey->isVisible());
        QCOMPARE(referenceKey->text(), state);
    }
    QTRY_VERIFY(!dragBlocked);
    QVERIFY(noFindings(textsThatDoNotFit(window.get())));
}

// The modulation panel with each of its groups open: pulse with a
// modulation under it, and each modulation alone.
void tst_TextsFit::modulationGroups_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::newRow("pulse and AM") << QStringList{"Pulse", "AM"};
    QTest::newRow("FM") << QStringList{"FM"};
    QTest::newRow("PM") << QStringList{"PM"};
}

void tst_TextsFit::modulationGroups()
{
    QFETCH(QStringList, switches);
    CHECKED(startWindow(true));
    CHECKED(openPanels({QStringLiteral("open_mod")}));
    FOUND(panel, topLevelNamed(QStringLiteral("Modulation_")));
    for (const QString &name : switches) {
        CHECKED(clickButton(panel, name));
        FOUND(group, child(panel, name == QLatin1String("Pulse") ? QStringLiteral("PULM_") : name + '_'));
        QTRY_VERIFY(!dragBlocked && group->height() > 0); // it has slid open
    }
    QTRY_VERIFY(noTitleInFlight());
    QVERIFY(noFindings(findingsInEveryWindow()));
}

// A sweep of either kind (the captions and unit keys of its fields change
// with it) running on the automatic trigger: the main window's list button
// says "Sweep" and shows the trigger's "AUTO".
void tst_TextsFit::sweepRunning_data()
{
    QTest::addColumn<bool>("frequencySweep");
    QTest::newRow("power sweep") << false;
    QTest::newRow("frequency sweep") << true;
}

void tst_TextsFit::sweepRunning()
{
    QFETCH(bool, frequencySweep);
    CHECKED(startWindow(true));
    CHECKED(openPanels({QStringLiteral("open_list")}));
    QPointer<List> panel;
    QVERIFY(findPanel(panel, QStringLiteral("List")));
    if (frequencySweep) {
        CHECKED(clickButton(panel, QStringLiteral("power_toFrom_freq")));
        FOUND(caption, child<QPushButton>(panel, QStringLiteral("label_Freq_Pow")));
        QCOMPARE(caption->text(), QStringLiteral("Pow"));
    }
    CHECKED(clickButton(panel, QStringLiteral("time_select")));
    CHECKED(clickButton(panel, QStringLiteral("button_Sweep")));
    FOUND(listButton, child<QPushButton>(window.get(), QStringLiteral("open_list")));
    QCOMPARE(listButton->text(), QStringLiteral("Sweep"));
    FOUND(triggerLabel, child<QLabel>(window.get(), QStringLiteral("label_list")));
    QCOMPARE(triggerLabel->text(), QStringLiteral("AUTO"));
    QVERIFY(noFindings(findingsInEveryWindow()));
}

// The widest values of each column, enough rows for the scroll bar.
void tst_TextsFit::pointTableBesideItsScrollBar()
{
    CHECKED(startWindow(true));
    CHECKED(openPanels({QStringLiteral("open_list")}));
    List *panel = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<List *>(top))
            panel = found;
    }
    QVERIFY(panel);
    for (int row = 0; row < 30; ++row)
        panel->addRow(QStringLiteral("20 000 000 000"), QStringLiteral("-110.00"), QStringLiteral("5 000 000"), false);
    // The list's half of the panel slides open.
    FOUND(listIsChecked, button(panel, "List_is_Checked"));
    listIsChecked->click();
    auto *table = panel->findChild<QTableWidget *>();
    QVERIFY(table);
    QTRY_VERIFY(table->visibleRegion().boundingRect() == table->rect());
    QVERIFY(table->verticalScrollBar()->isVisible());
    QVERIFY(noFindings(textsThatDoNotFit(panel)));
}

// The longest list an instrument takes, opened from a file as the user
// opens one, with the widest value of each column that the instrument's
// limits leave: the table shows its scroll bar beside them.
void tst_TextsFit::longPointListFromAFile()
{
    constexpr int points = 600;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString fileName = folder.filePath(QStringLiteral("long.csv"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int row = 0; row < points; ++row)
        QVERIFY(file.write("12000000000,-40,5000000\n") > 0);
    file.close();

    CHECKED(startWindow(true));
    CHECKED(openPanels({QStringLiteral("open_list")}));
    QPointer<List> panel;
    QVERIFY(findPanel(panel, QStringLiteral("List")));
    FakeListDialogs::Record answers;
    answers.openAnswer = fileName;
    panel->setDialogs(std::make_unique<FakeListDialogs>(&answers));
    FOUND(listIsChecked, button(panel, "List_is_Checked"));
    listIsChecked->click();
    FOUND(table, child<QTableWidget>(panel, QStringLiteral("table")));
    QTRY_VERIFY(table->visibleRegion().boundingRect() == table->rect());
    CHECKED(clickButton(panel, QStringLiteral("open_List")));
    QCOMPARE(table->rowCount(), points + 1); // and the blank entry row
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("12 000 000 000"));
    QTRY_VERIFY(table->verticalScrollBar()->isVisible());
    QVERIFY(noFindings(textsThatDoNotFit(panel)));
    table->scrollToBottom();
    QVERIFY(noFindings(textsThatDoNotFit(panel)));

    // The list runs on an external trigger: the rows are written to the
    // instrument under a progress bar, then the main window's list button
    // says "List".
    CHECKED(clickButton(panel, QStringLiteral("int_select")));
    TransientStateCheck whileWritten(panel, [table] { return table->findChild<QWidget *>("progressBarForTable"); });
    {
        // Half a second after each block of rows would make this a long wait.
        const FasterTime faster(0.02);
        CHECKED(clickButton(panel, QStringLiteral("button_List")));
    }
    QTRY_VERIFY(!table->findChild<QWidget *>("progressBarForTable"));
    QVERIFY(whileWritten.seen);
    QVERIFY(noFindings(whileWritten.findings));
    FOUND(listButton, child<QPushButton>(window.get(), QStringLiteral("open_list")));
    QCOMPARE(listButton->text(), QStringLiteral("List"));
    QVERIFY(noFindings(findingsInEveryWindow()));
}

// The calibration table read from the instrument and written back, longer
// than its room (the scroll bar shows), with the highest frequency of the
// instrument and wide values, and the temperature at either end of what the
// instrument reports.
void tst_TextsFit::calibrationTableAndTemperature_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<QString>("temperatureText");
    QTest::newRow("negative") << -1234.75 << -99.99 << "-100.0";
    QTest::newRow("positive") << 1234.75 << 999.99 << "1000.0";
}

void tst_TextsFit::calibrationTableAndTemperature()
{
    QFETCH(double, value);
    QFETCH(double, temperature);
    QFETCH(QString, temperatureText);
    constexpr int rows = 12;
    QVariantList frequencies;
    QVariantList values;
    for (int row = 0; row < rows; ++row) {
        frequencies << 12000000000.0 - (rows - 1 - row) * 100000000.0;
        values << value;
    }
    QVERIFY(bench->setState(serial, QStringLiteral("calFreq"), frequencies));
    QVERIFY(bench->setState(serial, QStringLiteral("calValue"), values));
    QVERIFY(bench->setState(serial, QStringLiteral("temperature"), temperature));
    CHECKED(startWindow(true));
    FOUND(panel, topLevelNamed(QStringLiteral("service")));
    FOUND(table, child<QTableWidget>(panel, QStringLiteral("table")));
    const auto loadingShown = [table] {
        const QList<QLabel *> labels = table->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        return std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
            return label->isVisible() && label->text() == QLatin1String("Loading...");
        });
    };
    TransientStateCheck whileRead(panel, loadingShown);
    CHECKED(openPanels({QStringLiteral("service")}));
    QTRY_COMPARE(table->rowCount(), rows);
    QTRY_VERIFY(table->isEnabled());
    QVERIFY(whileRead.seen);
    QVERIFY(noFindings(whileRead.findings));
    QCOMPARE(table->item(rows - 1, 0)->text(), QStringLiteral("12 000 000 000"));
    QTRY_VERIFY(table->verticalScrollBar()->isVisible());

    CHECKED(tickTemperatureTimer());
    FOUND(temperatureLabel, child<QLabel>(panel, QStringLiteral("text_temp")));
    QCOMPARE(temperatureLabel->text(), temperatureText);
    QVERIFY(noFindings(textsThatDoNotFit(panel)));
    table->scrollToBottom();
    QVERIFY(noFindings(textsThatDoNotFit(panel)));

    TransientStateCheck whileWritten(panel, [table] { return table->findChild<QWidget *>("progressBarForTable"); });
    CHECKED(clickButton(panel, QStringLiteral("applyCalibrate")));
    QVERIFY(whileWritten.seen);
    QVERIFY(noFindings(whileWritten.findings));
}

// The window's 15 s timer ticks: the temperature is read.
void tst_TextsFit::tickTemperatureTimer()
{
    constexpr int temperatureIntervalMs = 15000;
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance()->registeredTimers(window.get());
    const auto found = std::find_if(timers.begin(), timers.end(), [](const QAbstractEventDispatcher::TimerInfo &timer) {
        return timer.interval == temperatureIntervalMs;
    });
    QVERIFY2(found != timers.end(), "no 15 s timer runs");
    QTimerEvent tick(found->timerId);
    QCoreApplication::sendEvent(window.get(), &tick);
}

// Two instruments: the list of them shows.
void tst_TextsFit::deviceList()
{
    CHECKED(resetBench(*bench, {benchInstrument(serial), benchInstrument(QStringLiteral("000456"))}));
    window = std::make_unique<MainWindow>();
    GuiListZUV *devices = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<GuiListZUV *>(top); found && found->isVisible())
                    devices = found;
            }
            return devices != nullptr;
        }(),
        20000);
    QVERIFY(noFindings(textsThatDoNotFit(devices)));
}

int main(int argc, char **argv)
{
    useFormFontResolution();
    QApplication application(argc, argv);
    useFormFonts();
    tst_TextsFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textsfit.moc"
