/*
 * A COM number is looked up in its environment override first and in a range table second.
 */
#include "platform/serial/com_ports.h"

#include <cstdlib>

namespace {
struct ComRange {
    int first;
    int last;
    const char* prefix;
};
constexpr ComRange kComTable[] = {
    {1, 16, "/dev/ttyUSB"},
    {17, 32, "/dev/ttyACM"},
    {33, 64, "/dev/ttyS"},
    {65, 80, "/dev/ttyAMA"},
    {81, 100, "/dev/rfcomm"},
};
} // namespace

std::string comDevicePath(int number)
{
    // For COM3, a nonempty VELMORA_COM3 is returned as the path.
    const std::string variable = "VELMORA_COM" + std::to_string(number);
    if (const char* overridePath = std::getenv(variable.c_str()); overridePath != nullptr && *overridePath != '\0')
        return overridePath;
    // For 20, the range 17 to 32 gives "/dev/ttyACM3". Zero, negatives and numbers above 100 fall
    // through to an empty text.
    for (const ComRange& range : kComTable) {
        if (number >= range.first && number <= range.last)
            return range.prefix + std::to_string(number - range.first);
    }
    return {};
}
