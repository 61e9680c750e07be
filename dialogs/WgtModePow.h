#ifndef ZUV_DIALOGS_WGTMODEPOW_H
#define ZUV_DIALOGS_WGTMODEPOW_H

#include <QDialog>
#include <QString>

class QPropertyAnimation;

namespace Ui {
class WgtModePow;
}

// The maximum-power confirmation that drops down under the power field and
// asks to switch the non-calibrated maximum-power mode on or off.
class WgtModePow : public QDialog
{
    Q_OBJECT

public:
    explicit WgtModePow(QWidget *parent);
    ~WgtModePow() override;

signals:
    // The user confirmed the switch.
    void signalSwitchMode();

public slots:
    // The drop-down: it replaces QDialog's virtual open(), so the dialog
    // never opens as a plain window-modal dialog, whoever calls it.
    void open() override;
    // The roll-up. QWidget::close() is not virtual: this one hides it for
    // calls through a WgtModePow and for connections made to it.
    bool close();
    void slotSwitchText();
    void slotShowChilds();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::WgtModePow *ui = nullptr;
    QPropertyAnimation *dropAnimation();

    QString firstText;
    QString lastText;
};

#endif
