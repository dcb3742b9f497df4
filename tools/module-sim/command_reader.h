#pragma once
// Picks three-byte command frames (A5 code sum, AA mask sum) out of the bytes the host sends.
// Bytes that do not start a frame with a matching sum are skipped one at a time.
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

struct Command {
    uint8_t lead;
    uint8_t code;
};

class CommandReader {
public:
    void feed(const uint8_t* bytes, size_t count);
    std::optional<Command> next();

private:
    std::vector<uint8_t> pending_;
};

} // namespace sim
