#pragma once
// The recorded quantities as columns: the workbook's record sheet and the row journal both
// lay their rows out by this table.
#include <array>

// One recorded quantity: its column (C to N in order), the readout label it is read from,
// its header text (also the chart's series name), its chart's title and position in points.
struct RecordColumn {
    const char* label;
    const char* header;
    const char* chartTitle;
    double chartLeft;
    double chartTop;
};

inline constexpr int recordedColumnCount = 12;
extern const std::array<RecordColumn, recordedColumnCount> recordColumns;

// The header texts of columns A and B.
inline constexpr const char* numberHeader = "数量";
inline constexpr const char* timeHeader = "记录时间";
