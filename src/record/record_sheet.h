#pragma once
// The record sheet: the header row, one row per tick, and the twelve line charts.
// Rows past the last row a sheet holds continue on a new sheet with the same header.
#include "platform/workbook.h"

#include <QString>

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

// The largest sheet of the .xlsx format.
inline constexpr int maxSheetRows = 1048576;

class RecordSheet {
public:
    using Values = std::array<QString, recordedColumnCount>;

    // Starts "Sheet1" with its header row; `rowsPerSheet` is the last row a sheet takes.
    explicit RecordSheet(Workbook& workbook, int rowsPerSheet = maxSheetRows);

    // Appends one data row: the row number in A, `time` in B, the values in C to N.
    void appendRow(const QString& time, const Values& values);

    // The last row written on the current sheet (1: the header only).
    int recordRow() const { return recordRow_; }
    int sheetCount() const { return sheetIndex_ + 1; }

    // The twelve line charts on Sheet1, over its rows 2 to its last row.
    void addCharts();

private:
    void startSheet();

    Workbook& workbook_;
    const int rowsPerSheet_;
    int sheetIndex_ = -1;
    int sheet_ = -1;
    int recordRow_ = 0;
};
