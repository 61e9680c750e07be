#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <usbredirparser.h>

class QLocalServer;
class QLocalSocket;
class UsbtmcInstrument;

// The emulated instrument on the "usb-host" side of a usbredir connection:
// a virtual machine's usb-redir device connects to the socket and sees a
// high-speed USB device with one USBTMC interface (class FE, subclass 03,
// protocol 01), a bulk-OUT endpoint 0x02 and a bulk-IN endpoint 0x81. This
// class answers the standard requests and the enumeration; the USBTMC
// requests and transfers go to the instrument. Bulk-IN packets with nothing
// to send are held until the instrument has something or the guest cancels
// them, as a device NAKs until it has data.
class UsbRedirDevice : public QObject
{
    Q_OBJECT

public:
    struct Identity
    {
        quint16 vendorId = 0;
        quint16 productId = 0;
        QByteArray manufacturer;
        QByteArray product;
        QByteArray serial;
    };

    UsbRedirDevice(const Identity &identity, UsbtmcInstrument *instrument, QObject *parent = nullptr);
    ~UsbRedirDevice() override;

    bool listen(const QString &socketPath);
    // Attaches the device to the guest's bus, or detaches it (unplugged signal
    // once the guest has let go of it).
    void plug();
    void unplug();

signals:
    void attached();
    void configured();
    void unplugged();
    void peerGone();

private:
    struct HeldPacket
    {
        quint64 id;
        usb_redir_bulk_packet_header header;
        int maxLength;
    };

    void acceptPeer();
    void readPeer();
    void flush();
    void sendConnect();
    void serveHeldPackets();
    void answerBulk(quint64 id, usb_redir_bulk_packet_header header, quint8 status, const QByteArray &data, int length);
    QByteArray descriptor(quint8 type, quint8 index) const;
    bool standardRequest(const usb_redir_control_packet_header &setup, QByteArray *answer);

    // The parser's callbacks, with the device in priv.
    static int readCallback(void *priv, uint8_t *data, int count);
    static int writeCallback(void *priv, uint8_t *data, int count);
    static void logCallback(void *priv, int level, const char *text);
    static void helloCallback(void *priv, usb_redir_hello_header *hello);
    static void resetCallback(void *priv);
    static void setConfigurationCallback(void *priv, uint64_t id, usb_redir_set_configuration_header *header);
    static void getConfigurationCallback(void *priv, uint64_t id);
    static void setAltSettingCallback(void *priv, uint64_t id, usb_redir_set_alt_setting_header *header);
    static void getAltSettingCallback(void *priv, uint64_t id, usb_redir_get_alt_setting_header *header);
    static void cancelCallback(void *priv, uint64_t id);
    static void disconnectAckCallback(void *priv);
    static void controlCallback(void *priv, uint64_t id, usb_redir_control_packet_header *header, uint8_t *data,
                                int length);
    static void bulkCallback(void *priv, uint64_t id, usb_redir_bulk_packet_header *header, uint8_t *data, int length);
    static void interruptCallback(void *priv, uint64_t id, usb_redir_interrupt_packet_header *header, uint8_t *data,
                                  int length);
    static void isoCallback(void *priv, uint64_t id, usb_redir_iso_packet_header *header, uint8_t *data, int length);
    static void startInterruptCallback(void *priv, uint64_t id, usb_redir_start_interrupt_receiving_header *header);
    static void stopInterruptCallback(void *priv, uint64_t id, usb_redir_stop_interrupt_receiving_header *header);
    static void startIsoCallback(void *priv, uint64_t id, usb_redir_start_iso_stream_header *header);
    static void stopIsoCallback(void *priv, uint64_t id, usb_redir_stop_iso_stream_header *header);
    static void allocStreamsCallback(void *priv, uint64_t id, usb_redir_alloc_bulk_streams_header *header);
    static void freeStreamsCallback(void *priv, uint64_t id, usb_redir_free_bulk_streams_header *header);

    const Identity identity;
    UsbtmcInstrument *const instrument;
    QLocalServer *server = nullptr;
    QLocalSocket *peer = nullptr;
    usbredirparser *parser = nullptr;
    bool peerReady = false;
    bool wantAttached = true;
    bool isAttached = false;
    quint8 configuration = 0;
    quint32 attachments = 0; // the transcript's session number
    QList<HeldPacket> held;
};
