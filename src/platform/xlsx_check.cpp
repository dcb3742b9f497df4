/*
 * Walks a finished workbook zip from its first byte, one local header after another. Each header's
 * sizes, or its zip64 extra field where they overflow, tell how many compressed bytes ZipReader
 * inflates into an XmlPartScan. The scan's size, checksum and closing tag are then held against
 * that header. Worksheet parts are matched by their number to the expected row counts. The walk
 * stops at the first central-directory header, and the end record must then report the number of
 * parts walked and the offset where the walk stopped.
 */
#include "platform/xlsx_check.h"

#include "platform/xml_part_scan.h"

#include <QFile>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Signatures as le32 reads them from the file's little-endian bytes.
constexpr uint32_t localHeaderSignature = 0x04034b50;
constexpr uint32_t centralHeaderSignature = 0x02014b50;
constexpr uint32_t endRecordSignature = 0x06054b50;
constexpr qint64 endRecordSize = 22;   // the library writes no zip comment
// Values the end record holds when the true count or offset lies in a zip64 record; they are
// accepted as they stand, without reading that record.
constexpr uint16_t entriesInZip64Record = 0xFFFF;
constexpr uint32_t offsetInZip64Record = 0xFFFFFFFF;
constexpr uint16_t zip64ExtraId = 0x0001;
constexpr uint32_t sizeInZip64Extra = 0xFFFFFFFF;
constexpr uint16_t dataDescriptorFlag = 0x0008;
constexpr uint16_t methodDeflated = 8;

// The zip stores its numbers little-endian; these read them byte by byte, whatever the host's byte
// order.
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
    // A failed open is kept as a flag rather than thrown; xlsxComplete checks it before any read.
    explicit ZipReader(const QString& path) : file_(path) { open_ = file_.open(QIODevice::ReadOnly); }

    bool isOpen() const { return open_; }

    // A short read, as at the end of a cut-off file, counts as failure.
    bool read(unsigned char* into, qint64 size) { return file_.read(reinterpret_cast<char*>(into), size) == size; }
    qint64 pos() const { return file_.pos(); }
    // The end-of-directory record that closes the file.
    bool readEndRecord(unsigned char* into) { return file_.seek(file_.size() - endRecordSize) && read(into, endRecordSize); }
    // Inflates the `compressed` bytes of a deflated part through the scan.
    bool scanPart(uint64_t compressed, XmlPartScan& scan)
    {
        z_stream z{};
        // Negative window bits select raw deflate, the form zip stores, with no zlib header or
        // trailer.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return false;
        // Frees the inflate state on every return below.
        const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            if (z.avail_in == 0) {
                if (compressed == 0)
                    return false;
                // Reads at most 64 KiB at a time and never past the part's stored compressed size,
                // so the next header stays unread in the file.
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
            // Whatever this call produced, possibly nothing, goes to the scan before the output
            // buffer is reused.
            scan.add(std::string_view(reinterpret_cast<const char*>(out_.data()), out_.size() - z.avail_out));
        }
        // The stream must end exactly where the header says its compressed bytes end, with none
        // left unread in the file or unused in the buffer.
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
    // At least one character must stand between prefix and suffix, and all of them must be digits.
    // The cap keeps the number from overflowing, since 100000 × 10 + 9 still fits an int.
    // "xl/worksheets/sheet12.xml" gives 12; "sheet0.xml" gives 0 and counts as no sheet.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return 0;
    int number = 0;
    for (char c : name.substr(prefix.size(), name.size() - prefix.size() - suffix.size())) {
        if (c < '0' || c > '9' || number > 100000)
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

}   // namespace

bool xlsxComplete(const QString& path, const std::vector<int>& sheetRows)
{
    ZipReader zip(path);
    if (!zip.isOpen())
        return false;
    // One flag per expected sheet, so a sheet that appears twice or not at all fails.
    std::vector<bool> sheetSeen(sheetRows.size(), false);
    uint64_t parts = 0;
    qint64 directory = 0;
    for (;; ++parts) {
        unsigned char header[30];
        // Taken before each header is read: when the loop meets the first central header, this is
        // where the directory starts.
        directory = zip.pos();
        if (!zip.read(header, 4))
            return false;
        const uint32_t signature = le32(header);
        if (signature == centralHeaderSignature)
            break;
        // Any other signature, or a header cut short, ends the walk as incomplete.
        if (signature != localHeaderSignature || !zip.read(header + 4, 26))
            return false;
        const uint16_t flags = le16(header + 6);
        const uint16_t method = le16(header + 8);
        const uint32_t crc = le32(header + 14);
        uint64_t compressed = le32(header + 18);
        uint64_t size = le32(header + 22);
        std::string name(le16(header + 26), '\0');
        std::string extra(le16(header + 28), '\0');
        // The library deflates every part and writes its sizes before its data.
        if ((flags & dataDescriptorFlag) != 0 || method != methodDeflated
            || !zip.read(reinterpret_cast<unsigned char*>(name.data()), qint64(name.size()))
            || !zip.read(reinterpret_cast<unsigned char*>(extra.data()), qint64(extra.size())))
            return false;
        // Sizes past 4 GB stand in the zip64 field of the extra data.
        for (size_t at = 0; at + 4 <= extra.size();) {
            const auto* field = reinterpret_cast<const unsigned char*>(extra.data() + at);
            const size_t length = le16(field + 2);
            // A field is used only when it carries both 8-byte sizes and lies wholly inside the
            // extra data. Every field is skipped by its 4-byte head plus its stated length.
            if (le16(field) == zip64ExtraId && length >= 16 && at + 4 + length <= extra.size()) {
                if (size == sizeInZip64Extra)
                    size = le64(field + 4);
                if (compressed == sizeInZip64Extra)
                    compressed = le64(field + 12);
            }
            at += 4 + length;
        }
        XmlPartScan scan;
        // Because exactly `compressed` bytes are read, a successful scan leaves the file at the
        // next header.
        if (!zip.scanPart(compressed, scan) || scan.size() != size || scan.crc32() != crc || !scan.closesItsRoot())
            return false;
        if (const int sheet = sheetNumber(name)) {
            // Sheet n checks index n − 1. A number beyond the expected count, a repeat, or a
            // different row count fails.
            if (size_t(sheet) > sheetRows.size() || sheetSeen[size_t(sheet - 1)] || scan.rows() != sheetRows[size_t(sheet - 1)])
                return false;
            sheetSeen[size_t(sheet - 1)] = true;
        }
    }
    for (bool seen : sheetSeen) {
        if (!seen)
            return false;
    }
    // The directory behind the parts must be whole: the file ends with the record that finds it.
    unsigned char end[endRecordSize];
    // Read from the file's last 22 bytes, so a cut-off directory or any trailing bytes leave
    // something other than the record there.
    if (!zip.readEndRecord(end) || le32(end) != endRecordSignature)
        return false;
    const uint16_t entries = le16(end + 10);
    const uint32_t offset = le32(end + 16);
    // The entry count must equal the number of parts walked, and the directory offset must equal
    // the place where the walk stopped.
    return (entries == parts || entries == entriesInZip64Record)
        && (offset == uint64_t(directory) || offset == offsetInZip64Record);
}
