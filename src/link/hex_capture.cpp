/*
 * Collects hex text while the view runs and hands it over in take; the relaxed flag test lets
 * appends skip the lock while the view is off.
 */
#include "link/hex_capture.h"

#include "link/hex_text.h"

void HexCapture::appendByte(uint8_t b)
{
    if (!hexViewRunning.load(std::memory_order_relaxed))
        return;
    auto d = byteToHexDigits(b);
    const char text[3] = {d[0], d[1], ' '};
    std::lock_guard lock(hexLock);
    hexPending.append(text, 3);
    hexPendingFlag = 1;
}

void HexCapture::appendLineBreak()
{
    if (!hexViewRunning.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(hexLock);
    hexPending.append("\r\n", 2);
    hexPendingFlag = 1;
}

bool HexCapture::take(std::string& out)
{
    out.clear();
    std::lock_guard lock(hexLock);
    if (!hexPendingFlag)
        return false;
    // The swap hands over the text without copying; since out was cleared, hexPending restarts
    // empty.
    out.swap(hexPending);
    hexPendingFlag = 0;
    return true;
}
