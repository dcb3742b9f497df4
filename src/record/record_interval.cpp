/*
 * Checks a record click and a record start. The click's interval text becomes a millisecond count,
 * scaled by the ticked unit and clamped to the int64 range. That count must fall in the timer's
 * range, and the port must be open. The start needs a folder, a name and no existing workbook.
 */
#include "record/record_interval.h"

#include "platform/text/text_qt.h"
#include "record/record_texts.h"
#include "record/workbook_path.h"

#include <cmath>
#include <limits>

uint16_t timeUnitBit(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::Milliseconds: return 0x100;
    case TimeUnit::Seconds: return 0x200;
    case TimeUnit::Minutes: return 0x400;
    case TimeUnit::Hours: return 0x800;
    case TimeUnit::None: break;
    }
    return 0;
}

int64_t recordIntervalMs(int64_t count, TimeUnit unit)
{
    double factor = 0;
    switch (unit) {
    case TimeUnit::Milliseconds: return count;
    case TimeUnit::Seconds: factor = 1000.0; break;
    case TimeUnit::Minutes: factor = 60000.0; break;
    case TimeUnit::Hours: factor = 3600000.0; break;
    case TimeUnit::None: return 0;
    }
    const double product = std::trunc(double(count) * factor);
    // 2^63 is exactly representable; anything at or past it would not fit a signed 64-bit value.
    constexpr double limit = 9223372036854775808.0;
    // Example: 10^7 hours is 3.6e13 ms and fits, while a count past about 2.56e12 hours reaches
    // 2^63 and saturates.
    if (product >= limit)
        return std::numeric_limits<int64_t>::max();
    if (product < -limit)
        return std::numeric_limits<int64_t>::min();
    return int64_t(product);
}

std::optional<int64_t> readIntervalCount(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text::toInt64(text::qStringToCp936(text));
}

RecordClickCheck checkRecordClick(std::optional<int64_t> count, TimeUnit unit, bool portOpen, uint16_t& recordOptions)
{
    if (!count)
        return {recordTexts::enterInterval};
    const int64_t interval = recordIntervalMs(*count, unit);
    // Clearing with 0xF0FF keeps only the new unit's bit in bits 8-11, so 0x0305 with Minutes
    // becomes 0x0405.
    if (unit != TimeUnit::None)
        recordOptions = uint16_t((recordOptions & 0xF0FF) | timeUnitBit(unit));
    // Example: 5 s gives 5000 and passes, while 0 s gives 0, which is under 10 and refused;
    // negative counts land here too.
    if (interval < minRecordIntervalMs)
        return {recordTexts::intervalTooShort};
    if (interval > maxRecordIntervalMs)
        return {recordTexts::intervalTooLong};
    if (!portOpen)
        return {recordTexts::openPort};
    // The interval was checked against maxRecordIntervalMs, which equals INT_MAX, so the int
    // conversion keeps its value.
    return {QString(), int(interval)};
}

QString checkRecordStart(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return recordTexts::folderEmpty;
    if (name.isEmpty())
        return recordTexts::nameEmpty;
    if (pathMatchesExisting(workbookPath(folder, name)))
        return recordTexts::fileExists;
    return QString();
}
