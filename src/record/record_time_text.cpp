/*
 * Formats a time as its date followed by as much of the clock as the smallest non-zero unit needs.
 */
#include "record/record_time_text.h"

QString recordTimeText(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    QString text = QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
    // 14:00:09 keeps all three units, as 14时0分9秒.
    if (clock.second() != 0)
        text += QStringLiteral("%1时%2分%3秒").arg(clock.hour()).arg(clock.minute()).arg(clock.second());
    else if (clock.minute() != 0)
        text += QStringLiteral("%1时%2分").arg(clock.hour()).arg(clock.minute());
    else if (clock.hour() != 0)
        text += QStringLiteral("%1时").arg(clock.hour());
    return text;
}
