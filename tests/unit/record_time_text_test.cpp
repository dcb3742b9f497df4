/*
 * Checks that recordTimeText writes the date in full, then drops trailing zero fields: seconds,
 * then minutes, then the hour. Midnight therefore shows the date alone, while 0:05 keeps its zero
 * hour, and milliseconds never appear.
 */
#include "record/record_time_text.h"

#include <gtest/gtest.h>

TEST(RecordTimeText, FormsByTimeOfDay)
{
    struct Case {
        QTime time;
        const char* text;
    };
    const std::vector<Case> cases{
        {QTime(14, 7, 9), "2024年3月5日14时7分9秒"},
        {QTime(14, 7, 0), "2024年3月5日14时7分"},
        {QTime(14, 0, 0), "2024年3月5日14时"},
        {QTime(8, 0, 0), "2024年3月5日8时"},
        {QTime(0, 0, 0), "2024年3月5日"},
        {QTime(0, 5, 0), "2024年3月5日0时5分"},
        {QTime(0, 0, 1), "2024年3月5日0时0分1秒"},
        {QTime(23, 59, 59, 999), "2024年3月5日23时59分59秒"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordTimeText(QDateTime(QDate(2024, 3, 5), c.time)), QString::fromUtf8(c.text));
    EXPECT_EQ(recordTimeText(QDateTime(QDate(2031, 12, 31), QTime(10, 10, 10))),
              QStringLiteral("2031年12月31日10时10分10秒"));
}
