#include "visa/VisaAttributes.h"

#include "visa/UsbResourceName.h"

#include <cstring>

namespace {

// The VISA standard this library follows (5.0) and its own release (1.0.0),
// in VISA's version layout: major in bits 31-20, minor 19-8, sub-minor 7-0.
constexpr ViVersion specVersion = 0x00500000;
constexpr ViVersion implementationVersion = 0x00100000;
// The library is the instrument maker's. VISA's manufacturer ids are 14 bits;
// the maker holds no registered one and answers the low bits of its USB
// vendor id (F5A1).
const char libraryManufacturer[] = "Dorvel";
constexpr ViUInt16 libraryManufacturerId = 0xF5A1 & 0x3FFF;

template <typename T> ViStatus store(void *value, T answer)
{
    *static_cast<T *>(value) = answer;
    return VI_SUCCESS;
}

// What every session answers: the library's own identity.
ViStatus libraryAttribute(ViAttr attribute, void *value)
{
    switch (attribute) {
    case VI_ATTR_RSRC_SPEC_VERSION:
        return store<ViVersion>(value, specVersion);
    case VI_ATTR_RSRC_IMPL_VERSION:
        return store<ViVersion>(value, implementationVersion);
    case VI_ATTR_RSRC_MANF_NAME:
        VisaAttributes::copyText(libraryManufacturer, static_cast<ViChar *>(value));
        return VI_SUCCESS;
    case VI_ATTR_RSRC_MANF_ID:
        return store<ViUInt16>(value, libraryManufacturerId);
    default:
        return VI_ERROR_NSUP_ATTR;
    }
}

// An open instrument's own settings.
ViStatus sessionAttribute(const Session &session, ViAttr attribute, void *value)
{
    const Session::IoSettings &settings = session.settings;
    switch (attribute) {
    case VI_ATTR_TMO_VALUE:
        return store<ViUInt32>(value, settings.timeout);
    case VI_ATTR_TERMCHAR:
        return store<ViUInt8>(value, settings.termChar);
    case VI_ATTR_TERMCHAR_EN:
        return store<ViBoolean>(value, settings.termCharEnabled ? VI_TRUE : VI_FALSE);
    case VI_ATTR_SEND_END_EN:
        return store<ViBoolean>(value, settings.sendEnd ? VI_TRUE : VI_FALSE);
    case VI_ATTR_RSRC_LOCK_STATE:
        return store<ViAccessMode>(value, session.lockState);
    default:
        return VI_ERROR_NSUP_ATTR;
    }
}

ViStatus textAttribute(const ResourceInfo &resource, ViAttr attribute, void *value)
{
    QByteArray text;
    int bit = 0;
    switch (attribute) {
    case VI_ATTR_RSRC_NAME:
        text = resource.name;
        break;
    case VI_ATTR_RSRC_CLASS:
        text = "INSTR";
        break;
    case VI_ATTR_MANF_NAME:
        text = resource.manufacturer;
        bit = ResourceInfo::ManufacturerBit;
        break;
    case VI_ATTR_MODEL_NAME:
        text = resource.model;
        bit = ResourceInfo::ModelBit;
        break;
    case VI_ATTR_USB_SERIAL_NUM:
        text = resource.serial;
        bit = ResourceInfo::SerialBit;
        break;
    default:
        return VI_ERROR_NSUP_ATTR;
    }
    if (resource.failingAttributes & bit)
        return VI_ERROR_NSUP_ATTR;
    VisaAttributes::copyText(text, static_cast<ViChar *>(value));
    return VI_SUCCESS;
}

// The board and the USB interface, from the resource's name (0 and the first
// interface when it gives none).
UsbResourceName parsedName(const ResourceInfo &resource)
{
    UsbResourceName name;
    UsbResourceName::parse(resource.name, &name);
    return name;
}

// What a USB INSTR resource answers, on its session and on a find list.
ViStatus resourceAttribute(const ResourceInfo &resource, ViAttr attribute, void *value)
{
    switch (attribute) {
    case VI_ATTR_INTF_TYPE:
        return store<ViUInt16>(value, VI_INTF_USB);
    case VI_ATTR_INTF_NUM:
        return store<ViUInt16>(value, ViUInt16(parsedName(resource).board));
    case VI_ATTR_USB_INTFC_NUM:
        return store<ViInt16>(value, ViInt16(qMax(0, parsedName(resource).interfaceNumber)));
    case VI_ATTR_MANF_ID:
        return store<ViUInt16>(value, resource.vendorId);
    case VI_ATTR_MODEL_CODE:
        return store<ViUInt16>(value, resource.productId);
    default:
        return textAttribute(resource, attribute, value);
    }
}

bool isReadOnly(ViAttr attribute)
{
    switch (attribute) {
    case VI_ATTR_RSRC_NAME:
    case VI_ATTR_RSRC_CLASS:
    case VI_ATTR_RSRC_SPEC_VERSION:
    case VI_ATTR_RSRC_IMPL_VERSION:
    case VI_ATTR_RSRC_MANF_NAME:
    case VI_ATTR_RSRC_MANF_ID:
    case VI_ATTR_RSRC_LOCK_STATE:
    case VI_ATTR_INTF_TYPE:
    case VI_ATTR_INTF_NUM:
    case VI_ATTR_USB_INTFC_NUM:
    case VI_ATTR_MANF_NAME:
    case VI_ATTR_MODEL_NAME:
    case VI_ATTR_USB_SERIAL_NUM:
    case VI_ATTR_MANF_ID:
    case VI_ATTR_MODEL_CODE:
        return true;
    default:
        return false;
    }
}

bool isBoolean(ViAttrState value)
{
    return value == VI_TRUE || value == VI_FALSE;
}

// A value travels as wide as the platform's ViAttrState and is checked
// against the attribute's own type before it is taken.
ViStatus setSessionAttribute(Session::IoSettings &settings, ViAttr attribute, ViAttrState value)
{
    switch (attribute) {
    case VI_ATTR_TMO_VALUE:
        if (value > VI_TMO_INFINITE)
            return VI_ERROR_NSUP_ATTR_STATE;
        settings.timeout = ViUInt32(value);
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR:
        if (value > 0xFF)
            return VI_ERROR_NSUP_ATTR_STATE;
        settings.termChar = ViUInt8(value);
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR_EN:
        if (!isBoolean(value))
            return VI_ERROR_NSUP_ATTR_STATE;
        settings.termCharEnabled = value == VI_TRUE;
        return VI_SUCCESS;
    case VI_ATTR_SEND_END_EN:
        if (!isBoolean(value))
            return VI_ERROR_NSUP_ATTR_STATE;
        settings.sendEnd = value == VI_TRUE;
        return VI_SUCCESS;
    default:
        return VI_ERROR_NSUP_ATTR;
    }
}

} // namespace

namespace VisaAttributes {

void copyText(const QByteArray &text, ViChar *buffer)
{
    if (!buffer)
        return;
    const int length = qMin(text.size(), VI_FIND_BUFLEN - 1);
    std::memcpy(buffer, text.constData(), size_t(length));
    buffer[length] = '\0';
}

ViStatus get(const Session &session, ViAttr attribute, void *value)
{
    ViStatus status = libraryAttribute(attribute, value);
    if (status == VI_ERROR_NSUP_ATTR && session.kind == Session::Kind::Instrument)
        status = sessionAttribute(session, attribute, value);
    // On a find list: the attributes of its current resource.
    const ResourceInfo *resource = session.resource();
    if (status == VI_ERROR_NSUP_ATTR && resource)
        status = resourceAttribute(*resource, attribute, value);
    return status;
}

ViStatus set(Session &session, ViAttr attribute, ViAttrState value)
{
    if (session.kind == Session::Kind::Instrument) {
        const ViStatus status = setSessionAttribute(session.settings, attribute, value);
        if (status != VI_ERROR_NSUP_ATTR)
            return status;
    }
    if (!isReadOnly(attribute))
        return VI_ERROR_NSUP_ATTR;
    // The resource manager answers only the library's own.
    ViUInt64 scratch[VI_FIND_BUFLEN / sizeof(ViUInt64)];
    return get(session, attribute, scratch) == VI_SUCCESS ? VI_ERROR_ATTR_READONLY : VI_ERROR_NSUP_ATTR;
}

} // namespace VisaAttributes
