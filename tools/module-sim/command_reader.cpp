/*
 * Buffers the host's bytes in feed() and lets next() scan them for the first command frame whose
 * third byte is the low byte of the first two bytes' sum.
 */
#include "command_reader.h"

namespace sim {

void CommandReader::feed(const uint8_t* bytes, size_t count)
{
    pending_.insert(pending_.end(), bytes, bytes + count);
}

std::optional<Command> CommandReader::next()
{
    size_t start = 0;
    std::optional<Command> found;
    while (pending_.size() - start >= 3) {
        const uint8_t lead = pending_[start], code = pending_[start + 1], check = pending_[start + 2];
        if ((lead == 0xA5 || lead == 0xAA) && static_cast<uint8_t>(lead + code) == check) {
            found = Command{lead, code};
            start += 3;
            break;
        }
        ++start;
    }
    // Bytes scanned past are erased. With no frame found, up to two trailing bytes stay because
    // they may begin a frame; for example, A5 45 arriving ahead of EA.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(start));
    return found;
}

} // namespace sim
