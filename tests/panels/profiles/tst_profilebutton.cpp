// The profile button on an X display without a window manager, clicked
// through the X server as a user clicks it. There nobody but the program
// moves the activation: the toolkit asks for it when a press reaches an
// inactive window, so the open drop-down loses it either before the click's
// release or after the whole click has been handled. Either way every click
// on the button must answer the same: closed -> opens, open -> closes.

#include "app/MainWindow.h"
#include "panels/profiles/openSaveProfile.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"
#include "tests/support/BenchFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/XServerInput.h"
#include "tests/support/WindowWait.h"

#include <QtTest>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {
const QString serial = QStringLiteral("000123");
} // namespace

// When the button's release reaches the program, relative to the activation
// leaving the drop-down: with a quick click it comes first, with a slow one
// after.
enum class Release { AtOnce, AfterActivationMoved };
Q_DECLARE_METATYPE(Release)

class tst_ProfileButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyClickAnswers_data();
    void everyClickAnswers();
    void saveCloseTypeOpenChoose_data();
    void saveCloseTypeOpenChoose();

private:
    void click(QWidget *target, Release release);
    void clickOpener(Release release) { click(opener, release); }
    bool isOpen() const;
    bool isClosed() const;
    QString frequency() const;

    XServerInput input;
    std::unique_ptr<Bench> bench;
    std::unique_ptr<MainWindow> window;
    QPushButton *opener = nullptr;
    openSaveProfile *dropDown = nullptr;
};

void tst_ProfileButton::initTestCase()
{
    QVERIFY2(input.isOpen(), "an X display with the XTEST extension");
    CHECKED(createTestBench(bench));
    initZuvResources();
    CHECKED(resetBench(*bench, {benchInstrument(serial)}));
    clearStoredState();
    window = startIdleWindow();
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 20000);
    opener = window->findChild<QPushButton *>(QStringLiteral("open_button"));
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<openSaveProfile *>(top))
            dropDown = found;
    }
    QVERIFY(opener && dropDown);
    QVERIFY(activateAndWait(window.get()));
}

void tst_ProfileButton::cleanupTestCase()
{
    window.reset();
}

// Pressed where the user would press; the release follows at once, or once
// the press has been handled and has taken the activation from the drop-down
// when it had it.
void tst_ProfileButton::click(QWidget *target, Release release)
{
    const bool dropDownActive = dropDown->isActiveWindow();
    input.press(target->mapToGlobal(target->rect().center()));
    if (release == Release::AfterActivationMoved) {
        auto *button = qobject_cast<QPushButton *>(target);
        QTRY_VERIFY(!button || button->isDown() || !dropDown->isVisible());
        if (dropDownActive && target->window() != dropDown)
            QTRY_VERIFY(!dropDown->isActiveWindow());
    }
    input.release();
}

// Open: grown to its full size, active (it activates itself when it has
// grown) and its button checked.
bool tst_ProfileButton::isOpen() const
{
    return dropDown->isVisible() && dropDown->isActiveWindow() && opener->isChecked();
}

bool tst_ProfileButton::isClosed() const
{
    return !dropDown->isVisible() && !opener->isChecked();
}

QString tst_ProfileButton::frequency() const
{
    const auto *field = window->findChild<QLineEdit *>(QStringLiteral("FREQ"));
    return field ? field->text().remove(QLatin1Char(' ')) : QStringLiteral("<no frequency field>");
}

void tst_ProfileButton::everyClickAnswers_data()
{
    QTest::addColumn<Release>("release");
    QTest::newRow("quick clicks") << Release::AtOnce;
    QTest::newRow("slow clicks") << Release::AfterActivationMoved;
}

void tst_ProfileButton::everyClickAnswers()
{
    QFETCH(Release, release);
    QVERIFY(isClosed());
    for (int round = 0; round < 5; ++round) {
        CHECKED(clickOpener(release));
        QTRY_VERIFY2(isOpen(), qPrintable(QStringLiteral("opening %1").arg(round + 1)));
        CHECKED(clickOpener(release));
        QTRY_VERIFY2(isClosed(), qPrintable(QStringLiteral("closing %1").arg(round + 1)));
    }
}

// A quick profile saved, the drop-down closed with its button, a frequency
// typed into the main window, the drop-down opened again and the profile
// chosen: the saved frequency comes back.
void tst_ProfileButton::saveCloseTypeOpenChoose_data()
{
    everyClickAnswers_data();
}

void tst_ProfileButton::saveCloseTypeOpenChoose()
{
    QFETCH(Release, release);
    QVERIFY(isClosed());
    const QString savedFrequency = frequency();
    const QString typedFrequency =
        savedFrequency == QLatin1String("1500000000") ? QStringLiteral("1600000000") : QStringLiteral("1500000000");

    CHECKED(clickOpener(release));
    QTRY_VERIFY(isOpen());
    const int rows = dropDown->rows().size();
    CHECKED(click(dropDown->findChild<QPushButton *>(QStringLiteral("addButton")), release));
    QTRY_COMPARE(dropDown->rows().size(), rows + 1);
    QPushButton *saved = dropDown->rows().last();
    const QString savedName = saved->objectName();
    CHECKED(clickOpener(release));
    QTRY_VERIFY(isClosed());

    CHECKED(click(window->findChild<QLineEdit *>(QStringLiteral("FREQ")), release));
    input.type(typedFrequency);
    input.key("Return");
    QTRY_COMPARE_WITH_TIMEOUT(frequency(), typedFrequency, 10000);

    CHECKED(clickOpener(release));
    QTRY_VERIFY(isOpen());
    saved = nullptr;
    for (QPushButton *row : dropDown->rows()) {
        if (row->objectName() == savedName)
            saved = row;
    }
    QVERIFY(saved);
    CHECKED(click(saved, release));
    QTRY_VERIFY(isClosed());
    QTRY_COMPARE_WITH_TIMEOUT(frequency(), savedFrequency, 10000);
}

QTEST_MAIN(tst_ProfileButton)
#include "tst_profilebutton.moc"
