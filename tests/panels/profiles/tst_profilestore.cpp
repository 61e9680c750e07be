// The profile store on a small window of its own: the exact file it writes,
// how it reads files back (also damaged ones), failed writes and the list of
// quick profiles in the profile folder.

#include "panels/profiles/openSave_XML_FILE.h"
#include "widgets/TimeScale.h"

#include <QtTest>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

qint64 bitsOf(double value)
{
    qint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    Fixture()
    {
        panel.setObjectName(QStringLiteral("Generator"));
        sine = button("sine_select", &panel);
        sine->setChecked(true);
        dc = button("dc_select", &panel);
        freq = new QLineEdit(QStringLiteral("1 000.0"), &panel);
        freq->setObjectName(QStringLiteral("FREQ"));
        key = button("Hz", &panel);
        key->setCheckable(false);
        freqStep = 1000000;
        periodStep = 1.0;
    }

    QPushButton *button(const char *name, QWidget *parent)
    {
        auto *b = new QPushButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setCheckable(true);
        return b;
    }

    std::unique_ptr<openSave_XML_FILE> store(QVector<SharedVariable> extra = {})
    {
        QVector<SharedVariable> variables{{QStringLiteral("Freq_Step"), &freqStep, SharedVariable::Int64},
                                          {QStringLiteral("Time_Period_Step"), &periodStep,
                                           SharedVariable::Int64}};
        variables += extra;
        return std::make_unique<openSave_XML_FILE>(QVector<QWidget *>{&panel}, QVector<QWidget *>{key},
                                                   variables, QStringLiteral("ZUV"));
    }

    QWidget panel;
    QPushButton *sine;
    QPushButton *dc;
    QPushButton *key;
    QLineEdit *freq;
    qint64 freqStep;
    double periodStep;
};

const QByteArray workedExample =
    "<!DOCTYPE ZUV>\n"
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

}  // namespace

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

private:
    QString folder() const { return openSave_XML_FILE::profileFolder(); }
    QTemporaryDir temp;
};

void tst_ProfileStore::initTestCase()
{
    QVERIFY(temp.isValid());
    setTimeScale(0.01);
}

void tst_ProfileStore::init()
{
    QDir(folder()).removeRecursively();
}

void tst_ProfileStore::writesTheWorkedExample()
{
    Fixture f;
    auto store = f.store();
    const QString path = temp.filePath(QStringLiteral("example.xml"));
    QVERIFY(store->writeProfileFile(path, QStringLiteral("last")));
    QCOMPARE(readFile(path), workedExample);
    QCOMPARE(store->readQuickProfileName(path), QStringLiteral("last"));
}

void tst_ProfileStore::readsTheWorkedExampleBack()
{
    Fixture f;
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
    QCOMPARE(sineClicks.count(), 1);
    QCOMPARE(f.freq->text(), QStringLiteral("1 000.0"));
    QCOMPARE(committed.count(), 1);
    QCOMPARE(f.freqStep, qint64(1000000));
    QCOMPARE(f.periodStep, 1.0);  // bit for bit
}

void tst_ProfileStore::sharedVariables_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QVariant>("readBack");

    QTest::newRow("text") << 0 << QVariant("10") << "10 0" << QVariant("10");
    QTest::newRow("text with markup") << 0 << QVariant("a&b<c>") << "a&b<c> 0" << QVariant("a&b<c>");
    QTest::newRow("empty text") << 0 << QVariant("") << " 0" << QVariant("");
    QTest::newRow("double 1") << 1 << QVariant(1.0) << "1 1" << QVariant(1.0);
    QTest::newRow("double 0.02") << 1 << QVariant(0.02) << "0.02 1" << QVariant(0.02);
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
    switch (type) {
    case 0: text = value.toString(); pointer = &text; break;
    case 1: real = value.toDouble(); pointer = &real; break;
    case 2: integer = value.toInt(); pointer = &integer; break;
    default: wide = value.toLongLong(); pointer = &wide; break;
    }
    QWidget panel;
    panel.setObjectName(QStringLiteral("P"));
    openSave_XML_FILE store({&panel}, {}, {{QStringLiteral("V"), pointer, type}}, QStringLiteral("ZUV"));
    const QString path = temp.filePath(QStringLiteral("shared.xml"));
    QVERIFY(store.writeProfileFile(path, QStringLiteral("q")));
    const QString file = QString::fromUtf8(readFile(path));
    QRegularExpression element(QStringLiteral("<V>(.*)</V>"));
    const QString escaped = QString(written).replace('&', "&amp;").replace('<', "&lt;");
    QCOMPARE(element.match(file).captured(1), escaped);

    text = QStringLiteral("changed");
    real = integer = wide = 42;
    store.loadProfileFile(path);
    switch (type) {
    case 0: QCOMPARE(text, readBack.toString()); break;
    case 1: QCOMPARE(real, readBack.toDouble()); break;
    case 2: QCOMPARE(integer, readBack.toInt()); break;
    default: QCOMPARE(wide, readBack.toLongLong()); break;
    }
}

void tst_ProfileStore::fieldValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("restored");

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
    QVERIFY(readFile(path).contains("<FREQ>" + text.toUtf8() + " 0</FREQ>"));

    f.freq->setText(QStringLiteral("sentinel"));
    QSignalSpy committed(f.freq, &QLineEdit::editingFinished);
    store->loadProfileFile(path);
    QCOMPARE(f.freq->text(), restored ? text : QStringLiteral("sentinel"));
    QCOMPARE(committed.count(), restored ? 1 : 0);
}

void tst_ProfileStore::buttonsClickedOnlyWhenTheyDiffer_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("after");

    QTest::newRow("same, checked") << true << true << true << 0 << true;
    QTest::newRow("same, unchecked") << false << false << true << 0 << false;
    QTest::newRow("differs, switched on") << true << false << true << 1 << true;
    QTest::newRow("differs, switched off") << false << true << true << 1 << false;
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
    store->setPauseButtons({QStringLiteral("dc_select")}, 300);
    const QString path = temp.filePath(QStringLiteral("buttons.xml"));
    QVERIFY(store->writeProfileFile(path, QStringLiteral("q")));
    QVERIFY(!readFile(path).contains("<Hz>"));  // excluded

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
    QVERIFY(readFile(path).contains("<C>" + current.toUtf8() + " 1</C>"));

    combo->setEditable(false);
    combo->clear();
    combo->addItems({"1", "5", "9"});
    QSignalSpy activated(combo, SIGNAL(activated(QString)));
    store.loadProfileFile(path);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, itemsAfter);
    QCOMPARE(combo->currentText(), current);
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
    QTest::addColumn<int>("errors");

    const QByteArray head = "<!DOCTYPE ZUV>\n<ZUV>\n <QUICK_Profile_ZUV>x</QUICK_Profile_ZUV>\n <Generator>\n"
                            "  <dc_select>ON</dc_select>\n";
    const QByteArray field = "  <FREQ>5 0</FREQ>\n";
    const QByteArray tail = " </Generator>\n <shared_variable>\n  <Freq_Step>7 3</Freq_Step>\n"
                            " </shared_variable>\n</ZUV>\n";
    const QString untouched = QStringLiteral("1 000.0");

    QTest::newRow("whole") << head + field + tail << true << "5" << qint64(7) << 0;
    QTest::newRow("cut after a button") << head << true << untouched << qint64(1000000) << 1;
    QTest::newRow("cut inside an element") << head + "  <FREQ>5" << true << untouched << qint64(1000000) << 1;
    QTest::newRow("cut inside the shared variables")
        << head + field + tail.left(tail.indexOf("<Freq_Step>") + 13) << true << "5" << qint64(1000000) << 1;
    QTest::newRow("mismatched end tag")
        << head + field + "  <x>1 0</y>\n" + tail << true << "5" << qint64(1000000) << 1;
    QTest::newRow("no quick-profile element")
        << QByteArray("<!DOCTYPE ZUV>\n<ZUV>\n <Generator>\n  <dc_select>ON</dc_select>\n </Generator>\n</ZUV>\n")
        << false << untouched << qint64(1000000) << 0;
    QTest::newRow("another document's quick-profile element")
        << QByteArray(head + field + tail).replace("QUICK_Profile_ZUV", "QUICK_Profile_XYZ") << false
        << untouched << qint64(1000000) << 0;
    QTest::newRow("not XML") << QByteArray("hello\x01\x02") << false << untouched << qint64(1000000) << 1;
    QTest::newRow("empty file") << QByteArray() << false << untouched << qint64(1000000) << 1;
    QTest::newRow("numbers that do not read keep the variable")
        << head + "  <FREQ>abc 0</FREQ>\n" + QByteArray(tail).replace("7 3", "abc 3") << true << untouched
        << qint64(1000000) << 0;
    QTest::newRow("unknown widgets and variables ignored")
        << head + "  <nothing>ON</nothing>\n  <none>3 0</none>\n" + field
               + QByteArray(tail).replace("<Freq_Step>", "<Other>1 2</Other>\n  <Freq_Step>")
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
    QCOMPARE(readFile(path), content);
}

void tst_ProfileStore::failedWrites_data()
{
    QTest::addColumn<QString>("name");  // below the temporary folder
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("message");

    const int base = temp.path().size() + 1;
    QTest::newRow("259 characters") << QString(259 - base - 4, 'a') + ".xml" << true << "";
    QTest::newRow("260 characters") << QString(260 - base - 4, 'b') + ".xml" << false << "File name is too long";
    QTest::newRow("folder missing") << "missing/p.xml" << false << "Error saving file";
    QTest::newRow("a folder in the way") << "taken.xml" << false << "Error saving file";
}

void tst_ProfileStore::failedWrites()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    QFETCH(QString, message);

    QDir(temp.path()).mkpath(QStringLiteral("taken.xml"));
    const QStringList filesBefore = QDir(temp.path()).entryList(QDir::Files);
    Fixture f;
    auto store = f.store();
    QSignalSpy reported(store.get(), &openSave_XML_FILE::error);
    const QString path = temp.filePath(name);
    QCOMPARE(store->writeProfileFile(path, QStringLiteral("q")), written);
    QCOMPARE(QFileInfo(path).isFile(), written);
    if (written) {
        QCOMPARE(reported.count(), 0);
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
    QVERIFY(!store->writeProfileFile(path, QStringLiteral("keep")));
    QCOMPARE(reported.count(), 1);
    QCOMPARE(readFile(path + ".old"), before);
    QDir(path).removeRecursively();
    QFile::remove(path + ".old");
}

void tst_ProfileStore::quickProfileList()
{
    Fixture f;
    auto store = f.store();
    QVERIFY(!QDir(folder()).exists());
    store->scanQuickProfiles();
    QVERIFY(QDir(folder()).exists());  // created, parents and all

    const QDateTime base = QDateTime::currentDateTime().addSecs(-100);
    auto write = [&](const QString &file, const QString &name, int age) {
        QVERIFY(store->writeProfileFile(folder() + file, name));
        QFile stamp(folder() + file);
        QVERIFY(stamp.open(QIODevice::ReadWrite));
        QVERIFY(stamp.setFileTime(base.addSecs(-age), QFileDevice::FileModificationTime));
    };
    write("a.xml", "default", 1);
    write("b.xml", "Default", 2);
    write("last.xml", "last", 3);
    write("9.xml", "9", 4);
    write("10.xml", "10", 5);
    write("empty name.xml", "", 6);
    write("old copy.xml", "twin", 50);
    write("new copy.xml", "twin", 10);
    QVERIFY(writeFile(folder() + "not xml.xml", "hello"));
    QVERIFY(writeFile(folder() + "other.txt", workedExample));
    QVERIFY(QDir(folder()).mkpath(QStringLiteral("folder.xml")));

    QCOMPARE(store->getQuickProfiles(),
             (QVector<QString>{"10", "9", "Default", "default", "last", "twin"}));
    QCOMPARE(store->quickProfilePath(QStringLiteral("default")), folder() + "a.xml");
    // The newest of two files that carry one name is the one opened.
    QCOMPARE(store->quickProfilePath(QStringLiteral("twin")), folder() + "new copy.xml");
}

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
    QVERIFY(QFileInfo(folder() + "mine.xml").isFile());

    store->scanQuickProfiles();
    QCOMPARE(store->quickProfilePath(QStringLiteral("mine")), folder() + "mine.xml");
    f.freq->setText(QStringLiteral("1"));
    store->openProfile(QStringLiteral("mine"));
    QCOMPARE(f.freq->text(), QStringLiteral("42"));

    // Unknown names do nothing.
    store->openProfile(QStringLiteral("never saved"));
    store->deleteProfile(QStringLiteral("never saved"));
    QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 2);

    store->deleteProfile(QStringLiteral("mine"));
    QVERIFY(!QFileInfo::exists(folder() + "mine.xml"));
    QVERIFY(QFileInfo::exists(folder() + "copy.xml"));
}

QTEST_MAIN(tst_ProfileStore)
#include "tst_profilestore.moc"
