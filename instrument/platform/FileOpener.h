#ifndef ZUV_FILEOPENER_H
#define ZUV_FILEOPENER_H

#include <QString>

// Opens a file with the viewer the desktop associates with it (the help
// file, the licence text). Each request starts a viewer process of its own,
// detached from the program, so the program never waits for it and a
// second request works while the first viewer is still open.
class FileOpener
{
public:
    // False when no opener could be started (the result of the viewer
    // itself is not known to the program).
    static bool open(const QString &path);
};

#endif
