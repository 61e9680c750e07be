#ifndef ZUV_APP_SESSIONEND_H
#define ZUV_APP_SESSIONEND_H

#include <QObject>

// The desktop session's manager (XSMP, which Qt's X platform speaks), turned
// into two requests for the program. The manager is answered without asking
// the user anything and without ever cancelling a logout: Qt's own answer,
// which would ask for the user's attention and close every window itself
// (cancelling the logout should one refuse), is switched off.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    // Watches the application's session manager from now on.
    explicit SessionEnd(QObject *parent = nullptr);

signals:
    // The manager asks the program to save (a logout's commit, a
    // checkpoint); the program goes on, and the logout may still be
    // cancelled.
    void saveRequested();
    // The session ends: the application is about to close its windows and
    // leave its event loop. (The application's own quit once its last window
    // has closed comes as the same event.)
    void endRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif
