#ifndef ZUV_WIDGETS_FORMFONTS_H
#define ZUV_WIDGETS_FORMFONTS_H

// The fonts the forms were laid out with. Every form places its texts in
// boxes of fixed pixel sizes, measured on Windows at 96 dots per inch in the
// Windows fonts the forms name ("MS Shell Dlg 2", the dialogs' Tahoma, Arial,
// Times New Roman). A text fits its box here only in fonts of the same
// metrics at the same resolution.

// Before the application object is made: fonts sized in points get the pixel
// sizes they had when the forms were laid out (96 dots per inch), whatever
// resolution the desktop reports, unless the user set one himself in
// QT_FONT_DPI.
void useFormFontResolution();

// Once the application object exists: each Windows font of the forms is
// drawn with a metric-compatible font of Debian's (fonts-liberation), and
// the application's default font is the forms' default one, 8.25-point
// "MS Shell Dlg 2", for the widgets that name no font.
void useFormFonts();

#endif
