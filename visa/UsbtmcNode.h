#pragma once

#include <cstddef>
#include <sys/types.h>

// A /dev/usbtmcN node as the usbtmc connection uses it: the driver's three
// system calls, each answering as the system call does (-1 with errno set
// on failure), and whether the device behind it has gone. The connection
// holds the node's whole protocol; behind this seam stands the real node, or
// in tests a driver of their own that hands out the pieces, ends and
// failures they choose.
class UsbtmcNode
{
public:
    virtual ~UsbtmcNode() = default;

    virtual ssize_t read(void *buffer, size_t size) = 0;
    virtual ssize_t write(const void *buffer, size_t size) = 0;
    virtual int ioctl(unsigned long request, void *argument) = 0;
    // Whether the driver has let go of the device (unplugged, unbound), as
    // far as can be told now without any USB traffic. A transfer that fails
    // as the device goes ends before the driver's disconnect has run, so a
    // false here may still turn true a moment later.
    virtual bool deviceGone() = 0;
};
