#ifndef ZUV_INSTRUMENT_GUILISTZUV_H
#define ZUV_INSTRUMENT_GUILISTZUV_H

// The "All Device" window: one big button per instrument found by the device
// search, named after the instrument's VISA resource and captioned with its
// model and serial number. It shows itself once a second instrument is
// added; a click sends the button's address and closes the window.

#include <QList>
#include <QScrollArea>
#include <QString>

class QGridLayout;
class QPushButton;

class GuiListZUV : public QScrollArea
{
    Q_OBJECT

public:
    GuiListZUV();
    ~GuiListZUV() override;

    // Empties the list before a new search.
    void clearList();
    int buttonCount() const { return count; }
    // The first checked instrument button, or none.
    QPushButton *checkedButton() const;
    QList<QPushButton *> buttons() const;

signals:
    void sendAddress(QString address);

public slots:
    void createButton(QString objectName, QString name);
    void slotSendAddress();

private:
    QGridLayout *grid = nullptr;
    int columns = 3;
    int count = 0;
};

#endif
