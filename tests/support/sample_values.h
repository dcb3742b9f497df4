#pragma once
// The values the recorder's tests show on the readouts and record.
#include "record/record_journal.h"

#include <QString>

// Twelve shown values that differ from seed to seed: three angles with two decimals, then
// nine whole numbers.
inline ShownValues sampleValues(int seed)
{
    ShownValues values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i < 3 ? QString::number(seed + 0.25 * double(i) - 1.5, 'f', 2) : QString::number(seed * 100 - int(i));
    return values;
}
