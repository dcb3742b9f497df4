#pragma once
// Reads a finished .xlsx back and tells whether it is whole. libxlsxwriter does not check its
// writes to its temporary files, so a disk that fills while a workbook is closed can leave a
// well-formed zip around a sheet that breaks off, or lacks rows, with no error reported.
#include <QString>

#include <vector>

// True when every part of the zip at `path` inflates to its stored size and checksum and ends
// with the closing tag of its root element, the workbook has exactly `sheetRows.size()`
// sheets, sheet n holding `sheetRows[n - 1]` rows, and the directory at the end of the file,
// through which readers find the parts, lists exactly those parts as they stand.
bool xlsxComplete(const QString& path, const std::vector<int>& sheetRows);
