#pragma once
// Bit-field BMP files built byte by byte, for the reader's own tests and the
// loader's. Plain: no FreeImage.

#include <cstdint>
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
    std::string info;
    put(info, b.infoSize, 4);
    put(info, static_cast<std::uint32_t>(b.width), 4);
    put(info, static_cast<std::uint32_t>(b.height), 4);
    put(info, 1, 2);
    put(info, static_cast<std::uint32_t>(b.bits), 2);
    put(info, b.compression, 4);
    put(info, rows.size(), 4);
    put(info, 2835, 4);
    put(info, 2835, 4);
    put(info, 0, 8);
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

}  // namespace bmptest
