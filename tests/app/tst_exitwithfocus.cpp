// Exit while a field of a side panel holds the focus. The field loses it
// while its panel is being deleted, after the panel's form record has gone,
// and still reports the end of its edit; that must not reach the window's
// slots, which would read the deleted form. This test program runs with
// freed memory poisoned (see tests/app/CMakeLists.txt), so such a read
// crashes it instead of reading what happened to be left there.

#include "app/MainWindow.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"
#include "tests/support/BenchFixture.h"
#include "tests/support/WidgetLookup.h"
#include "widgets/TimeScale.h"

#include <QtTest>

#include <QAbstractButton>
#include <QLineEdit>

#include <memory>

namespace {
const QString serial = QStringLiteral("000123");
}

class tst_ExitWithFocus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exitWhileAPanelFieldHasTheFocus_data();
    void exitWhileAPanelFieldHasTheFocus();

private:
    void click(const QWidget *window, const QString &name);

    std::unique_ptr<Bench> bench;
    std::unique_ptr<MainWindow> window;
};

void tst_ExitWithFocus::initTestCase()
{
    createTestBench(bench);
    initZuvResources();
    setTimeScale(0.2);
}

void tst_ExitWithFocus::init()
{
    resetBench(*bench, {benchInstrument(serial)});
    clearStoredState();
}

void tst_ExitWithFocus::cleanup()
{
    window.reset();
}

void tst_ExitWithFocus::click(const QWidget *window, const QString &name)
{
    auto *button = child<QAbstractButton>(window, name);
    QVERIFY2(button, qPrintable(name));
    button->click();
}

void tst_ExitWithFocus::exitWhileAPanelFieldHasTheFocus_data()
{
    QTest::addColumn<QString>("opener");  // the front button that opens the panel
    QTest::addColumn<QStringList>("clicks");  // on the panel, before the edit
    QTest::addColumn<QString>("panelName");
    QTest::addColumn<QString>("fieldName");

    QTest::newRow("pulse width") << "open_mod" << QStringList{"Pulse"} << "Modulation_" << "line_width";
    QTest::newRow("AM rate") << "open_mod" << QStringList{"AM"} << "Modulation_" << "line_Ampl_1";
    QTest::newRow("FM deviation") << "open_mod" << QStringList{"FM"} << "Modulation_" << "line_FREQ_2";
    QTest::newRow("LF generator voltage") << "open_gener" << QStringList{} << "Generator" << "VOLTAGE";
}

void tst_ExitWithFocus::exitWhileAPanelFieldHasTheFocus()
{
    QFETCH(QString, opener);
    QFETCH(QStringList, clicks);
    QFETCH(QString, panelName);
    QFETCH(QString, fieldName);

    window = std::make_unique<MainWindow>();
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 10000);
    QWidget *panel = topLevelNamed(panelName);
    QVERIFY(panel);
    click(window.get(), opener);
    QTRY_VERIFY(panel->isVisible());
    for (const QString &name : clicks)
        click(panel, name);
    panel->activateWindow();
    QTRY_VERIFY(panel->isActiveWindow());
    auto *field = child<QLineEdit>(panel, fieldName);
    QVERIFY(field);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("3"));
    bench->clearTranscript();

    window.reset();
    // The exit sequence went through to its end.
    QCOMPARE(bench->received(serial), QList<QByteArray>({"*RST\n", "MEM:MSC ON\n"}));
}

QTEST_MAIN(tst_ExitWithFocus)
#include "tst_exitwithfocus.moc"
