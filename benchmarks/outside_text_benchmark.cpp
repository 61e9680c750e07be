// Figures of the texts from outside that once cost far more than their
// length: the quick-profile drop-down's shortening of a long name (it took
// one measurement per character removed: 3.5 s for 8 000 characters, 64 s
// for 32 000), and profile files whose elements carry tens of thousands of
// attributes (the XML reader compares each attribute with all others of its
// element: 60 000 of them held a connection up by 15 s) or that are far
// larger than any profile (12 MB and 118 MB froze the program for minutes).
// Each case prints its size and the time it takes now; every one should be
// a small fraction of a second, and grow with the size, not with its
// square.
//
// Run by hand: build/bin/outside_text_benchmark (on the offscreen platform
// unless a display is given).
#include "panels/profiles/openSave_XML_FILE.h"
#include "widgets/Looks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void eliding()
{
    const QFont font(QStringLiteral("Arial"), 10);
    for (const int length : {8000, 32000, 1000000}) {
        const QString name(length, QLatin1Char('W'));
        QString caption;
        const double ms = millisecondsOf([&] { caption = elideText(font, name, 224, Qt::ElideMiddle); });
        std::printf("drop-down caption of a %7d-character name: %8.2f ms (%d characters kept)\n", length, ms,
                    caption.size());
    }
}

QByteArray profileWith(const QByteArray &body)
{
    return "<!DOCTYPE ZUV>\n<ZUV>\n <QUICK_Profile_ZUV>q</QUICK_Profile_ZUV>\n <Generator>\n" + body +
           " </Generator>\n</ZUV>\n";
}

QByteArray attributes(int count)
{
    QByteArray text = "  <FREQ";
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"\"";
    return text + ">5 0</FREQ>\n";
}

QByteArray unknownElements(qint64 bytes)
{
    QByteArray text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "  <u" + QByteArray::number(i) + ">ON</u" + QByteArray::number(i) + ">\n";
    return text;
}

void profiles(const QTemporaryDir &folder)
{
    QWidget panel;
    panel.setObjectName(QStringLiteral("Generator"));
    auto *field = new QLineEdit(QStringLiteral("7"), &panel);
    field->setObjectName(QStringLiteral("FREQ"));
    openSave_XML_FILE store({&panel}, {}, {}, QStringLiteral("ZUV"));

    const struct
    {
        const char *what;
        QByteArray bytes;
    } files[] = {{"60 000 attributes on one element", profileWith(attributes(60000))},
                 {"1 000 000 attributes on one element", profileWith(attributes(1000000))},
                 {"1 MiB of unknown elements", profileWith(unknownElements((1 << 20) - 200))},
                 {"118 MB of unknown elements", profileWith(unknownElements(118000000))}};
    const QString path = folder.filePath(QStringLiteral("profile.xml"));
    for (const auto &file : files) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
            return;
        out.close();
        const double nameMs = millisecondsOf([&] { store.readQuickProfileName(path); });
        const double loadMs = millisecondsOf([&] { store.loadProfileFile(path); });
        std::printf("profile with %-36s (%9lld bytes): name %8.2f ms, load %8.2f ms\n", file.what,
                    static_cast<long long>(file.bytes.size()), nameMs, loadMs);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    eliding();
    profiles(folder);
    return 0;
}
