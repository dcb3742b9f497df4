#pragma once
// Received bytes as hex text, waiting for the hex data page. The receive road (window thread)
// appends; the hex-view thread takes. Each append or take is one short hold of hexLock.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

struct HexCapture {
    std::mutex hexLock;
    std::string hexPending;  // guarded by hexLock
    int hexPendingFlag = 0;  // guarded by hexLock: 1 when hexPending holds text to show
    std::atomic<bool> hexViewRunning{false}; // collection is on while the hex page shows data

    // "XX " for the byte, while hexViewRunning is set.
    void appendByte(uint8_t b);
    // "\r\n" after a decoded frame, while hexViewRunning is set.
    void appendLineBreak();
    // Moves the pending text into `out` (replacing its contents) and clears text and flag.
    // Returns false, leaving `out` empty, when nothing was pending.
    bool take(std::string& out);
};
