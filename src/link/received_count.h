#pragma once
// The RX byte count: signed 64-bit, back to 0 once its value as a double passes 9.223372036854776e17.
#include <cstdint>

// The count after one more byte. Counts near the limit convert to multiples of 128, so the first
// count that resets is 922337203685477632 + 65.
constexpr int64_t nextReceivedCount(int64_t bytesReceived)
{
    int64_t next = bytesReceived + 1;
    return static_cast<double>(next) - 9.223372036854776e17 > 1e-7 ? 0 : next;
}
