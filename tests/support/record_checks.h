#pragma once
// What the recorder's tests record and what they check in a workbook read back by openpyxl.
#include "sample_values.h"
#include "workbook_reader.h"

#include "record/record_sheet.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

// Sheet `index` of the workbook as openpyxl reads it (fails the test when unreadable).
inline QJsonObject sheetOf(const QString& path, int index = 0)
{
    QString error;
    const QJsonObject book = readWorkbook(path, &error);
    EXPECT_FALSE(book.isEmpty()) << error.toStdString();
    return book[QStringLiteral("sheets")].toArray().at(index).toObject();
}

inline QJsonArray rowsOf(const QJsonObject& sheet)
{
    return sheet[QStringLiteral("rows")].toArray();
}

// [value, openpyxl type] of a cell, 1-based row and 0-based column; empty when absent.
inline QJsonArray cellOf(const QJsonObject& sheet, int row, int column)
{
    return rowsOf(sheet).at(row - 1).toArray().at(column).toArray();
}

// Data rows 2 to `lastRow` hold their own number in A and, from C on, the values of
// sampleValues(seed + row - 2).
inline void expectSampleRows(const QJsonObject& sheet, int lastRow, int seed)
{
    ASSERT_EQ(rowsOf(sheet).size(), lastRow);
    for (int r = 2; r <= lastRow; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cellOf(sheet, r, 0)[0].toInt(), r);
        const ShownValues values = sampleValues(seed + r - 2);
        for (int c = 2; c < 14; ++c)
            EXPECT_EQ(cellOf(sheet, r, c)[0].toDouble(), values[size_t(c - 2)].toDouble()) << c;
    }
}

// The twelve line charts of Sheet1 over its rows 2 to `lastRow`.
inline void expectRecordCharts(const QJsonObject& sheet, int lastRow)
{
    const QJsonArray charts = sheet[QStringLiteral("charts")].toArray();
    ASSERT_EQ(charts.size(), recordedColumnCount);
    const QString last = QString::number(lastRow);
    for (int i = 0; i < recordedColumnCount; ++i) {
        SCOPED_TRACE(i);
        const RecordColumn& column = recordColumns[size_t(i)];
        const QString letter = QChar(u'C' + i);
        const QJsonObject chart = charts[i].toObject();
        EXPECT_EQ(chart[QStringLiteral("type")].toString(), QStringLiteral("lineChart"));
        EXPECT_EQ(chart[QStringLiteral("title")].toString(), QString::fromUtf8(column.chartTitle));
        EXPECT_EQ(chart[QStringLiteral("x_title")].toString(), QStringLiteral("数据"));
        EXPECT_EQ(chart[QStringLiteral("y_title")].toString(), QStringLiteral("值"));
        const QJsonArray series = chart[QStringLiteral("series")].toArray();
        ASSERT_EQ(series.size(), 1);
        const QJsonObject s = series[0].toObject();
        EXPECT_EQ(s[QStringLiteral("name")].toString(), QString::fromUtf8(column.header));
        EXPECT_EQ(s[QStringLiteral("values")].toString(), QStringLiteral("Sheet1!$%1$2:$%1$%2").arg(letter, last));
        EXPECT_EQ(s[QStringLiteral("categories")].toString(), QStringLiteral("Sheet1!$A$2:$A$%1").arg(last));
        EXPECT_TRUE(s[QStringLiteral("show_value")].toBool());
        // Positions come back through the anchor cell and its offsets: within a pixel (0.75 pt).
        EXPECT_NEAR(chart[QStringLiteral("left")].toDouble(), column.chartLeft, 0.75);
        EXPECT_NEAR(chart[QStringLiteral("top")].toDouble(), column.chartTop, 0.75);
        EXPECT_NEAR(chart[QStringLiteral("width")].toDouble(), 420.0, 0.75);
        EXPECT_NEAR(chart[QStringLiteral("height")].toDouble(), 300.0, 0.75);
    }
}
