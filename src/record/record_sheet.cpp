/*
 * Writes recording rows into a workbook through Workbook calls, one sheet at a time: the
 * constructor starts Sheet1 with its header row, appendRow numbers each row with sheetRowNumber
 * and starts the next sheet when that number wraps back to 2, and addCharts draws line charts over
 * Sheet1 alone. recordRow_ and sheetIndex_ are the state that rowsPerSheet() and addCharts read
 * back.
 */
#include "record/record_sheet.h"

#include <charconv>

namespace {

// Zero-based column indices as Workbook takes them; the letters are the columns the user sees.
constexpr int numberColumn = 0;   // A
constexpr int timeColumn = 1;     // B
constexpr int firstValueColumn = 2;   // C
constexpr int pitchColumn = 3;    // D
constexpr double timeColumnWidth = 25;
constexpr double pitchColumnWidth = 12;
constexpr double chartWidth = 420.0;
constexpr double chartHeight = 300.0;

QString sheetName(int index)
{
    return QStringLiteral("Sheet%1").arg(index + 1);
}

}   // namespace

int sheetRowNumber(long long index, int rowsPerSheet)
{
    // Data rows cycle through rows 2 to rowsPerSheet, so the modulus is rowsPerSheet - 1, which
    // must be at least 1; with rowsPerSheet 4, indices 0, 1, 2, 3 give 2, 3, 4, 2.
    return int(index % (rowsPerSheet - 1)) + 2;
}

RecordSheet::RecordSheet(Workbook& workbook, int rowsPerSheet) : workbook_(workbook), rowsPerSheet_(rowsPerSheet)
{
    startSheet();
}

void RecordSheet::startSheet()
{
    ++sheetIndex_;
    sheet_ = workbook_.addSheet(sheetName(sheetIndex_));
    workbook_.writeCell(sheet_, 0, numberColumn, QString::fromUtf8(numberHeader));
    workbook_.setColumnWidth(sheet_, timeColumn, timeColumnWidth);
    workbook_.writeCell(sheet_, 0, timeColumn, QString::fromUtf8(timeHeader), Workbook::Alignment::Centre);
    for (int i = 0; i < recordedColumnCount; ++i) {
        const int column = firstValueColumn + i;
        if (column == pitchColumn)
            workbook_.setColumnWidth(sheet_, column, pitchColumnWidth);
        workbook_.writeCell(sheet_, 0, column, QString::fromUtf8(recordColumns[size_t(i)].header),
                            Workbook::Alignment::Centre);
    }
    recordRow_ = 1;
}

void RecordSheet::appendRow(std::string_view time, const Values& values)
{
    const int number = sheetRowNumber(rowsTaken_++, rowsPerSheet_);
    // Only a wrap after data rows starts a sheet: the very first row also gets 2, but recordRow_
    // is then 1, the header.
    if (number == 2 && recordRow_ > 1)
        startSheet();
    recordRow_ = number;
    const int row = recordRow_ - 1;   // zero-based
    char digits[12];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), recordRow_).ptr;
    workbook_.writeCell(sheet_, row, numberColumn, std::string_view(digits, size_t(end - digits)));
    workbook_.writeCell(sheet_, row, timeColumn, time);
    for (int i = 0; i < recordedColumnCount; ++i)
        workbook_.writeCell(sheet_, row, firstValueColumn + i, values[size_t(i)]);
}

std::vector<int> RecordSheet::rowsPerSheet() const
{
    // A sheet is started only once the one before it has filled to rowsPerSheet_; with 4 per sheet
    // and five rows written, the result is {4, 3}.
    std::vector<int> rows(size_t(sheetIndex_ + 1), rowsPerSheet_);
    rows.back() = recordRow_;
    return rows;
}

void RecordSheet::addCharts()
{
    // Once a second sheet exists, Sheet1 is full, so its last row is rowsPerSheet_.
    const int lastRow = sheetIndex_ == 0 ? recordRow_ : rowsPerSheet_;
    for (int i = 0; i < recordedColumnCount; ++i) {
        const RecordColumn& column = recordColumns[size_t(i)];
        Workbook::LineChart chart;
        chart.title = QString::fromUtf8(column.chartTitle);
        chart.seriesName = QString::fromUtf8(column.header);
        chart.categoryAxisTitle = QStringLiteral("数据");
        chart.valueAxisTitle = QStringLiteral("值");
        chart.dataSheet = sheetName(0);
        chart.firstRow = 1;   // row 2
        chart.lastRow = lastRow - 1;
        chart.categoryColumn = numberColumn;
        chart.valueColumn = firstValueColumn + i;
        chart.valueLabels = true;
        chart.left = column.chartLeft;
        chart.top = column.chartTop;
        chart.width = chartWidth;
        chart.height = chartHeight;
        workbook_.addLineChart(0, chart);
    }
}
