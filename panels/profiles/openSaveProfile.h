#ifndef ZUV_PANELS_PROFILES_OPENSAVEPROFILE_H
#define ZUV_PANELS_PROFILES_OPENSAVEPROFILE_H

#include <QWidget>

namespace Ui {
class openSaveProfile;
}

// The quick-profile drop-down that opens at the main window's profile button.
class openSaveProfile : public QWidget
{
    Q_OBJECT

public:
    explicit openSaveProfile(QWidget *parent = nullptr);
    ~openSaveProfile() override;

    Ui::openSaveProfile *ui = nullptr;
};

#endif
