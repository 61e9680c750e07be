// Fuzzes the profile reader: a profile file of any bytes read by the profile
// store into two small windows shaped like the program's (push buttons, value
// fields whose editing end clamps and reformats them as the program's slots
// do, a combo box) and into shared variables of every type.

#include "panels/profiles/openSave_XML_FILE.h"
#include "widgets/TimeScale.h"
#include "widgets/ValueFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// A value field and the normaliser its slot runs: the limits' own type
// selects the overload, as in the program.
struct Field
{
    enum Limits { Whole, Wide, Decimal };

    const char *name;
    const char *text;
    ValueKind kind;
    Limits limits;
    double min;
    double max;

    void normalize(QLineEdit *edit) const
    {
        switch (limits) {
        case Whole:
            normalizeLineValue(int(min), int(max), kind, edit);
            break;
        case Wide:
            normalizeLineValue(qint64(min), qint64(max), kind, edit);
            break;
        case Decimal:
            normalizeLineValue(min, max, kind, edit);
            break;
        }
    }
};

const Field mainFields[] = {{"FREQ", "1 000 000 000", KindFrequency, Field::Wide, 25e6, 12e9},
                            {"POW", "-10", KindPower, Field::Decimal, -40, 10}};
const Field generatorFields[] = {{"FREQ", "10 000.0", KindRate, Field::Decimal, 1, 1e6},
                                 {"VOLTAGE", "1.000", KindAmplitude, Field::Decimal, 0.001, 3},
                                 {"percent", "2", KindDuty, Field::Whole, 2, 98}};

class Windows
{
public:
    Windows()
    {
        main.setObjectName(QStringLiteral("MainWindow"));
        generator.setObjectName(QStringLiteral("Generator"));
        for (const char *name : {"Output", "ROSC"})
            buttons << button(name, &main);
        for (const char *name : {"sine_select", "dc_select"})
            buttons << button(name, &generator);
        for (const Field &field : mainFields)
            addField(field, &main);
        for (const Field &field : generatorFields)
            addField(field, &generator);
        combo = new QComboBox(&main);
        combo->setObjectName(QStringLiteral("combo"));

        const QVector<SharedVariable> variables{{QStringLiteral("FREQ_POW"), &text, SharedVariable::Text},
                                                {QStringLiteral("Pow_Step"), &number, SharedVariable::Double},
                                                {QStringLiteral("Point_Step"), &count, SharedVariable::Int},
                                                {QStringLiteral("Freq_Step"), &bits, SharedVariable::Int64},
                                                {QStringLiteral("Unset"), nullptr, SharedVariable::Int}};
        store = std::make_unique<openSave_XML_FILE>(QVector<QWidget *>{&main, &generator}, QVector<QWidget *>{},
                                                    variables, QStringLiteral("ZUV"));
        store->setPauseButtons({QStringLiteral("sine_select")}, 300);
    }

    // Each input starts from the same windows.
    void reset()
    {
        for (QPushButton *b : qAsConst(buttons))
            b->setChecked(false);
        for (int i = 0; i < fields.size(); ++i)
            fields.at(i)->setText(QLatin1String(fieldTexts.at(i)));
        combo->clear();
        combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
    }

    std::unique_ptr<openSave_XML_FILE> store;

private:
    QPushButton *button(const char *name, QWidget *parent)
    {
        auto *b = new QPushButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setCheckable(true);
        return b;
    }

    void addField(const Field &field, QWidget *parent)
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1String(field.name));
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, field] { field.normalize(edit); });
        fields << edit;
        fieldTexts << field.text;
    }

    QWidget main;
    QWidget generator;
    QList<QPushButton *> buttons;
    QList<QLineEdit *> fields;
    QList<const char *> fieldTexts;
    QComboBox *combo = nullptr;
    QString text;
    double number = 0;
    int count = 0;
    qint64 bits = 0;
};

QApplication *application = nullptr;
Windows *windows = nullptr;
QTemporaryDir *folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(*argc, *argv);
    setTimeScale(0); // the pauses after clicks last a millisecond
    windows = new Windows;
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = folder->filePath(QStringLiteral("profile.xml"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    windows->reset();
    windows->store->readQuickProfileName(path);
    windows->store->loadProfileFile(path);
    return 0;
}
