#pragma once
// Reading the texts the user types into the link's controls: port, baud rate, auto-send period,
// command presets. Texts are code page 936 byte strings.
#include <array>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace link_inputs {

// The port number of a port text such as "COM3" or "com10": upper-cased, split at each "M",
// the second part read as an integer (0 when it holds no digits). Nothing when no part follows
// the first "M" (no "M" at all, or "COM" alone): such a text names no port.
std::optional<int> portNumberFromText(std::string_view portText);

// The rate of a baud text such as "115200 baud": the part before the first blank, as an integer.
int baudRateFromText(std::string_view baudText);

// The auto-send period in ms of a period text: its leading number cut toward zero, bounded to
// the 32-bit range; 0 when it holds no number. Values below 1 stop the timer.
int32_t autoSendPeriodFromText(std::string_view periodText);

// The command box's preset items and what each one does (UTF-8 descriptions).
struct CommandPreset {
    const char* command;
    std::string_view description;
};
const std::array<CommandPreset, 9>& commandPresets();
// The presets' command texts in their order: the items of the command box.
std::vector<const char*> presetCommandItems();

// The description of the preset whose command text equals the text byte for byte.
std::optional<std::string_view> presetDescription(std::string_view commandText);

// bytesSent after `count` more bytes: 32-bit addition that wraps.
constexpr int32_t addSentBytes(int32_t bytesSent, std::size_t count)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytesSent) + static_cast<uint32_t>(count));
}

} // namespace link_inputs
