#pragma once
// The workbook of a recording, built at the stop from its row journal.
#include "record/record_sheet.h"

#include <QString>

class JournalReader;

// Writes the workbook of the journal `journal` reads (from its start) to `path` (header, every
// complete row, the twelve charts when asked) and reads it back to check it is whole; the
// library's temporary files go beside `path`, whose file system must have room for about twelve
// times the journal. 0, or the errno of what failed (ENOSPC when there is not that room);
// `path` is then removed.
int buildRecordWorkbook(JournalReader& journal, const QString& path, bool withCharts,
                        int rowsPerSheet = maxSheetRows);
// The same for the journal at the path `journal`.
int buildRecordWorkbook(const QString& journal, const QString& path, bool withCharts,
                        int rowsPerSheet = maxSheetRows);
