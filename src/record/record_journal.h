#pragma once
// The row journal of a recording: the record sheet as plain text, one line per row, written
// as each row is taken so that the rows outlive a full disk at the stop or a crash.
//
// Format (CSV): UTF-8 without a byte-order mark, each line ending in LF, fields separated by
// commas. The first line holds the fourteen header texts of the sheet; every further line one
// row: 数量 (the number column A shows), 记录时间, and the twelve values as shown. A field that
// holds a comma, a double quote or a line break is put in double quotes, its double quotes
// doubled.
#include "platform/files/positional_reader.h"
#include "record/record_columns.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The twelve values of a row as the readouts show them.
using ShownValues = std::array<QString, recordedColumnCount>;

// The header line, with its line end.
QByteArray journalHeader();
// One row's line, with its line end.
QByteArray journalRow(int number, const QString& time, const ShownValues& values);

// Reads a journal line by line, holding one line at a time whatever the journal's length.
class JournalReader {
public:
    // The journal at `path`.
    explicit JournalReader(const QString& path);
    // The journal open as `fd`, read from its start without moving its offset; the descriptor
    // stays the caller's.
    explicit JournalReader(int fd);
    JournalReader(const JournalReader&) = delete;
    JournalReader& operator=(const JournalReader&) = delete;

    // 0, or the errno of opening or reading the journal (EBADMSG for a line longer than any
    // the recorder writes).
    int error() const { return error_; }
    // The journal's size in bytes now (0 when it cannot be told).
    long long size() const { return file_.size(); }

    // The fields of the next line (the header line first); false at the end or on an error.
    // A last line without its line end (the program ended while writing it) is not read.
    // The views stay valid until the next call.
    bool next(std::vector<std::string_view>& fields);

private:
    // Reads more of the file behind what is buffered; false at the end or on an error.
    bool fill();

    PositionalReader file_;
    long long offset_ = 0;   // where the next read starts in the file
    int error_ = 0;
    std::string buffer_;
    size_t start_ = 0;   // where the next line begins in buffer_
    std::string unquoted_;
};
