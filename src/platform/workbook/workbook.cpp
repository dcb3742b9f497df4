/*
 * Writes .xlsx workbooks through libxlsxwriter and records the first failure as an errno value.
 * Each library call goes through checked(), which turns the library's lxw_error into ENOMEM, the
 * errno of the file operation, or EIO, and fail() keeps only the first of them. Once error_ is
 * set, sheet() and addSheet() refuse, so every later write is dropped. Cell text is either a
 * number cell, when decimalNumber reads it, or a string cut to the cell limit in whole UTF-8
 * characters. close() writes the file, or after a failure frees the workbook without writing.
 */
#include "platform/workbook/workbook.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <sys/stat.h>

namespace {

// libxlsxwriter places charts in pixels at 96 dpi; positions and sizes here are in points.
constexpr double pixelsPerPoint = 4.0 / 3.0;
constexpr double defaultChartWidthPx = 480.0;
constexpr double defaultChartHeightPx = 288.0;
// The most characters a cell holds.
constexpr size_t maxCellCharacters = 32767;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The first `characters` characters of a UTF-8 text (all of it when shorter).
std::string_view utf8Prefix(std::string_view text, size_t characters)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A byte starts a character unless it has the form 10xxxxxx; the cut falls just before the
        // start of character number characters+1. Example: characters 2 on "aé b" (bytes a, C3,
        // A9, space, b) returns the first three bytes, "aé".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters)
            return text.substr(0, i);
    }
    return text;
}

}   // namespace

// The sign is skipped and applied at the end, because std::from_chars does not accept a leading
// '+'.
std::optional<double> decimalNumber(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t numberStart = i;
    size_t digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Only an optional sign, digits and at most one dot with at least one digit pass: "12", "3."
    // and ".5" do, while "", "." and "1e5" do not.
    if (digits == 0 || i != n)
        return std::nullopt;
    double value = 0;
    const char* first = text.data() + numberStart;
    const char* last = text.data() + n;
    // from_chars reads between explicit bounds, so the view needs no NUL terminator.
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    // Example: "-1.50" parses "1.50" to 1.5 and returns -1.5.
    return text[0] == '-' ? -value : value;
}

bool isLibraryTemporaryFileName(std::string_view name)
{
    constexpr std::string_view prefix = "tmp.";
    constexpr size_t randomCharacters = 10;
    // Exactly 14 characters: "tmp.a1B2c3D4e5" matches, while "tmp.abc" and "tmp.a1B2c3D4e_" do
    // not.
    if (name.size() != prefix.size() + randomCharacters || name.substr(0, prefix.size()) != prefix)
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) {
        return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

Workbook::Workbook(const QString& path, const QString& tmpDir) : tmpDir_(QFile::encodeName(tmpDir))
{
    // The library quietly puts its files in the system's temporary folder when the one it is
    // given cannot be used: it is not given one that is missing.
    struct stat info {};
    // A path that is missing or not a folder is refused here, before the library can choose
    // another folder itself.
    if (::stat(tmpDir_.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        fail(ENOENT);
        return;
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpDir_.data();
    options.use_zip64 = LXW_TRUE;   // a long recording can pass 4 GB of sheet data
    book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (book_ == nullptr) {
        fail(ENOMEM);
        return;
    }
    centred_ = workbook_add_format(book_);
    // Without the format no centred cell could be written, so the workbook is failed at once.
    if (centred_ == nullptr) {
        fail(ENOMEM);
        return;
    }
    format_set_align(centred_, LXW_ALIGN_CENTER);
}

Workbook::~Workbook()
{
    if (book_ != nullptr)
        lxw_workbook_free(book_);
}

// A later failure never overwrites the first, so error() reports the cause and not its
// consequences.
bool Workbook::fail(int error)
{
    if (error_ == 0)
        error_ = error;
    return false;
}

template <class Call>
bool Workbook::checked(Call call)
{
    // errno is cleared first so that only a value set during this call is taken as the file error.
    errno = 0;
    const lxw_error result = call();
    const int fileError = errno;
    switch (result) {
    case LXW_NO_ERROR: return true;
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return fail(ENOMEM);
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_CLOSE:
    // For these file-related results the errno left by the call is reported, or EIO when the call
    // left none.
    case LXW_ERROR_ZIP_FILE_ADD: return fail(fileError != 0 ? fileError : EIO);
    default: return fail(EIO);
    }
}

int Workbook::addSheet(const QString& name)
{
    // After any failure no further sheets are added, matching sheet(), which refuses every index
    // once error_ is set.
    if (book_ == nullptr || error_ != 0)
        return -1;
    lxw_worksheet* ws = workbook_add_worksheet(book_, name.toUtf8().constData());
    if (ws == nullptr) {
        fail(EIO);
        return -1;
    }
    sheets_.push_back(ws);
    return int(sheets_.size()) - 1;
}

lxw_worksheet* Workbook::sheet(int index) const
{
    // Returns null once an error is kept, so callers stop writing after the first failure.
    if (book_ == nullptr || error_ != 0 || index < 0 || size_t(index) >= sheets_.size())
        return nullptr;
    return sheets_[size_t(index)];
}

void Workbook::writeCell(int sheetIndex, int row, int column, std::string_view utf8, Alignment alignment)
{
    lxw_worksheet* ws = sheet(sheetIndex);
    if (ws == nullptr) {
        // fail keeps any earlier error, so after a failure this leaves error() unchanged; an index
        // that was never returned gives EIO.
        fail(EIO);
        return;
    }
    lxw_format* format = alignment == Alignment::Centre ? centred_ : nullptr;
    if (const std::optional<double> number = decimalNumber(utf8)) {
        checked([&] { return worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(column), *number, format); });
        return;
    }
    // The prefix is copied into cellText_ because the library needs a NUL-terminated string; the
    // member keeps its capacity from cell to cell.
    cellText_.assign(utf8Prefix(utf8, maxCellCharacters));
    checked([&] { return worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(column), cellText_.c_str(), format); });
}

void Workbook::writeCell(int sheetIndex, int row, int column, const QString& text, Alignment alignment)
{
    const QByteArray utf8 = text.toUtf8();
    // The QByteArray lives until the other overload returns, so the view stays valid for the whole
    // write.
    writeCell(sheetIndex, row, column, std::string_view(utf8.constData(), size_t(utf8.size())), alignment);
}

void Workbook::setColumnWidth(int sheetIndex, int column, double width)
{
    lxw_worksheet* ws = sheet(sheetIndex);
    if (ws == nullptr) {
        fail(EIO);
        return;
    }
    checked([&] { return worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr); });
}

void Workbook::addLineChart(int sheetIndex, const LineChart& spec)
{
    lxw_worksheet* ws = sheet(sheetIndex);
    if (ws == nullptr) {
        fail(EIO);
        return;
    }
    lxw_chart* chart = workbook_add_chart(book_, LXW_CHART_LINE);
    // A chart the library could not make gives no series either, so both cases fail with ENOMEM.
    lxw_chart_series* series = chart == nullptr ? nullptr : chart_add_series(chart, nullptr, nullptr);
    if (series == nullptr) {
        fail(ENOMEM);
        return;
    }
    const QByteArray dataSheet = spec.dataSheet.toUtf8();
    chart_series_set_categories(series, dataSheet.constData(), lxw_row_t(spec.firstRow), lxw_col_t(spec.categoryColumn),
                                lxw_row_t(spec.lastRow), lxw_col_t(spec.categoryColumn));
    chart_series_set_values(series, dataSheet.constData(), lxw_row_t(spec.firstRow), lxw_col_t(spec.valueColumn),
                            lxw_row_t(spec.lastRow), lxw_col_t(spec.valueColumn));
    chart_series_set_name(series, spec.seriesName.toUtf8().constData());
    if (spec.valueLabels)
        chart_series_set_labels(series);
    chart_title_set_name(chart, spec.title.toUtf8().constData());
    chart_axis_set_name(chart->x_axis, spec.categoryAxisTitle.toUtf8().constData());
    chart_axis_set_name(chart->y_axis, spec.valueAxisTitle.toUtf8().constData());

    lxw_chart_options options{};
    // Example: top 36 points is 48 pixels, and a height of 216 points is 288 pixels, a y_scale of
    // 1.0.
    options.x_offset = int32_t(std::lround(spec.left * pixelsPerPoint));
    options.y_offset = int32_t(std::lround(spec.top * pixelsPerPoint));
    options.x_scale = spec.width * pixelsPerPoint / defaultChartWidthPx;
    options.y_scale = spec.height * pixelsPerPoint / defaultChartHeightPx;
    checked([&] { return worksheet_insert_chart_opt(ws, 0, 0, chart, &options); });
}

bool Workbook::close()
{
    // A second close(), or one after a failed constructor, returns false and keeps any earlier
    // error.
    if (book_ == nullptr)
        return fail(EIO);
    lxw_workbook* book = book_;
    // The pointers are cleared before anything else so the destructor never frees the workbook and
    // every later call is refused.
    book_ = nullptr;
    centred_ = nullptr;
    sheets_.clear();
    if (error_ != 0) {
        // After an earlier failure the workbook is freed without writing, so no file is produced
        // from partial data.
        lxw_workbook_free(book);
        return false;
    }
    // workbook_close writes the file and frees the library workbook in one call.
    return checked([&] { return workbook_close(book); });
}
