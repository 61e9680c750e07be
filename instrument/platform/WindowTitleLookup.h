#ifndef ZUV_WINDOWTITLELOOKUP_H
#define ZUV_WINDOWTITLELOOKUP_H

#include <QString>

// Whether some top-level window, of this program copy or of any other
// process on the same display, has exactly this title. Program copies use
// their main window's title as the lock on the instrument they hold.
class WindowTitleLookup
{
public:
    static bool exists(const QString &title);

private:
    static bool ownWindowHasTitle(const QString &title);
};

#endif
