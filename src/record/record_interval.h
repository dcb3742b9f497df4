#pragma once
// The record button's interval checks: the interval text read in the ticked time unit,
// turned into milliseconds in signed 64 bits, and the unit kept in bits 8-11 of recordOptions.
#include <QString>

#include <cstdint>
#include <optional>

enum class TimeUnit { None, Milliseconds, Seconds, Minutes, Hours };

// The unit's bit in recordOptions (0 for None).
uint16_t timeUnitBit(TimeUnit unit);

// The time-unit radio boxes, in the order of their bits.
struct TimeUnitBox {
    TimeUnit unit;
    const char* box;
};
inline constexpr TimeUnitBox kTimeUnitBoxes[] = {
    {TimeUnit::Milliseconds, "单选框ms"}, {TimeUnit::Seconds, "单选框s"},
    {TimeUnit::Minutes, "单选框min"}, {TimeUnit::Hours, "单选框h"},
};

// count of `unit` in milliseconds: exact for ms, otherwise the count as a double times the
// unit's factor, cut toward zero (beyond the 64-bit range it stays at the range's end).
// None gives 0.
int64_t recordIntervalMs(int64_t count, TimeUnit unit);

// The lowest and highest interval the record timer accepts, in milliseconds.
inline constexpr int64_t minRecordIntervalMs = 10;
inline constexpr int64_t maxRecordIntervalMs = 2147483647;

// The interval text read as a whole number: leading blanks, a sign and the digits up to the
// first other character (full-width forms count); nothing when the text is empty.
std::optional<int64_t> readIntervalCount(const QString& text);

struct RecordClickCheck {
    QString refusal;   // the message to show; empty when the click may go on
    int intervalMs = 0;
};

// Checks 1 to 5 of a record click, in order. `count` is the interval text read as a whole
// number, nothing when the text is empty. A ticked unit is stored in recordOptions (bits 8-11
// only) once the text is not empty, whether a later check refuses the click or not.
RecordClickCheck checkRecordClick(std::optional<int64_t> count, TimeUnit unit, bool portOpen,
                                  uint16_t& recordOptions);

// The start checks on the folder and file-name texts: the message that refuses the start,
// or an empty text.
QString checkRecordStart(const QString& folder, const QString& name);
