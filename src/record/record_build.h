#pragma once
// The workbook of a recording, built at the stop from its row journal.
#include "record/record_sheet.h"

#include <QString>

#include <cstdint>

// Room the build needs beside the workbook for a journal of `journalBytes`: the library's row
// file and sheet text, each several times the journal, and the finished file.
uint64_t buildSpaceNeeded(long long journalBytes);

// Writes the workbook of `journal` to `path` (header, every complete row, the twelve charts
// when asked) and reads it back to check it is whole; the library's temporary files go beside
// `path`. 0, or the errno of what failed (ENOSPC when there is not room for the build); `path`
// is then removed.
int buildRecordWorkbook(const QString& journal, const QString& path, bool withCharts,
                        int rowsPerSheet = maxSheetRows);
