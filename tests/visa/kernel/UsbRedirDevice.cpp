/*
 * Emulates a USB test-and-measurement device over a usbredir connection on a local socket. It
 * answers control and bulk packets for a UsbtmcInstrument. listen opens the socket, and acceptPeer
 * takes a single peer, builds the parser and registers the static callbacks, which find this
 * object through the parser's priv pointer. Standard requests and descriptors are answered here,
 * while class requests and bulk data go to the instrument. Bulk-IN requests wait in held until the
 * instrument has data. plug and unplug send device connect and disconnect, and flush pushes the
 * parser's queued output to the socket after each step.
 */
#include "tests/visa/kernel/UsbRedirDevice.h"

#include "tests/visa/kernel/UsbtmcInstrument.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>
#include <cstring>

namespace {

// Standard requests (bRequest) and descriptor types.
const quint8 getStatus = 0;
const quint8 clearFeature = 1;
const quint8 getDescriptor = 6;
const quint8 getConfiguration = 8;
const quint8 setConfiguration = 9;
const quint8 getInterface = 10;
const quint8 setInterface = 11;
const quint8 deviceDescriptorType = 1;
const quint8 configurationDescriptorType = 2;
const quint8 stringDescriptorType = 3;

// Bits 5 and 6 of bmRequestType select standard, class or vendor; bit 7 is the direction, set for
// device to host.
const quint8 requestTypeMask = 0x60;
const quint8 standardType = 0x00;
const quint8 classType = 0x20;
const quint8 deviceToHost = 0x80;

// Used both in the endpoint info for endpoint 0 and in the device descriptor, so the two agree.
const quint8 controlMaxPacketSize = 64;
// The only configuration value accepted besides 0, and the one whose selection emits configured.
const quint8 theConfiguration = 1;
// Sent in string descriptor 0; the language index of later string requests is not looked at.
const quint16 englishUs = 0x0409;

QByteArray littleEndian16(quint16 value)
{
    // Low byte first: 0x0409 gives the bytes 0x09, 0x04.
    return QByteArray(1, char(value & 0xff)) + char(value >> 8);
}

// usbredir numbers endpoints 0..15 OUT and 16..31 IN.
int endpointIndex(quint8 address)
{
    // Bit 7 (IN) moves to bit 4 and the endpoint number stays in the low bits: 0x81 gives 16 + 1 =
    // 17, and 0x02 gives 2.
    return ((address & 0x80) >> 3) | (address & 0x0f);
}

QByteArray stringDescriptor(const QByteArray &text)
{
    QByteArray descriptor;
    // The length byte counts the two header bytes plus two bytes per character, so "ABC" gives 8.
    descriptor.append(char(2 + 2 * text.size())).append(char(stringDescriptorType));
    for (char c : text)
        descriptor.append(c).append('\0'); // ASCII texts in UTF-16LE
    return descriptor;
}

QByteArray bulkEndpointDescriptor(quint8 address)
{
    // Its maximum packet size comes from the instrument, the same value sendConnect puts in the
    // endpoint info.
    return QByteArray::fromHex("0705") + char(address) + char(0x02) +
           littleEndian16(UsbtmcInstrument::bulkMaxPacketSize) + char(0);
}

} // namespace

UsbRedirDevice::UsbRedirDevice(const Identity &identity, UsbtmcInstrument *instrument, QObject *parent)
    : QObject(parent),
      identity(identity),
      instrument(instrument)
{
    // Replies become ready outside the parser's callbacks too (a late
    // reply); queued, so that a bulk-OUT packet is answered before the
    // bulk-IN packet it made ready.
    connect(instrument, &UsbtmcInstrument::bulkInReady, this, &UsbRedirDevice::serveHeldPackets, Qt::QueuedConnection);
}

UsbRedirDevice::~UsbRedirDevice()
{
    // The parser exists only once a peer has been accepted.
    if (parser)
        usbredirparser_destroy(parser);
}

bool UsbRedirDevice::listen(const QString &socketPath)
{
    server = new QLocalServer(this);
    // Removes any socket file left at that path, so that listen does not fail on an existing name.
    QLocalServer::removeServer(socketPath);
    connect(server, &QLocalServer::newConnection, this, &UsbRedirDevice::acceptPeer);
    return server->listen(socketPath);
}

void UsbRedirDevice::acceptPeer()
{
    QLocalSocket *socket = server->nextPendingConnection();
    if (peer) { // one virtual machine at a time
        socket->abort();
        socket->deleteLater();
        return;
    }
    peer = socket;
    connect(peer, &QLocalSocket::readyRead, this, &UsbRedirDevice::readPeer);
    connect(peer, &QLocalSocket::disconnected, this, &UsbRedirDevice::peerGone);

    // The parser is made only once a peer exists, because readCallback and writeCallback go
    // through peer.
    parser = usbredirparser_create();
    parser->priv = this;
    parser->log_func = logCallback;
    parser->read_func = readCallback;
    parser->write_func = writeCallback;
    parser->hello_func = helloCallback;
    parser->reset_func = resetCallback;
    parser->set_configuration_func = setConfigurationCallback;
    parser->get_configuration_func = getConfigurationCallback;
    parser->set_alt_setting_func = setAltSettingCallback;
    parser->get_alt_setting_func = getAltSettingCallback;
    parser->cancel_data_packet_func = cancelCallback;
    parser->device_disconnect_ack_func = disconnectAckCallback;
    parser->control_packet_func = controlCallback;
    parser->bulk_packet_func = bulkCallback;
    parser->interrupt_packet_func = interruptCallback;
    parser->iso_packet_func = isoCallback;
    parser->start_interrupt_receiving_func = startInterruptCallback;
    parser->stop_interrupt_receiving_func = stopInterruptCallback;
    parser->start_iso_stream_func = startIsoCallback;
    parser->stop_iso_stream_func = stopIsoCallback;
    parser->alloc_bulk_streams_func = allocStreamsCallback;
    parser->free_bulk_streams_func = freeStreamsCallback;

    // unplug later asks whether the peer also has device_disconnect_ack, which decides where
    // unplugged is emitted.
    uint32_t caps[USB_REDIR_CAPS_SIZE] = {};
    for (int cap : {usb_redir_cap_connect_device_version, usb_redir_cap_device_disconnect_ack,
                    usb_redir_cap_ep_info_max_packet_size, usb_redir_cap_64bits_ids, usb_redir_cap_32bits_bulk_length})
        usbredirparser_caps_set_cap(caps, cap);
    // flush pushes out whatever init queued, and readPeer is called right away to handle any bytes
    // already buffered.
    usbredirparser_init(parser, "zuv usbtmc emulator", caps, USB_REDIR_CAPS_SIZE, usbredirparser_fl_usb_host);
    flush();
    readPeer();
}

void UsbRedirDevice::readPeer()
{
    // Callbacks run inside do_read and queue their answers in the parser, so every read is
    // followed by flush.
    if (!parser)
        return;
    usbredirparser_do_read(parser);
    flush();
}

void UsbRedirDevice::flush()
{
    // Writes until the parser's queue is empty or a write fails; a failing write ends the loop
    // instead of retrying it.
    while (parser && peer && usbredirparser_has_data_to_write(parser)) {
        if (usbredirparser_do_write(parser) != 0)
            break;
    }
    if (peer)
        peer->flush();
}

void UsbRedirDevice::plug()
{
    // The wish is remembered so that a hello arriving later still connects the device (see
    // helloCallback).
    wantAttached = true;
    if (peerReady && !isAttached)
        sendConnect();
    flush();
}

void UsbRedirDevice::unplug()
{
    wantAttached = false;
    // Unplugging a device that is not attached completes at once, so the "unplug" command is still
    // answered.
    if (!isAttached) {
        emit unplugged();
        return;
    }
    isAttached = false;
    // The guest takes every packet under way as cancelled once the device
    // is gone; nothing is answered for them.
    held.clear();
    // The instrument's transfers and the configuration go back to their starting state, as a fresh
    // plug will find them.
    instrument->resetTransfers();
    configuration = 0;
    usbredirparser_send_device_disconnect(parser);
    flush();
    // Without the peer's acknowledgement capability no disconnect ack will come, so unplugged is
    // emitted here; otherwise disconnectAckCallback emits it.
    if (!usbredirparser_peer_has_cap(parser, usb_redir_cap_device_disconnect_ack))
        emit unplugged();
}

void UsbRedirDevice::sendConnect()
{
    usb_redir_interface_info_header interfaces = {};
    interfaces.interface_count = 1;
    interfaces.interface[0] = 0;
    interfaces.interface_class[0] = 0xFE;    // application specific
    interfaces.interface_subclass[0] = 0x03; // test and measurement
    interfaces.interface_protocol[0] = 0x01; // USB488
    usbredirparser_send_interface_info(parser, &interfaces);

    usb_redir_ep_info_header endpoints = {};
    // Every endpoint starts as invalid; only the control pair and the instrument's two bulk
    // endpoints are then set.
    std::memset(endpoints.type, usb_redir_type_invalid, sizeof endpoints.type);
    // Endpoint 0 appears in both halves: OUT at index 0 and IN at index 16.
    for (int index : {endpointIndex(0x00), endpointIndex(0x80)}) {
        endpoints.type[index] = usb_redir_type_control;
        endpoints.max_packet_size[index] = controlMaxPacketSize;
    }
    for (quint8 address : {UsbtmcInstrument::bulkOutEndpoint, UsbtmcInstrument::bulkInEndpoint}) {
        endpoints.type[endpointIndex(address)] = usb_redir_type_bulk;
        endpoints.max_packet_size[endpointIndex(address)] = UsbtmcInstrument::bulkMaxPacketSize;
    }
    usbredirparser_send_ep_info(parser, &endpoints);

    usb_redir_device_connect_header device = {};
    device.speed = usb_redir_speed_high;
    device.vendor_id = identity.vendorId;
    device.product_id = identity.productId;
    device.device_version_bcd = 0x0100;
    usbredirparser_send_device_connect(parser, &device);
    // attachments is incremented first, so the first plug gives the instrument session 1 and the
    // second gives session 2.
    isAttached = true;
    instrument->setSession(++attachments);
    emit attached();
}

// Returns an empty array for any type or index it does not know, and standardRequest turns that
// into a stall.
QByteArray UsbRedirDevice::descriptor(quint8 type, quint8 index) const
{
    switch (type) {
    case deviceDescriptorType:
        return QByteArray::fromHex("12010002000000") + char(controlMaxPacketSize) + littleEndian16(identity.vendorId) +
               littleEndian16(identity.productId) + littleEndian16(0x0100) + QByteArray::fromHex("01020301");
    case configurationDescriptorType: {
        // bInterfaceNumber 0, alternate 0, two endpoints, FE/03/01.
        const QByteArray body = QByteArray::fromHex("0904000002FE030100") +
                                bulkEndpointDescriptor(UsbtmcInstrument::bulkOutEndpoint) +
                                bulkEndpointDescriptor(UsbtmcInstrument::bulkInEndpoint);
        // One interface and configuration, bus powered, 100 mA.
        return QByteArray::fromHex("0902") + littleEndian16(quint16(9 + body.size())) + char(1) +
               char(theConfiguration) + QByteArray::fromHex("008032") + body;
    }
    case stringDescriptorType:
        switch (index) {
        case 0:
            // String 0 lists the supported languages, here only englishUs.
            return QByteArray::fromHex("0403") + littleEndian16(englishUs);
        case 1:
            return stringDescriptor(identity.manufacturer);
        case 2:
            return stringDescriptor(identity.product);
        case 3:
            return stringDescriptor(identity.serial);
        default:
            return QByteArray();
        }
    default:
        return QByteArray(); // no qualifier: the device runs at high speed only
    }
}

// The standard requests the guest's USB core sends beyond those usbredir
// carries as packets of their own; false: stall.
bool UsbRedirDevice::standardRequest(const usb_redir_control_packet_header &setup, QByteArray *answer)
{
    switch (setup.request) {
    // wValue's high byte is the descriptor type and its low byte the index: 0x0302 asks for string
    // 2, the product.
    case getDescriptor:
        *answer = descriptor(quint8(setup.value >> 8), quint8(setup.value));
        return !answer->isEmpty();
    case getStatus:
        *answer = QByteArray(2, '\0');
        return true;
    case clearFeature:
        return true; // an endpoint halt: the device keeps none
    case getConfiguration:
        *answer = QByteArray(1, char(configuration));
        return true;
    // Accepts 0 and theConfiguration and stalls any larger value.
    case setConfiguration:
        configuration = quint8(setup.value);
        return setup.value <= theConfiguration;
    case getInterface:
        *answer = QByteArray(1, '\0');
        return true;
    case setInterface:
        return setup.value == 0;
    default:
        return false;
    }
}

void UsbRedirDevice::serveHeldPackets()
{
    // Answers in arrival order; the first packet the instrument has no data for stops the loop,
    // and later IN requests wait behind it.
    while (!held.isEmpty()) {
        QByteArray data;
        if (!instrument->bulkIn(held.first().maxLength, &data))
            break;
        const HeldPacket packet = held.takeFirst();
        answerBulk(packet.id, packet.header, usb_redir_success, data, data.size());
    }
    flush();
}

// The 32-bit length is split into length and length_high: 70000 gives length 4464 and length_high
// 1.
void UsbRedirDevice::answerBulk(quint64 id, usb_redir_bulk_packet_header header, quint8 status, const QByteArray &data,
                                int length)
{
    header.status = status;
    header.length = quint16(length);
    header.length_high = quint16(length >> 16);
    QByteArray payload = data;
    // An empty payload is sent as a null pointer with length 0.
    usbredirparser_send_bulk_packet(
        parser, id, &header, payload.isEmpty() ? nullptr : reinterpret_cast<uint8_t *>(payload.data()), payload.size());
}

// --- parser callbacks ------------------------------------------------------

int UsbRedirDevice::readCallback(void *priv, uint8_t *data, int count)
{
    // QLocalSocket::read returns only what is already buffered, so 0 tells the parser nothing more
    // is available yet.
    QLocalSocket *peer = static_cast<UsbRedirDevice *>(priv)->peer;
    return peer ? int(peer->read(reinterpret_cast<char *>(data), count)) : -1;
}

int UsbRedirDevice::writeCallback(void *priv, uint8_t *data, int count)
{
    QLocalSocket *peer = static_cast<UsbRedirDevice *>(priv)->peer;
    return peer ? int(peer->write(reinterpret_cast<const char *>(data), count)) : -1;
}

void UsbRedirDevice::logCallback(void *, int level, const char *text)
{
    // usbredirparser's levels grow with verbosity, so only warnings and more severe messages are
    // printed.
    if (level <= usbredirparser_warning)
        std::fprintf(stderr, "usbredir: %s\n", text);
}

void UsbRedirDevice::helloCallback(void *priv, usb_redir_hello_header *)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    // The peer's hello is what makes a connect possible; a plug asked for earlier is carried out
    // here.
    self->peerReady = true;
    if (self->wantAttached)
        self->sendConnect();
}

void UsbRedirDevice::resetCallback(void *priv)
{
    // A bus reset: back to the unconfigured state, transfers forgotten.
    auto *self = static_cast<UsbRedirDevice *>(priv);
    self->configuration = 0;
    self->instrument->resetTransfers();
}

void UsbRedirDevice::setConfigurationCallback(void *priv, uint64_t id, usb_redir_set_configuration_header *header)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    usb_redir_configuration_status_header status = {};
    // A refused request still reports the current configuration, which stays unchanged.
    if (header->configuration <= theConfiguration) {
        self->configuration = header->configuration;
        status.status = usb_redir_success;
    } else {
        status.status = usb_redir_stall;
    }
    status.configuration = self->configuration;
    usbredirparser_send_configuration_status(self->parser, id, &status);
    // configured is emitted only for a successful switch to configuration 1, not when the guest
    // sets 0.
    if (status.status == usb_redir_success && self->configuration == theConfiguration)
        emit self->configured();
}

void UsbRedirDevice::getConfigurationCallback(void *priv, uint64_t id)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    usb_redir_configuration_status_header status = {};
    status.status = usb_redir_success;
    status.configuration = self->configuration;
    usbredirparser_send_configuration_status(self->parser, id, &status);
}

void UsbRedirDevice::setAltSettingCallback(void *priv, uint64_t id, usb_redir_set_alt_setting_header *header)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    usb_redir_alt_setting_status_header status = {};
    // Only interface 0 with alternate 0 exists; the status always reports alternate 0.
    status.status = header->interface == 0 && header->alt == 0 ? usb_redir_success : usb_redir_inval;
    status.interface = header->interface;
    status.alt = 0;
    usbredirparser_send_alt_setting_status(self->parser, id, &status);
}

void UsbRedirDevice::getAltSettingCallback(void *priv, uint64_t id, usb_redir_get_alt_setting_header *header)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    usb_redir_alt_setting_status_header status = {};
    status.status = header->interface == 0 ? usb_redir_success : usb_redir_inval;
    status.interface = header->interface;
    status.alt = 0;
    usbredirparser_send_alt_setting_status(self->parser, id, &status);
}

void UsbRedirDevice::cancelCallback(void *priv, uint64_t id)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    // A cancel for a held bulk-IN is answered as cancelled; other ids, such as bulk-OUT packets
    // already answered at once, get no reply here.
    for (int i = 0; i < self->held.size(); ++i) {
        if (self->held.at(i).id == id) {
            const HeldPacket packet = self->held.takeAt(i);
            self->answerBulk(packet.id, packet.header, usb_redir_cancelled, QByteArray(), 0);
            return;
        }
    }
}

void UsbRedirDevice::disconnectAckCallback(void *priv)
{
    emit static_cast<UsbRedirDevice *>(priv)->unplugged();
}

void UsbRedirDevice::controlCallback(void *priv, uint64_t id, usb_redir_control_packet_header *header, uint8_t *data,
                                     int length)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    // The reply starts as a copy of the request, so the endpoint, request, value and index go back
    // unchanged.
    usb_redir_control_packet_header reply = *header;
    QByteArray answer;
    bool accepted = false;
    switch (header->requesttype & requestTypeMask) {
    case standardType:
        accepted = self->standardRequest(*header, &answer);
        break;
    case classType: {
        const UsbtmcInstrument::ControlAnswer result = self->instrument->classRequest(
            header->requesttype, header->request, header->value, header->index, header->length);
        accepted = !result.stall;
        answer = result.data;
        break;
    }
    default:
        break; // no vendor requests
    }
    const bool in = header->requesttype & deviceToHost;
    // The answer never exceeds the host's requested length: the 32-byte configuration descriptor
    // asked for with length 9 returns only its first 9 bytes.
    answer.truncate(header->length);
    reply.status = accepted ? usb_redir_success : usb_redir_stall;
    // For an accepted IN request the length is the data sent back; for OUT it echoes the data
    // length received; a stall reports 0.
    reply.length = quint16(accepted ? (in ? answer.size() : length) : 0);
    const bool withData = accepted && in && !answer.isEmpty();
    usbredirparser_send_control_packet(self->parser, id, &reply,
                                       withData ? reinterpret_cast<uint8_t *>(answer.data()) : nullptr,
                                       withData ? answer.size() : 0);
    // The parser hands over the packet data, which is freed once the reply is queued.
    usbredirparser_free_packet_data(self->parser, data);
}

void UsbRedirDevice::bulkCallback(void *priv, uint64_t id, usb_redir_bulk_packet_header *header, uint8_t *data,
                                  int length)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    // Header and data are copied first, so the packet data can be freed before the instrument is
    // called.
    const usb_redir_bulk_packet_header request = *header;
    const QByteArray received(reinterpret_cast<const char *>(data), data ? length : 0);
    usbredirparser_free_packet_data(self->parser, data);
    if (request.endpoint == UsbtmcInstrument::bulkOutEndpoint) {
        // A bulk-OUT the instrument rejects stalls with no bytes counted; an accepted one reports
        // every byte as written.
        const bool intact = self->instrument->bulkOut(received);
        self->answerBulk(id, request, intact ? usb_redir_success : usb_redir_stall, QByteArray(),
                         intact ? received.size() : 0);
    } else if (request.endpoint == UsbtmcInstrument::bulkInEndpoint) {
        // The host's requested length is the most the reply may carry: length 4464 with
        // length_high 1 allows up to 70000 bytes.
        const int maxLength = request.length | (request.length_high << 16);
        // The request waits in held until the instrument has data; serveHeldPackets may answer it
        // at once.
        self->held.append(HeldPacket{id, request, maxLength});
        self->serveHeldPackets();
    } else {
        self->answerBulk(id, request, usb_redir_inval, QByteArray(), 0);
    }
}

// The device has no interrupt or isochronous endpoints and no streams.
void UsbRedirDevice::interruptCallback(void *priv, uint64_t id, usb_redir_interrupt_packet_header *header,
                                       uint8_t *data, int)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    usb_redir_interrupt_packet_header reply = *header;
    reply.status = usb_redir_inval;
    reply.length = 0;
    usbredirparser_send_interrupt_packet(self->parser, id, &reply, nullptr, 0);
    usbredirparser_free_packet_data(self->parser, data);
}

void UsbRedirDevice::isoCallback(void *priv, uint64_t id, usb_redir_iso_packet_header *header, uint8_t *data, int)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    usb_redir_iso_packet_header reply = *header;
    reply.status = usb_redir_inval;
    reply.length = 0;
    usbredirparser_send_iso_packet(self->parser, id, &reply, nullptr, 0);
    usbredirparser_free_packet_data(self->parser, data);
}

void UsbRedirDevice::startInterruptCallback(void *priv, uint64_t id, usb_redir_start_interrupt_receiving_header *header)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    // Interrupt receiving cannot start, while stopping it is acknowledged as success.
    usb_redir_interrupt_receiving_status_header status = {usb_redir_inval, header->endpoint};
    usbredirparser_send_interrupt_receiving_status(self->parser, id, &status);
}

void UsbRedirDevice::stopInterruptCallback(void *priv, uint64_t id, usb_redir_stop_interrupt_receiving_header *header)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    usb_redir_interrupt_receiving_status_header status = {usb_redir_success, header->endpoint};
    usbredirparser_send_interrupt_receiving_status(self->parser, id, &status);
}

void UsbRedirDevice::startIsoCallback(void *priv, uint64_t id, usb_redir_start_iso_stream_header *header)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    usb_redir_iso_stream_status_header status = {usb_redir_inval, header->endpoint};
    usbredirparser_send_iso_stream_status(self->parser, id, &status);
}

void UsbRedirDevice::stopIsoCallback(void *priv, uint64_t id, usb_redir_stop_iso_stream_header *header)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    usb_redir_iso_stream_status_header status = {usb_redir_success, header->endpoint};
    usbredirparser_send_iso_stream_status(self->parser, id, &status);
}

void UsbRedirDevice::allocStreamsCallback(void *priv, uint64_t id, usb_redir_alloc_bulk_streams_header *header)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    // Stream allocation is refused and freeing is acknowledged, with zero streams reported either
    // way.
    usb_redir_bulk_streams_status_header status = {header->endpoints, 0, usb_redir_inval};
    usbredirparser_send_bulk_streams_status(self->parser, id, &status);
}

void UsbRedirDevice::freeStreamsCallback(void *priv, uint64_t id, usb_redir_free_bulk_streams_header *header)
{
    auto *self = static_cast<UsbRedirDevice *>(priv);
    usb_redir_bulk_streams_status_header status = {header->endpoints, 0, usb_redir_success};
    usbredirparser_send_bulk_streams_status(self->parser, id, &status);
}
