#include "record/record_build.h"

#include "platform/files/free_space.h"
#include "platform/files/scratch_folder.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xlsx_check.h"
#include "record/record_journal.h"
#include "record/record_target.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

// Sheet text per journal byte (about 4.3 measured), for each of the library's two temporary
// copies of it, with room to spare; and room for the parts every workbook has and the finished
// file of a short recording.
constexpr uint64_t sheetBytesPerJournalByte = 6;
constexpr uint64_t fixedBytes = 256 << 10;

// Room the build needs beside the workbook: the library's row file and sheet text, and the
// finished file.
uint64_t buildSpaceNeeded(long long journalBytes)
{
    return uint64_t(std::max(journalBytes, 0LL)) * sheetBytesPerJournalByte * 2 + fixedBytes;
}

int writeWorkbook(JournalReader& reader, const QString& path, const QString& tmpDir, bool withCharts, int rowsPerSheet)
{
    if (reader.error() != 0)
        return reader.error();
    Workbook book(path, tmpDir);
    RecordSheet sheet(book, rowsPerSheet);
    std::vector<std::string_view> fields;
    bool header = true;
    while (book.error() == 0 && reader.next(fields)) {
        if (header) {
            header = false;
            continue;
        }
        RecordSheet::Values values{};
        for (size_t i = 0; i < values.size() && i + 2 < fields.size(); ++i)
            values[i] = fields[i + 2];
        sheet.appendRow(fields.size() > 1 ? fields[1] : std::string_view(), values);
    }
    if (reader.error() != 0)
        return reader.error();
    if (withCharts)
        sheet.addCharts();
    if (!book.close())
        return book.error();
    return xlsxComplete(path, sheet.rowsPerSheet()) ? 0 : EIO;
}

}   // namespace

int buildRecordWorkbook(JournalReader& journal, const QString& path, const QString& scratchName, bool withCharts,
                        int rowsPerSheet)
{
    const QString folder = folderOfPath(path);
    const uint64_t needed = buildSpaceNeeded(journal.size());
    const auto enoughRoom = [&] {
        const std::optional<uint64_t> room = freeBytes(folder);
        return !room || *room >= needed;
    };
    if (!enoughRoom())
        return ENOSPC;
    int error = 0;
    const std::unique_ptr<ScratchFolder> scratch =
        ScratchFolder::create(folder, scratchName, isLibraryTemporaryFileName, error);
    if (!scratch)
        return error;
    error = writeWorkbook(journal, path, scratch->path(), withCharts, rowsPerSheet);
    const int removed = scratch->remove();
    if (error == 0)
        return removed;
    // The library does not say why a temporary write failed: a disk that is short of room
    // now is the likely cause.
    if (error == EIO && !enoughRoom())
        error = ENOSPC;
    return error;
}

int buildRecordWorkbook(const QString& journal, const QString& path, const QString& scratchName, bool withCharts,
                        int rowsPerSheet)
{
    JournalReader reader(journal);
    return buildRecordWorkbook(reader, path, scratchName, withCharts, rowsPerSheet);
}
