#include "framework/ofBmpBitfields.h"

#include <algorithm>
#include <new>
#include <vector>

namespace bmpbits {

namespace {

constexpr std::uint64_t kFileHeader = 14, kCoreInfo = 40;
// Keeps every byte count below overflow, whatever limit the caller asks.
constexpr std::uint64_t kMostPixels = std::uint64_t(1) << 32;
constexpr std::uint64_t kOs2Info = 64;
constexpr std::uint32_t kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool windowsInfoSize(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

int lowestBit(std::uint32_t mask) {
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

std::string n(std::uint64_t v) { return std::to_string(v); }

// Why the width and height in the info header (`head` from the file's
// start) give no picture or more than `maxPixels` (2^32 at the most); empty,
// with the columns and rows, when they do not.
std::string sizeProblem(const unsigned char* head, std::uint64_t maxPixels, std::uint64_t& columns,
                        std::uint64_t& rows) {
    const std::int64_t w = static_cast<std::int32_t>(le32(head + 18));
    const std::int64_t h = static_cast<std::int32_t>(le32(head + 22));  // negative: rows top first
    rows = static_cast<std::uint64_t>(h < 0 ? -h : h);
    if (w <= 0 || rows == 0 || rows > 0x7fffffff)
        return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
    columns = static_cast<std::uint64_t>(w);
    const std::uint64_t most = std::min(maxPixels, kMostPixels);
    if (columns * rows > most) return n(columns) + " x " + n(rows) + " pixels are more than " + n(most);
    return std::string();
}

bool fileIs(const std::string& path, bool (*test)(imageguard::ReadAt, void*, std::uint64_t)) {
    bool is = false;
    imageguard::checkFileAt(path, [&is, test](imageguard::ReadAt read, void* file, std::uint64_t size) {
        is = test(read, file, size);
        return std::string();
    });
    return is;
}

// FreeImage's RLE8 reader refuses an end of line after the last row, which
// ImageMagick writes before the end of the picture: it becomes that end.
// Returns how many bytes the codes take up to that end (all when none).
std::uint64_t endAtTheLastRow(unsigned char* p, std::uint64_t size, int bits, std::uint64_t rows) {
    std::uint64_t row = 0, i = 0;
    while (i + 2 <= size) {
        if (p[i] != 0) {  // a run of one index
            i += 2;
        } else if (p[i + 1] == 0) {  // end of line
            if (++row == rows) p[i + 1] = 1;
            i += 2;
            if (row == rows) return i;
        } else if (p[i + 1] == 1) {  // end of the picture
            return i + 2;
        } else if (p[i + 1] == 2) {  // a jump right and up
            if (i + 4 <= size) row += p[i + 3];
            i += 4;
        } else {  // indices as they stand, padded to an even count of bytes
            const std::uint64_t bytes = bits == 8 ? p[i + 1] : (p[i + 1] + 1u) / 2;
            i += 2 + (bytes + 1) / 2 * 2;
        }
    }
    return size;
}

}  // namespace

bool isForThisReader(imageguard::ReadAt read, void* source, std::uint64_t fileSize) {
    unsigned char head[34];
    if (fileSize < sizeof head || !read(source, 0, head, sizeof head) || head[0] != 'B' || head[1] != 'M')
        return false;
    const std::uint32_t infoSize = le32(head + 14), compression = le32(head + 30);
    if (!windowsInfoSize(infoSize)) return false;
    return compression == kAlphaBitfields || (compression == kBitfields && infoSize > kCoreInfo);
}

bool isFileForThisReader(const std::string& path) { return fileIs(path, isForThisReader); }

std::string readLayout(imageguard::ReadAt read, void* source, std::uint64_t fileSize, std::uint64_t maxPixels,
                       Layout& out) {
    // The file header, the info header's first 40 bytes and up to four masks.
    unsigned char head[kFileHeader + kCoreInfo + 16];
    const std::uint64_t core = kFileHeader + kCoreInfo;
    if (fileSize < core || !read(source, 0, head, core)) return "the file is shorter than a BMP's headers";
    if (head[0] != 'B' || head[1] != 'M') return "no BMP header";
    const std::uint32_t infoSize = le32(head + 14), compression = le32(head + 30);
    if (!windowsInfoSize(infoSize)) return "an info header of " + n(infoSize) + " bytes";
    const unsigned bits = head[28] | head[29] << 8;
    if (compression != kBitfields && compression != kAlphaBitfields)
        return "compression " + n(compression) + " is not bit fields";
    if (bits != 16 && bits != 32) return "bit fields of " + n(bits) + " bits a pixel";

    // The masks follow the 40 bytes, inside a longer header or after it;
    // there is an alpha mask from the 56-byte header on.
    const int maskCount = compression == kAlphaBitfields || infoSize >= 56 ? 4 : 3;
    const std::uint64_t masksEnd = core + 4 * maskCount;
    if (fileSize < masksEnd || !read(source, core, head + core, 4 * maskCount))
        return "the file is shorter than a BMP's headers";
    Layout l;
    for (int i = 0; i < maskCount; ++i) l.masks[i] = le32(head + core + 4 * i);
    const std::uint64_t pixelMax = bits == 32 ? 0xffffffffu : 0xffffu;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t m = l.masks[i];
        if (m == 0) {
            if (i < 3) return "a zero colour mask";
            continue;
        }
        const std::uint32_t field = m >> lowestBit(m);
        if ((field & (field + 1)) != 0) return "a mask of separate bits";
        if (m > pixelMax) return "a mask wider than a pixel of " + n(bits) + " bits";
        for (int j = 0; j < i; ++j)
            if (m & l.masks[j]) return "masks that overlap";
    }

    std::uint64_t columns = 0, rows = 0;
    const std::string size = sizeProblem(head, maxPixels, columns, rows);
    if (!size.empty()) return size;

    l.width = static_cast<int>(columns);
    l.height = static_cast<int>(rows);
    l.channels = l.masks[3] ? 4 : 3;
    l.bitsPerPixel = static_cast<int>(bits);
    l.topDown = static_cast<std::int32_t>(le32(head + 22)) < 0;
    l.dataOffset = le32(head + 10);
    l.rowBytes = (columns * bits + 31) / 32 * 4;
    const std::uint64_t headers = std::max(kFileHeader + infoSize, masksEnd);
    if (l.dataOffset < headers) return "the pixels start inside the headers";
    // Some writers leave out the last row's padding.
    const std::uint64_t need = l.rowBytes * (rows - 1) + columns * bits / 8;
    const std::uint64_t holds = fileSize > l.dataOffset ? fileSize - l.dataOffset : 0;
    if (need > holds)
        return n(columns) + " x " + n(rows) + " pixels need " + n(need) + " bytes, the file holds " + n(holds);
    out = l;
    return std::string();
}

std::string readPixels(imageguard::ReadAt read, void* source, std::uint64_t fileSize, const Layout& layout,
                       unsigned char* out) {
    // Each field as 0..255, rounded; through a table for fields of up to
    // 16 bits (all that a 16-bit pixel and the usual 32-bit ones hold).
    struct Field {
        std::uint32_t mask = 0;
        int shift = 0;
        std::uint64_t top = 0;
        std::vector<unsigned char> table;
        unsigned char scale(std::uint32_t pixel) const {
            const std::uint64_t v = (pixel & mask) >> shift;
            return v < table.size() ? table[v] : static_cast<unsigned char>((v * 255 + top / 2) / top);
        }
    };
    Field fields[4];
    for (int c = 0; c < layout.channels; ++c) {
        Field& f = fields[c];
        f.mask = layout.masks[c];
        if (f.mask == 0) return "a zero mask";
        f.shift = lowestBit(f.mask);
        f.top = f.mask >> f.shift;
        if (f.top <= 0xffff) {
            f.table.resize(f.top + 1);
            for (std::uint64_t v = 0; v <= f.top; ++v)
                f.table[v] = static_cast<unsigned char>((v * 255 + f.top / 2) / f.top);
        }
    }

    const int bytes = layout.bitsPerPixel / 8;
    const std::size_t w = static_cast<std::size_t>(layout.width);
    std::vector<unsigned char> row(layout.rowBytes);
    for (int r = 0; r < layout.height; ++r) {
        const std::uint64_t at = layout.dataOffset + layout.rowBytes * static_cast<std::uint64_t>(r);
        if (at > fileSize || fileSize - at < w * bytes) return "the file ends inside the pixels";
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(layout.rowBytes, fileSize - at));
        if (!read(source, at, row.data(), length)) return "the file cannot be read";
        const int y = layout.topDown ? r : layout.height - 1 - r;
        unsigned char* dst = out + static_cast<std::size_t>(y) * w * layout.channels;
        const unsigned char* p = row.data();
        for (std::size_t x = 0; x < w; ++x, p += bytes) {
            const std::uint32_t pixel = bytes == 4 ? le32(p) : std::uint32_t(p[0] | p[1] << 8);
            for (int c = 0; c < layout.channels; ++c) *dst++ = fields[c].scale(pixel);
        }
    }
    return std::string();
}

bool isForPlainHeaderCopy(imageguard::ReadAt read, void* source, std::uint64_t fileSize) {
    unsigned char head[34];
    if (fileSize < sizeof head || !read(source, 0, head, sizeof head) || head[0] != 'B' || head[1] != 'M')
        return false;
    const std::uint32_t infoSize = le32(head + 14), compression = le32(head + 30);
    if (infoSize == kCoreInfo) return compression == kRle8;
    return (infoSize == kOs2Info || windowsInfoSize(infoSize)) && !isForThisReader(read, source, fileSize);
}

bool isFileForPlainHeaderCopy(const std::string& path) { return fileIs(path, isForPlainHeaderCopy); }

std::string plainHeaderCopy(imageguard::ReadAt read, void* source, std::uint64_t fileSize, std::uint64_t maxPixels,
                            std::string& out) {
    unsigned char head[kFileHeader + kCoreInfo];
    if (fileSize < sizeof head || !read(source, 0, head, sizeof head)) return "the file is shorter than a BMP's headers";
    if (head[0] != 'B' || head[1] != 'M') return "no BMP header";
    const std::uint32_t infoSize = le32(head + 14), compression = le32(head + 30), colours = le32(head + 46);
    if (infoSize != kOs2Info && !windowsInfoSize(infoSize)) return "an info header of " + n(infoSize) + " bytes";
    if (fileSize < kFileHeader + infoSize) return "the file is shorter than a BMP's headers";
    const unsigned bits = head[28] | head[29] << 8;
    const bool rle = compression == kRle8 || compression == kRle4;
    if (!(compression == 0 && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) &&
        !(compression == kRle8 && bits == 8) && !(compression == kRle4 && bits == 4))
        return "compression " + n(compression) + " at " + n(bits) + " bits a pixel";
    std::uint64_t columns = 0, rows = 0;
    const std::string size = sizeProblem(head, maxPixels, columns, rows);
    if (!size.empty()) return size;

    // Up to 8 bits a pixel, a palette of the colours used (0: all) follows
    // the info header; FreeImage finds it after the 40 bytes.
    const std::uint64_t entries =
        bits > 8 ? 0 : colours == 0 || colours > (1u << bits) ? std::uint64_t(1) << bits : colours;
    const std::uint64_t paletteAt = kFileHeader + infoSize, headers = paletteAt + 4 * entries;
    const std::uint64_t offset = le32(head + 10);
    if (headers > fileSize) return "the palette runs past the end of the file";
    if (offset < paletteAt) return "the pixels start inside the headers";
    if (offset < headers) return "the pixels start inside the palette";
    if (offset > fileSize) return "the pixels start past the end of the file";
    // Uncompressed rows end where the last one does; RLE codes where they
    // say, within 4 bytes a pixel (a jump of one pixel costs the most).
    const std::uint64_t most = rle ? 4 * columns * rows + 2 * rows + 2 : (columns * bits + 31) / 32 * 4 * rows;
    const std::uint64_t pixels = std::min(fileSize - offset, most);

    const std::uint64_t pixelsAt = kFileHeader + kCoreInfo + 4 * entries;
    std::string copy;
    try {
        copy.resize(pixelsAt + pixels);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    }
    unsigned char* p = reinterpret_cast<unsigned char*>(&copy[0]);
    std::copy(head, head + sizeof head, p);
    if ((entries && !read(source, paletteAt, p + sizeof head, 4 * entries)) ||
        (pixels && !read(source, offset, p + pixelsAt, pixels)))
        return "the file cannot be read";
    if (rle) {
        copy.resize(pixelsAt + endAtTheLastRow(p + pixelsAt, pixels, static_cast<int>(bits), rows));
        p = reinterpret_cast<unsigned char*>(&copy[0]);
    }
    const auto put32 = [p](std::size_t at, std::uint64_t v) {
        for (int i = 0; i < 4; ++i) p[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(2, copy.size());
    put32(6, 0);
    put32(10, pixelsAt);
    put32(14, kCoreInfo);
    put32(46, entries);
    if (rle) put32(34, copy.size() - pixelsAt);  // the codes' length
    // What the guard before FreeImage refuses in the file, refused in the copy.
    const std::string rowsProblem = imageguard::bmpProblem(p, imageguard::kBmpHeadSize, copy.size());
    if (!rowsProblem.empty()) return rowsProblem;
    out.swap(copy);
    return std::string();
}

}  // namespace bmpbits
