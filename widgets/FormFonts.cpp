#include "widgets/FormFonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace {

// The resolution at which the forms' point sizes and pixel geometry agree.
const QByteArray formDotsPerInch = QByteArrayLiteral("96");

// The forms' default font at its Windows size.
const char formDefaultFamily[] = "MS Shell Dlg 2";
constexpr qreal formDefaultPointSize = 8.25;

struct Substitute
{
    const char *windowsFamily;
    const char *debianFamily;
};

// Liberation Sans has Arial's advance widths. Against Tahoma (what
// "MS Shell Dlg 2" is on Windows) it is also the nearest of Debian's fonts:
// measured against Wine's Tahoma, whose advance widths copy Tahoma's, a line
// of text differs by a quarter of a percent (DejaVu Sans: 13 percent wider),
// and its line height (13 pixels at 8.25 points) is Tahoma's on Windows.
const Substitute substitutes[] = {
    {"MS Shell Dlg 2", "Liberation Sans"}, {"MS Shell Dlg", "Liberation Sans"},     {"Tahoma", "Liberation Sans"},
    {"Arial", "Liberation Sans"},          {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
};

} // namespace

void useFormFontResolution()
{
    if (!qEnvironmentVariableIsSet("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", formDotsPerInch);
}

void useFormFonts()
{
    for (const Substitute &substitute : substitutes)
        QFont::insertSubstitution(QLatin1String(substitute.windowsFamily), QLatin1String(substitute.debianFamily));
    QFont font{QLatin1String(formDefaultFamily)};
    font.setPointSizeF(formDefaultPointSize);
    QApplication::setFont(font);
}
