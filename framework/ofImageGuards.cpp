/*
 * Checks image files for headers whose claims the data cannot back, or that FreeImage's readers
 * mishandle, before FreeImage reads them. Every check returns an empty string when it finds
 * nothing, or else a sentence naming the problem. Most formats have a pure check over header bytes
 * and a size, plus a *FileProblem wrapper that opens the path, takes the size from fstat and
 * passes both to it. PNG and WebP checks read through a ReadAt callback that checkFileAt builds
 * over a FILE, while TGA and PSD RLE data are streamed with ChunkReader. Several checks return
 * empty for files they do not recognise, leaving the verdict to the reader.
 */
#include "framework/ofImageGuards.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace imageguard {

namespace {

// Little-endian 16-bit value: bytes 0x34, 0x12 give 0x1234.
unsigned le16(const unsigned char* p) { return static_cast<unsigned>(p[0] | (p[1] << 8)); }

// Number to text for the messages below.
std::string n(std::uint64_t v) { return std::to_string(v); }

// What tgaLayout learned from the header; rlePacketProblem walks the packets with it.
struct TgaLayout {
    bool rle = false;
    std::uint64_t dataStart = 0;  // after the header, the id and the colour map
    std::uint64_t pixels = 0;
    std::uint64_t bytesPerPixel = 0;
};

// Fills `out` and returns empty when the header's claims fit in fileSize, otherwise returns the
// reason. `out` is written only after every header check has passed. `header` must hold
// kTgaHeaderSize bytes whenever fileSize is at least that.
std::string tgaLayout(const unsigned char* header, std::uint64_t fileSize, TgaLayout& out) {
    // Returning here keeps the header fields from being read out of a short buffer.
    if (fileSize < kTgaHeaderSize) return "the file is shorter than a TGA header";
    const unsigned idLength = header[0];
    const unsigned mapType = header[1];
    const unsigned imageType = header[2];
    const std::uint64_t mapLength = le16(header + 5);
    const unsigned mapEntryBits = header[7];
    const std::uint64_t width = le16(header + 12);
    const std::uint64_t height = le16(header + 14);
    const unsigned depth = header[16];

    // Only 0 (no map) and 1 (a map) are known.
    if (mapType > 1) return "unknown colour map type " + n(mapType);
    bool rle = false;
    bool indexed = false;
    // 1 and 9 are colour-indexed, 2 and 10 true colour, 3 and 11 grey; 9 to 11 are the RLE forms.
    switch (imageType) {
        case 1: indexed = true; break;
        case 2: case 3: break;
        case 9: indexed = true; rle = true; break;
        case 10: case 11: rle = true; break;
        default: return "unknown image type " + n(imageType);
    }
    // FreeImage reads such a picture from where its colour map starts.
    if (!indexed && mapType == 1 && mapLength > 0) return "a colour map on a picture without colour indices";
    // A zero side is refused before any byte count is formed.
    if (width == 0 || height == 0) return "the picture is " + n(width) + " x " + n(height) + " pixels";
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return "unsupported pixel depth " + n(depth);

    // The image id follows the fixed header, `idLength` bytes long.
    const std::uint64_t idEnd = kTgaHeaderSize + idLength;
    if (idEnd > fileSize) return "the image id runs past the end of the file";
    // Entry bits are rounded up to whole bytes, so 256 entries of 15 bits take 512 bytes. Both
    // factors are at most 16 bits, so nothing overflows.
    const std::uint64_t mapBytes = mapType == 1 ? mapLength * ((mapEntryBits + 7) / 8) : 0;
    if (idEnd + mapBytes > fileSize) return "the colour map runs past the end of the file";

    out.rle = rle;
    out.dataStart = idEnd + mapBytes;
    // At most 65535 x 65535, which fits easily.
    out.pixels = width * height;
    // 15-bit pixels count as 2 bytes.
    out.bytesPerPixel = (depth + 7) / 8;
    // The checks above keep dataStart at or below fileSize, so this cannot wrap.
    const std::uint64_t data = fileSize - out.dataStart;
    const std::string claim = n(width) + " x " + n(height) + " pixels need ";
    const std::string holds = ", the file holds " + n(data);
    if (!rle) {
        const std::uint64_t need = out.pixels * out.bytesPerPixel;
        return data < need ? claim + n(need) + " bytes" + holds : std::string();
    }
    // A packet covers at most 128 pixels. FreeImage also reads the packets
    // through a buffer of data / height bytes and runs past it when a
    // packet's colour does not fit, so ask for one packet's bytes a row too
    // (what every writer that ends packets at row ends produces).
    const std::uint64_t packets = std::max((out.pixels + 127) / 128, height);
    // The smallest packet is a header byte plus one colour.
    const std::uint64_t need = packets * (1 + out.bytesPerPixel);
    return data < need ? claim + "at least " + n(need) + " bytes of RLE data" + holds : std::string();
}

// Reads a file forward in large pieces.
class ChunkReader {
public:
    // 64 KiB pieces; byte() returns -1 at the end of the file or on a read error.
    explicit ChunkReader(std::FILE* f) : file(f), buffer(1 << 16) {}
    int byte() { return at < end || fill() ? buffer[at++] : -1; }
    // Advances `count` bytes, refilling as needed; false when the file ends first.
    bool skip(std::uint64_t count) {
        while (count > 0) {
            if (at == end && !fill()) return false;
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count, end - at));
            at += step;
            count -= step;
        }
        return true;
    }

private:
    // Replaces the whole buffer; false when fread yields nothing.
    bool fill() {
        end = std::fread(buffer.data(), 1, buffer.size(), file);
        at = 0;
        return end > 0;
    }
    std::FILE* file;
    std::vector<unsigned char> buffer;
    std::size_t at = 0, end = 0;
};

// FreeImage writes a packet that reaches past the last pixel into the
// memory after the picture, so the packets must add up exactly.
std::string rlePacketProblem(std::FILE* file, const TgaLayout& layout) {
    ChunkReader in(file);
    std::uint64_t covered = 0;
    while (covered < layout.pixels) {
        const int packet = in.byte();
        // The end of the data is reported below as a short picture.
        if (packet < 0) break;
        const std::uint64_t count = (packet & 0x7F) + 1;
        // An overshoot is refused even when it is the final packet.
        if (covered + count > layout.pixels) return "an RLE packet runs past the last pixel";
        if (!in.skip((packet & 0x80) ? layout.bytesPerPixel : count * layout.bytesPerPixel)) break;
        covered += count;
    }
    // Data that ends short of the picture is refused too.
    return covered < layout.pixels ? "the RLE data ends after " + n(covered) + " of " + n(layout.pixels) + " pixels"
                                   : std::string();
}

}  // namespace

// Header and size only; RLE packets are not walked here.
std::string tgaProblem(const unsigned char* header, std::uint64_t fileSize) {
    TgaLayout layout;
    return tgaLayout(header, fileSize, layout);
}

// The unique_ptr closes the file on every return.
std::string tgaFileProblem(const std::string& path) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    struct stat st;
    if (!file || fstat(fileno(file.get()), &st) != 0 || st.st_size < 0) return "the file cannot be read";
    // Zero-filled so that a short read leaves no stale bytes behind.
    unsigned char header[kTgaHeaderSize] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, file.get());
    TgaLayout layout;
    // After a short read the byte count is passed as the size, so tgaLayout refuses the file as
    // shorter than a header instead of reading zeros.
    std::string problem = tgaLayout(header, got < sizeof header ? got : static_cast<std::uint64_t>(st.st_size), layout);
    // Uncompressed pictures need only the size check.
    if (!problem.empty() || !layout.rle) return problem;
    // Walking starts at the first packet, past the id and the colour map.
    if (fseeko(file.get(), static_cast<off_t>(layout.dataStart), SEEK_SET) != 0) return "the file cannot be read";
    return rlePacketProblem(file.get(), layout);
}

namespace {

// Skips white space and "#" comments; false at the end of `head`.
bool skipPnmSpace(const std::string& head, std::size_t& pos) {
    // A comment stops at the line end, which the next pass skips as white space.
    while (pos < head.size()) {
        const char c = head[pos];
        if (c == '#') {
            while (pos < head.size() && head[pos] != '\n' && head[pos] != '\r') ++pos;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            ++pos;
        } else {
            return true;
        }
    }
    return false;
}

// A decimal header field of at most 9 digits, followed by white space.
bool pnmNumber(const std::string& head, std::size_t& pos, std::uint64_t& value) {
    // The 9-digit cap keeps each value below 10^9, so w x h x 3 samples x 2 bytes stays within 64
    // bits.
    if (!skipPnmSpace(head, pos)) return false;
    std::size_t digits = 0;
    value = 0;
    while (pos < head.size() && head[pos] >= '0' && head[pos] <= '9') {
        if (++digits > 9) return false;
        value = value * 10 + static_cast<std::uint64_t>(head[pos] - '0');
        ++pos;
    }
    // A number must be followed by white space inside `head`, so a number cut off at the end of
    // `head` fails.
    return digits > 0 && pos < head.size() && std::isspace(static_cast<unsigned char>(head[pos]));
}

}  // namespace

// P1 to P3 are text and P4 to P6 binary; 1 and 4 are bitmaps, 2 and 5 grey, 3 and 6 colour.
// Example: P6, 640 x 480, maxval 255 needs 921600 bytes.
std::string pnmProblem(const std::string& head, std::uint64_t fileSize) {
    if (head.size() < 2 || head[0] != 'P' || head[1] < '1' || head[1] > '6') return "no PNM header";
    const int kind = head[1] - '0';
    std::size_t pos = 2;
    std::uint64_t w = 0, h = 0, maxval = 1;
    if (!pnmNumber(head, pos, w) || !pnmNumber(head, pos, h)) return "the PNM header has no size";
    // Bitmaps carry no maximum value, so maxval stays 1.
    if (kind != 1 && kind != 4 && (!pnmNumber(head, pos, maxval) || maxval == 0 || maxval > 65535))
        return "the PNM header has no sound maximum value";
    if (w == 0 || h == 0) return "the PNM picture has no pixels";
    const std::uint64_t samples = (kind == 3 || kind == 6) ? 3 : 1;
    // A maximum above 255 takes two bytes a sample.
    const std::uint64_t sampleBytes = maxval > 255 ? 2 : 1;
    std::uint64_t need;  // the least data the claimed picture takes
    // Bitmap rows are padded to whole bytes: 10 pixels take 2 bytes a row.
    if (kind == 4)
        need = (w + 7) / 8 * h;
    else if (kind >= 5)
        need = w * h * samples * sampleBytes;
    else
        need = w * h * samples;  // text: at least one character a sample
    // pos sits on the single white-space character after the last number; the data begins after
    // it.
    const std::uint64_t data = fileSize > pos + 1 ? fileSize - (pos + 1) : 0;
    if (data < need)
        return std::to_string(w) + " x " + std::to_string(h) + " pixels need at least " + std::to_string(need) +
               " bytes of data, the file holds " + std::to_string(data);
    return std::string();
}

// Only the first 4096 bytes are read as `head`; a header that runs longer fails as having no size.
std::string pnmFileProblem(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "the file cannot be read";
    struct stat st;
    std::string head(4096, '\0');
    const bool sized = fstat(fileno(f), &st) == 0 && st.st_size >= 0;
    head.resize(std::fread(&head[0], 1, head.size(), f));
    // Closed before `sized` is tested, so both paths release the file.
    std::fclose(f);
    if (!sized) return "the file cannot be read";
    return pnmProblem(head, static_cast<std::uint64_t>(st.st_size));
}

// Walks chunks from just after the 8-byte signature; each chunk is a 4-byte big-endian length, a
// 4-byte type, the data and a 4-byte CRC, hence 12 + length. An IHDR of 13 bytes moves the offset
// from 8 to 33. The signature itself is not checked.
std::string pngProblem(ReadAt read, void* source, std::uint64_t fileSize) {
    // FreeImage's PNG reader allocates and reads what a chunk claims, so a few
    // hundred damaged bytes claiming a huge text chunk keep it busy for seconds.
    constexpr std::uint64_t kSignature = 8, kMaxLength = 0x7fffffffu;
    std::uint64_t offset = kSignature;
    unsigned char head[8];
    // Fewer than 12 bytes left ends the walk without complaint.
    while (offset + 12 <= fileSize) {
        if (!read(source, offset, head, sizeof head)) return "the file cannot be read";
        const std::uint64_t length = (std::uint64_t(head[0]) << 24) | (std::uint64_t(head[1]) << 16) |
                                     (std::uint64_t(head[2]) << 8) | std::uint64_t(head[3]);
        // The PNG format caps chunk lengths at 2^31 - 1.
        if (length > kMaxLength) return "a PNG chunk claims more bytes than the format allows";
        // With the length capped and offset at most fileSize, this sum cannot overflow.
        if (offset + 12 + length > fileSize)
            return "a PNG chunk claims " + std::to_string(length) + " bytes, the file holds " +
                   std::to_string(fileSize - offset - 12) + " more";
        if (std::memcmp(head + 4, "IEND", 4) == 0) return std::string();
        offset += 12 + length;
    }
    return std::string();  // no IEND: left to the reader, which refuses it
}

// Opens and sizes the file, then runs `check` with a reader that seeks and must read exactly n
// bytes. The lambda captures nothing; the FILE travels as `source`.
std::string checkFileAt(const std::string& path,
                        const std::function<std::string(ReadAt, void*, std::uint64_t)>& check) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "the file cannot be read";
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || st.st_size < 0) {
        std::fclose(f);
        return "the file cannot be read";
    }
    const std::string problem = check(
        [](void* source, std::uint64_t offset, unsigned char* buffer, std::size_t n) {
            std::FILE* file = static_cast<std::FILE*>(source);
            return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, n, file) == n;
        },
        f, static_cast<std::uint64_t>(st.st_size));
    // The file is closed once `check` returns, so `check` must not keep `source`.
    std::fclose(f);
    return problem;
}

std::string pngFileProblem(const std::string& path) { return checkFileAt(path, pngProblem); }

// Checks only a lossy VP8 key frame; files that are not WebP, and other frames, return empty.
std::string webpProblem(ReadAt read, void* source, std::uint64_t fileSize) {
    unsigned char head[12];
    if (fileSize < 12 || !read(source, 0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WEBP", 4) != 0)
        return std::string();  // left to the reader
    // Chunks (fourcc, length, data padded to an even length) up to the
    // first picture; a sound file has a few before it.
    std::uint64_t offset = 12;
    // Gives up after 64 chunks.
    for (int chunk = 0; chunk < 64 && offset + 8 <= fileSize; ++chunk) {
        if (!read(source, offset, head, 8)) return "the file cannot be read";
        // A 32-bit little-endian length built from two 16-bit halves.
        const std::uint64_t length = le16(head + 4) | (std::uint64_t(le16(head + 6)) << 16);
        // A lossless picture is not checked.
        if (std::memcmp(head, "VP8L", 4) == 0) return std::string();
        if (std::memcmp(head, "VP8 ", 4) != 0) {
            // Odd lengths carry one pad byte: a length of 5 advances the offset by 14.
            offset += 8 + length + (length & 1);
            continue;
        }
        // A key frame: a 3-byte tag holding the first partition's length,
        // the start code, then 14 bits of width and of height.
        if (length < 10 || offset + 18 > fileSize || !read(source, offset + 8, head, 10)) return std::string();
        // A 24-bit little-endian tag; bit 0 clear marks a key frame, and bits 5 and up give the
        // first partition's length.
        const unsigned tag = head[0] | (head[1] << 8) | (head[2] << 16);
        if ((tag & 1) != 0 || head[3] != 0x9d || head[4] != 0x01 || head[5] != 0x2a) return std::string();
        const std::uint64_t firstPartition = tag >> 5;
        // The low 14 bits are the size; the top 2 are a scale.
        const std::uint64_t w = le16(head + 6) & 0x3fff, h = le16(head + 8) & 0x3fff;
        // Traced: 640 x 480 gives 40 x 30 = 1200 macroblocks, so at least 150 bytes, one bit a
        // macroblock rounded up.
        const std::uint64_t macroblocks = ((w + 15) / 16) * ((h + 15) / 16);
        const std::uint64_t need = (macroblocks + 7) / 8;
        if (firstPartition < need)
            return n(w) + " x " + n(h) + " pixels need at least " + n(need) + " bytes of modes, the file gives " +
                   n(firstPartition);
        return std::string();
    }
    return std::string();
}

std::string webpFileProblem(const std::string& path) { return checkFileAt(path, webpProblem); }

namespace {

// Little-endian 16-bit value from a string; the casts stop a char from sign-extending.
unsigned gifWord(const std::string& b, std::size_t pos) {
    return static_cast<unsigned char>(b[pos]) | (static_cast<unsigned>(static_cast<unsigned char>(b[pos + 1])) << 8);
}

std::string tooManyPixels(std::uint64_t w, std::uint64_t h, std::uint64_t maxPixels) {
    return std::to_string(w) + " x " + std::to_string(h) + " pixels are more than " + std::to_string(maxPixels);
}

}  // namespace

// `b` holds the file's first bytes. Only the first image descriptor is checked; a file that is not
// a GIF, or a descriptor that lies beyond `b`, returns empty.
std::string gifProblem(const std::string& b, std::uint64_t maxPixels) {
    if (b.size() < 13 || b.compare(0, 3, "GIF") != 0) return std::string();
    // The global colour table follows the screen descriptor when its flag is set.
    std::size_t pos = 13;
    const unsigned screenFlags = static_cast<unsigned char>(b[10]);
    // Three bytes times 2^(n+1) entries: low bits 7 give 256 entries, 768 bytes.
    if (screenFlags & 0x80) pos += 3u * (2u << (screenFlags & 7));
    // Extensions (0x21, a label, sub-blocks up to an empty one) come before
    // the first image descriptor (0x2C).
    while (pos < b.size() && static_cast<unsigned char>(b[pos]) == 0x21) {
        // Skips the introducer and the label.
        pos += 2;
        while (pos < b.size() && b[pos] != 0) pos += 1 + static_cast<unsigned char>(b[pos]);
        // Steps over the zero terminator.
        ++pos;
    }
    // The descriptor byte and its width and height fields must lie inside `b`.
    if (pos + 9 >= b.size() || static_cast<unsigned char>(b[pos]) != 0x2C) return std::string();
    // Left and top come first; width is at +5 and height at +7.
    const std::uint64_t w = gifWord(b, pos + 5), h = gifWord(b, pos + 7);
    // Both sides are at most 65535, so the product fits.
    if (w * h > maxPixels) return tooManyPixels(w, h, maxPixels);
    // One LZW code of at least 3 bits gives at most 4096 pixels.
    if (w * h > kGifPixelsPerByte * b.size())
        return std::to_string(w) + " x " + std::to_string(h) + " pixels are more than a file of " +
               std::to_string(b.size()) + " bytes can hold";
    return std::string();
}

// Only the first 1 MiB is read, so a larger file is judged on that much, including the bound of
// pixels a byte.
std::string gifFileProblem(const std::string& path, std::uint64_t maxPixels) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "the file cannot be read";
    // Extensions may run long before the first picture; a lot of the file is read.
    std::string bytes(1 << 20, '\0');
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), f));
    std::fclose(f);
    return gifProblem(bytes, maxPixels);
}

namespace {

// Big-endian value of `bytes` bytes, up to 8.
std::uint64_t be(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// Closes the file on every return path.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Seeks, then must read exactly n bytes.
bool readAt(std::FILE* f, std::uint64_t offset, unsigned char* buffer, std::size_t n) {
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, n, f) == n;
}

}  // namespace

// Two handles on the same file let the row-length table and the packet data both stream forward
// through ChunkReader. The header holds the version at 4, channels at 12, height at 14, width at
// 18 and depth at 22, 26 bytes in all.
std::string psdFileProblem(const std::string& path) {
    File table(std::fopen(path.c_str(), "rb")), data(std::fopen(path.c_str(), "rb"));
    struct stat st;
    if (!table || !data || fstat(fileno(table.get()), &st) != 0 || st.st_size < 0) return "the file cannot be read";
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    unsigned char head[26];
    if (!readAt(table.get(), 0, head, sizeof head) || std::memcmp(head, "8BPS", 4) != 0) return std::string();
    const std::uint64_t version = be(head + 4, 2);
    // Version 2 widens some length fields and the size limit.
    if (version != 1 && version != 2) return std::string();  // left to the reader
    const std::uint64_t channels = be(head + 12, 2), h = be(head + 14, 4), w = be(head + 18, 4);
    const std::uint64_t depth = be(head + 22, 2);
    if (depth != 1 && depth != 8 && depth != 16 && depth != 32) return "unsupported pixel depth " + n(depth);
    // The reader's own size check comes after it has worked (and written)
    // through the claimed rows.
    const std::uint64_t maxSide = version == 1 ? 30000 : 300000;
    if (w > maxSide || h > maxSide)
        return "a picture of " + n(w) + " x " + n(h) + " pixels is over the format's " + n(maxSide) +
               " pixels a side";

    // The colour mode data, the image resources and the layers come first,
    // each after its length.
    std::uint64_t offset = sizeof head;
    const std::string cut = "the file ends before the picture";
    // Each of the three sections is its length, then that many bytes; the last length is 8 bytes
    // in version 2. Empty colour mode data moves the offset from 26 to 30.
    for (int lengthBytes : {4, 4, version == 2 ? 8 : 4}) {
        unsigned char length[8];
        if (offset + lengthBytes > size || !readAt(table.get(), offset, length, lengthBytes)) return cut;
        offset += lengthBytes + be(length, lengthBytes);
    }
    // 0 is raw and 1 is RLE; other values are left to the reader.
    unsigned char compression[2];
    if (offset + 2 > size || !readAt(table.get(), offset, compression, 2)) return cut;
    offset += 2;
    // Each channel is a separate plane of h rows. 1-bit rows 10 wide take 2 bytes, and 3 channels
    // of 100 x 100 at 8 bits need 30000 raw bytes.
    const std::uint64_t rows = channels * h, rowBytes = (w * depth + 7) / 8;
    if (be(compression, 2) == 0) {
        if (rows * rowBytes > size - offset)
            return n(w) + " x " + n(h) + " pixels need " + n(rows * rowBytes) + " bytes, the file holds " +
                   n(size - offset);
        return std::string();
    }
    if (be(compression, 2) != 1) return std::string();

    // The length of every row of every channel, then the rows' packets.
    const std::uint64_t countBytes = version == 2 ? 4 : 2;
    // Checked before dataStart is formed, so the seek target lies inside the file.
    if (rows * countBytes > size - offset) return "the RLE row lengths run past the end of the file";
    const std::uint64_t dataStart = offset + rows * countBytes;
    if (fseeko(table.get(), static_cast<off_t>(offset), SEEK_SET) != 0 ||
        fseeko(data.get(), static_cast<off_t>(dataStart), SEEK_SET) != 0)
        return "the file cannot be read";
    ChunkReader lengths(table.get()), packets(data.get());
    std::uint64_t total = 0;
    // For each row the running total of lengths must fit in the data. A header below 128 copies
    // header + 1 literal bytes, one above 128 repeats one byte 257 - header times, and 128 does
    // nothing. Header 254 makes 3 bytes from 2. `made` counts output against rowBytes and `used`
    // counts input against the row's length.
    for (std::uint64_t row = 0; row < rows; ++row) {
        std::uint64_t length = 0;
        for (std::uint64_t i = 0; i < countBytes; ++i) length = (length << 8) | static_cast<unsigned>(lengths.byte());
        total += length;
        if (total > size - dataStart) return "the RLE rows claim more bytes than the file holds";
        std::uint64_t used = 0, made = 0;
        while (used < length) {
            const int packet = packets.byte();
            if (packet < 0) return "the file cannot be read";
            ++used;
            if (packet == 128) continue;
            const std::uint64_t bytes = packet < 128 ? packet + 1 : 1;
            made += packet < 128 ? packet + 1 : 257 - packet;
            if (made > rowBytes) return "an RLE row holds more than the picture's " + n(rowBytes) + " bytes a row";
            if (used + bytes > length) return "an RLE packet runs past the end of its row";
            if (!packets.skip(bytes)) return "the file cannot be read";
            used += bytes;
        }
    }
    return std::string();
}

// `head` holds `got` bytes: a 14-byte file header, then an info header whose size, at offset 14,
// selects the layout.
std::string bmpProblem(const unsigned char* head, std::size_t got, std::uint64_t fileSize) {
    if (got < 18 || head[0] != 'B' || head[1] != 'M') return std::string();  // left to the reader
    // Little-endian 32-bit value at `at` in `head`.
    auto le32 = [head](int at) { return std::uint64_t(le16(head + at)) | (std::uint64_t(le16(head + at + 2)) << 16); };
    const std::uint64_t infoSize = le32(14);
    std::uint64_t w, h, bits, compression = 0, colours = 0;
    if (infoSize == 12) {  // the OS/2 header: 16-bit sizes
        if (got < 26) return std::string();
        w = le16(head + 18);
        h = le16(head + 20);
        bits = le16(head + 24);
    } else if (infoSize >= 40) {
        // A header of 40 bytes or more uses signed 32-bit sides.
        if (got < kBmpHeadSize) return std::string();
        // Widened to 64 bits first, so negating the smallest int32 cannot overflow.
        const std::int64_t signedW = static_cast<std::int32_t>(le32(18)), signedH = static_cast<std::int32_t>(le32(22));
        w = static_cast<std::uint64_t>(signedW < 0 ? -signedW : signedW);
        h = static_cast<std::uint64_t>(signedH < 0 ? -signedH : signedH);  // negative: rows top first
        bits = le16(head + 28);
        compression = le32(30);
        colours = le32(46);
    } else {
        return std::string();
    }
    // Only layouts stored without compression (0, or bit masks with 3 and 6) are checked, since
    // compressed data may be shorter.
    if (compression != 0 && compression != 3 && compression != 6) return std::string();
    // The pixels cannot start before the end of the headers and the palette.
    const std::uint64_t entries = bits > 8 ? 0 : colours == 0 || colours > (1u << bits) ? 1u << bits : colours;
    const std::uint64_t headers = 14 + infoSize + entries * (infoSize == 12 ? 3 : 4);
    // Some writers leave out the last row's padding.
    const std::uint64_t need = h == 0 ? 0 : (w * bits + 31) / 32 * 4 * (h - 1) + (w * bits + 7) / 8;
    // The headers count from the info header's size, not from the file's stated pixel offset.
    const std::uint64_t holds = fileSize > headers ? fileSize - headers : 0;
    if (need > holds)
        return n(w) + " x " + n(h) + " pixels need " + n(need) + " bytes, the file holds " + n(holds);
    return std::string();
}

std::string bmpFileProblem(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    struct stat st;
    if (!f || fstat(fileno(f.get()), &st) != 0 || st.st_size < 0) return "the file cannot be read";
    unsigned char head[kBmpHeadSize];
    const std::size_t got = std::fread(head, 1, sizeof head, f.get());
    return bmpProblem(head, got, static_cast<std::uint64_t>(st.st_size));
}

// Width is xMax - xMin + 1; bits a pixel sit at 3 and bytes a row at 66. 100 pixels of 8 bits in
// rows of 99 bytes give 792 < 800 and are refused.
std::string pcxProblem(const unsigned char* head, std::size_t got) {
    if (got < kPcxHeadSize || head[0] != 0x0a) return std::string();  // left to the reader
    const unsigned xMin = le16(head + 4), xMax = le16(head + 8);
    // An inverted window is left to the reader.
    if (xMax < xMin) return std::string();
    const std::uint64_t w = xMax - xMin + 1, bits = head[3], rowBytes = le16(head + 66);
    if (rowBytes * 8 < w * bits)
        return "rows of " + n(rowBytes) + " bytes cannot hold " + n(w) + " pixels of " + n(bits) + " bits";
    return std::string();
}

std::string pcxFileProblem(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return "the file cannot be read";
    unsigned char head[kPcxHeadSize];
    const std::size_t got = std::fread(head, 1, sizeof head, f.get());
    return pcxProblem(head, got);
}

// Every field is a big-endian 32-bit word: width at 4, height at 8, depth at 12, map type at 24
// and map length at 28.
std::string rasProblem(const unsigned char* header, std::size_t got) {
    if (got < kRasHeaderSize) return "the file is shorter than a Sun Raster header";
    auto be32 = [header](int at) { return be(header + at, 4); };
    if (be32(0) != 0x59a66a95u) return "no Sun Raster header";
    const std::uint64_t w = be32(4), h = be32(8), depth = be32(12), mapType = be32(24), mapLength = be32(28);
    if (w > kRasMaxSide || h > kRasMaxSide)
        return "a picture of " + n(w) + " x " + n(h) + " pixels is more than " + n(kRasMaxSide) +
               " pixels wide or tall";
    // The reader puts such a map into a palette the picture does not have.
    if (depth > 8 && mapType == 1 && mapLength > 0) return "a colour map on a picture without colour indices";
    return std::string();
}

std::string rasFileProblem(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return "the file cannot be read";
    unsigned char header[kRasHeaderSize];
    // A short read makes rasProblem report a file shorter than a header.
    return rasProblem(header, std::fread(header, 1, sizeof header, f.get()));
}

}  // namespace imageguard
