// The profile store on a small window of its own: the exact file it writes,
// how it reads files back (also damaged ones), failed writes and the list of
// quick profiles in the profile folder.

#include "panels/profiles/openSave_XML_FILE.h"
#include "tests/support/Checked.h"
#include "values/TimeScale.h"

#include <QtTest>

#include "panels/profiles/ProfileFileDialogs.h"
#include "widgets/SharedValues.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QLoggingCategory>
#include <QRegExpValidator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Copies the eight bytes of the double into a qint64 with memcpy, so a double held in a shared
// variable of type Int64 can be compared with the integer the writer puts in the file. For
// example, bitsOf(1.0) is 4607182418800017408, the number in workedExample's Time_Period_Step.
qint64 bitsOf(double value)
{
    qint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Returns the whole content, or an empty array when the file cannot be opened, so a missing file
// compares equal to an empty expected content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the open succeeds and every byte goes out; WriteOnly truncates a file that
// already exists, so the file ends up holding exactly bytes.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The LF generator window of the file format's worked example: two waveform
// buttons and a frequency field, plus an excluded key and a hidden nested
// field; two shared variables.
struct Fixture
{
    // The widgets are created in the order the writer walks them, so workedExample lists
    // sine_select, then dc_select, then FREQ; sine starts checked and dc unchecked, which gives ON
    // and then OFF.
    Fixture()
    {
        panel.setObjectName(QStringLiteral("Generator"));
        sine = button("sine_select", &panel);
        sine->setChecked(true);
        dc = button("dc_select", &panel);
        freq = new QLineEdit(QStringLiteral("1 000.0"), &panel);
        freq->setObjectName(QStringLiteral("FREQ"));
        // Hz is made not checkable and passed to the store as excluded, so no element for it
        // appears in any written file.
        key = button("Hz", &panel);
        key->setCheckable(false);
        // These two values become "1000000 3" and, for the double 1.0 held as Int64, its bit
        // pattern followed by " 3".
        freqStep = 1000000;
        periodStep = 1.0;
    }

    // Checkable, so the writer saves it as ON or OFF; the caller turns this off for the excluded
    // key.
    QPushButton *button(const char *name, QWidget *parent)
    {
        auto *b = new QPushButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setCheckable(true);
        return b;
    }

    // Time_Period_Step points at a double but is declared Int64, so its raw bits are written and
    // read as an integer. The extra variables come after the two fixed ones, and this order is the
    // order of the elements under shared_variable.
    std::unique_ptr<openSave_XML_FILE> store(const QVector<SharedVariable> &extra = {})
    {
        QVector<SharedVariable> variables{{QStringLiteral("Freq_Step"), &freqStep, SharedVariable::Int64},
                                          {QStringLiteral("Time_Period_Step"), &periodStep, SharedVariable::Int64}};
        variables += extra;
        // The name passed last names the doctype, the root element and the suffix of the
        // quick-profile element, as workedExample shows with ZUV.
        return std::make_unique<openSave_XML_FILE>(QVector<QWidget *>{&panel}, QVector<QWidget *>{key}, variables,
                                                   QStringLiteral("ZUV"));
    }

    // The panel owns every widget made in the constructor through the parent links, so the raw
    // pointers below stay valid for as long as the fixture lives.
    QWidget panel;
    QPushButton *sine;
    QPushButton *dc;
    QPushButton *key;
    QLineEdit *freq;
    qint64 freqStep;
    double periodStep;
};

// The bytes the writer must produce: one blank of indent per level, the quick-profile name first,
// then the panel's widgets, then the shared variables. Each field value is followed by a blank and
// its kind digit (0 for a line edit), and each variable by a blank and its type digit (3 for
// Int64).
const QByteArray workedExample = "<!DOCTYPE ZUV>\n"
                                 "<ZUV>\n"
                                 " <QUICK_Profile_ZUV>last</QUICK_Profile_ZUV>\n"
                                 " <Generator>\n"
                                 "  <sine_select>ON</sine_select>\n"
                                 "  <dc_select>OFF</dc_select>\n"
                                 "  <FREQ>1 000.0 0</FREQ>\n"
                                 " </Generator>\n"
                                 " <shared_variable>\n"
                                 "  <Freq_Step>1000000 3</Freq_Step>\n"
                                 "  <Time_Period_Step>4607182418800017408 3</Time_Period_Step>\n"
                                 " </shared_variable>\n"
                                 "</ZUV>\n";

// A panel for files that are not what the writer makes: a switch, a button
// that starts an action (not checkable), a switch left out of profiles and
// a field with a validator; the switch dc_select is a pause button.
struct ReaderFixture
{
    // sine, run and freq sit in a child widget of the panel, while dc and action sit on the panel
    // itself, so the reader is tested on nested widgets as well as direct ones.
    ReaderFixture()
    {
        panel.setObjectName(QStringLiteral("Generator"));
        auto *group = new QWidget(&panel); // widgets below the panel count too
        sine = makeButton("sine_select", group, true);
        dc = makeButton("dc_select", &panel, true);
        action = makeButton("act", &panel, false);
        run = makeButton("run", group, true);
        freq = new QLineEdit(QStringLiteral("7"), group);
        freq->setObjectName(QStringLiteral("FREQ"));
        // Fourteen characters at most: a longer number in a file is cut to this length, as the row
        // "number longer than the field" expects.
        freq->setMaxLength(14);
        // Only digits, blanks, dots and minus signs pass, so a value such as "5;OUTP ON 5" is
        // refused and the field keeps "7".
        freq->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9 .-]*")), freq));
        // run is the excluded switch, and there are no shared variables, so only the panel's
        // widgets can change during a load.
        store = std::make_unique<openSave_XML_FILE>(QVector<QWidget *>{&panel}, QVector<QWidget *>{run},
                                                    QVector<SharedVariable>{}, QStringLiteral("ZUV"));
        // dc_select is named a pause button with the same arguments
        // buttonsClickedOnlyWhenTheyDiffer uses; the reader tests only count its clicks and check
        // its state.
        store->setPauseButtons({QStringLiteral("dc_select")}, 300);
        // One spy for each of the four buttons, so totalClicks sees every click any load causes.
        // The spies are held through shared_ptr because a QSignalSpy cannot be copied into a
        // QList.
        for (QPushButton *button : {sine, dc, action, run})
            clicks.append(std::make_shared<QSignalSpy>(button, &QPushButton::clicked));
    }

    // The checkable flag separates switches, which profiles save, from buttons such as act that
    // only start an action.
    static QPushButton *makeButton(const char *name, QWidget *parent, bool checkable)
    {
        auto *b = new QPushButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setCheckable(checkable);
        return b;
    }

    // Sum of the clicked signals recorded by all four spies since the fixture was made.
    int totalClicks() const
    {
        int total = 0;
        for (const auto &spy : clicks)
            total += spy->count();
        return total;
    }

    QWidget panel;
    QPushButton *sine;
    QPushButton *dc;
    QPushButton *action;
    QPushButton *run;
    QLineEdit *freq;
    // Declared after panel, so the store is destroyed before the widgets it was given; the spies,
    // declared last, go first.
    std::unique_ptr<openSave_XML_FILE> store;
    QList<std::shared_ptr<QSignalSpy>> clicks;
};

// A file's start up to and including the quick-profile element named q; the reader tests append a
// body and "</ZUV>\n".
const QByteArray quickHead = "<!DOCTYPE ZUV>\n<ZUV>\n <QUICK_Profile_ZUV>q</QUICK_Profile_ZUV>\n";

// Answers the save dialog with a fixed path and remembers what it proposed.
class FixedSaveDialog : public ProfileFileDialogs
{
public:
    // proposed must outlive the dialog object, since each save writes through the pointer.
    explicit FixedSaveDialog(QString answer, QString *proposed)
        : answer(std::move(answer)),
          proposed(proposed)
    {}
    // Keeps the path the store proposes, whatever it is, and answers with the fixed path without
    // showing any dialog.
    QString saveFileName(QWidget *, const QString &proposedPath) override
    {
        *proposed = proposedPath;
        return answer;
    }

private:
    QString answer;
    QString *proposed;
};

// Answers the open dialog with a fixed path.
class FixedOpenDialog : public ProfileFileDialogs
{
public:
    explicit FixedOpenDialog(QString answer)
        : answer(std::move(answer))
    {}
    // Ignores the proposed folder and answers every open with the fixed path.
    QString openFileName(QWidget *, const QString &) override { return answer; }

private:
    QString answer;
};

// Puts a file of the kind named into path: a FIFO (opening it would wait for
// a writer), a link to one, a link to a device that never ends, a folder,
// a file that cannot be read, a profile larger than any the program writes.
// False when the kind cannot be made here.
bool makeSpecialFile(const QString &kind, const QString &path)
{
    // The FIFO that the link leads to is put next to the link, in the same folder, under the name
    // "target".
    const QString target = QFileInfo(path).absolutePath() + QStringLiteral("/target");
    if (kind == QLatin1String("FIFO"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("link to a FIFO"))
        return ::mkfifo(QFile::encodeName(target).constData(), 0600) == 0 && QFile::link(target, path);
    if (kind == QLatin1String("link to /dev/zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    // Owner write only, so a user other than root cannot read it; the test skips this kind when
    // running as root.
    if (kind == QLatin1String("unreadable"))
        return writeFile(path, quickHead + "</ZUV>\n") && QFile::setPermissions(path, QFileDevice::WriteOwner);
    // A well-formed profile whose comment of 1 MiB of dashes pushes it past the 1 MiB size that
    // profileSizeLimit shows to be the largest taken.
    if (kind == QLatin1String("huge"))
        return writeFile(path, quickHead + " <Generator><FREQ>5 0</FREQ></Generator>\n<!--" + QByteArray(1 << 20, '-') +
                                   "-->\n</ZUV>\n");
    // A kind this helper does not know returns false, so the QVERIFY around the call fails.
    return false;
}

// Writes a file under a path given as the bytes the file system takes: a
// name that the locale's encoding cannot decode has no QString form.
bool writeRawFile(const QByteArray &path, const QByteArray &bytes)
{
    // The raw bytes go straight to the system call, so a name that the locale encoding cannot
    // decode still gets a file; O_TRUNC empties a file that already exists.
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0)
        return false;
    // A short write counts as a failure, just as in writeFile.
    const bool written = ::write(descriptor, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // The descriptor is closed even after a failed write; the result is true only if both the
    // write and the close succeed.
    return ::close(descriptor) == 0 && written;
}

// The warnings of the profile trail, kept while an instance lives (the
// trail is switched on for it); every other message goes on to Qt's handler.
class ProfileTrail
{
public:
    // Clears whatever an earlier instance kept, switches the warning level of the zuv.profiles
    // category on, and installs keep while remembering the handler it replaced.
    ProfileTrail()
    {
        warnings.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("zuv.profiles.warning=true"));
        previous = qInstallMessageHandler(keep);
    }
    // Puts the previous handler back and clears the filter rules set by the constructor, so later
    // tests log as before.
    ~ProfileTrail()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // Not copyable: a copy's destructor would restore the handler and the rules a second time.
    ProfileTrail(const ProfileTrail &) = delete;
    ProfileTrail &operator=(const ProfileTrail &) = delete;

    // The warnings that hold text.
    static QStringList containing(const QString &text) { return warnings.filter(text); }

private:
    // Static, because a QtMessageHandler is a plain function pointer. Only warnings of the
    // zuv.profiles category are kept; any other message goes on to the handler that was installed
    // before.
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg && qstrcmp(context.category, "zuv.profiles") == 0)
            warnings << text;
        else
            previous(type, context, text);
    }

    // Static storage shared by keep and containing; it is emptied when each new instance is made.
    static QStringList warnings;
    static QtMessageHandler previous;
};

QStringList ProfileTrail::warnings;
QtMessageHandler ProfileTrail::previous = nullptr;

// A profile of exactly size bytes: one field, then blanks (which the reader
// passes over) up to the end tag.
QByteArray profileOfSize(int size)
{
    // The head holds one field, FREQ with 5, and the tail closes the root; blanks fill the gap.
    // For size 1 << 20 the padding is 1048576 minus the lengths of the head and of the seven-byte
    // tail.
    const QByteArray head = quickHead + " <Generator><FREQ>5 0</FREQ></Generator>\n";
    const QByteArray tail = "</ZUV>\n";
    return head + QByteArray(size - head.size() - tail.size(), ' ') + tail;
}

} // namespace

class tst_ProfileStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void writesTheWorkedExample();
    void readsTheWorkedExampleBack();
    void sharedVariables_data();
    void sharedVariables();
    void fieldValues_data();
    void fieldValues();
    void buttonsClickedOnlyWhenTheyDiffer_data();
    void buttonsClickedOnlyWhenTheyDiffer();
    void comboBoxes_data();
    void comboBoxes();
    void damagedFiles_data();
    void damagedFiles();
    void failedWrites_data();
    void failedWrites();
    void failedWriteKeepsThePreviousFile();
    void quickProfileList();
    void quickProfileSaveOpenDelete();

    void onlyWhatTheWriterWrites_data();
    void onlyWhatTheWriterWrites();
    void fieldEditBeginsWithItsOwnText();
    void sharedVariablesValidated_data();
    void sharedVariablesValidated();
    void unreadableCharactersLeftOut();
    void duplicateNamesPreferTheirOwnFile();
    void quickSaveNeverReplacesAnotherProfile();
    void saveDialogProposesTheSuffix();
    void saveDialogAsksBeforeReplacing();
    void specialFilesAreNeverOpened_data();
    void specialFilesAreNeverOpened();
    void hiddenQuickNamesGetVisibleFiles();
    void savesNeverWriteThroughLinks();
    void namesThatLayTextOutKeepTheirFiles_data();
    void namesThatLayTextOutKeepTheirFiles();
    void undecodableFileNamesReportedOnce();
    void profileSizeLimit_data();
    void profileSizeLimit();

private:
    // The folder where the store looks for quick profiles; init() removes it before every test.
    QString folder() const { return openSave_XML_FILE::profileFolder(); }
    // Made once for the whole run, so files left in it by one test function are still there in the
    // next unless the test removes them.
    QTemporaryDir temp;
};

// Runs once before all tests; the time scale set here holds for every test function that follows.
void tst_ProfileStore::initTestCase()
{
    QVERIFY(temp.isValid());
    setTimeScale(0.01);
}

void tst_ProfileStore::init()
{
    // Each test starts without a profile folder, so the first scan has to create it, as
    // quickProfileList checks.
    QDir(folder()).removeRecursively();
}

void tst_ProfileStore::writesTheWorkedExample()
{
    Fixture f;
    auto store = f.store();
    const QString path = temp.filePath(QStringLiteral("example.xml"));
    // Written as "last" so the bytes match workedExample exactly; the name read back comes from
    // the quick-profile element.
    QVERIFY(store->writeProfileFile(path, QStringLiteral("last")));
    QCOMPARE(readFile(path), workedExample);
    QCOMPARE(store->readQuickProfileName(path), QStringLiteral("last"));
}

void tst_ProfileStore::readsTheWorkedExampleBack()
{
    Fixture f;
    // Every saved value is set to differ from workedExample before loading, so each one must
    // change back.
    f.sine->setChecked(false);
    f.dc->setChecked(true);
    f.freq->setText(QStringLiteral("7"));
    f.freqStep = 5;
    f.periodStep = 0.25;
    QSignalSpy sineClicks(f.sine, &QPushButton::clicked);
    QSignalSpy committed(f.freq, &QLineEdit::editingFinished);
    auto store = f.store();
    const QString path = temp.filePath(QStringLiteral("example.xml"));
    QVERIFY(writeFile(path, workedExample));

    store->loadProfileFile(path);

    QVERIFY(f.sine->isChecked());
    QVERIFY(!f.dc->isChecked());
    // sine differs from the file and is switched by one click, as a user would switch it.
    QCOMPARE(sineClicks.count(), 1);
    QCOMPARE(f.freq->text(), QStringLiteral("1 000.0"));
    // The restored field text is committed once, as when the user finishes typing.
    QCOMPARE(committed.count(), 1);
    QCOMPARE(f.freqStep, qint64(1000000));
    // The double kept as Int64 comes back with its exact bits.
    QCOMPARE(f.periodStep, 1.0); // bit for bit
}

void tst_ProfileStore::sharedVariables_data()
{
    // type is the SharedVariable code: 0 text, 1 double, 2 int, 3 int64, as the switch in
    // sharedVariables() shows; written is the element text before escaping, the value followed by
    // a blank and the type digit.
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QVariant>("readBack");

    QTest::newRow("text") << 0 << QVariant("10") << "10 0" << QVariant("10");
    QTest::newRow("text with markup") << 0 << QVariant("a&b<c>") << "a&b<c> 0" << QVariant("a&b<c>");
    // An empty text still gets its blank and digit, so the element reads " 0".
    QTest::newRow("empty text") << 0 << QVariant("") << " 0" << QVariant("");
    QTest::newRow("double 1") << 1 << QVariant(1.0) << "1 1" << QVariant(1.0);
    QTest::newRow("double 0.02") << 1 << QVariant(0.02) << "0.02 1" << QVariant(0.02);
    // Doubles are written with six significant digits in the shortest form, so a million becomes
    // "1e+06" and 0.0123456789 becomes "0.0123457".
    QTest::newRow("double 1e6") << 1 << QVariant(1e6) << "1e+06 1" << QVariant(1e6);
    QTest::newRow("double, 6 digits kept") << 1 << QVariant(0.0123456789) << "0.0123457 1" << QVariant(0.0123457);
    QTest::newRow("int") << 2 << QVariant(5) << "5 2" << QVariant(5);
    QTest::newRow("negative int") << 2 << QVariant(-3) << "-3 2" << QVariant(-3);
    QTest::newRow("int64") << 3 << QVariant(qint64(1000000)) << "1000000 3" << QVariant(qint64(1000000));
    QTest::newRow("double 1.0 kept as int64")
        << 3 << QVariant(bitsOf(1.0)) << "4607182418800017408 3" << QVariant(bitsOf(1.0));
    QTest::newRow("double 0.5 kept as int64")
        << 3 << QVariant(bitsOf(0.5)) << "4602678819172646912 3" << QVariant(bitsOf(0.5));
}

void tst_ProfileStore::sharedVariables()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, written);
    QFETCH(QVariant, readBack);

    QString text;
    double real = 0;
    int integer = 0;
    qint64 wide = 0;
    void *pointer = nullptr;
    // Only the local of the row's type is set and pointed at; the other three keep their zero
    // values.
    switch (type) {
    case 0:
        text = value.toString();
        pointer = &text;
        break;
    case 1:
        real = value.toDouble();
        pointer = &real;
        break;
    case 2:
        integer = value.toInt();
        pointer = &integer;
        break;
    default:
        wide = value.toLongLong();
        pointer = &wide;
        break;
    }
    QWidget panel;
    panel.setObjectName(QStringLiteral("P"));
    // A panel without widgets and one shared variable named V, so the file holds exactly one V
    // element.
    openSave_XML_FILE store({&panel}, {}, {{QStringLiteral("V"), pointer, type}}, QStringLiteral("ZUV"));
    const QString path = temp.filePath(QStringLiteral("shared.xml"));
    QVERIFY(store.writeProfileFile(path, QStringLiteral("q")));
    const QString file = QString::fromUtf8(readFile(path));
    QRegularExpression element(QStringLiteral("<V>(.*)</V>"));
    // The writer escapes '&' and '<' but not '>', so "a&b<c>" appears as "a&amp;b&lt;c>".
    const QString escaped = QString(written).replace('&', "&amp;").replace('<', "&lt;");
    QCOMPARE(element.match(file).captured(1), escaped);

    text = QStringLiteral("changed");
    // A chained assignment: wide gets 42, integer gets wide, real gets integer, so every number
    // differs from the file and a failed load shows.
    real = integer = wide = 42;
    store.loadProfileFile(path);
    switch (type) {
    case 0:
        QCOMPARE(text, readBack.toString());
        break;
    case 1:
        QCOMPARE(real, readBack.toDouble());
        break;
    case 2:
        QCOMPARE(integer, readBack.toInt());
        break;
    default:
        QCOMPARE(wide, readBack.toLongLong());
        break;
    }
}

void tst_ProfileStore::fieldValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("restored");

    // Only texts that read as numbers are applied on load: grouped, negative and decimal ones. An
    // empty text, letters, or a unit after the number are written but left out when reading.
    QTest::newRow("grouped number") << "1 000 000" << true;
    QTest::newRow("negative") << "-10" << true;
    QTest::newRow("decimal") << "12.5" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no digits") << "abc" << false;
    QTest::newRow("unit letter after the number") << "10 k" << false;
}

void tst_ProfileStore::fieldValues()
{
    QFETCH(QString, text);
    QFETCH(bool, restored);

    Fixture f;
    f.freq->setText(text);
    auto store = f.store();
    const QString path = temp.filePath(QStringLiteral("field.xml"));
    QVERIFY(store->writeProfileFile(path, QStringLiteral("q")));
    // The writer saves any text as it stands, followed by " 0"; the choice is made only when
    // reading.
    QVERIFY(readFile(path).contains("<FREQ>" + text.toUtf8() + " 0</FREQ>"));

    // "sentinel" is no number, so if the load leaves it in place the saved value was not applied.
    f.freq->setText(QStringLiteral("sentinel"));
    QSignalSpy committed(f.freq, &QLineEdit::editingFinished);
    store->loadProfileFile(path);
    QCOMPARE(f.freq->text(), restored ? text : QStringLiteral("sentinel"));
    QCOMPARE(committed.count(), restored ? 1 : 0);
}

void tst_ProfileStore::buttonsClickedOnlyWhenTheyDiffer_data()
{
    // saved is the state written to the file, present the state before the load, clicks the
    // expected clicked signals, after the state that results.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("after");

    QTest::newRow("same, checked") << true << true << true << 0 << true;
    QTest::newRow("same, unchecked") << false << false << true << 0 << false;
    QTest::newRow("differs, switched on") << true << false << true << 1 << true;
    QTest::newRow("differs, switched off") << false << true << true << 1 << false;
    // A disabled button that differs is not clicked and keeps its state.
    QTest::newRow("differs, disabled") << true << false << false << 0 << false;
}

void tst_ProfileStore::buttonsClickedOnlyWhenTheyDiffer()
{
    QFETCH(bool, saved);
    QFETCH(bool, present);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);
    QFETCH(bool, after);

    Fixture f;
    f.dc->setChecked(saved);
    auto store = f.store();
    // dc_select is the pause button in every row, including the disabled one.
    store->setPauseButtons({QStringLiteral("dc_select")}, 300);
    const QString path = temp.filePath(QStringLiteral("buttons.xml"));
    QVERIFY(store->writeProfileFile(path, QStringLiteral("q")));
    // The excluded key Hz is never written, whatever its state.
    QVERIFY(!readFile(path).contains("<Hz>")); // excluded

    f.dc->setChecked(present);
    f.dc->setEnabled(enabled);
    QSignalSpy clicked(f.dc, &QPushButton::clicked);
    store->loadProfileFile(path);
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(f.dc->isChecked(), after);
}

void tst_ProfileStore::comboBoxes_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("itemsAfter");

    // Written from an editable combo box; "7" is not among the items, so the reader replaces the
    // list by that single item.
    QTest::newRow("item in the list") << "5" << QStringList{"1", "5", "9"};
    QTest::newRow("item the list lacks replaces it") << "7" << QStringList{"7"};
}

void tst_ProfileStore::comboBoxes()
{
    QFETCH(QString, current);
    QFETCH(QStringList, itemsAfter);

    QWidget panel;
    panel.setObjectName(QStringLiteral("P"));
    auto *combo = new QComboBox(&panel);
    combo->setObjectName(QStringLiteral("C"));
    combo->setEditable(true);
    combo->addItems({"1", "5", "9"});
    combo->setCurrentText(current);
    openSave_XML_FILE store({&panel}, {}, {}, QStringLiteral("ZUV"));
    const QString path = temp.filePath(QStringLiteral("combo.xml"));
    QVERIFY(store.writeProfileFile(path, QStringLiteral("q")));
    // A combo box's value carries the kind digit 1.
    QVERIFY(readFile(path).contains("<C>" + current.toUtf8() + " 1</C>"));

    // Made non-editable and refilled, so the load must choose the current item from the list
    // rather than type it in.
    combo->setEditable(false);
    combo->clear();
    combo->addItems({"1", "5", "9"});
    // The string form of the signal is used because activated is overloaded in Qt 5, taking either
    // an int or a QString.
    QSignalSpy activated(combo, SIGNAL(activated(QString)));
    store.loadProfileFile(path);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, itemsAfter);
    QCOMPARE(combo->currentText(), current);
    // The choice is announced once, with its text, as when the user picks an item.
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.first().first().toString(), current);
}

// What a damaged file applies: the part before the fault, then one report;
// the file itself stays as it was.
void tst_ProfileStore::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("dcChecked");
    QTest::addColumn<QString>("freq");
    QTest::addColumn<qint64>("freqStep");
    // errors is the number of error signals the load must emit.
    QTest::addColumn<int>("errors");

    const QByteArray head = "<!DOCTYPE ZUV>\n<ZUV>\n <QUICK_Profile_ZUV>x</QUICK_Profile_ZUV>\n <Generator>\n"
                            "  <dc_select>ON</dc_select>\n";
    const QByteArray field = "  <FREQ>5 0</FREQ>\n";
    const QByteArray tail = " </Generator>\n <shared_variable>\n  <Freq_Step>7 3</Freq_Step>\n"
                            " </shared_variable>\n</ZUV>\n";
    // The field's text from Fixture, kept whenever the field element is never reached.
    const QString untouched = QStringLiteral("1 000.0");

    QTest::newRow("whole") << head + field + tail << true << "5" << qint64(7) << 0;
    // The file ends right after dc_select, so only that switch is applied and the missing end is
    // reported once.
    QTest::newRow("cut after a button") << head << true << untouched << qint64(1000000) << 1;
    QTest::newRow("cut inside an element") << head + "  <FREQ>5" << true << untouched << qint64(1000000) << 1;
    QTest::newRow("cut inside the shared variables")
        << head + field + tail.left(tail.indexOf("<Freq_Step>") + 13) << true << "5" << qint64(1000000) << 1;
    QTest::newRow("mismatched end tag") << head + field + "  <x>1 0</y>\n" + tail << true << "5" << qint64(1000000)
                                        << 1;
    // Without a quick-profile element, or with one for another root name, the file is not taken as
    // a profile: nothing is applied and nothing is reported.
    QTest::newRow("no quick-profile element")
        << QByteArray("<!DOCTYPE ZUV>\n<ZUV>\n <Generator>\n  <dc_select>ON</dc_select>\n </Generator>\n</ZUV>\n")
        << false << untouched << qint64(1000000) << 0;
    QTest::newRow("another document's quick-profile element")
        << QByteArray(head + field + tail).replace("QUICK_Profile_ZUV", "QUICK_Profile_XYZ") << false << untouched
        << qint64(1000000) << 0;
    QTest::newRow("not XML") << QByteArray("hello\x01\x02") << false << untouched << qint64(1000000) << 1;
    QTest::newRow("empty file") << QByteArray() << false << untouched << qint64(1000000) << 1;
    // Numbers that do not read leave the field and the variable alone without any report, while
    // the switch before them still applies.
    QTest::newRow("numbers that do not read keep the variable")
        << head + "  <FREQ>abc 0</FREQ>\n" + QByteArray(tail).replace("7 3", "abc 3") << true << untouched
        << qint64(1000000) << 0;
    // Elements for widgets and variables the store does not have are passed over, and what follows
    // them still applies.
    QTest::newRow("unknown widgets and variables ignored")
        << head + "  <nothing>ON</nothing>\n  <none>3 0</none>\n" + field +
               QByteArray(tail).replace("<Freq_Step>", "<Other>1 2</Other>\n  <Freq_Step>")
        << true << "5" << qint64(7) << 0;
}

void tst_ProfileStore::damagedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, dcChecked);
    QFETCH(QString, freq);
    QFETCH(qint64, freqStep);
    QFETCH(int, errors);

    Fixture f;
    auto store = f.store();
    // The error signal's first argument carries the message shown to the user.
    QSignalSpy reported(store.get(), &openSave_XML_FILE::error);
    const QString path = temp.filePath(QStringLiteral("damaged.xml"));
    QVERIFY(writeFile(path, content));

    store->loadProfileFile(path);

    QCOMPARE(f.dc->isChecked(), dcChecked);
    QCOMPARE(f.freq->text(), freq);
    QCOMPARE(f.freqStep, freqStep);
    QCOMPARE(reported.count(), errors);
    if (errors)
        QVERIFY(!reported.first().first().toString().isEmpty());
    // Loading never writes to the file, even a damaged one.
    QCOMPARE(readFile(path), content);
}

void tst_ProfileStore::failedWrites_data()
{
    QTest::addColumn<QString>("name"); // below the temporary folder
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("message");

    // The temporary folder's path plus one for the separator. The name is sized so that the whole
    // path has the length in the row's name: with a 20-character folder, 234 letters and ".xml"
    // make 20 + 1 + 238 = 259.
    const int base = temp.path().size() + 1;
    QTest::newRow("259 characters") << QString(259 - base - 4, 'a') + ".xml" << true << "";
    // One character more is refused before any file is made, with its own message.
    QTest::newRow("260 characters") << QString(260 - base - 4, 'b') + ".xml" << false << "File name is too long";
    QTest::newRow("folder missing") << "missing/p.xml" << false << "Error saving file";
    // taken.xml is made as a folder by failedWrites() itself, so the write finds a folder under
    // its name.
    QTest::newRow("a folder in the way") << "taken.xml" << false << "Error saving file";
}

void tst_ProfileStore::failedWrites()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    QFETCH(QString, message);

    // mkpath succeeds when the folder already exists, so every row finds it in place.
    QDir(temp.path()).mkpath(QStringLiteral("taken.xml"));
    // Only plain files are listed, so taken.xml is not among them.
    const QStringList filesBefore = QDir(temp.path()).entryList(QDir::Files);
    Fixture f;
    auto store = f.store();
    QSignalSpy reported(store.get(), &openSave_XML_FILE::error);
    const QString path = temp.filePath(name);
    QCOMPARE(store->writeProfileFile(path, QStringLiteral("q")), written);
    // isFile is false for a missing path and for the folder alike.
    QCOMPARE(QFileInfo(path).isFile(), written);
    if (written) {
        QCOMPARE(reported.count(), 0);
        // The written file is removed so the listing at the end matches the snapshot taken before.
        QFile::remove(path);
    } else {
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.first().first().toString(), message);
    }
    // No half-written file is left behind (earlier cases share the folder).
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files), filesBefore);
}

void tst_ProfileStore::failedWriteKeepsThePreviousFile()
{
    // A write that cannot complete (here: the disk is "full", simulated by a
    // file name the save cannot replace) must not leave a truncated profile.
    Fixture f;
    auto store = f.store();
    const QString path = temp.filePath(QStringLiteral("keep.xml"));
    QVERIFY(store->writeProfileFile(path, QStringLiteral("keep")));
    const QByteArray before = readFile(path);
    // Replace the file by a folder holding it, so that the save's final
    // rename fails; the old content stays readable inside.
    QVERIFY(QFile::rename(path, path + ".old"));
    QVERIFY(QDir().mkpath(path));
    QSignalSpy reported(store.get(), &openSave_XML_FILE::error);
    f.freq->setText(QStringLiteral("2"));
    // The save fails and reports once, while the new field value never reaches the old content.
    QVERIFY(!store->writeProfileFile(path, QStringLiteral("keep")));
    QCOMPARE(reported.count(), 1);
    QCOMPARE(readFile(path + ".old"), before);
    // The temporary folder lives for the whole run, so both leftovers are removed here.
    QDir(path).removeRecursively();
    QFile::remove(path + ".old");
}

void tst_ProfileStore::quickProfileList()
{
    Fixture f;
    auto store = f.store();
    // init() removed the folder, so the scan below has to make it.
    QVERIFY(!QDir(folder()).exists());
    store->scanQuickProfiles();
    QVERIFY(QDir(folder()).exists()); // created, parents and all

    // A fixed time in the past, from which each file gets its own age in seconds, so all
    // modification times differ.
    const QDateTime base = QDateTime::currentDateTime().addSecs(-100);
    auto write = [&](const QString &file, const QString &name, int age) {
        QVERIFY(store->writeProfileFile(folder() + file, name));
        QFile stamp(folder() + file);
        QVERIFY(stamp.open(QIODevice::ReadWrite));
        QVERIFY(stamp.setFileTime(base.addSecs(-age), QFileDevice::FileModificationTime));
    };
    CHECKED(write("a.xml", "default", 1));
    CHECKED(write("b.xml", "Default", 2));
    CHECKED(write("last.xml", "last", 3));
    CHECKED(write("9.xml", "9", 4));
    CHECKED(write("10.xml", "10", 5));
    // A profile with an empty quick name is written but never listed.
    CHECKED(write("empty name.xml", "", 6));
    CHECKED(write("old copy.xml", "twin", 50));
    CHECKED(write("new copy.xml", "twin", 10));
    // The listing skips a .xml file that is no profile, a profile without the .xml suffix, and a
    // folder named like a profile.
    QVERIFY(writeFile(folder() + "not xml.xml", "hello"));
    QVERIFY(writeFile(folder() + "other.txt", workedExample));
    QVERIFY(QDir(folder()).mkpath(QStringLiteral("folder.xml")));

    // Plain character order, not numeric and not case-folded: "10" comes before "9", and "Default"
    // before "default". Each name appears once, however many files carry it.
    QCOMPARE(store->getQuickProfiles(), (QVector<QString>{"10", "9", "Default", "default", "last", "twin"}));
    QCOMPARE(store->quickProfilePath(QStringLiteral("default")), folder() + "a.xml");
    // The newest of two files that carry one name is the one opened.
    QCOMPARE(store->quickProfilePath(QStringLiteral("twin")), folder() + "new copy.xml");
}

// A quick save emits sendQuickProfile with the name it saved under.
void tst_ProfileStore::quickProfileSaveOpenDelete()
{
    Fixture f;
    auto store = f.store();
    QSignalSpy saved(store.get(), &openSave_XML_FILE::sendQuickProfile);
    store->scanQuickProfiles();
    // An older file carrying the name does not hide a later quick save.
    QVERIFY(store->writeProfileFile(folder() + "copy.xml", QStringLiteral("mine")));
    QFile stamp(folder() + "copy.xml");
    QVERIFY(stamp.open(QIODevice::ReadWrite));
    QVERIFY(stamp.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    stamp.close();

    f.freq->setText(QStringLiteral("42"));
    store->saveQuickProfile(QStringLiteral("mine"));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().toString(), QStringLiteral("mine"));
    // The quick save writes a file named after the quick name, not over copy.xml.
    QVERIFY(QFileInfo(folder() + "mine.xml").isFile());

    store->scanQuickProfiles();
    // After a new scan, "mine" leads to its own file.
    QCOMPARE(store->quickProfilePath(QStringLiteral("mine")), folder() + "mine.xml");
    f.freq->setText(QStringLiteral("1"));
    store->openProfile(QStringLiteral("mine"));
    QCOMPARE(f.freq->text(), QStringLiteral("42"));

    // Unknown names do nothing.
    store->openProfile(QStringLiteral("never saved"));
    store->deleteProfile(QStringLiteral("never saved"));
    // Only copy.xml and mine.xml are there: the unknown name created and removed nothing.
    QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 2);

    // Deleting a name removes only the file it leads to; the other file carrying the name stays.
    store->deleteProfile(QStringLiteral("mine"));
    QVERIFY(!QFileInfo::exists(folder() + "mine.xml"));
    QVERIFY(QFileInfo::exists(folder() + "copy.xml"));
}

// Files that are not what the writer makes: only an element of a saved
// panel that names a switch or field the writer saves for that panel does
// anything, and each does it once.
void tst_ProfileStore::onlyWhatTheWriterWrites_data()
{
    // Each row's expected state follows from ReaderFixture: sine and dc off, FREQ "7", no clicks,
    // unless the body applies something.
    QTest::addColumn<QByteArray>("body"); // the root's content after the quick-profile element
    QTest::addColumn<bool>("sineOn");
    QTest::addColumn<bool>("dcOn");
    QTest::addColumn<QString>("freq");
    QTest::addColumn<int>("clicks");

    auto panel = [](const QByteArray &values) { return " <Generator>\n" + values + " </Generator>\n"; };
    // The writer's own form: sine is switched on with one click and the field takes 5.
    QTest::newRow("as written") << panel("<sine_select>ON</sine_select><FREQ>5 0</FREQ>") << true << false << "5" << 1;
    // act is not checkable, so an element naming it does nothing.
    QTest::newRow("a button that is no switch") << panel("<act>ON</act>") << false << false << "7" << 0;
    QTest::newRow("a switch left out of profiles") << panel("<run>ON</run>") << false << false << "7" << 0;
    // An element counts only as the direct child of an element named after a saved panel, which in
    // turn is a direct child of the root.
    QTest::newRow("unknown panel") << QByteArray("<Foo><sine_select>ON</sine_select><FREQ>5 0</FREQ></Foo>") << false
                                   << false << "7" << 0;
    QTest::newRow("value under the root") << QByteArray("<sine_select>ON</sine_select>") << false << false << "7" << 0;
    QTest::newRow("panel inside an unknown element")
        << QByteArray("<Foo>" + panel("<sine_select>ON</sine_select>") + "</Foo>") << false << false << "7" << 0;
    QTest::newRow("panel inside a panel")
        << panel(panel("<sine_select>ON</sine_select>")) << false << false << "7" << 0;
    // A value holding elements is not read as text, so "O<b/>N" does not switch sine on.
    QTest::newRow("value holding elements") << panel("<sine_select>O<b/>N</sine_select>") << false << false << "7" << 0;
    QTest::newRow("shared variables inside a panel")
        << panel("<shared_variable><sine_select>ON</sine_select></shared_variable>") << false << false << "7" << 0;
    // Two hundred repeats of the same elements.
    QByteArray repeated;
    for (int i = 0; i < 200; ++i)
        repeated += "<dc_select>ON</dc_select><dc_select>OFF</dc_select><FREQ>9 0</FREQ>";
    // Only the first element of each name in a panel is applied: dc goes on with one click, and
    // FREQ is applied the first time only.
    QTest::newRow("repeated elements") << panel(repeated) << false << true << "9" << 1;
    // Only the panel's first element is applied, so dc stays on and the second panel is not
    // reached.
    QTest::newRow("repeated panel") << panel("<dc_select>ON</dc_select>") + panel("<dc_select>OFF</dc_select>") << false
                                    << true << "7" << 1;
    QTest::newRow("text the field refuses") << panel("<FREQ>5;OUTP ON 5 0</FREQ>") << false << false << "7" << 0;
    // The blanks are dropped and the digits cut to the field's fourteen characters; the field's
    // text changes, but no button is clicked.
    QTest::newRow("number longer than the field, cut as typing stops")
        << panel("<FREQ>123 456 789 012 345 0</FREQ>") << false << false << "12345678901234" << 0;
    // Without its blanks the number has thirteen digits, within the field's length.
    QTest::newRow("grouped number that fits without its blanks")
        << panel("<FREQ>1 234 567 890 123 0</FREQ>") << false << false << "1234567890123" << 0;
    QTest::newRow("text with a control character") << panel("<FREQ>5\t5 0</FREQ>") << false << false << "7" << 0;
    // The kind digit must be a single digit after a blank, so "0x0" makes the whole value unread.
    QTest::newRow("kind digit without its blank") << panel("<FREQ>5 0x0</FREQ>") << false << false << "7" << 0;
    // The writer's elements carry no attributes: a file whose elements do is
    // none of its files, and is not read at all.
    QTest::newRow("an attribute on a value")
        << panel("<sine_select a=\"1\">ON</sine_select><FREQ>5 0</FREQ>") << false << false << "7" << 0;
    QTest::newRow("an attribute on a panel")
        << QByteArray(" <Generator\n  a='1' >\n<sine_select>ON</sine_select>\n </Generator>\n") << false << false << "7"
        << 0;
    // A comment holding '<', blanks before '>' in tags, a CDATA section and an empty element
    // spread over two text lines are all taken as the writer's kind of file.
    QTest::newRow("blanks in tags, comments and CDATA holding '<' are the writer's kind")
        << panel("<!-- <a b='1'> --><sine_select >ON</sine_select ><FREQ><![CDATA[5]]> 0</FREQ><x\n/>") << true << false
        << "5" << 1;
}

void tst_ProfileStore::onlyWhatTheWriterWrites()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, sineOn);
    QFETCH(bool, dcOn);
    QFETCH(QString, freq);
    QFETCH(int, clicks);

    ReaderFixture f;
    QSignalSpy reported(f.store.get(), &openSave_XML_FILE::error);
    const QString path = temp.filePath(QStringLiteral("reader.xml"));
    QVERIFY(writeFile(path, quickHead + body + "</ZUV>\n"));
    // The file is the quick-profile head, the row's body and the root's end tag.
    f.store->loadProfileFile(path);

    QCOMPARE(f.sine->isChecked(), sineOn);
    QCOMPARE(f.dc->isChecked(), dcOn);
    // The excluded switch is never touched, whatever the file holds for it.
    QVERIFY(!f.run->isChecked());
    QCOMPARE(f.freq->text(), freq);
    QCOMPARE(f.totalClicks(), clicks);
    // None of these files is reported as damaged: what does not fit is passed over without a word.
    QCOMPARE(reported.count(), 0);
    // The applying state ends with the load.
    QVERIFY(!f.store->isApplying());
}

// The reader begins a field's edit as the user does: whatever refuses the
// new value puts back the field's own text, not another field's.
void tst_ProfileStore::fieldEditBeginsWithItsOwnText()
{
    ReaderFixture f;
    // Set to another text, so the check below shows that the load recorded the field's own text.
    lastEditText = QStringLiteral("another field's text");
    QString seenAtCommit;
    bool applyingAtCommit = false;
    connect(f.freq, &QLineEdit::editingFinished, this, [&] {
        seenAtCommit = lastEditText;
        applyingAtCommit = f.store->isApplying();
    });
    const QString path = temp.filePath(QStringLiteral("field.xml"));
    QVERIFY(writeFile(path, quickHead + " <Generator>\n  <FREQ>5 0</FREQ>\n </Generator>\n</ZUV>\n"));
    f.store->loadProfileFile(path);
    QCOMPARE(f.freq->text(), QStringLiteral("5"));
    // When the field commits, the recorded text is the field's text from before the load, "7", not
    // what was set beforehand.
    QCOMPARE(seenAtCommit, QStringLiteral("7"));
    // The field's listeners can tell while they run that a profile is being applied.
    QVERIFY(applyingAtCommit);
}

// A shared variable takes a value only with the writer's type-digit
// suffix, as a number of its type that its check accepts, or as a text
// without control characters; anything else leaves it as it was.
void tst_ProfileStore::sharedVariablesValidated_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("stored");

    // A value written as the bits of a double followed by the Int64 digit, as the writer stores a
    // double kept as Int64.
    const auto bits = [](double value) { return QString::number(bitsOf(value)) + " 3"; };
    QTest::newRow("step") << "step"
                          << "5 3" << true;
    // The step's check accepts only positive values, so 0, negatives and INT64_MIN leave it as it
    // was.
    QTest::newRow("step 0") << "step"
                            << "0 3" << false;
    QTest::newRow("negative step") << "step"
                                   << "-5 3" << false;
    QTest::newRow("step INT64_MIN") << "step"
                                    << "-9223372036854775808 3" << false;
    // One past the largest qint64 does not read as a number.
    QTest::newRow("step beyond 64 bits") << "step"
                                         << "9223372036854775808 3" << false;
    QTest::newRow("no type digit") << "step"
                                   << "5" << false;
    // Without the blank, "553" is not read as 55 with the digit 3.
    QTest::newRow("no blank before the digit") << "step"
                                               << "553" << false;
    QTest::newRow("digit of no type") << "step"
                                      << "5 7" << false;
    // A known type digit other than the variable's own is still accepted; the value is read as the
    // variable's type.
    QTest::newRow("another type's digit") << "step"
                                          << "5 2" << true;
    QTest::newRow("empty") << "step"
                           << "" << false;
    QTest::newRow("double step in bits") << "bitsStep" << bits(0.5) << true;
    QTest::newRow("double step NaN in bits") << "bitsStep" << bits(std::nan("")) << false;
    QTest::newRow("double step inf in bits") << "bitsStep" << bits(std::numeric_limits<double>::infinity()) << false;
    // The bits of -0.0 are INT64_MIN; read as a double, -0.0 is not above zero, so the check
    // refuses it.
    QTest::newRow("double step -0 in bits") << "bitsStep"
                                            << "-9223372036854775808 3" << false;
    QTest::newRow("double step 0 in bits") << "bitsStep" << bits(0.0) << false;
    QTest::newRow("double step negative in bits") << "bitsStep" << bits(-1.0) << false;
    QTest::newRow("real step") << "realStep"
                               << "0.5 1" << true;
    QTest::newRow("real step nan") << "realStep"
                                   << "nan 1" << false;
    QTest::newRow("real step inf") << "realStep"
                                   << "inf 1" << false;
    // 1e400 lies beyond the range of a double and is refused like infinity.
    QTest::newRow("real step beyond a double") << "realStep"
                                               << "1e400 1" << false;
    QTest::newRow("real step 0") << "realStep"
                                 << "0 1" << false;
    QTest::newRow("int") << "count"
                         << "-5 2" << true;
    // One past the largest 32-bit int is refused for an Int variable.
    QTest::newRow("int beyond 32 bits") << "count"
                                        << "2147483648 2" << false;
    QTest::newRow("int not a number") << "count"
                                      << "five 2" << false;
    QTest::newRow("text") << "text"
                          << "25 000 000 0" << true;
    QTest::newRow("empty text") << "text"
                                << " 0" << true;
    // A line feed or a tab in a text is refused; printf directives are kept as plain characters.
    QTest::newRow("text with a line feed") << "text"
                                           << "25\n000 0" << false;
    QTest::newRow("text with a tab") << "text"
                                     << "25\t000 0" << false;
    QTest::newRow("text with format directives") << "text"
                                                 << "%s%n%x 0" << true;
}

void tst_ProfileStore::sharedVariablesValidated()
{
    QFETCH(QString, element);
    QFETCH(QString, value);
    QFETCH(bool, stored);

    // Every variable starts at a known value, so a value stored in the wrong variable shows as
    // well.
    qint64 step = 1;
    double bitsStep = 1.0;
    double realStep = 1.0;
    int count = 1;
    QString text = QStringLiteral("before");
    // A check receives the parsed value before it is stored, and answers whether to keep it.
    const auto positiveInt64 = [](const void *candidate) { return *static_cast<const qint64 *>(candidate) > 0; };
    // Reads the candidate's bytes as a double through memcpy, so the same check serves the
    // Int64-held bitsStep and the Double realStep.
    const auto positiveDouble = [](const void *candidate) {
        double number;
        std::memcpy(&number, candidate, sizeof number);
        return std::isfinite(number) && number > 0;
    };
    QWidget panel;
    panel.setObjectName(QStringLiteral("P"));
    // bitsStep is a double declared Int64, so its value is read as an integer bit pattern and then
    // checked as a double.
    openSave_XML_FILE store({&panel}, {},
                            {{QStringLiteral("step"), &step, SharedVariable::Int64, positiveInt64},
                             {QStringLiteral("bitsStep"), &bitsStep, SharedVariable::Int64, positiveDouble},
                             {QStringLiteral("realStep"), &realStep, SharedVariable::Double, positiveDouble},
                             {QStringLiteral("count"), &count, SharedVariable::Int},
                             {QStringLiteral("text"), &text, SharedVariable::Text}},
                            QStringLiteral("ZUV"));
    // Escaped as the writer escapes, so the file holds the row's value exactly.
    QString escaped = value;
    escaped.replace('&', "&amp;").replace('<', "&lt;");
    const QString path = temp.filePath(QStringLiteral("shared.xml"));
    QVERIFY(writeFile(path, quickHead + " <shared_variable>\n  <" + element.toUtf8() + ">" + escaped.toUtf8() + "</" +
                                element.toUtf8() + ">\n </shared_variable>\n</ZUV>\n"));
    store.loadProfileFile(path);

    // The value without its last two characters, the blank and the type digit: "5 2" gives "5".
    // For rows that are not stored, this is never compared.
    const QString written = value.left(value.size() - 2);
    // One test over all five variables, so stored is true when any of them changed.
    const bool unchanged = step == 1 && bitsStep == 1.0 && realStep == 1.0 && count == 1 && text == "before";
    QCOMPARE(!unchanged, stored);
    if (!stored)
        return;
    if (element == "step")
        QCOMPARE(step, written.toLongLong());
    else if (element == "bitsStep")
        QCOMPARE(bitsOf(bitsStep), written.toLongLong());
    else if (element == "realStep")
        QCOMPARE(realStep, written.toDouble());
    else if (element == "count")
        QCOMPARE(count, written.toInt());
    else
        QCOMPARE(text, written);
}

// Characters that XML 1.0 forbids are left out, so what the program writes
// reads back; characters beyond the basic plane stay.
void tst_ProfileStore::unreadableCharactersLeftOut()
{
    QWidget panel;
    panel.setObjectName(QStringLiteral("P"));
    auto *field = new QLineEdit(&panel);
    field->setObjectName(QStringLiteral("F"));
    // The literal is split so that "\x0b2" is not read as a single longer hex escape. The field
    // holds a vertical tab and a lone surrogate, which the writer drops, leaving "123".
    field->setText(QStringLiteral("1\x0b"
                                  "2") +
                   QChar(0xD800) + QStringLiteral("3"));
    auto *badName = new QPushButton(&panel);
    // An object name that is no XML element name gets no element at all.
    badName->setObjectName(QStringLiteral("no name<")); // not an element name: left out
    // Controls 0x01 and 0x1f and the noncharacter U+FFFF are dropped, while the emoji, a surrogate
    // pair, is kept.
    QString text = QStringLiteral("a\x01"
                                  "b\x1f") +
                   QString::fromUcs4(U"\U0001F600") + QChar(0xFFFF);
    openSave_XML_FILE store({&panel}, {}, {{QStringLiteral("T"), &text, SharedVariable::Text}}, QStringLiteral("ZUV"));
    QSignalSpy reported(&store, &openSave_XML_FILE::error);
    const QString path = temp.filePath(QStringLiteral("unreadable.xml"));
    // The quick name loses its 0x02, while DEL, which XML 1.0 allows, stays.
    QVERIFY(store.writeProfileFile(path, QStringLiteral("na\x02me\x7f")));

    QCOMPARE(store.readQuickProfileName(path), QStringLiteral("name\x7f"));
    text.clear();
    field->clear();
    store.loadProfileFile(path);
    // What the writer made reads back without any report.
    QCOMPARE(reported.count(), 0);
    QCOMPARE(text, QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600"));
    QCOMPARE(field->text(), QStringLiteral("123"));
    QVERIFY(!readFile(path).contains("no name"));
}

// Of several files carrying one quick-profile name, the file a quick save
// of that name writes is the one opened (and so the one the exit rewrites);
// without it, the newest.
void tst_ProfileStore::duplicateNamesPreferTheirOwnFile()
{
    // Each write is given its own age in seconds through the file's modification time.
    Fixture f;
    auto store = f.store();
    store->scanQuickProfiles();
    auto write = [&](const QString &file, const QString &name, int age) {
        QVERIFY(store->writeProfileFile(folder() + file, name));
        QFile stamp(folder() + file);
        QVERIFY(stamp.open(QIODevice::ReadWrite));
        QVERIFY(stamp.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
    };
    CHECKED(write("last.xml", "last", 100));
    // The copy is newer than last.xml yet carries the same name.
    CHECKED(write("last - copy.xml", "last", 10));
    CHECKED(write("old.xml", "other", 100));
    CHECKED(write("new.xml", "other", 10));
    store->scanQuickProfiles();
    // The file a quick save of "last" writes, last.xml, wins over the newer copy; "other" has no
    // such file, so the newest carrying the name wins.
    QCOMPARE(store->quickProfilePath(QStringLiteral("last")), folder() + "last.xml");
    QCOMPARE(store->quickProfilePath(QStringLiteral("other")), folder() + "new.xml");

    // The exit's save therefore rewrites last.xml, and the copy stays.
    const QByteArray copy = readFile(folder() + "last - copy.xml");
    // A quick save of "last" rewrites last.xml, the file the name leads to, and leaves the copy as
    // it was.
    store->saveQuickProfile(QStringLiteral("last"));
    QCOMPARE(readFile(folder() + "last - copy.xml"), copy);
    QCOMPARE(store->readQuickProfileName(folder() + "last.xml"), QStringLiteral("last"));
}

// A name whose file holds another quick profile is taken: the save goes to
// the next free name, which the drop-down is told, and the other profile's
// file stays as it was.
void tst_ProfileStore::quickSaveNeverReplacesAnotherProfile()
{
    Fixture f;
    auto store = f.store();
    store->scanQuickProfiles();
    // keep.xml holds another quick profile, "precious", so the name "keep" is taken; "keep 1" is
    // taken by its own file.
    QVERIFY(store->writeProfileFile(folder() + "keep.xml", QStringLiteral("precious")));
    QVERIFY(store->writeProfileFile(folder() + "keep 1.xml", QStringLiteral("keep 1")));
    QVERIFY(writeFile(folder() + "broken.xml", "not a profile"));
    // The store learns of the new files only through a scan.
    store->scanQuickProfiles();
    const QByteArray precious = readFile(folder() + "keep.xml");
    const QByteArray keepOne = readFile(folder() + "keep 1.xml");
    QSignalSpy saved(store.get(), &openSave_XML_FILE::sendQuickProfile);

    store->saveQuickProfile(QStringLiteral("keep"));
    QCOMPARE(saved.count(), 1);
    // Numbers are tried from 1 upward until a file name is free or already holds the same name, so
    // the save goes to "keep 2"; takeFirst leaves the spy empty for the next checks.
    QCOMPARE(saved.takeFirst().first().toString(), QStringLiteral("keep 2"));
    QCOMPARE(readFile(folder() + "keep.xml"), precious);
    QCOMPARE(readFile(folder() + "keep 1.xml"), keepOne);
    QCOMPARE(store->readQuickProfileName(folder() + "keep 2.xml"), QStringLiteral("keep 2"));

    // A file that is no profile at all (the user's notes) is not replaced
    // either; one that holds the same quick profile is rewritten.
    store->saveQuickProfile(QStringLiteral("broken"));
    // "keep 2" now leads to its own file, which holds the same quick profile, so that file is
    // rewritten under the same name.
    store->saveQuickProfile(QStringLiteral("keep 2"));
    QCOMPARE(saved.count(), 2);
    QCOMPARE(saved.at(0).first().toString(), QStringLiteral("broken 1"));
    QCOMPARE(saved.at(1).first().toString(), QStringLiteral("keep 2"));
    // The notes file is left as it was, and "broken 1" gets a new file.
    QCOMPARE(readFile(folder() + "broken.xml"), QByteArray("not a profile"));
    QCOMPARE(store->readQuickProfileName(folder() + "broken 1.xml"), QStringLiteral("broken 1"));
}

// The Save dialog proposes a name with the suffix; a name chosen without it
// is saved with it, so that the list and the Open filter show the file.
void tst_ProfileStore::saveDialogProposesTheSuffix()
{
    Fixture f;
    auto store = f.store();
    QString proposed;
    // The dialog answers with a path in the temporary folder that has no suffix.
    store->setFileDialogs(std::make_unique<FixedSaveDialog>(temp.filePath(QStringLiteral("mine")), &proposed));
    store->saveProfile();
    // The proposed path lies in the profile folder: ZUV_ followed by two-digit groups, separated
    // by dots and one underscore, and then .xml. \Q and \E make every character of the folder path
    // literal.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^\\Q%1\\EZUV_\\d\\d\\.\\d\\d\\.\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d\\.xml$").arg(folder()))
                 .match(proposed)
                 .hasMatch(),
             qPrintable(proposed));
    // No file is made under the name as typed; only the one with .xml added exists.
    QVERIFY(!QFileInfo::exists(temp.filePath(QStringLiteral("mine"))));
    QCOMPARE(store->readQuickProfileName(temp.filePath(QStringLiteral("mine.xml"))), QStringLiteral("mine"));
}

// The platform's save dialog adds the suffix to a typed name before it
// looks for the file, and asks before replacing one that exists.
void tst_ProfileStore::saveDialogAsksBeforeReplacing()
{
    const QString existing = temp.filePath(QStringLiteral("existing.xml"));
    QVERIFY(writeFile(existing, "old"));
    bool asked = false;
    // Runs once the dialog's own event loop is going, so the dialog found below is the one
    // saveFileName shows.
    QTimer::singleShot(0, this, [&] {
        QFileDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            return dialog != nullptr;
        }));
        // The file-name field of Qt's own file dialog, by its object name; finding it shows the
        // dialog is not the platform's native one.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("existing"));
        // Scheduled before the key press, so it runs inside the question's event loop once the
        // question is open.
        QTimer::singleShot(0, this, [&] {
            QMessageBox *question = nullptr;
            QVERIFY(QTest::qWaitFor([&] {
                question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return question != nullptr;
            }));
            // The question names existing.xml, so the suffix was added before the dialog looked
            // for the file.
            asked = question->text().contains(QLatin1String("existing.xml"));
            question->button(QMessageBox::Yes)->click();
        });
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Blocks until the timers above have answered both the dialog and the question.
    const QString chosen = ProfileFileDialogs().saveFileName(nullptr, temp.filePath(QStringLiteral("proposed.xml")));
    QVERIFY(asked);
    // Compared as absolute paths, which do not depend on how the dialog spells the path.
    QCOMPARE(QFileInfo(chosen).absoluteFilePath(), QFileInfo(existing).absoluteFilePath());
}

void tst_ProfileStore::specialFilesAreNeverOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // what loading it reports

    QTest::newRow("FIFO") << "FIFO"
                          << "";
    QTest::newRow("link to a FIFO") << "link to a FIFO"
                                    << "";
    QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                       << "";
    QTest::newRow("folder") << "folder"
                            << "";
    QTest::newRow("unreadable") << "unreadable"
                                << "";
    // Only the huge file is reported, because the size limit is checked; the other kinds end
    // without a message.
    QTest::newRow("huge") << "huge"
                          << "The profile file is too large";
}

// Each special file in the profile folder and chosen in the Open dialog: the
// scan, the quick-profile name, the load and the dialog's load all end at
// once (a FIFO opened would block them for good, /dev/zero would grow them
// without end), apply nothing, and only the huge profile is reported.
void tst_ProfileStore::specialFilesAreNeverOpened()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // Root reads any file, so no unreadable file can be made.
    if (kind == QLatin1String("unreadable") && ::geteuid() == 0)
        QSKIP("every file is readable to root");

    ReaderFixture f;
    QSignalSpy reported(f.store.get(), &openSave_XML_FILE::error);
    QVERIFY(QDir().mkpath(folder()));
    const QString path = folder() + QStringLiteral("special.xml");
    QVERIFY(makeSpecialFile(kind, path));

    // The scan lists nothing, and the name read is empty.
    QCOMPARE(f.store->getQuickProfiles(), QVector<QString>());
    QCOMPARE(f.store->readQuickProfileName(path), QString());
    f.store->loadProfileFile(path);
    f.store->setFileDialogs(std::make_unique<FixedOpenDialog>(path));
    // Without a name, openProfile opens the path the Open dialog answers.
    f.store->openProfile();

    QCOMPARE(f.freq->text(), QStringLiteral("7"));
    QCOMPARE(f.totalClicks(), 0);
    QStringList messages;
    for (const QList<QVariant> &arguments : qAsConst(reported))
        messages << arguments.first().toString();
    // The scan passes a huge file over with its name, each load with the
    // message alone.
    const QStringList expected =
        message.isEmpty() ? QStringList() : QStringList{message + QStringLiteral(": special.xml"), message, message};
    QCOMPARE(messages, expected);
}

// A quick name that begins with a dot would be a hidden file, which no
// listing shows: it is saved under a visible file name and listed again.
void tst_ProfileStore::hiddenQuickNamesGetVisibleFiles()
{
    Fixture f;
    auto store = f.store();
    QSignalSpy saved(store.get(), &openSave_XML_FILE::sendQuickProfile);
    // The quick name keeps its leading dot, but the file gets an underscore in front, so it is not
    // hidden.
    store->saveQuickProfile(QStringLiteral(".hidden"));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().toString(), QStringLiteral(".hidden"));
    // Hidden files are listed too, so a dotted file would show here as well.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"_.hidden.xml"});

    QCOMPARE(store->getQuickProfiles(), QVector<QString>{".hidden"});
    f.freq->setText(QStringLiteral("5"));
    store->openProfile(QStringLiteral(".hidden"));
    // Opening by the dotted name loads the file saved with the fixture's field text.
    QCOMPARE(f.freq->text(), QStringLiteral("1 000.0"));
    store->deleteProfile(QStringLiteral(".hidden"));
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A quick profile's file that is a link (to a file outside the profile
// folder) is replaced itself: the file it led to keeps its bytes.
void tst_ProfileStore::savesNeverWriteThroughLinks()
{
    Fixture f;
    auto store = f.store();
    store->scanQuickProfiles();
    const QString outside = temp.filePath(QStringLiteral("outside.xml"));
    // The outside file carries the quick name "last" and is reached only through the link.
    QVERIFY(store->writeProfileFile(outside, QStringLiteral("last")));
    const QByteArray outsideBytes = readFile(outside);
    QVERIFY(QFile::link(outside, folder() + "last.xml"));

    f.freq->setText(QStringLiteral("5"));
    QSignalSpy saved(store.get(), &openSave_XML_FILE::sendQuickProfile);
    // The save replaces the link in the folder by a real file; the file it led to is not touched.
    store->saveQuickProfile(QStringLiteral("last")); // as at exit
    QCOMPARE(saved.count(), 1);
    QCOMPARE(readFile(outside), outsideBytes);
    const QFileInfo last(folder() + "last.xml");
    QVERIFY(!last.isSymLink());
    QVERIFY(readFile(last.filePath()).contains("<FREQ>5 0</FREQ>"));
    // No hidden file is left over in the folder from the save.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"last.xml"});
}

void tst_ProfileStore::namesThatLayTextOutKeepTheirFiles_data()
{
    QTest::addColumn<QString>("name");
    // Line breaks, tabs, DEL, a C1 next line, bidirectional controls and a line separator:
    // characters that change how a name is laid out.
    QTest::newRow("line feed") << QStringLiteral("two\nlines");
    QTest::newRow("carriage return") << QStringLiteral("a\rb");
    QTest::newRow("tab and DEL") << QStringLiteral("a\tb\x7f");
    QTest::newRow("C1 next line") << QStringLiteral("x") + QChar(0x85);
    QTest::newRow("right-to-left override") << QChar(0x202e) + QStringLiteral("LTR");
    QTest::newRow("marks and isolates") << QChar(0x200f) + QStringLiteral("a") + QChar(0x2067) + QStringLiteral("b") +
                                               QChar(0x2069) + QChar(0x061c);
    QTest::newRow("line separator") << QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b");
}

// A quick profile whose name (and so its file name) holds characters that
// lay text out is shown differently, but listed, opened, saved over and
// removed under its own name, on its own file.
void tst_ProfileStore::namesThatLayTextOutKeepTheirFiles()
{
    QFETCH(QString, name);
    Fixture f;
    auto store = f.store();
    store->scanQuickProfiles();
    const QString file = name + QStringLiteral(".xml");
    f.freq->setText(QStringLiteral("42"));
    // Written with the name as it stands, under a file named the same.
    QVERIFY(store->writeProfileFile(folder() + file, name));
    QCOMPARE(store->getQuickProfiles(), QVector<QString>{name});
    QCOMPARE(store->quickProfilePath(name), folder() + file);

    QSignalSpy saved(store.get(), &openSave_XML_FILE::sendQuickProfile);
    f.freq->setText(QStringLiteral("43"));
    store->saveQuickProfile(name);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().toString(), name);
    // The quick save rewrote the name's own file: there is still only one file, with the same
    // name.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{file});

    store->scanQuickProfiles();
    f.freq->setText(QStringLiteral("1"));
    store->openProfile(name);
    // The rescanned name opens the file saved with "43".
    QCOMPARE(f.freq->text(), QStringLiteral("43"));
    store->deleteProfile(name);
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A file whose name UTF-8 cannot decode is no path the program can open: it
// is not listed, and said so once, in the trail when a scan first finds it
// and to the drop-down with the next list; scanning the same folder again
// says nothing more. Files no listing would show anyway stay unmentioned.
void tst_ProfileStore::undecodableFileNamesReportedOnce()
{
    // The codec for the locale decides how QFile decodes file names, so UTF-8 is set here for the
    // checks below.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    Fixture f;
    auto store = f.store();
    // The first scan makes the folder before the trail starts, so the trail holds only what comes
    // later.
    store->scanQuickProfiles();
    const ProfileTrail trail;
    const QByteArray rawFolder = QFile::encodeName(folder());
    // A lone byte 0xE9 before ".xml", which UTF-8 cannot decode.
    const QByteArray latin1Name = "caf\xe9.xml";
    const QByteArray brokenLineName = "b\xe8\nx.XML"; // a line feed too, and the suffix in capitals
    // A name without the .xml suffix and a hidden name are not mentioned, even though they cannot
    // be decoded either.
    const QList<QByteArray> unmentioned = {"notes\xff.txt", ".hidden\xe9.xml"};
    // Removes the raw files by their bytes at the end, even when a check fails, since these names
    // have no QString form.
    const auto removeAll = qScopeGuard([&] {
        for (const QByteArray &name : unmentioned + QList<QByteArray>{latin1Name, brokenLineName})
            ::unlink((rawFolder + name).constData());
    });
    const QByteArray profile = "<!DOCTYPE ZUV>\n<ZUV>\n <QUICK_Profile_ZUV>latin</QUICK_Profile_ZUV>\n</ZUV>\n";
    // The same name written through the store is encoded as valid UTF-8 and listed normally.
    QVERIFY(store->writeProfileFile(folder() + QStringLiteral("caf\u00e9.xml"), QStringLiteral("caf\u00e9")));
    for (const QByteArray &name : unmentioned + QList<QByteArray>{latin1Name})
        QVERIFY(writeRawFile(rawFolder + name, profile));
    QSignalSpy reported(store.get(), &openSave_XML_FILE::error);
    // Returns the messages the store has emitted since the last call and empties the spy.
    const auto reports = [&reported] {
        QStringList texts;
        for (const QList<QVariant> &arguments : qAsConst(reported))
            texts << arguments.first().toString();
        reported.clear();
        return texts;
    };

    // The start's scan writes the trail; the drop-down hears of it with the
    // list it opens with.
    store->scanQuickProfiles();
    QCOMPARE(ProfileTrail::containing(QStringLiteral("not listed")).size(), 1);
    // The trail shows the undecodable byte escaped as \xE9.
    QVERIFY2(ProfileTrail::containing(QStringLiteral("not listed")).first().contains(QLatin1String("caf\\xE9.xml")),
             qPrintable(ProfileTrail::containing(QStringLiteral("not listed")).first()));
    QCOMPARE(reports(), QStringList());
    // Listing shows only the name that decodes, and the message goes out together with this list.
    QCOMPARE(store->getQuickProfiles(), QVector<QString>{QStringLiteral("caf\u00e9")});
    const QString latin1Report =
        QStringLiteral("A file in the profile folder could not be listed: its name is not valid UTF-8 (caf\ufffd.xml)");
    QCOMPARE(reports(), QStringList{latin1Report});
    // The same files met again by later scans say nothing more, neither to the drop-down nor in
    // the trail.
    for (int scan = 0; scan < 3; ++scan)
        QCOMPARE(store->getQuickProfiles(), QVector<QString>{QStringLiteral("caf\u00e9")});
    QCOMPARE(reports(), QStringList());
    QCOMPARE(ProfileTrail::containing(QStringLiteral("not listed")).size(), 1);

    // A new one is reported alone, on one line.
    QVERIFY(writeRawFile(rawFolder + brokenLineName, profile));
    store->getQuickProfiles();
    // The line feed in the name is shown as the symbol U+240A, so the message stays on a single
    // line.
    QCOMPARE(reports(), QStringList{QStringLiteral("A file in the profile folder could not be listed: its name is not "
                                                   "valid UTF-8 (b\ufffd\u240ax.XML)")});
    QCOMPARE(ProfileTrail::containing(QStringLiteral("not listed")).size(), 2);

    // Gone and back is new again; two at once are reported together.
    QCOMPARE(::unlink((rawFolder + latin1Name).constData()), 0);
    QCOMPARE(::unlink((rawFolder + brokenLineName).constData()), 0);
    // A list taken while both files are gone forgets them, so they count as new when they come
    // back.
    store->getQuickProfiles();
    QVERIFY(writeRawFile(rawFolder + latin1Name, profile));
    QVERIFY(writeRawFile(rawFolder + brokenLineName, profile));
    store->getQuickProfiles();
    // Two names at once give one message with a count, the names in order.
    QCOMPARE(reports(), QStringList{QStringLiteral("2 files in the profile folder could not be listed: their names are "
                                                   "not valid UTF-8 (b\ufffd\u240ax.XML, caf\ufffd.xml)")});
    // The trail gets one warning for each file found again, four in all.
    QCOMPARE(ProfileTrail::containing(QStringLiteral("not listed")).size(), 4);
}

void tst_ProfileStore::profileSizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");

    // 1 << 20 is 1048576 bytes, the largest profile taken.
    const int mebibyte = 1 << 20;
    QTest::newRow("a byte below a MiB") << mebibyte - 1 << true;
    QTest::newRow("exactly a MiB") << mebibyte << true;
    QTest::newRow("a byte past a MiB") << mebibyte + 1 << false;
}

// A profile of the largest size taken is listed, named and loaded, from
// the folder and from the Open dialog alike; one byte more is refused
// everywhere, with the report of a file too large.
void tst_ProfileStore::profileSizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);

    ReaderFixture f;
    QSignalSpy reported(f.store.get(), &openSave_XML_FILE::error);
    QVERIFY(QDir().mkpath(folder()));
    const QString path = folder() + QStringLiteral("limit.xml");
    // The padding makes the file exactly size bytes, which the next check confirms.
    const QByteArray content = profileOfSize(size);
    QCOMPARE(content.size(), size);
    QVERIFY(writeFile(path, content));

    QCOMPARE(f.store->getQuickProfiles(), accepted ? QVector<QString>{"q"} : QVector<QString>());
    QCOMPARE(f.store->readQuickProfileName(path), accepted ? QStringLiteral("q") : QString());
    f.store->loadProfileFile(path);
    QCOMPARE(f.freq->text(), accepted ? QStringLiteral("5") : QStringLiteral("7"));
    // Reset to "7" so the Open dialog's load has to apply the file again.
    f.freq->setText(QStringLiteral("7"));
    f.store->setFileDialogs(std::make_unique<FixedOpenDialog>(path));
    f.store->openProfile();
    QCOMPARE(f.freq->text(), accepted ? QStringLiteral("5") : QStringLiteral("7"));

    QStringList messages;
    for (const QList<QVariant> &arguments : qAsConst(reported))
        messages << arguments.first().toString();
    const QString tooLarge = QStringLiteral("The profile file is too large");
    // Refused like the huge special file: the scan's message with the file name, each load's
    // without.
    const QStringList refused = {tooLarge + QStringLiteral(": limit.xml"), tooLarge, tooLarge};
    QCOMPARE(messages, accepted ? QStringList() : refused);
    // Neither the scans nor the loads change the file.
    QCOMPARE(readFile(path), content);
}

// Makes the application object the widgets need, and which the dialog test asks for its active
// modal widget.
QTEST_MAIN(tst_ProfileStore)
#include "tst_profilestore.moc"
