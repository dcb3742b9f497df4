/*
 * Reads the link controls' typed texts into numbers and serves the fixed command presets. The
 * preset table is built once, on the first call, and presetCommandItems and presetDescription both
 * walk it in the same order.
 */
#include "link/link_inputs.h"

#include "platform/text/text.h"

#include <cmath>
#include <limits>

namespace link_inputs {

std::optional<int> portNumberFromText(std::string_view portText)
{
    // For "com10" the upper-cased text splits into "CO" and "10", so the port is 10.
    const auto parts = text::splitText(text::toUpperCase(portText), "M");
    if (parts.size() < 2)
        return std::nullopt;
    return text::toInteger(parts[1]);
}

int baudRateFromText(std::string_view baudText)
{
    const auto parts = text::splitText(baudText, " ");
    // For "115200 baud" the first part is "115200"; an empty split gives rate 0.
    return parts.empty() ? 0 : text::toInteger(parts[0]);
}

int32_t autoSendPeriodFromText(std::string_view periodText)
{
    // Truncation comes first, so 2.9 becomes 2 and -2.9 becomes -2; a NaN result gives 0.
    const double value = std::trunc(text::toNumber(periodText));
    if (std::isnan(value))
        return 0;
    // Clamping before the cast keeps a value such as 3e9 out of an undefined float-to-int
    // conversion; it yields 2147483647 instead.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

const std::array<CommandPreset, 9>& commandPresets()
{
    static const std::array<CommandPreset, 9> presets = {{
        {"A5 45 EA", "查询输出欧拉角数据"},
        {"A5 55 FA", "查询输出四元数数据"},
        {"A5 15 BA", "查询输出加速度数据"},
        {"A5 25 CA", "查询输出陀螺数据"},
        {"A5 35 DA", "查询输出磁场数据"},
        {"AA 38 E2", "连续输出欧拉角、四元数数据，重新上电不自动输出"},
        {"A5 AE 53", "修改模块波特率为9600 baud"},
        {"A5 AF 54", "修改模块波特率为115200 baud"},
        {"A5 57 FC", "校准模块"},
    }};
    return presets;
}

std::vector<const char*> presetCommandItems()
{
    std::vector<const char*> items;
    for (const CommandPreset& preset : commandPresets())
        items.push_back(preset.command);
    return items;
}

std::optional<std::string_view> presetDescription(std::string_view commandText)
{
    for (const CommandPreset& preset : commandPresets()) {
        // Compares the C string with the view byte for byte; the first matching preset wins.
        if (preset.command == commandText)
            return preset.description;
    }
    return std::nullopt;
}

} // namespace link_inputs
