#pragma once
// The workbook of a recording, built at the stop from its row journal.
#include "record/record_sheet.h"

#include <QString>

// Writes the workbook of `journal` to `path` (header, every complete row, the twelve charts
// when asked) and reads it back to check it is whole; the library's temporary files go beside
// `path`, whose file system must have room for about twelve times the journal. 0, or the errno
// of what failed (ENOSPC when there is not that room); `path` is then removed.
int buildRecordWorkbook(const QString& journal, const QString& path, bool withCharts,
                        int rowsPerSheet = maxSheetRows);
