#pragma once
#include <cstddef>
#include <cstdint>

// How a request reaches an adapter's miniport driver: open port p, hand it the whole
// request buffer, get the answer back in the same buffer. The simulated driver stands
// behind it; tests build their own.
using PortHandle = intptr_t;
constexpr PortHandle INVALID_PORT_HANDLE = -1;

class PortTransport {
public:
    virtual ~PortTransport() = default;
    // The open port, or INVALID_PORT_HANDLE when there is no such port.
    virtual PortHandle Open(int nPort) = 0;
    // The driver's answer replaces the buffer; false when the driver did not complete it.
    virtual bool Send(PortHandle hPort, uint8_t* pBuffer, size_t cbBuffer) = 0;
    virtual void Close(PortHandle hPort) = 0;
};

// A machine without the maker's adapters: no port opens.
class NoPortTransport : public PortTransport {
public:
    PortHandle Open(int) override { return INVALID_PORT_HANDLE; }
    bool Send(PortHandle, uint8_t*, size_t) override { return false; }
    void Close(PortHandle) override {}
};
