#pragma once
// BMP pictures that FreeImage's reader refuses. It refuses every Windows
// info header longer than the 40-byte one (ImageMagick writes each picture
// in a 108- or 124-byte one) and OS/2's 64-byte one, BI_ALPHABITFIELDS in
// any, and 8-bit RLE pixels that end the last row with an end of line (as
// ImageMagick writes them). Uncompressed pixels of bit fields (16 or 32 bits
// a pixel, each channel where its mask says, with alpha) are read here; the
// other kinds are copied with a 40-byte header, for FreeImage to decode.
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

// Whether the BMP file is one FreeImage refuses but reads from the copy that
// plainHeaderCopy makes: an info header of 52, 56, 64, 108 or 124 bytes
// without bit fields, or 8-bit RLE in the 40-byte one. False for any other.
bool isForPlainHeaderCopy(imageguard::ReadAt read, void* source, std::uint64_t fileSize);
bool isFileForPlainHeaderCopy(const std::string& path);

// The BMP file of `fileSize` bytes as the same picture in a 40-byte info
// header, into `out`: the colour count set to the palette's length, the
// palette and the pixels (found at the file header's offset) moved up to
// follow it, what else the file holds left out; in 8-bit and 4-bit RLE an
// end of line that ends the last row made the end of the picture. Empty
// when it could, else why not: uncompressed pixels of 1, 4, 8, 16, 24 or 32
// bits and RLE are taken; a header, palette or uncompressed rows running
// past the end of the file (the last row's padding may be missing), pixels
// starting inside the headers or the palette, a size of no pixels or of
// more than `maxPixels` are refused.
std::string plainHeaderCopy(imageguard::ReadAt read, void* source, std::uint64_t fileSize, std::uint64_t maxPixels,
                            std::string& out);

}  // namespace bmpbits
