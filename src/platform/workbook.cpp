/*
 * Writes .xlsx workbooks through libxlsxwriter and moves a finished file to its final name without
 * replacing anything there. Workbook creates the library workbook in constant-memory mode and
 * hands back sheet indices from addSheet. Every writer looks its sheet up by that index, so after
 * a failed constructor or after close() each write does nothing. writeCell stores text that
 * decimalNumber reads as a plain decimal as a number cell. publishFile hard-links a file such as
 * the one close() wrote to its target name, or copies it when the link cannot be made, and then
 * removes the source.
 */
#include "platform/workbook.h"

#include <QFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace {

// libxlsxwriter places charts in pixels at 96 dpi; positions and sizes here are in points.
constexpr double pixelsPerPoint = 4.0 / 3.0;
// The size in pixels the library gives a chart at scale 1; the scales in addLineChart divide by
// these.
constexpr double defaultChartWidthPx = 480.0;
constexpr double defaultChartHeightPx = 288.0;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}   // namespace

std::optional<double> decimalNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The sign is skipped here and applied at the end, because std::from_chars does not accept a
    // leading '+'.
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype numberStart = i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Only an optional sign, digits and at most one dot with at least one digit in all pass: "12",
    // "3." and ".5" do, while "", ".", " 1" and "1e5" do not.
    if (digits == 0 || i != n)
        return std::nullopt;
    // Every character from numberStart on is an ASCII digit or dot, so the Latin-1 conversion
    // loses nothing.
    const QByteArray ascii = text.mid(numberStart).toLatin1();
    double value = 0;
    const auto [end, ec] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (ec != std::errc() || end != ascii.constData() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    // Example: "-1.50" parses "1.50" to 1.5 and returns -1.5.
    return text[0] == u'-' ? -value : value;
}

Workbook::Workbook(const QString& path, const QString& tmpDir) : tmpDir_(QFile::encodeName(tmpDir))
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // tmpDir_ is a member so the pointer handed over as options.tmpdir stays valid after the
    // constructor returns.
    options.tmpdir = tmpDir_.data();
    options.use_zip64 = LXW_TRUE;   // a long recording can pass 4 GB of sheet data
    book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    // With no library workbook, addSheet and sheet() return -1 and null, so every later call does
    // nothing and close() returns false.
    if (book_ == nullptr) {
        error_ = QStringLiteral("cannot create workbook");
        return;
    }
    // The format belongs to the library workbook; it is used for every centred cell.
    centred_ = workbook_add_format(book_);
    format_set_align(centred_, LXW_ALIGN_CENTER);
}

Workbook::~Workbook()
{
    if (book_ != nullptr)
        lxw_workbook_free(book_);
}

int Workbook::addSheet(const QString& name)
{
    if (book_ == nullptr)
        return -1;
    // -1 when the library gives no sheet; otherwise the index counts the sheets added so far from
    // 0, which is what sheet() takes.
    lxw_worksheet* ws = workbook_add_worksheet(book_, name.toUtf8().constData());
    if (ws == nullptr)
        return -1;
    sheets_.push_back(ws);
    return int(sheets_.size()) - 1;
}

lxw_worksheet* Workbook::sheet(int index) const
{
    if (book_ == nullptr || index < 0 || size_t(index) >= sheets_.size())
        return nullptr;
    return sheets_[size_t(index)];
}

void Workbook::writeCell(int sheetIndex, int row, int column, const QString& text, Alignment alignment)
{
    lxw_worksheet* ws = sheet(sheetIndex);
    if (ws == nullptr)
        return;
    lxw_format* format = alignment == Alignment::Centre ? centred_ : nullptr;
    // Example: "0.5" becomes a number cell, while "0.5 V" and "" are written as strings.
    if (const std::optional<double> number = decimalNumber(text))
        worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(column), *number, format);
    else
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), format);
}

void Workbook::setColumnWidth(int sheetIndex, int column, double width)
{
    if (lxw_worksheet* ws = sheet(sheetIndex))
        worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr);
}

void Workbook::addLineChart(int sheetIndex, const LineChart& spec)
{
    lxw_worksheet* ws = sheet(sheetIndex);
    if (ws == nullptr)
        return;
    lxw_chart* chart = workbook_add_chart(book_, LXW_CHART_LINE);
    if (chart == nullptr)
        return;
    const QByteArray dataSheet = spec.dataSheet.toUtf8();
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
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
    // Example: left 72 points is 96 pixels, and a width of 360 points is 480 pixels, an x_scale of
    // 1.0.
    options.x_offset = int32_t(std::lround(spec.left * pixelsPerPoint));
    options.y_offset = int32_t(std::lround(spec.top * pixelsPerPoint));
    options.x_scale = spec.width * pixelsPerPoint / defaultChartWidthPx;
    options.y_scale = spec.height * pixelsPerPoint / defaultChartHeightPx;
    // The chart is anchored at the first cell, so the offsets place it from the sheet's top-left
    // corner.
    worksheet_insert_chart_opt(ws, 0, 0, chart, &options);
}

bool Workbook::close()
{
    if (book_ == nullptr)
        return false;
    // workbook_close writes the file and frees the library workbook; the pointers are cleared so
    // the destructor does not free it again and a second close() returns false.
    const lxw_error result = workbook_close(book_);
    book_ = nullptr;
    centred_ = nullptr;
    sheets_.clear();
    if (result == LXW_NO_ERROR)
        return true;
    error_ = QString::fromUtf8(lxw_strerror(result));
    return false;
}

namespace {

int copyExclusive(const QByteArray& from, const QByteArray& to)
{
    // Copies `from` to `to`, which must not yet exist; returns 0 or the errno of the step that
    // failed.
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    // O_EXCL makes the open fail with EEXIST when `to` exists, so nothing already there is
    // overwritten.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        // A read cut short by a signal is retried rather than treated as an error.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            break;
        }
        if (got == 0)
            break;
        // write may take fewer bytes than asked; the loop writes the rest, retrying after EINTR.
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                error = errno;
            else if (put > 0)
                done += put;
        }
        if (error != 0)
            break;
    }
    // fsync makes the data reach the disk before success is reported; a close error is also kept
    // unless an earlier one was.
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    // Because of O_EXCL the target was created by this call, so removing a partial copy removes
    // nothing of anyone else's.
    if (error != 0)
        ::unlink(to.constData());
    return error;
}

}   // namespace

// Moves `from` to `to` without replacing an existing `to`; no value on success, otherwise the
// errno of the failure.
std::optional<int> publishFile(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // An empty target name is refused with ENOENT before any system call.
    if (target.isEmpty())
        return ENOENT;
    // link fails with EEXIST when `to` exists, so publishing never replaces a file; the source
    // name is removed only after the new one exists.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return std::nullopt;
    }
    const int linkError = errno;
    // Other file system, or one without hard links: copy, still refusing to replace anything.
    if (linkError != EXDEV && linkError != EPERM && linkError != EOPNOTSUPP && linkError != EMLINK
        && linkError != ENOSYS)
        return linkError;
    if (const int error = copyExclusive(source, target))
        return error;
    ::unlink(source.constData());
    return std::nullopt;
}
