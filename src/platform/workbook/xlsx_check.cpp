/*
 * Checks that a written .xlsx file is complete by reading it as a zip from its first byte.
 * xlsxComplete walks the local headers in order and requires each part to be deflated,
 * unencrypted, sized in its header and uniquely named. It inflates each part through
 * ZipReader::scanPart into an XmlPartScan and holds the scan's size, CRC-32 and root closure, and
 * for worksheet parts its row count, against the header and sheetRows. The walk stops at the first
 * central directory header; directoryIsWhole then requires the directory to list the same parts in
 * the same order, followed by end records that point back at it.
 */
#include "platform/workbook/xlsx_check.h"

#include "platform/workbook/xml_part_scan.h"

#include <QFile>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

constexpr uint32_t localHeaderSignature = 0x04034b50;
constexpr uint32_t centralHeaderSignature = 0x02014b50;
constexpr uint32_t endRecordSignature = 0x06054b50;
constexpr uint32_t zip64EndRecordSignature = 0x06064b50;
constexpr uint32_t zip64LocatorSignature = 0x07064b50;
constexpr qint64 endRecordSize = 22;   // the library writes no zip comment
constexpr qint64 zip64EndRecordSize = 56;
constexpr qint64 zip64LocatorSize = 20;
// A count or offset of all ones in the end record means its true value is kept in the zip64 end
// record.
constexpr uint16_t entriesInZip64Record = 0xFFFF;
constexpr uint32_t offsetInZip64Record = 0xFFFFFFFF;
constexpr uint16_t zip64ExtraId = 0x0001;
// A size of all ones in a header means the true size is in the zip64 field of the extra data.
constexpr uint32_t sizeInZip64Extra = 0xFFFFFFFF;
constexpr uint16_t encryptedFlag = 0x0001;
constexpr uint16_t dataDescriptorFlag = 0x0008;
constexpr uint16_t methodDeflated = 8;

// Zip fields are little-endian; le16, le32 and le64 read 2, 4 and 8 bytes starting at p.
uint16_t le16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t le64(const unsigned char* p)
{
    return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32);
}

class ZipReader {
public:
    explicit ZipReader(const QString& path) : file_(path) { open_ = file_.open(QIODevice::ReadOnly); }

    bool isOpen() const { return open_; }

    // True only when all `size` bytes were read; a short file makes every caller return false.
    bool read(unsigned char* into, qint64 size) { return file_.read(reinterpret_cast<char*>(into), size) == size; }
    qint64 pos() const { return file_.pos(); }
    qint64 size() const { return file_.size(); }
    // The end-of-directory record that closes the file.
    bool readEndRecord(unsigned char* into) { return file_.seek(file_.size() - endRecordSize) && read(into, endRecordSize); }
    bool seek(qint64 at) { return file_.seek(at); }
    // Inflates the `compressed` bytes of a deflated part through the scan.
    bool scanPart(uint64_t compressed, XmlPartScan& scan)
    {
        z_stream z{};
        // -MAX_WBITS selects raw deflate with no zlib header, which is how a deflated zip part is
        // stored.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return false;
        // inflateEnd runs on every return, the early false ones included.
        const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            if (z.avail_in == 0) {
                if (compressed == 0)
                    return false;
                // Reads at most 64 KiB at a time and never past the part's compressed bytes, so
                // the file is left at the next header.
                const qint64 want = qint64(std::min<uint64_t>(compressed, in_.size()));
                if (!read(in_.data(), want))
                    return false;
                compressed -= uint64_t(want);
                z.next_in = in_.data();
                z.avail_in = uInt(want);
            }
            z.next_out = out_.data();
            z.avail_out = uInt(out_.size());
            status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                return false;
            // Each inflated chunk goes straight to the scan, so even a part of several gigabytes
            // never sits whole in memory.
            scan.add(std::string_view(reinterpret_cast<const char*>(out_.data()), out_.size() - z.avail_out));
        }
        // The stream must end exactly at the last compressed byte: input left unread or unused
        // means the header's compressed size is wrong.
        return compressed == 0 && z.avail_in == 0;
    }

private:
    QFile file_;
    bool open_ = false;
    std::array<unsigned char, 1 << 16> in_{};
    std::array<unsigned char, 1 << 16> out_{};
};

// The sheet number of a part named "xl/worksheets/sheet<n>.xml", or 0.
int sheetNumber(std::string_view name)
{
    constexpr std::string_view prefix = "xl/worksheets/sheet";
    constexpr std::string_view suffix = ".xml";
    // Example: "xl/worksheets/sheet12.xml" gives 12, while "xl/worksheets/sheet.xml" and
    // "xl/worksheets/sheet1a.xml" give 0.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return 0;
    int number = 0;
    for (char c : name.substr(prefix.size(), name.size() - prefix.size() - suffix.size())) {
        // The bound on number stops the digits before int can overflow; a name with more of them
        // counts as no sheet.
        if (c < '0' || c > '9' || number > 100000)
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

// What the walk over the parts read of one, for its entry in the directory to be held against.
struct LocalEntry {
    uint64_t offset;
    std::string name;
    uint16_t flags;
    uint32_t crc;
    uint64_t compressed;
    uint64_t size;
};

// Sizes and offsets past 4 GB stand in the entry's zip64 field, in this order, each only when
// its own field is full.
bool readZip64Fields(const std::string& extra, std::initializer_list<uint64_t*> fields)
{
    // The extra data is a run of blocks, each a 2-byte id, a 2-byte length and that many bytes.
    for (size_t at = 0; at + 4 <= extra.size();) {
        const auto* field = reinterpret_cast<const unsigned char*>(extra.data() + at);
        const size_t length = le16(field + 2);
        // A block running past the end of the extra data makes the entry unreadable.
        if (at + 4 + length > extra.size())
            return false;
        if (le16(field) == zip64ExtraId) {
            size_t next = 4;
            for (uint64_t* value : fields) {
                // Only full fields take an 8-byte value, in the order given: if only the offset is
                // full, its value is the block's first 8 bytes.
                if (*value != sizeInZip64Extra)
                    continue;
                // A block too short for the full fields fails the check.
                if (next + 8 > 4 + length)
                    return false;
                *value = le64(field + next);
                next += 8;
            }
        }
        at += 4 + length;
    }
    return true;
}

// The directory from `directory` on lists exactly the parts the walk read, in their order, and
// ends where the records that find it begin: those close the file and point back at it.
bool directoryIsWhole(ZipReader& zip, const std::vector<LocalEntry>& entries, qint64 directory)
{
    if (!zip.seek(directory))
        return false;
    for (const LocalEntry& entry : entries) {
        unsigned char header[46];
        // 46 bytes is the fixed part of a central directory header; its name, extra data and
        // comment follow.
        if (!zip.read(header, 4) || le32(header) != centralHeaderSignature || !zip.read(header + 4, 42))
            return false;
        uint64_t compressed = le32(header + 20);
        uint64_t size = le32(header + 24);
        uint64_t offset = le32(header + 42);
        std::string name(le16(header + 28), '\0');
        std::string extra(le16(header + 30), '\0');
        std::string comment(le16(header + 32), '\0');
        if (!zip.read(reinterpret_cast<unsigned char*>(name.data()), qint64(name.size()))
            || !zip.read(reinterpret_cast<unsigned char*>(extra.data()), qint64(extra.size()))
            || !zip.read(reinterpret_cast<unsigned char*>(comment.data()), qint64(comment.size()))
            || !readZip64Fields(extra, {&size, &compressed, &offset}))
            return false;
        // Flags, method, CRC-32, both sizes, offset and name must equal what the walk read for the
        // same part.
        if (le16(header + 8) != entry.flags || le16(header + 10) != methodDeflated || le32(header + 16) != entry.crc
            || compressed != entry.compressed || size != entry.size || offset != entry.offset || name != entry.name)
            return false;
    }
    // records is where the last directory entry ends, so the directory size is records minus
    // directory.
    const qint64 records = zip.pos();
    const uint64_t directorySize = uint64_t(records - directory);
    unsigned char end[endRecordSize];
    // One disk, no comment.
    if (!zip.readEndRecord(end) || le32(end) != endRecordSignature || le32(end + 4) != 0
        || le16(end + 8) != le16(end + 10) || le16(end + 20) != 0)
        return false;
    const qint64 endRecord = zip.size() - endRecordSize;
    // A zip64 end record and its locator stand between the directory and the end record.
    const bool zip64 = endRecord != records;
    if (zip64) {
        unsigned char record[zip64EndRecordSize + zip64LocatorSize];
        // Exactly a zip64 end record and its locator, 76 bytes, must lie between the directory and
        // the end record.
        if (endRecord != records + zip64EndRecordSize + zip64LocatorSize || !zip.seek(records)
            || !zip.read(record, sizeof record))
            return false;
        const unsigned char* locator = record + zip64EndRecordSize;
        // The zip64 record must give the part count, the directory's size and start, and the
        // locator must point at the zip64 record at records.
        if (le32(record) != zip64EndRecordSignature || le64(record + 32) != entries.size()
            || le64(record + 40) != directorySize || le64(record + 48) != uint64_t(directory)
            || le32(locator) != zip64LocatorSignature || le64(locator + 8) != uint64_t(records))
            return false;
    }
    const uint16_t count = le16(end + 10);
    const uint32_t size = le32(end + 12);
    const uint32_t offset = le32(end + 16);
    // Each 16-bit or 32-bit field holds the true value or, only in a zip64 file, all ones.
    return (count == entries.size() || (zip64 && count == entriesInZip64Record))
        && (size == directorySize || (zip64 && size == offsetInZip64Record))
        && (offset == uint64_t(directory) || (zip64 && offset == offsetInZip64Record));
}

}   // namespace

// sheetRows[i] is the row count expected in sheet i+1; the file must hold exactly those sheets,
// each once.
bool xlsxComplete(const QString& path, const std::vector<int>& sheetRows)
{
    ZipReader zip(path);
    if (!zip.isOpen())
        return false;
    std::vector<bool> sheetSeen(sheetRows.size(), false);
    std::vector<LocalEntry> entries;
    std::unordered_set<std::string> names;
    qint64 directory = 0;
    for (;;) {
        unsigned char header[30];
        // directory is taken before each header, so when the central signature ends the loop it
        // holds the directory's start; for a part it is that part's offset.
        directory = zip.pos();
        if (!zip.read(header, 4))
            return false;
        const uint32_t signature = le32(header);
        if (signature == centralHeaderSignature)
            break;
        if (signature != localHeaderSignature || !zip.read(header + 4, 26))
            return false;
        const uint16_t flags = le16(header + 6);
        const uint16_t method = le16(header + 8);
        const uint32_t crc = le32(header + 14);
        uint64_t compressed = le32(header + 18);
        uint64_t size = le32(header + 22);
        std::string name(le16(header + 26), '\0');
        std::string extra(le16(header + 28), '\0');
        // The library deflates every part, encrypts none and writes its sizes before its data.
        if ((flags & (encryptedFlag | dataDescriptorFlag)) != 0 || method != methodDeflated
            || !zip.read(reinterpret_cast<unsigned char*>(name.data()), qint64(name.size()))
            || !zip.read(reinterpret_cast<unsigned char*>(extra.data()), qint64(extra.size())))
            return false;
        // Sizes past 4 GB stand in the zip64 field of the extra data.
        for (size_t at = 0; at + 4 <= extra.size();) {
            const auto* field = reinterpret_cast<const unsigned char*>(extra.data() + at);
            const size_t length = le16(field + 2);
            // Only a block holding both 8-byte values is used; in a local header the zip64 field
            // holds the size first, then the compressed size.
            if (le16(field) == zip64ExtraId && length >= 16 && at + 4 + length <= extra.size()) {
                if (size == sizeInZip64Extra)
                    size = le64(field + 4);
                if (compressed == sizeInZip64Extra)
                    compressed = le64(field + 12);
            }
            at += 4 + length;
        }
        // A reader finds a part by its name: of two parts of one name, one is never read.
        if (!names.insert(name).second)
            return false;
        entries.push_back({uint64_t(directory), name, flags, crc, compressed, size});   // its header starts there
        XmlPartScan scan;
        // Inflating must use exactly the compressed bytes and give the header's size and CRC-32,
        // and the scan must report its root closed.
        if (!zip.scanPart(compressed, scan) || scan.size() != size || scan.crc32() != crc || !scan.closesItsRoot())
            return false;
        if (const int sheet = sheetNumber(name)) {
            // Example: with sheetRows {10, 3}, sheet2.xml must scan as 3 rows, and a sheet3.xml or
            // a second sheet2.xml fails the check.
            if (size_t(sheet) > sheetRows.size() || sheetSeen[size_t(sheet - 1)] || scan.rows() != sheetRows[size_t(sheet - 1)])
                return false;
            sheetSeen[size_t(sheet - 1)] = true;
        }
    }
    // A sheet that never appeared fails the check as well.
    for (bool seen : sheetSeen) {
        if (!seen)
            return false;
    }
    // The directory behind the parts must be whole: it lists every part as the walk found it.
    return directoryIsWhole(zip, entries, directory);
}
