#pragma once

#include <cstddef>
#include <sys/types.h>

// A /dev/usbtmcN node as the usbtmc connection uses it: the driver's three
// system calls, each answering as the system call does (-1 with errno set
// on failure). The connection holds the node's whole protocol; behind this
// seam stands the real node, or in tests a driver of their own that hands
// out the pieces, ends and failures they choose.
class UsbtmcNode
{
public:
    virtual ~UsbtmcNode() = default;

    virtual ssize_t read(void *buffer, size_t size) = 0;
    virtual ssize_t write(const void *buffer, size_t size) = 0;
    virtual int ioctl(unsigned long request, void *argument) = 0;
};
