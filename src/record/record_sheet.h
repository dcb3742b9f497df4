#pragma once
// The record sheet: the header row, one row per tick, and the twelve line charts.
// Rows past the last row a sheet holds continue on a new sheet with the same header.
#include "platform/workbook/workbook.h"
#include "record/record_columns.h"

#include <QString>

#include <array>
#include <string_view>
#include <vector>

// The largest sheet of the .xlsx format.
inline constexpr int maxSheetRows = 1048576;

// The number column A shows for data row `index` (0 for the first row a recording takes) when
// a sheet takes rows up to `rowsPerSheet`: 2, 3, … `rowsPerSheet`, then 2 again on the next sheet.
int sheetRowNumber(long long index, int rowsPerSheet);

class RecordSheet {
public:
    // The twelve values of a row, as UTF-8 texts.
    using Values = std::array<std::string_view, recordedColumnCount>;

    // Starts "Sheet1" with its header row; `rowsPerSheet` is the last row a sheet takes.
    explicit RecordSheet(Workbook& workbook, int rowsPerSheet = maxSheetRows);

    // Appends one data row: the row number in A, `time` in B, the values in C to N.
    void appendRow(std::string_view time, const Values& values);

    // The last row written on the current sheet (1: the header only).
    int recordRow() const { return recordRow_; }
    // The rows each sheet holds, header included, in sheet order.
    std::vector<int> rowsPerSheet() const;

    // The twelve line charts on Sheet1, over its rows 2 to its last row.
    void addCharts();

private:
    void startSheet();

    Workbook& workbook_;
    const int rowsPerSheet_;
    long long rowsTaken_ = 0;
    int sheetIndex_ = -1;
    int sheet_ = -1;
    int recordRow_ = 0;
};
