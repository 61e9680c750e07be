// The main window's end from states in which its windows still talk while
// they are taken apart: a field of any window holding the focus (its
// focus-out emits editingFinished into the main window's slots) and the
// modal device list on screen (hiding it unblocks every window, the main
// window's frame and its event filter included). The end must still be the
// exit sequence: the instrument reset and sent to mass-storage mode, "last"
// saved, every window gone. Under the sanitizer build these cases also show
// that nothing reads a form that has been deleted.

#include "app/MainWindow.h"
#include "panels/service/service.h"
#include "simulator/Bench.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WindowWait.h"

#include <QtTest>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include <memory>

namespace {

using Messages = QList<QByteArray>;
const Messages exitSequence = {"*RST\n", "MEM:MSC ON\n"};

bool lastProfileSaved()
{
    return QFile::exists(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                         QStringLiteral("/Dorvel ZUV/last.xml"));
}

// The program's windows still on screen or merely alive (the side panels
// and dialogs have no parent, so they are top-level widgets while they
// exist).
QStringList programWindows()
{
    QStringList names;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->objectName().isEmpty() || !widget->windowTitle().isEmpty())
            names << widget->objectName() + QLatin1Char('/') + widget->windowTitle();
    }
    return names;
}

} // namespace

class tst_Teardown : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_Teardown()
        : ConnectedBenchFixture(1.0)
    {}

private slots:
    void init();

    void destroyedWithFocusInAField_data();
    void destroyedWithFocusInAField();
    void destroyedWithTheDeviceListOpen();
};

void tst_Teardown::init()
{
    CHECKED(resetCase());
    QVERIFY2(programWindows().isEmpty(), qPrintable(programWindows().join(QLatin1String(", "))));
}

void tst_Teardown::destroyedWithFocusInAField_data()
{
    QTest::addColumn<QString>("windowName"); // the top-level window that holds the field
    QTest::addColumn<QString>("opener");     // the main window's button that opens it, if any
    QTest::addColumn<QString>("fieldName");

    QTest::newRow("main window") << "MainWindow"
                                 << ""
                                 << "FREQ";
    QTest::newRow("modulation") << "Modulation_"
                                << "open_mod"
                                << "line_Ampl_1";
    QTest::newRow("LF generator") << "Generator"
                                  << "open_gener"
                                  << "VOLTAGE";
    // Nothing in the program shows the service panel; it is shown directly,
    // as its opening slide would.
    QTest::newRow("service") << "service"
                             << ""
                             << "REF_OSC";
    QTest::newRow("sweep/list") << "List"
                                << "open_list"
                                << "Start";
    QTest::newRow("profile drop-down") << "openSaveProfile"
                                       << "open_button"
                                       << "state";
}

void tst_Teardown::destroyedWithFocusInAField()
{
    QFETCH(QString, windowName);
    QFETCH(QString, opener);
    QFETCH(QString, fieldName);

    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    if (!opener.isEmpty()) {
        CHECKED(clickButton(window.get(), opener));
    }
    QWidget *holder = windowName == QLatin1String("MainWindow") ? window.get() : topLevelNamed(windowName);
    QVERIFY(holder);
    if (auto *servicePanel = qobject_cast<service *>(holder))
        servicePanel->resize(servicePanel->baseSize());
    holder->show();
    QTRY_VERIFY(holder->isVisible());
    QVERIFY(activateAndWait(holder));
    auto *field = child<QLineEdit>(holder, fieldName);
    QVERIFY(field);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    bench->clearTranscript();

    window.reset();

    QCOMPARE(bench->received(serial), exitSequence);
    QVERIFY(lastProfileSaved());
    QVERIFY2(programWindows().isEmpty(), qPrintable(programWindows().join(QLatin1String(", "))));
}

void tst_Teardown::destroyedWithTheDeviceListOpen()
{
    QVERIFY(bench->addInstrument(benchInstrument(QStringLiteral("000456"))));
    window = startWindowAfterSearch();
    QWidget *deviceList = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == QLatin1String("All Device"))
            deviceList = widget;
    }
    QVERIFY(deviceList);
    QTRY_VERIFY(deviceList->isVisible());
    QVERIFY(!window->instrumentConnected());

    window.reset();

    // Nothing was connected: neither instrument hears anything.
    QVERIFY(bench->received().isEmpty());
    QVERIFY(lastProfileSaved());
    QVERIFY2(programWindows().isEmpty(), qPrintable(programWindows().join(QLatin1String(", "))));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_Teardown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_teardown.moc"
