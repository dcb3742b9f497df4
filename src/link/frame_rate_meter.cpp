#include "link/frame_rate_meter.h"

#include <ctime>

int FrameRateMeter::localSecondOfMinute()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A leap second reads 60; keep to the field's range.
    return local.tm_sec > 59 ? 59 : local.tm_sec;
}
