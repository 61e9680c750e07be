// A probe of the harness's own macros (Checked.h), run by
// checked_selftest.sh, which reads its report: two of its test functions
// fail on purpose, and a macro that did not stop them would crash the
// probe on the null pointer that follows, so that no totals are printed.

#include "tests/support/Checked.h"

#include <QtTest>

#include <QWidget>

namespace {

// A helper whose check fails before it has made what it was to make, as
// one would in a test on a broken program.
void failingHelper(QWidget *volatile *made)
{
    QVERIFY2(false, "planted failure");
    *made = new QWidget;
}

void passingHelper()
{
    QVERIFY(true);
}

// A lookup that finds nothing.
QWidget *missingWidget()
{
    const QWidget parent;
    return parent.findChild<QWidget *>(QStringLiteral("absent"));
}

} // namespace

class CheckedProbe : public QObject
{
    Q_OBJECT

private slots:
    void helperFailureStopsTheCaller()
    {
        // Volatile: the compiler may not drop the use below as unreachable.
        QWidget *volatile made = nullptr;
        CHECKED(failingHelper(&made));
        made->show();
        delete made;
    }

    void missingLookupStopsTheCaller()
    {
        FOUND(missing, missingWidget());
        missing->show();
    }

    // The next test function runs after the failed ones: each failure was
    // its own test's alone.
    void passingHelperLetsTheCallerGoOn()
    {
        bool reached = false;
        CHECKED(passingHelper());
        reached = true;
        QVERIFY(reached);
    }
};

QTEST_MAIN(CheckedProbe)
#include "tst_checked_probe.moc"
