#pragma once
// Uncompressed BMP pictures whose pixels are bit fields: 16 or 32 bits a
// pixel, each channel where its mask says (BI_BITFIELDS, or
// BI_ALPHABITFIELDS with an alpha mask). FreeImage's reader refuses every
// Windows info header longer than the 40-byte one, and BI_ALPHABITFIELDS in
// any, so such pictures (ImageMagick writes each picture with alpha so, in a
// 124-byte header) are read here.
//
// Plain functions over a file read at offsets: no FreeImage, no GL. The file
// is untrusted: nothing outside it is read, and a damaged one is refused
// with the reason.

#include <cstdint>
#include <string>

#include "framework/ofImageGuards.h"

namespace bmpbits {

// Whether the BMP file of `fileSize` bytes is one FreeImage refuses and this
// reader is for: bit fields in an info header of 52, 56, 108 or 124 bytes,
// or BI_ALPHABITFIELDS in the 40-byte one. False for any other file.
bool isForThisReader(imageguard::ReadAt read, void* source, std::uint64_t fileSize);
bool isFileForThisReader(const std::string& path);

// Where a bit-field picture's pixels lie, as its headers say.
struct Layout {
    int width = 0;
    int height = 0;
    int channels = 0;  // 3, or 4 with an alpha mask
    int bitsPerPixel = 0;
    bool topDown = false;
    std::uint64_t dataOffset = 0;
    std::uint64_t rowBytes = 0;
    std::uint32_t masks[4] = {};  // red, green, blue, alpha (0: none)
};

// Reads and checks the headers of a bit-field BMP of `fileSize` bytes (info
// headers of 40, 52, 56, 108 and 124 bytes; rows bottom-up or top-down).
// Empty, with `out` filled in, when the file holds the picture they claim;
// else why not: no such header, other pixels than bit fields, a zero mask,
// masks of separate bits, overlapping or wider than a pixel, a size of no
// pixels or of more than `maxPixels` (2^32 at the most), pixels starting
// inside the headers or running past the end of the file (the last row's
// padding may be missing).
std::string readLayout(imageguard::ReadAt read, void* source, std::uint64_t fileSize, std::uint64_t maxPixels,
                       Layout& out);

// Reads the pixels of a checked layout into `out` (width x height x channels
// bytes, R, G, B (, A), rows top-down), each field scaled to 0..255. Empty
// when it could, else why not; `out` may then hold part of the picture.
std::string readPixels(imageguard::ReadAt read, void* source, std::uint64_t fileSize, const Layout& layout,
                       unsigned char* out);

}  // namespace bmpbits
