#ifndef ZUV_PANELS_MODULATION_MODULAT_H
#define ZUV_PANELS_MODULATION_MODULAT_H

#include <QSize>
#include <QWidget>

namespace Ui {
class Modulat;
}

// The modulation side panel: AM, FM, PM and pulse settings. It holds widgets
// and state only; the main window sends every command.
class Modulat : public QWidget
{
    Q_OBJECT

public:
    explicit Modulat(QWidget *parent = nullptr);
    ~Modulat() override;

    // The panel's width, and as height the header plus the pulse group when
    // pulse modulation is on plus one modulation group when AM, FM or PM is on.
    QSize panelSize() const;

    Ui::Modulat *ui = nullptr;

signals:
    void hide_();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QSize pulseSize;  // open size of the pulse group
    QSize modSize;    // open size of one AM, FM or PM group
};

#endif
