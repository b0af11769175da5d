#pragma once
// BMP files built byte by byte, for the reader's own tests and the loader's.
// Plain: no FreeImage.

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace bmptest {

struct BitfieldBmp {
    std::uint32_t infoSize = 124;
    int bits = 32;
    std::uint32_t compression = 3;
    std::uint32_t masks[4] = {0xff0000, 0xff00, 0xff, 0xff000000};
    std::int32_t width = 0, height = 0;  // height < 0: rows top first
    std::vector<std::uint32_t> pixels;   // in file order, width a row
    std::uint32_t gap = 0;               // bytes between the headers and the pixels
};

inline void put(std::string& s, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 255);
}

// The info header's first 40 bytes, the same in every length.
inline std::string infoStart(std::uint32_t infoSize, std::int32_t width, std::int32_t height, int bits,
                             std::uint32_t compression, std::uint64_t imageSize, std::uint32_t colours) {
    std::string info;
    put(info, infoSize, 4);
    put(info, static_cast<std::uint32_t>(width), 4);
    put(info, static_cast<std::uint32_t>(height), 4);
    put(info, 1, 2);
    put(info, static_cast<std::uint32_t>(bits), 2);
    put(info, compression, 4);
    put(info, imageSize, 4);
    put(info, 2835, 4);
    put(info, 2835, 4);
    put(info, colours, 4);
    put(info, 0, 4);
    return info;
}

// The masks follow the info header's first 40 bytes: three, or four from the
// 56-byte header on and for BI_ALPHABITFIELDS (inside the header, or after
// it where it is shorter).
inline std::string bitfieldBmp(const BitfieldBmp& b) {
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(b.width) * b.bits + 31) / 32 * 4;
    std::string rows;
    for (std::size_t i = 0; i < b.pixels.size(); ++i) {
        put(rows, b.pixels[i], b.bits / 8);
        if (b.width > 0 && (i + 1) % b.width == 0) rows.resize((i + 1) / b.width * rowBytes, '\0');
    }
    std::string info = infoStart(b.infoSize, b.width, b.height, b.bits, b.compression, rows.size(), 0);
    const int maskCount = b.infoSize >= 56 || b.compression == 6 ? 4 : 3;
    for (int i = 0; i < maskCount; ++i) put(info, b.masks[i], 4);
    if (info.size() < b.infoSize) info.resize(b.infoSize, '\0');
    if (b.infoSize >= 108) info.replace(56, 4, "BGRs");  // sRGB, as ImageMagick writes
    info += std::string(b.gap, '\0');
    std::string s = "BM";
    put(s, 14 + info.size() + rows.size(), 4);
    put(s, 0, 4);
    put(s, 14 + info.size(), 4);
    return s + info + rows;
}

// A BMP of palette indices or plain colours (BI_RGB, or compression 1 and 2
// for 8- and 4-bit RLE): the palette follows the info header, the pixels
// `gap` bytes after it, `tail` after them; in a 124-byte header `tail` is an
// embedded colour profile.
struct PlainBmp {
    std::uint32_t infoSize = 124;
    int bits = 24;
    std::uint32_t compression = 0;
    std::int32_t width = 0, height = 0;     // height < 0: rows top first
    std::uint32_t colours = 0;              // the header's colour count
    std::vector<std::uint32_t> palette;     // 0x00RRGGBB
    std::string pixels;                     // as they stand in the file
    std::string gap, tail;
};

inline std::string plainBmp(const PlainBmp& b) {
    std::string info = infoStart(b.infoSize, b.width, b.height, b.bits, b.compression, b.pixels.size(), b.colours);
    if (info.size() < b.infoSize) info.resize(b.infoSize, '\0');
    if (b.infoSize >= 108) info.replace(56, 4, b.tail.empty() || b.infoSize < 124 ? "BGRs" : "DEBM");
    std::string palette;
    for (std::uint32_t c : b.palette) put(palette, c, 4);
    const std::uint64_t pixelsAt = 14 + info.size() + palette.size() + b.gap.size();
    if (b.infoSize >= 124 && !b.tail.empty()) {  // where the profile lies, from the info header
        std::string at;
        put(at, pixelsAt + b.pixels.size() - 14, 4);
        put(at, b.tail.size(), 4);
        info.replace(112, 8, at);
    }
    std::string s = "BM";
    put(s, pixelsAt + b.pixels.size() + b.tail.size(), 4);
    put(s, 0, 4);
    put(s, pixelsAt, 4);
    return s + info + palette + b.gap + b.pixels + b.tail;
}

// 3 pixels a row of `bits` each, rows padded to 4 bytes; up to 8 bits,
// indices into a palette of four (two at 1 bit).
inline PlainBmp plain(std::uint32_t infoSize, int bits, std::int32_t height = 2) {
    PlainBmp b;
    b.infoSize = infoSize;
    b.bits = bits;
    b.width = 3;
    b.height = height;
    const int used = (3 * bits + 7) / 8, rowBytes = (3 * bits + 31) / 32 * 4;
    for (int y = 0; y < std::abs(height); ++y)
        for (int i = 0; i < rowBytes; ++i) b.pixels += static_cast<char>(i < used ? 16 * y + i + 1 : 0);
    if (bits <= 8) {
        b.palette = {0x102030, 0x405060, 0x708090, 0xa0b0c0};
        b.palette.resize(bits == 1 ? 2 : 4);
        b.colours = static_cast<std::uint32_t>(b.palette.size());
    }
    return b;
}

// RLE codes, 8- or 4-bit by `bits`.
inline PlainBmp rle(std::uint32_t infoSize, int bits, std::int32_t height, std::initializer_list<int> codes) {
    PlainBmp b = plain(infoSize, bits, height);
    b.compression = bits == 8 ? 1 : 2;
    b.pixels.clear();
    for (int c : codes) b.pixels += static_cast<char>(c);
    return b;
}

// The same picture as FreeImage reads it: a 40-byte header, nothing between
// the palette and the pixels, nothing after them.
inline PlainBmp forty(PlainBmp b) {
    b.infoSize = 40;
    b.gap.clear();
    b.tail.clear();
    return b;
}

}  // namespace bmptest
