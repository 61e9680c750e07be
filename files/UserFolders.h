#ifndef ZUV_FILES_USERFOLDERS_H
#define ZUV_FILES_USERFOLDERS_H

#include <QString>

// The user's folders: the home, where the settings file and the profile
// folder derive from, and the runtime folder of the session.
//
// Qt and the other libraries the program loads read HOME and the XDG base
// folders from the environment each time they need them (QDir::homePath,
// QStandardPaths, QSettings, fontconfig, the X connection's authority file).
// Rather than correct each of them, the program settles the environment once,
// first thing in main, before any thread or library reads it: from then on
// every reader takes the same folders.
//
// Without a home that can be used, HOME is left unset and the program keeps
// nothing (no settings, no profile folder): every path Qt would derive lies
// at the root of the file system or below whatever folder the program was
// started from, where the user's files do not belong and where a later start
// from elsewhere would not find them.
class UserFolders
{
public:
    // Settles the environment for the whole process:
    // - a relative XDG base folder (XDG_CONFIG_HOME, XDG_DATA_HOME,
    //   XDG_CACHE_HOME, XDG_RUNTIME_DIR) is invalid by the XDG rules and is
    //   unset, as if it had never been given; relative entries of the
    //   XDG_CONFIG_DIRS and XDG_DATA_DIRS lists are dropped alike;
    // - a HOME that is unset, empty, the root or relative is replaced by the
    //   user's home in the password database, when that is an existing
    //   absolute folder other than the root; otherwise HOME is unset.
    // Call it before the application object and before any thread exists
    // (it changes the environment).
    static void settleEnvironment();

    // True when HOME names a folder the user's files can go to: absolute and
    // not the root. After settleEnvironment() false means that nothing is to
    // be kept.
    static bool homeFound();

    // The user's documents folder (Qt's documents location, where
    // xdg-user-dirs may have moved it); a relative folder there is ignored
    // in favour of the home's "Documents", as xdg-user-dirs itself ignores
    // it. Empty without a home.
    static QString documentsFolder();

    // The session's runtime folder; empty when there is none that can be
    // used: a relative one is refused, and Qt gives none when neither the
    // folder named nor its own stand-in in the temporary folder will do.
    static QString runtimeFolder();

    // The one line that says what the lack of a home means.
    static QString noHomeMessage();
};

#endif
