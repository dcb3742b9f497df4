#pragma once
// An .xlsx workbook written with libxlsxwriter in constant-memory mode: each row goes to a
// temporary file as soon as the next one starts, so a long sheet does not grow in memory.
// Every call of the library is checked; the first refusal is kept as an errno value and every
// later call is refused. The workbook file exists only after close().
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A cell text that reads wholly as a decimal number ("-1.50", "12", "+3.", ".5"), as the
// spreadsheet would store it: the number. Anything else (blanks, exponents, words) is text.
std::optional<double> decimalNumber(std::string_view text);

// Whether libxlsxwriter could have given one of its temporary files this name: "tmp." and ten
// letters or digits (it makes each in its `tmpdir` and takes the name away at once).
bool isLibraryTemporaryFileName(std::string_view name);

class Workbook {
public:
    enum class Alignment { Default, Centre };

    // A line chart with one series, placed in points from the sheet's top-left corner.
    struct LineChart {
        QString title;
        QString seriesName;
        QString categoryAxisTitle;
        QString valueAxisTitle;
        QString dataSheet;          // the sheet the ranges refer to
        int firstRow = 0;           // zero-based rows of both ranges, as given (may run backwards)
        int lastRow = 0;
        int categoryColumn = 0;     // zero-based columns
        int valueColumn = 0;
        bool valueLabels = false;   // label every point with its value
        double left = 0, top = 0, width = 0, height = 0;   // points
    };

    // Starts a workbook whose file will be `path`; the library's own temporary files go to
    // `tmpDir`, and nowhere else: a folder that does not exist is refused (ENOENT).
    Workbook(const QString& path, const QString& tmpDir);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // 0 while every call so far succeeded, else the errno of the first that failed (ENOMEM,
    // the file error the library met, or EIO when it refused for a reason of its own).
    int error() const { return error_; }

    // Adds a worksheet named `name`; its index, or -1 when refused.
    int addSheet(const QString& name);
    // Rows of one sheet must come in ascending order (constant-memory mode). A text longer
    // than a cell holds (32,767 characters) is cut there.
    void writeCell(int sheet, int row, int column, std::string_view utf8, Alignment alignment = Alignment::Default);
    void writeCell(int sheet, int row, int column, const QString& text, Alignment alignment = Alignment::Default);
    void setColumnWidth(int sheet, int column, double width);
    void addLineChart(int sheet, const LineChart& chart);

    // Writes the file. False (with error()) when it could not be written or an earlier call
    // failed; the workbook is finished either way and takes no more writes. The library does
    // not check its writes to its temporary files: xlsxComplete() checks the result.
    bool close();

private:
    lxw_worksheet* sheet(int index) const;
    // Runs one library call that gives an lxw_error and keeps the first failure; true when it
    // succeeded.
    template <class Call>
    bool checked(Call call);
    // Keeps `error` unless an earlier one is kept; false.
    bool fail(int error);

    lxw_workbook* book_ = nullptr;
    lxw_format* centred_ = nullptr;
    std::vector<lxw_worksheet*> sheets_;
    QByteArray tmpDir_;   // libxlsxwriter keeps the pointer until close
    std::string cellText_;   // the current cell's text, NUL-terminated for the library
    int error_ = 0;
};
