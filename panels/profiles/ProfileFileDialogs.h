#ifndef ZUV_PANELS_PROFILES_PROFILEFILEDIALOGS_H
#define ZUV_PANELS_PROFILES_PROFILEFILEDIALOGS_H

#include <QString>

class QWidget;

// The questions the profile store puts to the user: which profile file to
// open and where to save one. The program uses the platform's dialogs; tests
// answer through a subclass without a nested event loop.
class ProfileFileDialogs
{
public:
    virtual ~ProfileFileDialogs() = default;

    // The chosen file, or an empty text when the user cancelled.
    virtual QString openFileName(QWidget *parent, const QString &startFolder);
    virtual QString saveFileName(QWidget *parent, const QString &proposedPath);
};

#endif
