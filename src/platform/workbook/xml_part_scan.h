#pragma once
// What one XML part of a workbook holds, looked at piece by piece as it streams past, with
// little memory whatever its size: its size and checksum, whether it ends with the closing tag
// of its root element, and how many rows it opens.
#include <cstdint>
#include <string>
#include <string_view>

class XmlPartScan {
public:
    // The part's next bytes; pieces may be cut anywhere.
    void add(std::string_view piece);

    uint64_t size() const { return size_; }
    uint32_t crc32() const { return crc_; }
    // Row elements ("<row ") opened.
    long rows() const { return rows_; }
    // The text ends, but for blanks, where the element it opens first ends.
    bool closesItsRoot() const;

private:
    uint32_t crc_ = 0;
    uint64_t size_ = 0;
    long rows_ = 0;
    std::string head_;     // the first bytes: the root element's name
    std::string tail_;     // the last bytes
    std::string recent_;   // the last bytes, too few to hold a row tag
};
