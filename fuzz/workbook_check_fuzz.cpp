// The read-back check of a finished workbook on damaged files. A workbook the check passes must
// read whole as any zip reader reads it, through the directory at its end: every entry there
// has its local header with the same name, inflates to its recorded size and checksum, and the
// sheets 1..n hold the rows asked for. And a whole workbook whose part breaks off, as a disk
// that fills while the part is written leaves it, must fail unless only blanks were lost; the
// same workbook zipped again whole, by another writer, must pass. A workbook the check passes is
// checked again with each field of the zip's own records changed in turn (the end record's
// counts, directory size and offset; the first directory entry's checksum, sizes and offset; the
// first local header's checksum): every comparison the check owes those records is tried.
// Input: the sheet count n (1 byte), n row counts (2 bytes each, little-endian), the part to
// break off and where (1 + 4 bytes), then the file.
#include "platform/workbook/xlsx_check.h"
#include "platform/workbook/xml_part_scan.h"

#include "fuzz_check.h"

#include <QString>

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

uint32_t le(std::string_view s, std::size_t at, int bytes)
{
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = (v << 8) | static_cast<unsigned char>(s[at + k]);
    return v;
}

void putLe(std::string& s, uint32_t v, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        s.push_back(static_cast<char>(v >> (8 * k)));
}

struct Part {
    std::string name;
    std::string text;
};

std::optional<std::string> inflated(std::string_view compressed, std::size_t size)
{
    // Deflate packs at most 1032 bytes into one: a larger size is a lie.
    if (size > compressed.size() * 1032 + 1032)
        return std::nullopt;
    std::string out(size, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const bool whole = status == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole)
        return std::nullopt;
    return out;
}

// The parts as a reader that follows the central directory finds them; nothing when it cannot
// read one of them whole. Only what this library writes is read: deflated parts, no zip64.
std::optional<std::vector<Part>> readByDirectory(std::string_view zip)
{
    constexpr std::size_t endSize = 22;
    if (zip.size() < endSize || le(zip, zip.size() - endSize, 4) != 0x06054b50)
        return std::nullopt;
    const std::size_t end = zip.size() - endSize;
    const uint32_t entries = le(zip, end + 10, 2), directorySize = le(zip, end + 12, 4),
                   directory = le(zip, end + 16, 4);
    if (le(zip, end + 4, 4) != 0 || le(zip, end + 8, 2) != entries || le(zip, end + 20, 2) != 0
        || uint64_t(directory) + directorySize != end)
        return std::nullopt;
    std::vector<Part> parts;
    std::set<std::string> names;
    std::size_t at = directory;
    for (uint32_t i = 0; i < entries; ++i) {
        if (at + 46 > end || le(zip, at, 4) != 0x02014b50)
            return std::nullopt;
        const uint32_t method = le(zip, at + 10, 2), crc = le(zip, at + 16, 4), packed = le(zip, at + 20, 4),
                       size = le(zip, at + 24, 4), nameLength = le(zip, at + 28, 2),
                       extraLength = le(zip, at + 30, 2), commentLength = le(zip, at + 32, 2),
                       local = le(zip, at + 42, 4);
        const std::size_t next = at + 46 + nameLength + extraLength + commentLength;
        if (next > end || method != 8 || (le(zip, at + 8, 2) & 1) != 0)
            return std::nullopt;
        const std::string name(zip.substr(at + 46, nameLength));
        if (!names.insert(name).second || local + uint64_t(30) > directory || le(zip, local, 4) != 0x04034b50)
            return std::nullopt;
        const uint32_t localName = le(zip, local + 26, 2), localExtra = le(zip, local + 28, 2);
        const uint64_t data = uint64_t(local) + 30 + localName + localExtra;
        if (data + packed > directory || zip.substr(local + 30, localName) != name || le(zip, local + 8, 2) != 8)
            return std::nullopt;
        auto text = inflated(zip.substr(data, packed), size);
        if (!text || crc32_z(0, reinterpret_cast<const Bytef*>(text->data()), text->size()) != crc)
            return std::nullopt;
        parts.push_back({name, std::move(*text)});
        at = next;
    }
    if (at != end)
        return std::nullopt;
    return parts;
}

long rowsIn(std::string_view text)
{
    long n = 0;
    for (std::size_t at = text.find("<row "); at != std::string_view::npos; at = text.find("<row ", at + 1))
        ++n;
    return n;
}

bool isSheet(const std::string& name)
{
    return name.starts_with("xl/worksheets/sheet") && name.ends_with(".xml");
}

// The sheets 1..n are there, once each, with the rows asked for, and no other sheet.
bool sheetsHold(const std::vector<Part>& parts, const std::vector<int>& rows)
{
    std::size_t sheets = 0;
    for (const Part& p : parts) {
        if (!isSheet(p.name))
            continue;
        ++sheets;
        std::size_t k = 0;
        while (k < rows.size() && p.name != "xl/worksheets/sheet" + std::to_string(k + 1) + ".xml")
            ++k;
        if (k == rows.size() || rowsIn(p.text) != rows[k])
            return false;
    }
    return sheets == rows.size();
}

std::string deflated(std::string_view text)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A plain zip of deflated parts, as another writer makes it.
std::string zipped(const std::vector<Part>& parts)
{
    std::string zip, directory;
    for (const Part& p : parts) {
        const std::string packed = deflated(p.text);
        const auto crc =
            static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(p.text.data()), p.text.size()));
        std::string fields;
        putLe(fields, 20, 2);   // version needed
        putLe(fields, 0, 2);    // flags
        putLe(fields, 8, 2);    // deflated
        putLe(fields, 0, 2);    // time
        putLe(fields, 0x21, 2); // date: 1 January 1980
        putLe(fields, crc, 4);
        putLe(fields, static_cast<uint32_t>(packed.size()), 4);
        putLe(fields, static_cast<uint32_t>(p.text.size()), 4);
        putLe(fields, static_cast<uint32_t>(p.name.size()), 2);
        putLe(fields, 0, 2);    // extra
        putLe(directory, 0x02014b50, 4);
        putLe(directory, 20, 2);
        directory += fields;
        putLe(directory, 0, 2); // comment
        putLe(directory, 0, 4); // disk, internal attributes
        putLe(directory, 0, 4); // external attributes
        putLe(directory, static_cast<uint32_t>(zip.size()), 4);
        directory += p.name;
        putLe(zip, 0x04034b50, 4);
        zip += fields + p.name + packed;
    }
    const auto offset = static_cast<uint32_t>(zip.size());
    zip += directory;
    putLe(zip, 0x06054b50, 4);
    putLe(zip, 0, 4);
    putLe(zip, static_cast<uint32_t>(parts.size()), 2);
    putLe(zip, static_cast<uint32_t>(parts.size()), 2);
    putLe(zip, static_cast<uint32_t>(directory.size()), 4);
    putLe(zip, offset, 4);
    putLe(zip, 0, 2);
    return zip;
}

// The workbook as a file in memory, named by its descriptor, so that no disk is waited for.
class ScratchFile {
public:
    ScratchFile() : fd_(memfd_create("workbook.xlsx", MFD_CLOEXEC)), path_("/proc/self/fd/" + std::to_string(fd_)) {}
    ~ScratchFile() { close(fd_); }
    bool check(std::string_view bytes, const std::vector<int>& rows)
    {
        require(ftruncate(fd_, 0) == 0 && pwrite(fd_, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()),
                "the scratch file takes the workbook");
        return xlsxComplete(QString::fromStdString(path_), rows);
    }

private:
    int fd_;
    std::string path_;
};

// Changes the lowest byte of one field of the zip's own records by `delta`: field 1–4 the end
// record's entries on this disk, entries, directory size and directory offset; 5–8 the first
// directory entry's checksum, packed size, size and its part's offset; 9 the first local
// header's checksum.
constexpr std::size_t kFields = 9;

void changeField(std::string& zip, std::size_t field, uint8_t delta)
{
    constexpr std::size_t endSize = 22;
    if (zip.size() < endSize || le(zip, zip.size() - endSize, 4) != 0x06054b50)
        return;
    const std::size_t end = zip.size() - endSize;
    const std::size_t directory = le(zip, end + 16, 4);
    static constexpr std::size_t inEnd[] = {8, 10, 12, 16};
    static constexpr std::size_t inEntry[] = {16, 20, 24, 42};
    std::size_t at = zip.size();
    if (field >= 1 && field <= 4)
        at = end + inEnd[field - 1];
    else if (field >= 5 && field <= 8)
        at = directory + inEntry[field - 5];
    else if (field == 9)
        at = 14;
    if (at < zip.size())
        zip[at] = static_cast<char>(zip[at] + delta);
}

std::string_view trimmedEnd(std::string_view s)
{
    return s.substr(0, s.find_last_not_of(" \t\r\n") + 1);
}

// How the part's text ends: its root's closing tag, or "/>" for a root that closes itself.
std::string_view closing(std::string_view text)
{
    const std::string_view t = trimmedEnd(text);
    return t.ends_with("/>") ? t.substr(t.size() - 2) : t.substr(std::min(t.rfind('<'), t.size()));
}

void checkScanPieces(std::string_view text, uint32_t cut)
{
    XmlPartScan whole, pieces;
    whole.add(text);
    const std::size_t first = cut % (text.size() + 1);
    const std::size_t second = first + (cut >> 16) % (text.size() - first + 1);
    pieces.add(text.substr(0, first));
    pieces.add(text.substr(first, second - first));
    pieces.add(text.substr(second));
    require(pieces.size() == text.size() && pieces.crc32() == whole.crc32() && pieces.rows() == whole.rows()
                && pieces.closesItsRoot() == whole.closesItsRoot() && whole.rows() == rowsIn(text),
            "a part scanned in pieces reads as the part scanned whole");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty())
        return 0;
    const std::size_t sheets = static_cast<unsigned char>(input[0]) % 4 + 1;
    const std::size_t head = 1 + 2 * sheets + 5;
    if (input.size() < head)
        return 0;
    std::vector<int> rows;
    for (std::size_t k = 0; k < sheets; ++k)
        rows.push_back(static_cast<int>(le(input, 1 + 2 * k, 2)));
    const std::size_t brokenPart = static_cast<unsigned char>(input[head - 5]);
    const uint32_t cut = le(input, head - 4, 4);
    const std::string_view zip = input.substr(head);

    static ScratchFile scratch;
    const bool passed = scratch.check(zip, rows);
    const auto parts = readByDirectory(zip);
    if (passed)
        require(parts && sheetsHold(*parts, rows), "a workbook the check passes reads whole through its directory");
    if (!passed || parts->empty())
        return 0;
    for (std::size_t field = 1; field <= kFields; ++field) {
        std::string changed(zip);
        changeField(changed, field, 1);
        if (scratch.check(changed, rows)) {
            const auto read = readByDirectory(changed);
            require(read && sheetsHold(*read, rows), "a workbook the check passes reads whole through its directory");
        }
    }

    std::vector<Part> broken = *parts;
    Part& part = broken[brokenPart % broken.size()];
    checkScanPieces(part.text, cut);
    const std::size_t keep = cut % (part.text.size() + 1);
    const std::string_view kept = std::string_view(part.text).substr(0, keep);
    // Whole means it still ends as it did, with its rows: only blanks were lost, for any part
    // a library writes.
    const bool whole = trimmedEnd(kept).ends_with(closing(part.text))
        && (!isSheet(part.name) || rowsIn(kept) == rowsIn(part.text));
    part.text.resize(keep);
    require(scratch.check(zipped(broken), rows) == whole,
            "a part that breaks off fails the check; the workbook zipped again whole passes");
    return 0;
}
