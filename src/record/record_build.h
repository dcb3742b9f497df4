#pragma once
// The workbook of a recording, built from its row journal.
#include "record/record_sheet.h"

#include <QString>

class JournalReader;

// Writes the workbook of the journal `journal` reads (from its start) into the file at `path`
// (header, every complete row, the twelve charts when asked) and reads it back to check it is
// whole. The library's temporary files go to a private folder named `scratchName` that it makes
// beside `path` and removes again, whatever the outcome; that file system must have room for
// about twelve times the journal. 0, or the errno of what failed (ENOSPC when there is not that
// room, or the folder's removal's error after a good build); what is at `path` is then not a
// workbook to keep.
int buildRecordWorkbook(JournalReader& journal, const QString& path, const QString& scratchName, bool withCharts,
                        int rowsPerSheet = maxSheetRows);
// The same for the journal at the path `journal`.
int buildRecordWorkbook(const QString& journal, const QString& path, const QString& scratchName, bool withCharts,
                        int rowsPerSheet = maxSheetRows);
