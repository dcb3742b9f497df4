#pragma once
// The date-and-time text of a record row: "2024年3月5日14时7分9秒", "…14时7分", "…14时",
// or the date alone at midnight. No leading zeros, nothing between date and time.
#include <QDateTime>
#include <QString>

QString recordTimeText(const QDateTime& time);
