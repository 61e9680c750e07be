// Fuzzes the point-list reader: a point-list file of any bytes opened into
// the sweep/list panel's point table as the user's "Open" does, which splits
// it into lines and fields and normalises every cell (frequency, power,
// dwell). Each line is also split on its own, as the line parser sees it.

#include "panels/sweep/List.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/panels/sweep/FakeListDialogs.h"
#include "values/TimeScale.h"

#include <QApplication>
#include <QPushButton>

#include <cstdint>

namespace {

QApplication *application = nullptr;
List *panel = nullptr;
// The panel's "Open" button, as the user reaches it.
QPushButton *openButton = nullptr;
FakeListDialogs::Record *answers = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(*argc, *argv);
    setTimeScale(0);
    panel = new List;
    openButton = panel->findChild<QPushButton *>(QStringLiteral("open_List"));
    if (!openButton)
        qFatal("the point-list panel has no \"open_List\" button");
    answers = new FakeListDialogs::Record;
    panel->setDialogs(std::make_unique<FakeListDialogs>(answers));
    answers->openAnswer = fuzz::scratchPath(QStringLiteral("points.csv"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    fuzz::writeFile(answers->openAnswer, bytes);
    openButton->click();

    for (const QByteArray &line : bytes.split('\n'))
        List::parseCsvLine(QString::fromLatin1(line));
    return 0;
}
