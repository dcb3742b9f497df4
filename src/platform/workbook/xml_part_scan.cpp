#include "platform/workbook/xml_part_scan.h"

#include <zlib.h>

#include <algorithm>

namespace {

constexpr std::string_view rowTag = "<row ";
constexpr size_t headSize = 512;
constexpr size_t tailSize = 256;

long count(std::string_view text)
{
    long found = 0;
    for (size_t at = text.find(rowTag); at != std::string_view::npos; at = text.find(rowTag, at + 1))
        ++found;
    return found;
}

// Keeps the last `size` bytes of what `kept` held followed by `piece`.
void keepLast(std::string& kept, std::string_view piece, size_t size)
{
    kept.append(piece.substr(piece.size() - std::min(piece.size(), size)));
    if (kept.size() > size)
        kept.erase(0, kept.size() - size);
}

}   // namespace

void XmlPartScan::add(std::string_view piece)
{
    crc_ = uint32_t(crc32_z(crc_, reinterpret_cast<const Bytef*>(piece.data()), piece.size()));
    size_ += piece.size();
    if (head_.size() < headSize)
        head_.append(piece.substr(0, headSize - head_.size()));
    // A tag that straddles the cut lies in the stream's last bytes before it and this piece's
    // first, neither of which can hold a whole tag alone.
    const size_t edge = rowTag.size() - 1;
    rows_ += count(recent_ + std::string(piece.substr(0, std::min(piece.size(), edge))));
    rows_ += count(piece);
    keepLast(recent_, piece, edge);
    keepLast(tail_, piece, tailSize);
}

bool XmlPartScan::closesItsRoot() const
{
    size_t at = 0;
    while ((at = head_.find('<', at)) != std::string::npos && at + 1 < head_.size()
           && (head_[at + 1] == '?' || head_[at + 1] == '!'))
        ++at;
    if (at == std::string::npos)
        return false;
    const size_t nameEnd = head_.find_first_of(" \t\r\n/>", at + 1);
    const size_t tagEnd = head_.find('>', at + 1);
    if (nameEnd == std::string::npos || nameEnd == at + 1 || tagEnd == std::string::npos)
        return false;
    // A root with no content closes itself; any other ends with its own closing tag.
    const std::string closing =
        head_[tagEnd - 1] == '/' ? std::string("/>") : "</" + head_.substr(at + 1, nameEnd - at - 1) + ">";
    const size_t last = tail_.find_last_not_of(" \t\r\n");
    return last != std::string::npos && last + 1 >= closing.size()
        && tail_.compare(last + 1 - closing.size(), closing.size(), closing) == 0;
}
