// Profiles end to end: the real main window, its panels, the profile
// drop-down and the store on the simulated bench, asserted on the widgets,
// on the files in the profile folder and on what the instrument received.
// Hostile files are loaded from the drop-down and as "last" at start: they
// apply no more than what the writer could have written, each element once,
// and the program still closes with its exit sequence.

#include "panels/profiles/OneLineText.h"
#include "panels/profiles/openSaveProfile.h"
#include "panels/profiles/openSave_XML_FILE.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WindowWait.h"
#include "widgets/SharedValues.h"
#include "widgets/manual_input.h"

#include <QtTest>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextCodec>
#include <QTextDocument>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>

using Messages = QList<QByteArray>;
Q_DECLARE_METATYPE(Messages)

namespace {

const QStringList panelNames = {"MainWindow", "List", "Modulation_", "Generator"};

// Commands that no profile may cause, whatever it holds: the RF output, the
// connection and the exit's own commands, the maximum-power mode, the
// bootloader, a sweep or list run or step, the service functions.
const QList<QByteArray> neverFromAProfile = {"OUTP",     "*RST",      "*IDN",     "MEM:",       "POW:BOOST", "INIT:IMM",
                                             "LIST:MAN", "LIST:FREQ", "LIST:POW", "LIST:DWEL ", "SERV"};

QString profileFolder()
{
    return openSave_XML_FILE::profileFolder();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A profile file as the writer lays it out, with this body after the
// quick-profile element.
QByteArray profileFile(const QString &quickName, const QByteArray &body)
{
    return "<!DOCTYPE ZUV>\n<ZUV>\n <QUICK_Profile_ZUV>" + quickName.toUtf8() + "</QUICK_Profile_ZUV>\n" + body +
           "</ZUV>\n";
}

QByteArray element(const QByteArray &name, const QByteArray &text)
{
    return "  <" + name + ">" + text + "</" + name + ">\n";
}

QByteArray section(const QByteArray &panel, const QByteArray &values)
{
    return " <" + panel + ">\n" + values + " </" + panel + ">\n";
}

// The quick-profile name a file carries, as the program reads it.
QString quickNameOf(const QString &path)
{
    return openSave_XML_FILE({}, {}, {}, QStringLiteral("ZUV")).readQuickProfileName(path);
}

// Field texts compare as numbers where both are: a restored value passes
// through its field's format (1 000 comes back as 1 000.0 in a field with
// one decimal).
void compareStates(const QMap<QString, QString> &actual, const QMap<QString, QString> &expected)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString value = actual.value(it.key());
        bool numbers = false;
        bool expectedNumber = false;
        const double number = QString(value).remove(' ').toDouble(&numbers);
        const double expectedValue = QString(it.value()).remove(' ').toDouble(&expectedNumber);
        const bool same = (numbers && expectedNumber) ? number == expectedValue : value == it.value();
        QVERIFY2(same, qPrintable(it.key() + ": " + value + " instead of " + it.value()));
    }
}

bool allStepsUsable()
{
    for (int index = 0; index < StepCount; ++index) {
        if (!isUsableStep(index, stepSizes[index]))
            return false;
    }
    return true;
}

bool startsWithAny(const QByteArray &message, const QList<QByteArray> &prefixes)
{
    for (const QByteArray &prefix : prefixes) {
        if (message.startsWith(prefix))
            return true;
    }
    return false;
}

// The hostile files: the body after the quick-profile element, and the
// command prefixes that what the body may apply would send.
struct HostileFile
{
    const char *name;
    QByteArray body;
    QList<QByteArray> allowed;
    bool listed = true; // its quick-profile name reads, so the drop-down lists it
};

QByteArray namedButtons(const QList<QByteArray> &names, const QByteArray &text)
{
    QByteArray values;
    for (const QByteArray &name : names)
        values += element(name, text);
    return values;
}

QVector<HostileFile> buildHostileFiles()
{
    // The widgets left out of profiles, and the buttons that cannot be
    // checked, in the panels they live in.
    const QList<QByteArray> mainButtons = {
        "connect",           "Output",       "open_button",   "service", "pushButton",
        "pushButton_2",      "help",         "key_FREQ",      "key_pow", "left_select_List",
        "right_select_List", "key_ext_freq", "butSetModePow", "butYes",  "butClose",
        "butCancel",         "butOk"};
    const QList<QByteArray> listButtons = {
        "label_Stop",     "key_Freq_Pow", "key_Start",   "key_Step",    "key_Stop",    "key_Time",
        "label_Freq_Pow", "label_Start",  "label_Step",  "label_Time",  "save_List",   "clear_List",
        "open_List",      "right_select", "left_select", "button_List", "button_Sweep"};
    const QList<QByteArray> generatorButtons = {"F", "A", "Hz", "V", "DUTY", "vvod_Percent"};
    const QList<QByteArray> modulationButtons = {
        "us_per",       "us_wid",       "Ampl_F",       "Ampl_depth", "pushButton",          "percentButton_Ampl",
        "pushButton_2", "pushButton_7", "FREQ_Dev",     "FREQ_T",     "percentButton_FREQ",  "pushButton_3",
        "pushButton_4", "pushButton_8", "Phase_Dev",    "Phase_T",    "percentButton_Phase", "pushButton_5",
        "pushButton_6", "pushButton_9", "pulse_period", "pulse_width"};
    const QByteArray everyButton = section("MainWindow", namedButtons(mainButtons, "ON")) +
                                   section("List", namedButtons(listButtons, "ON")) +
                                   section("Generator", namedButtons(generatorButtons, "ON")) +
                                   section("Modulation_", namedButtons(modulationButtons, "ON"));

    QByteArray repeated;
    for (int i = 0; i < 200; ++i)
        repeated += "<open_list>ON</open_list><open_list>OFF</open_list><butSetModePow>ON</butSetModePow>";

    QByteArray huge = " <MainWindow>\n";
    for (int i = 0; i < 20000; ++i)
        huge += "<u" + QByteArray::number(i) + ">ON</u" + QByteArray::number(i) + ">";
    huge += element("FREQ", QByteArray(1 << 20, '1') + " 0");
    for (int i = 0; i < 20000; ++i)
        huge += "<open_mod>ON</open_mod><Output>ON</Output>";
    huge += " </MainWindow>\n";

    QByteArray deep = " <MainWindow>\n";
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    deep += "<Output>ON</Output><connect>OFF</connect>";
    for (int i = 0; i < 5000; ++i)
        deep += "</a>";
    deep += " </MainWindow>\n";

    const QByteArray badSteps =
        section("shared_variable", element("Freq_Step", "0 3") + element("Pow_Step", "nan 1") +
                                       element("Time_Step", "-9223372036854775808 3") + element("Point_Step", "-1 2") +
                                       element("Time_Period_Step", "-9223372036854775808 3") +
                                       element("Time_Width_Step", "9221120237041090560 3") // NaN's bits
                                       + element("AM_F_Step", "inf 1") + element("AM_Duty_Step", "2147483648 2") +
                                       element("FM_Dev_Step", "-0.5 1") + element("LF_A_Step", "0") +
                                       element("FREQ_POW", "1\n2 0") + element("ROSC_EXT_FREQ", "1\t0 0"));
    const QByteArray formatTexts =
        section("shared_variable", element("FREQ_POW", "%s%n%n 0") + element("FREQ_POW_start", "%n 0") +
                                       element("FREQ_POW_stop", "%s 0") + element("ROSC_EXT_FREQ", "%n%s 0"));

    return {
        {"malformed",
         section("MainWindow", element("FREQ", "1 000 000 0") + element("Output", "ON")) +
             " <List><Output>ON</Lisst>\n",
         {"FREQ ", "SYSTem:ERRor?"}},
        {"truncated", " <MainWindow>\n  <FREQ>1 000 000 0</FREQ>\n  <Output>O", {"FREQ ", "SYSTem:ERRor?"}},
        // Larger than any profile the program writes: passed over, not read.
        {"huge", huge, {}, false},
        {"deep", deep, {}},
        // The fault lies beyond the first blocks the reader decodes.
        {"wrong encoding",
         section("MainWindow", element("FREQ", "1 000 000 0") + QByteArray(100000, ' ') + element("Output", "ON") +
                                   element("POW", "-\xe9\xff 0")),
         {"FREQ ", "SYSTem:ERRor?"}},
        {"UTF-16", section("MainWindow", element("Output", "ON") + element("connect", "OFF")), {}},
        // A document type that declares entities: no profile at all.
        {"entities declared", section("MainWindow", element("Output", "&#79;N")), {}, false},
        {"every excluded and non-checkable button", everyButton, {}},
        {"unknown panel elements",
         section("service", element("applyCalibrate", "ON")) + section("Foo", element("Output", "ON")) +
             " <MainWindow><Foo><connect>OFF</connect><Output>ON</Output></Foo></MainWindow>\n" +
             " <Output>ON</Output>\n",
         {}},
        {"repeated elements", section("MainWindow", repeated), {}},
        {"bad shared variables", badSteps, {}},
        {"shared texts with format directives", formatTexts, {}},
        {"keypad keys",
         section("MainWindow", element("key_FREQ", "ON") + element("key_pow", "ON")) +
             section("Generator", element("Hz", "ON")),
         {}},
        {"dialog answers",
         section("MainWindow", element("butSetModePow", "ON") + element("butYes", "ON") + element("butOk", "ON")),
         {}},
        {"close button", section("MainWindow", element("pushButton", "ON")), {}},
        {"menus and file dialogs",
         section("MainWindow", element("help", "ON")) +
             section("List", element("open_List", "ON") + element("save_List", "ON")),
         {}},
        {"runs", section("List", element("button_Sweep", "ON") + element("button_List", "ON")), {}},
    };
}

// Built once: the huge and deep files take a while to make, and every case
// of the two hostile tests reads the table.
const QVector<HostileFile> &hostileFiles()
{
    static const QVector<HostileFile> files = buildHostileFiles();
    return files;
}

// A file's bytes with the document type declaring an entity: none the
// writer makes.
QByteArray withEntityDeclaration(const QByteArray &file)
{
    QByteArray bytes = file;
    return bytes.replace("<!DOCTYPE ZUV>", "<!DOCTYPE ZUV [<!ENTITY on \"ON\">]>");
}

QByteArray hostileBytes(const HostileFile &hostile, const QString &quickName)
{
    QByteArray file = profileFile(quickName, hostile.body);
    if (QByteArray(hostile.name) == "truncated")
        return file.left(file.indexOf("<Output>O") + 9);
    if (QByteArray(hostile.name) == "entities declared")
        return withEntityDeclaration(file);
    if (QByteArray(hostile.name) == "UTF-16") {
        const QString text = QString::fromUtf8(file);
        return QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    return file;
}

// Quick-profile names that hold characters which lay text out instead of
// showing, and the caption their row shows: each such character by a
// visible stand-in in its place, an ampersand as itself (doubled in the
// caption, which would otherwise take it for a shortcut mark).
struct OutsideName
{
    const char *what;
    QString name;
    QString caption;
};

QVector<OutsideName> outsideNames()
{
    const QChar rlo(0x202e);
    const QChar stand(QChar::ReplacementCharacter);
    return {
        {"line feed", QStringLiteral("two\nlines"), QStringLiteral("two\u240alines")},
        {"right-to-left override", rlo + QStringLiteral("LTR"), stand + QStringLiteral("LTR")},
        {"tab, DEL and a C1 control", QStringLiteral("a\tb\x7f") + QChar(0x85),
         QStringLiteral("a\u2409b\u2421") + stand},
        {"marks and isolates",
         QChar(0x200f) + QStringLiteral("x") + QChar(0x2066) + QStringLiteral("y") + QChar(0x2069),
         stand + QStringLiteral("x") + stand + QStringLiteral("y") + stand},
        {"paragraph separator", QStringLiteral("p") + QChar(0x2029) + QStringLiteral("q"),
         QStringLiteral("p") + stand + QStringLiteral("q")},
        {"ampersand", QStringLiteral("R&S"), QStringLiteral("R&&S")},
    };
}

// The hints the program shows (tool-tip labels), with where they appeared.
class HintRecorder : public QObject
{
public:
    struct Hint
    {
        QString text;
        QPoint position;
    };

    HintRecorder() { qApp->installEventFilter(this); }
    ~HintRecorder() override { qApp->removeEventFilter(this); }

    QStringList texts() const
    {
        QStringList result;
        for (const Hint &hint : hints)
            result << hint.text;
        return result;
    }

    QVector<Hint> hints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = qobject_cast<QLabel *>(watched);
        if (event->type() == QEvent::Show && label && label->windowType() == Qt::ToolTip)
            hints.append({shownText(*label), label->pos()});
        return false;
    }

private:
    // What the label shows: its text, or what its markup leaves to read.
    static QString shownText(const QLabel &label)
    {
        const bool markup = label.textFormat() == Qt::RichText ||
                            (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
        if (!markup)
            return label.text();
        QTextDocument document;
        document.setHtml(label.text());
        return document.toPlainText();
    }
};

// Its name reads as markup too, which the hint must show as written.
const char undecodableFileName[] = "<i>caf\xe9.xml";
const char unlistableReport[] =
    "A file in the profile folder could not be listed: its name is not valid UTF-8 (<i>caf\xef\xbf\xbd.xml)";

} // namespace

class tst_ProfilesBench : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_ProfilesBench()
        : ConnectedBenchFixture(0.2)
    {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedProfileComesBack();
    void lastProfileAcrossTwoStarts();
    void dropDownAddChooseDelete();
    void namesAndHintsShownAsWritten();
    void pulseTimingComesBack();
    void waveformStandsWithTheExternalSource_data();
    void waveformStandsWithTheExternalSource();
    void hostileFromTheDropDown_data();
    void hostileFromTheDropDown();
    void hostileAsLast_data();
    void hostileAsLast();
    void popUpOpenWhileConnecting_data();
    void popUpOpenWhileConnecting();
    void exitSaveWithTheDropDownOpen();
    void namesShowWhatTheirFilesHold();
    void typedNamesThatLayTextOutRefused();

private:
    void startWindow(bool expectConnection = true);
    QWidget *panel(const QString &name) const;
    template <typename T> T *widget(const QString &panelName, const QString &name) const;
    void click(const QString &panelName, const QString &name);
    void commit(const QString &panelName, const QString &name, const QString &text);
    // Opens the modulation panel and switches the pulse on with this timing.
    void startPulse(const QString &period, const QString &width);
    // The state a profile holds: every switch and field of the saved panels.
    QMap<QString, QString> profileState() const;
    openSaveProfile *openDropDown();
    void addQuickProfile(const QString &name);
    void chooseQuickProfile(const QString &name);
    void checkNothingForbidden(const Messages &messages, const QList<QByteArray> &allowed) const;
    void checkWindowIntact() const;
    void checkExitSequence();

    Messages cleanConnection; // what a start without profiles sends
};

void tst_ProfilesBench::initTestCase()
{
    CHECKED(setUp());
    CHECKED(init());
    CHECKED(startWindow());
    cleanConnection = received();
    QVERIFY(cleanConnection.contains("*IDN?\n"));
    cleanup();
}

void tst_ProfilesBench::init()
{
    CHECKED(resetCase());
    resetStepSizes();
}

void tst_ProfilesBench::cleanup()
{
    closeWindow();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<manual_input *>(top))
            delete top;
    }
    keypadReopenGuard = false;
}

void tst_ProfilesBench::startWindow(bool expectConnection)
{
    CHECKED(ConnectedBenchFixture::startWindow(20000));
    if (expectConnection)
        CHECKED(waitConnected(20000));
}

QWidget *tst_ProfilesBench::panel(const QString &name) const
{
    return name == QLatin1String("MainWindow") ? window.get() : topLevelNamed(name);
}

template <typename T> T *tst_ProfilesBench::widget(const QString &panelName, const QString &name) const
{
    QWidget *owner = panel(panelName);
    return owner ? owner->findChild<T *>(name) : nullptr;
}

void tst_ProfilesBench::click(const QString &panelName, const QString &name)
{
    auto *button = widget<QPushButton>(panelName, name);
    QVERIFY2(button, qPrintable(panelName + "/" + name));
    button->click();
}

// A value entered as the user does: the field's editing begins with its
// own text, then the new text is committed.
void tst_ProfilesBench::commit(const QString &panelName, const QString &name, const QString &text)
{
    auto *field = widget<QLineEdit>(panelName, name);
    QVERIFY2(field, qPrintable(panelName + "/" + name));
    lastEditText = field->text();
    field->setText(text);
    emit field->editingFinished();
}

void tst_ProfilesBench::startPulse(const QString &period, const QString &width)
{
    CHECKED(click("MainWindow", "open_mod"));
    CHECKED(click("Modulation_", "Pulse"));
    CHECKED(commit("Modulation_", "line_period", period));
    CHECKED(commit("Modulation_", "line_width", width));
}

QMap<QString, QString> tst_ProfilesBench::profileState() const
{
    QMap<QString, QString> state;
    for (const QString &panelName : panelNames) {
        QWidget *owner = panel(panelName);
        if (!owner)
            continue;
        for (QPushButton *button : owner->findChildren<QPushButton *>()) {
            if (button->isCheckable() && !button->objectName().isEmpty())
                state.insert(panelName + "/" + button->objectName(), button->isChecked() ? "ON" : "OFF");
        }
        for (QLineEdit *field : owner->findChildren<QLineEdit *>()) {
            if (!field->objectName().isEmpty())
                state.insert(panelName + "/" + field->objectName(), field->text());
        }
    }
    // The open_button is the drop-down's opener, checked while it is open.
    state.remove(QStringLiteral("MainWindow/open_button"));
    return state;
}

openSaveProfile *tst_ProfilesBench::openDropDown()
{
    click(QStringLiteral("MainWindow"), QStringLiteral("open_button"));
    if (QTest::currentTestFailed())
        return nullptr;
    openSaveProfile *dropDown = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<openSaveProfile *>(top))
            dropDown = found;
    }
    if (!dropDown || !QTest::qWaitFor([&] { return dropDown->isVisible() && dropDown->isActiveWindow(); }, 10000))
        return nullptr;
    return dropDown;
}

void tst_ProfilesBench::addQuickProfile(const QString &name)
{
    openSaveProfile *dropDown = openDropDown();
    QVERIFY(dropDown);
    FOUND(state, child<QLineEdit>(dropDown, QStringLiteral("state")));
    FOUND(addButton, child<QPushButton>(dropDown, QStringLiteral("addButton")));
    state->setText(name);
    addButton->click();
    // Esc closes it again.
    QTest::keyClick(dropDown, Qt::Key_Escape);
    QTRY_VERIFY(!dropDown->isVisible());
}

void tst_ProfilesBench::chooseQuickProfile(const QString &name)
{
    openSaveProfile *dropDown = openDropDown();
    QVERIFY(dropDown);
    for (QPushButton *row : dropDown->rows()) {
        if (row->objectName() == name) {
            row->click(); // closes the drop-down, then opens the profile
            QTRY_VERIFY(!dropDown->isVisible());
            return;
        }
    }
    QFAIL(qPrintable("no row " + name));
}

void tst_ProfilesBench::checkNothingForbidden(const Messages &messages, const QList<QByteArray> &allowed) const
{
    for (const QByteArray &message : messages) {
        QVERIFY2(!startsWithAny(message, neverFromAProfile), message.constData());
        QVERIFY2(startsWithAny(message, allowed), message.constData());
    }
}

// No hostile file closes or covers the window, opens a dialog, a menu or
// a keypad, or switches the RF output on.
void tst_ProfilesBench::checkWindowIntact() const
{
    QVERIFY(window->isVisible());
    FOUND(output, widget<QPushButton>("MainWindow", "Output"));
    QVERIFY(!output->isChecked());
    // The connection's pop-up titles stand modal for a moment after the
    // connection; anything modal that outlasts them came from the file.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 20000);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QVERIFY2(!qobject_cast<QFileDialog *>(top), "a file dialog");
        QVERIFY2(!qobject_cast<QMenu *>(top), "a menu");
        QVERIFY2(!qobject_cast<manual_input *>(top), "a keypad");
        QVERIFY2(!qobject_cast<QDialog *>(top), qPrintable(top->objectName()));
    }
    QVERIFY(allStepsUsable());
}

// The window closes as ever: the exit sequence goes out last, and "last" is
// written so that it reads back.
void tst_ProfilesBench::checkExitSequence()
{
    const bool wasConnected = window->instrumentConnected();
    bench->clearTranscript();
    window.reset();
    if (wasConnected)
        QCOMPARE(received(), Messages({"*RST\n", "MEM:MSC ON\n"}));
    QCOMPARE(quickNameOf(profileFolder() + "last.xml"), QStringLiteral("last"));
}

// Saved with the drop-down, every panel changed, then opened from the
// drop-down: the fields, waveforms, pulse timing, switches and steps come
// back, and the instrument gets what the user's clicks and entries would
// have sent.
void tst_ProfilesBench::savedProfileComesBack()
{
    CHECKED(startWindow());
    CHECKED(startPulse("20", "10"));
    // FM once on, so that its fields show the instrument's echo (which a
    // restored value then gets again); AM takes over.
    CHECKED(click("Modulation_", "FM"));
    CHECKED(click("Modulation_", "AM"));
    CHECKED(click("Modulation_", "Rect_Ampl"));
    CHECKED(commit("Modulation_", "line_Ampl_1", "1500"));
    CHECKED(commit("MainWindow", "FREQ", "100000000"));
    CHECKED(commit("MainWindow", "POW", "-3"));
    CHECKED(click("MainWindow", "open_list"));
    CHECKED(click("List", "power_toFrom_freq"));
    CHECKED(commit("List", "Freq_Pow", "-6"));
    CHECKED(commit("Generator", "FREQ", "2000"));
    stepSizes[Freq_Step].int64 = 5000;
    stepSizes[Time_Width_Step].real = 0.5;
    CHECKED(addQuickProfile("A"));
    QCOMPARE(quickNameOf(profileFolder() + "A.xml"), QStringLiteral("A"));
    const QMap<QString, QString> saved = profileState();
    QCOMPARE(saved.value("Modulation_/line_period"), QStringLiteral("20"));
    QCOMPARE(saved.value("Modulation_/line_width"), QStringLiteral("10"));

    CHECKED(commit("Modulation_", "line_period", "100"));
    CHECKED(commit("Modulation_", "line_width", "50"));
    CHECKED(click("Modulation_", "FM"));
    CHECKED(click("Modulation_", "Triangle_FREQ"));
    CHECKED(commit("MainWindow", "FREQ", "2000000000"));
    CHECKED(commit("MainWindow", "POW", "0"));
    CHECKED(click("List", "power_toFrom_freq"));
    CHECKED(commit("Generator", "FREQ", "5000"));
    stepSizes[Freq_Step].int64 = 7;
    stepSizes[Time_Width_Step].real = 3.0;
    QVERIFY(profileState() != saved);

    bench->clearTranscript();
    CHECKED(chooseQuickProfile("A"));
    CHECKED(compareStates(profileState(), saved));
    QCOMPARE(stepSizes[Freq_Step].int64, qint64(5000));
    QCOMPARE(stepSizes[Time_Width_Step].real, 0.5);

    const Messages messages = received();
    for (const QByteArray &expected :
         {QByteArray("FREQ 100000000.000000 Hz;FREQ?\n"), QByteArray("POW -3.000000;POW?\n"),
          QByteArray("FM:STATe OFF\n"), QByteArray("AM:INT:FUNC:SHAP SQU\n"),
          QByteArray("PULM:INT:PER 20.000000 U;PER?\n"), QByteArray("PULM:INT:PWID 10.000000 U;PWID?\n")})
        QVERIFY2(messages.contains(expected), expected.constData());
    CHECKED(
        checkNothingForbidden(messages, {"FREQ ", "POW ", "ROSC", "AM", "FM", "PM", "PULM", "LFO", "SYSTem:ERRor?"}));
    CHECKED(checkWindowIntact());
    CHECKED(checkExitSequence());
}

// "last" is written at exit and restored at the next start, before the
// connection, which then sends the restored state.
void tst_ProfilesBench::lastProfileAcrossTwoStarts()
{
    CHECKED(startWindow());
    CHECKED(commit("MainWindow", "FREQ", "123456789"));
    CHECKED(commit("MainWindow", "POW", "-7"));
    CHECKED(click("MainWindow", "open_gener"));
    CHECKED(click("Generator", "rectangle_select"));
    CHECKED(commit("Generator", "percent", "30"));
    // Longer than the field takes before an instrument's limits set its
    // length: the value still comes back.
    CHECKED(commit("Modulation_", "line_FREQ_2", "300"));
    stepSizes[Pow_Step].real = 0.5;
    stepSizes[Time_Period_Step].real = 2.5;
    const QMap<QString, QString> saved = profileState();
    QCOMPARE(saved.value("Generator/rectangle_select"), QStringLiteral("ON"));
    QCOMPARE(saved.value("Modulation_/line_FREQ_2"), QStringLiteral("300.0000000"));
    window.reset();
    QCOMPARE(quickNameOf(profileFolder() + "last.xml"), QStringLiteral("last"));

    resetStepSizes();
    bench->clearTranscript();
    CHECKED(startWindow());
    CHECKED(compareStates(profileState(), saved));
    QCOMPARE(stepSizes[Pow_Step].real, 0.5);
    QCOMPARE(stepSizes[Time_Period_Step].real, 2.5);
    const Messages messages = received();
    QVERIFY(messages.contains("FREQ 123456789.000000 Hz;FREQ?\n"));
    QVERIFY(messages.contains("POW -7.000000;POW?\n"));
    QVERIFY(messages.contains("LFO:FUNC:SHAP SQU\n"));
    CHECKED(checkExitSequence());
}

// The drop-down lists the store's files by their quick-profile names,
// proposes the frequency and power as a new name, adds, opens and removes
// quick profiles; the folder on disk follows, and a quick save never
// replaces another profile's file.
void tst_ProfilesBench::dropDownAddChooseDelete()
{
    QVERIFY(
        writeFile(profileFolder() + "alpha.xml", profileFile("alpha", section("MainWindow", element("POW", "-4 0")))));
    QVERIFY(writeFile(profileFolder() + "b.xml", profileFile("beta", "")));
    QVERIFY(writeFile(profileFolder() + "default.xml", profileFile("default", "")));
    QVERIFY(writeFile(profileFolder() + "keep.xml", profileFile("precious", "")));
    QVERIFY(writeFile(profileFolder() + "no profile.xml", "hello"));
    const QByteArray precious = profileFile("precious", "");
    CHECKED(startWindow());

    openSaveProfile *dropDown = openDropDown();
    QVERIFY(dropDown);
    FOUND(state, child<QLineEdit>(dropDown, QStringLiteral("state")));
    FOUND(addButton, child<QPushButton>(dropDown, QStringLiteral("addButton")));
    QCOMPARE(state->text(), QStringLiteral("25 MHz  2 dBm"));
    QStringList rows;
    for (QPushButton *row : dropDown->rows()) {
        rows << row->objectName();
        const bool removable = row->findChild<QPushButton *>() != nullptr;
        QCOMPARE(removable, row->objectName() != QLatin1String("default"));
    }
    QCOMPARE(rows, QStringList({"alpha", "beta", "default", "precious"}));

    // The proposed name is saved as it stands.
    addButton->click();
    QCOMPARE(quickNameOf(profileFolder() + "25 MHz  2 dBm.xml"), QStringLiteral("25 MHz  2 dBm"));
    // keep.xml holds "precious": "keep" is taken.
    state->setText(QStringLiteral("keep"));
    addButton->click();
    QCOMPARE(dropDown->rows().last()->objectName(), QStringLiteral("keep 1"));
    QCOMPARE(quickNameOf(profileFolder() + "keep 1.xml"), QStringLiteral("keep 1"));
    QFile keep(profileFolder() + "keep.xml");
    QVERIFY(keep.open(QIODevice::ReadOnly));
    QCOMPARE(keep.readAll(), precious);
    QTest::keyClick(dropDown, Qt::Key_Escape);
    QTRY_VERIFY(!dropDown->isVisible());

    bench->clearTranscript();
    CHECKED(chooseQuickProfile("alpha"));
    FOUND(pow, widget<QLineEdit>("MainWindow", "POW"));
    QCOMPARE(pow->text(), QStringLiteral("-4"));
    QCOMPARE(received(), Messages({"POW -4.000000;POW?\n"}));

    dropDown = openDropDown();
    QVERIFY(dropDown);
    QPushButton *beta = nullptr;
    for (QPushButton *row : dropDown->rows()) {
        if (row->objectName() == QLatin1String("beta"))
            beta = row;
    }
    QVERIFY(beta);
    FOUND(deleteKey, beta->findChild<QPushButton *>());
    deleteKey->click();
    QVERIFY(!QFileInfo::exists(profileFolder() + "b.xml"));
    rows.clear();
    for (QPushButton *row : dropDown->rows())
        rows << row->objectName();
    QCOMPARE(rows, QStringList({"25 MHz  2 dBm", "alpha", "default", "keep 1", "precious"}));
    QVERIFY(QFileInfo::exists(profileFolder() + "no profile.xml"));
    CHECKED(checkExitSequence());
}

// Quick-profile names and file names come from the profile folder: a row
// shows its name as written, markup and all, and the hint that names a file
// too large shows the file's name as written.
void tst_ProfilesBench::namesAndHintsShownAsWritten()
{
    const QString boldName = QStringLiteral("<b>bold</b>");
    const QString pictureName = QStringLiteral("<img src=p.png>");
    QVERIFY(writeFile(profileFolder() + "bold.xml", profileFile(boldName.toHtmlEscaped(), "")));
    QVERIFY(writeFile(profileFolder() + "picture.xml", profileFile(pictureName.toHtmlEscaped(), "")));
    const QString hugeFile = pictureName + QStringLiteral(".xml");
    QVERIFY(writeFile(profileFolder() + hugeFile, profileFile("huge", QByteArray((1 << 20) + 1, ' '))));
    CHECKED(startWindow());

    // The folder is read as the drop-down opens, and the hint shows once it
    // stands open.
    CHECKED(click("MainWindow", "open_button"));
    QList<QLabel *> hints;
    const auto tooLargeHints = [&hints] {
        hints.clear();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *hint = qobject_cast<QLabel *>(top);
            if (hint && top->windowType() == Qt::ToolTip && hint->text().contains(QLatin1String("too large")))
                hints << hint;
        }
        return hints.size();
    };
    QTRY_COMPARE(tooLargeHints(), 1);
    QCOMPARE(hints.first()->text(), QStringLiteral("The profile file is too large: ") + hugeFile);
    QCOMPARE(hints.first()->textFormat(), Qt::PlainText);

    openSaveProfile *dropDown = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<openSaveProfile *>(top))
            dropDown = found;
    }
    QVERIFY(dropDown);
    QTRY_VERIFY(dropDown->isVisible());
    QStringList names;
    for (QPushButton *row : dropDown->rows()) {
        names << row->objectName();
        QCOMPARE(row->text(), row->objectName());
    }
    names.sort();
    QCOMPARE(names, QStringList({boldName, pictureName}));
}

// A profile opened at run time brings its pulse timing back whether the
// fields held larger or smaller values, and no field takes another's text.
void tst_ProfilesBench::pulseTimingComesBack()
{
    CHECKED(startWindow());
    CHECKED(startPulse("20", "10"));
    CHECKED(addQuickProfile("pulse"));
    CHECKED(commit("Modulation_", "line_period", "100"));
    CHECKED(commit("Modulation_", "line_width", "50"));
    FOUND(lineWidth, widget<QLineEdit>("Modulation_", "line_width"));
    QCOMPARE(lineWidth->text(), QStringLiteral("50"));

    bench->clearTranscript();
    CHECKED(chooseQuickProfile("pulse"));
    FOUND(linePeriod, widget<QLineEdit>("Modulation_", "line_period"));
    QCOMPARE(linePeriod->text(), QStringLiteral("20"));
    QCOMPARE(lineWidth->text(), QStringLiteral("10"));
    Messages timing;
    for (const QByteArray &message : received()) {
        if (message.startsWith("PULM:INT"))
            timing << message;
    }
    QCOMPARE(timing, Messages({"PULM:INT:PER 20.000000 U;PER?\n", "PULM:INT:PWID 10.000000 U;PWID?\n"}));

    // The user's own edits still keep the width below the period.
    CHECKED(commit("Modulation_", "line_width", "30"));
    QCOMPARE(lineWidth->text(), QStringLiteral("10"));
}

// A profile opened while a group's source is external keeps the
// profile's waveform, whether the profile switches the source back or
// not; the waveform goes out once the source is internal.
void tst_ProfilesBench::waveformStandsWithTheExternalSource_data()
{
    QTest::addColumn<bool>("savedExternal");
    QTest::newRow("profile with the internal source") << false;
    QTest::newRow("profile with the external source") << true;
}

void tst_ProfilesBench::waveformStandsWithTheExternalSource()
{
    QFETCH(bool, savedExternal);
    CHECKED(startWindow());
    CHECKED(click("MainWindow", "open_mod"));
    CHECKED(click("Modulation_", "AM"));
    CHECKED(click("Modulation_", "Rect_Ampl"));
    if (savedExternal)
        CHECKED(click("Modulation_", "IntExt_AM"));
    CHECKED(addQuickProfile("wave"));
    if (savedExternal)
        CHECKED(click("Modulation_", "IntExt_AM"));
    CHECKED(click("Modulation_", "Sin_Ampl"));
    CHECKED(click("Modulation_", "IntExt_AM"));
    FOUND(rectAmpl, widget<QPushButton>("Modulation_", "Rect_Ampl"));
    QVERIFY(!rectAmpl->isEnabled());

    bench->clearTranscript();
    CHECKED(chooseQuickProfile("wave"));
    auto *rect = widget<QPushButton>("Modulation_", "Rect_Ampl");
    QVERIFY(rect->isChecked());
    FOUND(sinAmpl, widget<QPushButton>("Modulation_", "Sin_Ampl"));
    QVERIFY(!sinAmpl->isChecked());
    FOUND(intExtAm, widget<QPushButton>("Modulation_", "IntExt_AM"));
    QCOMPARE(intExtAm->isChecked(), savedExternal);
    QCOMPARE(rect->isEnabled(), !savedExternal);
    FOUND(lineAmpl1, widget<QLineEdit>("Modulation_", "line_Ampl_1"));
    QCOMPARE(lineAmpl1->isEnabled(), !savedExternal);
    // The preset waveform itself sends nothing; it goes out with the
    // internal source.
    if (savedExternal) {
        QVERIFY(!received().contains("AM:INT:FUNC:SHAP SQU\n"));
        bench->clearTranscript();
        CHECKED(click("Modulation_", "IntExt_AM"));
    }
    QVERIFY(received().contains("AM:INT:FUNC:SHAP SQU\n"));
    QVERIFY(!received().contains("AM:INT:FUNC:SHAP SIN\n"));
}

void tst_ProfilesBench::hostileFromTheDropDown_data()
{
    QTest::addColumn<int>("index");
    const QVector<HostileFile> &files = hostileFiles();
    for (int i = 0; i < files.size(); ++i)
        QTest::newRow(files.at(i).name) << i;
}

// Each hostile file opened from the drop-down while connected: nothing is
// clicked or committed more than once, nothing outside what the file's
// panels send goes out, the window stays as it was, the steps stay usable
// and the program still closes with its exit sequence.
void tst_ProfilesBench::hostileFromTheDropDown()
{
    QFETCH(int, index);
    const HostileFile hostile = hostileFiles().at(index);
    QVERIFY(writeFile(profileFolder() + "hostile.xml", hostileBytes(hostile, "hostile")));
    CHECKED(startWindow());

    QList<QPair<QString, std::shared_ptr<QSignalSpy>>> applications;
    for (const QString &panelName : panelNames) {
        for (QPushButton *button : panel(panelName)->findChildren<QPushButton *>())
            applications.append(
                {panelName + "/" + button->objectName(), std::make_shared<QSignalSpy>(button, &QPushButton::clicked)});
        for (QLineEdit *field : panel(panelName)->findChildren<QLineEdit *>())
            applications.append({panelName + "/" + field->objectName(),
                                 std::make_shared<QSignalSpy>(field, &QLineEdit::editingFinished)});
    }
    bench->clearTranscript();
    openSaveProfile *dropDown = openDropDown();
    QVERIFY(dropDown);
    QPushButton *row = nullptr;
    for (QPushButton *candidate : dropDown->rows()) {
        if (candidate->objectName() == QLatin1String("hostile"))
            row = candidate;
    }
    QCOMPARE(row != nullptr, hostile.listed);
    if (row)
        row->click(); // closes the drop-down, then opens the profile
    else
        QTest::keyClick(dropDown, Qt::Key_Escape);
    QTRY_VERIFY(!dropDown->isVisible());

    for (const auto &application : applications)
        QVERIFY2(application.second->count() <= 1, qPrintable(application.first));
    CHECKED(checkNothingForbidden(received(), hostile.allowed));
    QVERIFY(window->instrumentConnected());
    CHECKED(checkWindowIntact());
    CHECKED(checkExitSequence());
}

void tst_ProfilesBench::hostileAsLast_data()
{
    hostileFromTheDropDown_data();
}

// Each hostile file as "last": the program starts, connects and sends
// nothing beyond a clean start's connection and what the file's panels
// send; it closes with its exit sequence and rewrites "last" so that it
// reads back.
void tst_ProfilesBench::hostileAsLast()
{
    QFETCH(int, index);
    const HostileFile hostile = hostileFiles().at(index);
    QVERIFY(writeFile(profileFolder() + "last.xml", hostileBytes(hostile, "last")));
    CHECKED(startWindow());
    for (const QByteArray &message : received()) {
        QVERIFY2(!message.startsWith("OUTPut ON") && !message.startsWith("POW:BOOST") &&
                     !message.startsWith("MEM:REPROGRAM") && !message.startsWith("INIT:IMM"),
                 message.constData());
        QVERIFY2(cleanConnection.contains(message) || startsWithAny(message, hostile.allowed), message.constData());
    }
    CHECKED(checkWindowIntact());
    CHECKED(checkExitSequence());
}

void tst_ProfilesBench::popUpOpenWhileConnecting_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("keypad") << "key_FREQ";
    QTest::newRow("profile drop-down") << "open_button";
}

// The keypad or the drop-down is open when the instrument arrives: the
// connection pops the titles, which take the activation and go away while
// the pop-up closes; the pop-up closes, the field keeps its text and the
// program goes on.
void tst_ProfilesBench::popUpOpenWhileConnecting()
{
    QFETCH(QString, opener);
    QVERIFY(bench->unplug(serial));
    CHECKED(startWindow(false));
    QVERIFY(!window->instrumentConnected());
    QVERIFY(activateAndWait(window.get()));
    CHECKED(click("MainWindow", opener));
    QWidget *popUp = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        popUp = QApplication::activeWindow();
        return popUp && popUp != window.get();
    }));
    QPointer<QWidget> open = popUp;

    QVERIFY(deviceChangeHandled(*window, [&] { return bench->plug(serial); }));
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 20000);
    QTRY_VERIFY(open.isNull() || !open->isVisible());
    FOUND(freq, widget<QLineEdit>("MainWindow", "FREQ"));
    QCOMPARE(freq->text(), QStringLiteral("25 000 000"));
    CHECKED(checkExitSequence());
}

// The exit's save of "last" runs no drop-down animation or pause, also with
// the drop-down open: no event is handled inside the destructor.
void tst_ProfilesBench::exitSaveWithTheDropDownOpen()
{
    CHECKED(startWindow());
    QVERIFY(openDropDown());
    bool eventsHandled = false;
    QTimer::singleShot(0, this, [&] { eventsHandled = true; });
    window.reset();
    QVERIFY(!eventsHandled);
    QCOMPARE(quickNameOf(profileFolder() + "last.xml"), QStringLiteral("last"));
}

// A profile folder whose quick-profile names hold line feeds, controls and
// direction marks, each in a file named after it, and a profile whose file
// name UTF-8 cannot decode: each row shows on one line what its name holds,
// and opens and removes its own file; the file that cannot be listed is said
// so once, below the name field of the first opening, and not again.
void tst_ProfilesBench::namesShowWhatTheirFilesHold()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    const QVector<OutsideName> names = outsideNames();
    for (int i = 0; i < names.size(); ++i) {
        const QByteArray power = "-" + QByteArray::number(i + 1) + " 0";
        QVERIFY(writeFile(profileFolder() + names.at(i).name + ".xml",
                          profileFile(names.at(i).name.toHtmlEscaped(), section("MainWindow", element("POW", power)))));
    }
    const QByteArray undecodable = QFile::encodeName(profileFolder()) + undecodableFileName;
    const auto removeUndecodable = qScopeGuard([&] { ::unlink(undecodable.constData()); });
    QFile raw;
    const int descriptor = ::open(undecodable.constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(raw.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    QVERIFY(raw.write(profileFile(QStringLiteral("caf\u00e9"), "")) > 0);
    raw.close();
    HintRecorder hints;
    CHECKED(startWindow());

    openSaveProfile *dropDown = openDropDown();
    QVERIFY(dropDown);
    FOUND(state, child<QLineEdit>(dropDown, QStringLiteral("state")));
    QCOMPARE(dropDown->rows().size(), names.size());
    for (const OutsideName &outside : names) {
        QPushButton *row = nullptr;
        for (QPushButton *candidate : dropDown->rows()) {
            if (candidate->objectName() == outside.name)
                row = candidate;
        }
        QVERIFY2(row, outside.what);
        QCOMPARE(row->text(), outside.caption);
    }
    QTRY_COMPARE(hints.texts(), QStringList{QString::fromUtf8(unlistableReport)});
    QCOMPARE(hints.hints.first().position, state->mapToGlobal(QPoint(0, state->height())));
    QTest::keyClick(dropDown, Qt::Key_Escape);
    QTRY_VERIFY(!dropDown->isVisible());

    // Each row opens its own file.
    for (int i = 0; i < names.size(); ++i) {
        bench->clearTranscript();
        CHECKED(chooseQuickProfile(names.at(i).name));
        const QByteArray command = "POW -" + QByteArray::number(i + 1) + ".000000;POW?\n";
        QVERIFY2(received().contains(command), names.at(i).what);
    }

    // Each remove button removes its own file, and only that.
    dropDown = openDropDown();
    QVERIFY(dropDown);
    for (int i = 0; i < names.size(); ++i) {
        FOUND(remove, dropDown->rows().first()->findChild<QPushButton *>());
        const QString removed = dropDown->rows().first()->objectName();
        remove->click();
        QVERIFY2(!QFileInfo::exists(profileFolder() + removed + ".xml"), qPrintable(oneLineText(removed)));
    }
    QCOMPARE(dropDown->rows().size(), 0);
    QTest::keyClick(dropDown, Qt::Key_Escape);
    QTRY_VERIFY(!dropDown->isVisible());
    QVERIFY(QFileInfo::exists(QFile::decodeName(undecodable)) == false && ::access(undecodable.constData(), F_OK) == 0);
    QCOMPARE(hints.texts(), QStringList{QString::fromUtf8(unlistableReport)});
    CHECKED(checkExitSequence());
}

// A typed name with a character that lays text out is refused as one with a
// slash is: a hint below the name field, no file, no row, the text kept.
void tst_ProfilesBench::typedNamesThatLayTextOutRefused()
{
    const QString slashHint = QStringLiteral("A file name can't contain any of the following characters:\n"
                                             "  / : * ? \" < > | ");
    const QString controlHint = QStringLiteral("A file name can't contain control characters or text direction marks");
    const struct
    {
        const char *what;
        QString name;
        QString hint;
    } refused[] = {
        {"slash", QStringLiteral("a/b"), slashHint},
        {"right-to-left mark", QStringLiteral("a") + QChar(0x200f) + QStringLiteral("b"), controlHint},
        {"right-to-left override", QChar(0x202e) + QStringLiteral("fdp.exe"), controlHint},
        {"isolate", QStringLiteral("a") + QChar(0x2068), controlHint},
        {"Arabic letter mark", QChar(0x061c) + QStringLiteral("a"), controlHint},
        {"line feed", QStringLiteral("two\nlines"), controlHint},
        {"tab", QStringLiteral("a\tb"), controlHint},
        {"escape", QStringLiteral("a\x1b[31m"), controlHint},
        {"DEL", QStringLiteral("a\x7f"), controlHint},
        {"C1 control", QStringLiteral("a") + QChar(0x9b), controlHint},
        {"line separator", QStringLiteral("a") + QChar(0x2028), controlHint},
    };
    CHECKED(startWindow());
    openSaveProfile *dropDown = openDropDown();
    QVERIFY(dropDown);
    FOUND(state, child<QLineEdit>(dropDown, QStringLiteral("state")));
    FOUND(addButton, child<QPushButton>(dropDown, QStringLiteral("addButton")));
    QSignalSpy saved(dropDown, &openSaveProfile::saveQuickProfile);
    HintRecorder hints;
    for (const auto &typed : refused) {
        hints.hints.clear();
        state->setText(typed.name);
        QCOMPARE(state->text(), typed.name);
        addButton->click();
        QVERIFY2(saved.isEmpty(), typed.what);
        QCOMPARE(hints.texts(), QStringList{typed.hint});
        QCOMPARE(hints.hints.first().position, state->mapToGlobal(QPoint(0, state->height())));
        QCOMPARE(state->text(), typed.name);
        QVERIFY2(dropDown->isVisible(), typed.what);
    }
    QCOMPARE(dropDown->rows().size(), 0);
    QCOMPARE(QDir(profileFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // Marks that only join or space letters stay allowed.
    const QString joined = QStringLiteral("a") + QChar(0x200d) + QStringLiteral("b & c");
    state->setText(joined);
    addButton->click();
    QCOMPARE(saved.count(), 1);
    QVERIFY(QFileInfo::exists(profileFolder() + joined + ".xml"));
    CHECKED(checkExitSequence());
}

QTEST_MAIN(tst_ProfilesBench)
#include "tst_profilesbench.moc"
