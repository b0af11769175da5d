// The reader of bit-field BMPs and the copy of other BMPs with a 40-byte
// header (framework/ofBmpBitfields): which files each is for, the pixels of
// sound ones in every header and field layout, the copy of sound ones of
// every other kind, the reason each gives for damaged ones, and that neither
// asks for a byte outside the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/ofBmpBitfields.h"
#include "tests/bmp_fixtures.h"

using bmptest::BitfieldBmp;
using bmptest::bitfieldBmp;
using bmptest::forty;
using bmptest::plain;
using bmptest::PlainBmp;
using bmptest::plainBmp;
using bmptest::rle;

namespace {

// A file in memory; a request for bytes outside it fails the test.
struct Memory {
    std::string bytes;
    static bool read(void* source, std::uint64_t offset, unsigned char* buffer, std::size_t n) {
        const std::string& b = static_cast<Memory*>(source)->bytes;
        EXPECT_LE(offset + n, b.size()) << "asked for " << n << " bytes at " << offset;
        if (offset + n > b.size()) return false;
        std::memcpy(buffer, b.data() + offset, n);
        return true;
    }
};

constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28;

// Layout and pixels; empty, with `pixels` filled in, when both could be read.
std::string readAll(const std::string& file, bmpbits::Layout& layout, std::vector<unsigned char>& pixels) {
    Memory m{file};
    std::string why = bmpbits::readLayout(Memory::read, &m, file.size(), kMaxPixels, layout);
    if (!why.empty()) return why;
    pixels.assign(static_cast<std::size_t>(layout.width) * layout.height * layout.channels, 0);
    return bmpbits::readPixels(Memory::read, &m, file.size(), layout, pixels.data());
}

BitfieldBmp argb32(std::uint32_t infoSize, std::int32_t height) {
    BitfieldBmp b;
    b.infoSize = infoSize;
    b.width = 3;
    b.height = height;
    // Rows in file order; bytes B, G, R, A as ImageMagick writes them.
    b.pixels = {0x80ff0000, 0x4000ff00, 0x000000ff, 0xff102030, 0xc0405060, 0x01708090};
    return b;
}
// What they load as (rows top-down), from a file of rows bottom-up and from
// one of rows top first.
const std::vector<unsigned char> kArgbBottomUp = {
    0x10, 0x20, 0x30, 0xff, 0x40, 0x50, 0x60, 0xc0, 0x70, 0x80, 0x90, 0x01,  // the last row in the file
    0xff, 0,    0,    0x80, 0,    0xff, 0,    0x40, 0,    0,    0xff, 0};
const std::vector<unsigned char> kArgbTopDown = {
    0xff, 0,    0,    0x80, 0,    0xff, 0,    0x40, 0,    0,    0xff, 0,  // the first row in the file
    0x10, 0x20, 0x30, 0xff, 0x40, 0x50, 0x60, 0xc0, 0x70, 0x80, 0x90, 0x01};

BitfieldBmp withMasks(BitfieldBmp b, std::uint32_t r, std::uint32_t g, std::uint32_t bl, std::uint32_t a) {
    b.masks[0] = r;
    b.masks[1] = g;
    b.masks[2] = bl;
    b.masks[3] = a;
    return b;
}

BitfieldBmp sixteen(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a,
                    std::vector<std::uint32_t> pixels, std::int32_t width = 3) {
    BitfieldBmp s;
    s.bits = 16;
    s.width = width;
    s.height = -static_cast<std::int32_t>(pixels.size() / width);
    s.pixels = std::move(pixels);
    return withMasks(s, r, g, b, a);
}

struct SoundCase {
    const char* name;
    std::string file;
    int channels;
    std::vector<unsigned char> pixels;  // rows top-down
};

std::vector<SoundCase> soundCases() {
    BitfieldBmp core40 = argb32(40, 2), alpha40 = argb32(40, 2), noAlpha56 = argb32(56, 2);
    alpha40.compression = 6;
    noAlpha56.masks[3] = 0;
    BitfieldBmp gap = argb32(124, 2);
    gap.gap = 20;  // a colour table for 8-bit displays, say
    auto rgbOnly = [](std::vector<unsigned char> rgba) {
        std::vector<unsigned char> rgb;
        for (std::size_t i = 0; i < rgba.size(); ++i)
            if (i % 4 != 3) rgb.push_back(rgba[i]);
        return rgb;
    };
    // 16 bits: 5-6-5, 1-5-5-5 and 4-4-4-4, their top, middle and zero values;
    // 3 pixels a row, so every row is padded by 2 bytes.
    const std::string padded565 =
        bitfieldBmp(sixteen(0xf800, 0x07e0, 0x001f, 0, {0xf800, 0x0400, 0x0010, 0x07e0, 0, 0xffff}));
    const std::vector<unsigned char> k565 = {255, 0, 0, 0, 130, 0, 0, 0, 132, 0, 255, 0, 0, 0, 0, 255, 255, 255};
    return {
        {"v5_argb", bitfieldBmp(argb32(124, 2)), 4, kArgbBottomUp},
        {"v5_argb_top_down", bitfieldBmp(argb32(124, -2)), 4, kArgbTopDown},
        {"v4_argb", bitfieldBmp(argb32(108, 2)), 4, kArgbBottomUp},
        {"v4_masks_in_rgba_byte_order",
         bitfieldBmp(withMasks(argb32(108, -2), 0xff, 0xff00, 0xff0000, 0xff000000)), 4,
         {0, 0, 0xff, 0x80, 0, 0xff, 0, 0x40, 0xff, 0, 0, 0, 0x30, 0x20, 0x10, 0xff, 0x60, 0x50, 0x40, 0xc0, 0x90,
          0x80, 0x70, 0x01}},
        {"56_byte_header_without_alpha", bitfieldBmp(noAlpha56), 3, rgbOnly(kArgbBottomUp)},
        {"52_byte_header", bitfieldBmp(argb32(52, 2)), 3, rgbOnly(kArgbBottomUp)},
        {"40_byte_header_with_three_masks", bitfieldBmp(core40), 3, rgbOnly(kArgbBottomUp)},
        {"40_byte_header_alpha_bitfields", bitfieldBmp(alpha40), 4, kArgbBottomUp},
        {"pixels_after_a_gap", bitfieldBmp(gap), 4, kArgbBottomUp},
        // 10 bits a colour, 2 of alpha: 1023 is 255, 512 is 128, 1 is 85.
        {"v5_10_10_10_2",
         bitfieldBmp(withMasks(BitfieldBmp{124, 32, 3, {}, 2, 1, {0xffffffff, 0x7ff80000}}, 0x3ff00000, 0xffc00,
                               0x3ff, 0xc0000000)),
         4, {255, 255, 255, 255, 255, 128, 0, 85}},
        // 31 is 255, 16 of 31 is 132, 32 of 63 is 130.
        {"565_padded_rows", padded565, 3, k565},
        {"565_last_row_without_its_padding", padded565.substr(0, padded565.size() - 2), 3, k565},
        {"1555", bitfieldBmp(sixteen(0x7c00, 0x03e0, 0x001f, 0x8000, {0xfc00, 0x0200, 0x8010}, 3)), 4,
         {255, 0, 0, 255, 0, 132, 0, 0, 0, 0, 132, 255}},
        {"4444", bitfieldBmp(sixteen(0x0f00, 0x00f0, 0x000f, 0xf000, {0xf700, 0x7080, 0x000f}, 3)), 4,
         {119, 0, 0, 255, 0, 136, 0, 119, 0, 0, 255, 0}},
    };
}

// The copy with a 40-byte header; empty, with `out` filled in, when made.
std::string copyOf(const std::string& file, std::string& out) {
    Memory m{file};
    return bmpbits::plainHeaderCopy(Memory::read, &m, file.size(), kMaxPixels, out);
}

}  // namespace

TEST(BmpBitfields, SoundFilesReadInEveryHeaderAndFieldLayout) {
    for (const SoundCase& c : soundCases()) {
        SCOPED_TRACE(c.name);
        bmpbits::Layout layout;
        std::vector<unsigned char> pixels;
        ASSERT_EQ(readAll(c.file, layout, pixels), "");
        EXPECT_EQ(layout.channels, c.channels);
        EXPECT_EQ(static_cast<std::size_t>(layout.width) * layout.height * c.channels, c.pixels.size());
        EXPECT_EQ(pixels, c.pixels);
    }
}

// Only what FreeImage refuses comes here, each file one way: bit fields in a
// header longer than 40 bytes, or alpha bit fields in any, to the reader;
// the other kinds in the longer headers, and 8-bit RLE in any, to the copy.
TEST(BmpBitfields, TakesTheFilesFreeImageRefusesEachOneWay) {
    enum Way { kFreeImage, kReader, kCopy };
    auto with = [](std::uint32_t infoSize, std::uint32_t compression) {
        BitfieldBmp b = argb32(infoSize, 2);
        b.compression = compression;
        return bitfieldBmp(b);
    };
    const std::string v5 = with(124, 3);
    const struct {
        const char* name;
        std::string file;
        Way way;
    } cases[] = {
        {"v5_bitfields", v5, kReader},
        {"v4_bitfields", with(108, 3), kReader},
        {"56_byte_bitfields", with(56, 3), kReader},
        {"52_byte_bitfields", with(52, 3), kReader},
        {"v5_alpha_bitfields", with(124, 6), kReader},
        {"40_byte_alpha_bitfields", with(40, 6), kReader},
        {"v5_16_bits", bitfieldBmp(sixteen(0xf800, 0x07e0, 0x001f, 0, {1, 2, 3})), kReader},
        // Damaged, but for this reader to refuse with its reason.
        {"v5_bitfields_of_24_bits", [] { BitfieldBmp b = argb32(124, 2); b.bits = 24; return bitfieldBmp(b); }(),
         kReader},
        {"40_byte_bitfields", with(40, 3), kFreeImage},
        {"v5_uncompressed", with(124, 0), kCopy},
        {"v5_rle8", with(124, 1), kCopy},
        {"v4_rle4", plainBmp(rle(108, 4, 1, {3, 1, 0, 1})), kCopy},
        {"56_byte_24_bit", plainBmp(plain(56, 24)), kCopy},
        {"52_byte_8_bit", plainBmp(plain(52, 8)), kCopy},
        // OS/2's header: for the copy to refuse its own compressions.
        {"os2_64_byte_huffman", with(64, 3), kCopy},
        {"os2_64_byte_4_bit", plainBmp(plain(64, 4)), kCopy},
        {"40_byte_rle8", plainBmp(rle(40, 8, 1, {3, 1, 0, 1})), kCopy},
        {"40_byte_rle4", plainBmp(rle(40, 4, 1, {3, 1, 0, 1})), kFreeImage},
        {"40_byte_24_bit", plainBmp(plain(40, 24)), kFreeImage},
        {"40_byte_8_bit", plainBmp(plain(40, 8)), kFreeImage},
        {"unknown_header_of_44_bytes", with(44, 3), kFreeImage},
        {"unknown_header_of_44_bytes_uncompressed", with(44, 0), kFreeImage},
        {"not_a_bmp", "XM" + v5.substr(2), kFreeImage},
        {"cut_in_the_header", v5.substr(0, 33), kFreeImage},
        {"empty", "", kFreeImage},
    };
    for (const auto& c : cases) {
        Memory m{c.file};
        EXPECT_EQ(bmpbits::isForThisReader(Memory::read, &m, c.file.size()), c.way == kReader) << c.name;
        EXPECT_EQ(bmpbits::isForPlainHeaderCopy(Memory::read, &m, c.file.size()), c.way == kCopy) << c.name;
    }
}

TEST(BmpBitfields, DamagedFilesAreRefusedWithTheReason) {
    const std::string v5 = bitfieldBmp(argb32(124, 2));
    auto masks = [](std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
        return bitfieldBmp(withMasks(argb32(124, 2), r, g, b, a));
    };
    auto sized = [](std::int32_t w, std::int32_t h) {
        BitfieldBmp b = argb32(124, 2);
        b.width = w;
        b.height = h;
        return bitfieldBmp(b);
    };
    auto with = [&v5](std::size_t at, std::uint32_t value) {
        std::string s = v5;
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((value >> (8 * i)) & 255);
        return s;
    };
    auto bits = [](int n) {
        BitfieldBmp b = argb32(124, 2);
        b.bits = n;
        return bitfieldBmp(b);
    };
    const struct {
        const char* name;
        std::string file;
        const char* why;
    } cases[] = {
        {"one_pixel_byte_short", v5.substr(0, v5.size() - 1), "3 x 2 pixels need 24 bytes, the file holds 23"},
        {"no_pixels", v5.substr(0, 14 + 124), "3 x 2 pixels need 24 bytes, the file holds 0"},
        {"cut_in_the_masks", v5.substr(0, 60), "the file is shorter than a BMP's headers"},
        {"cut_in_the_header", v5.substr(0, 40), "the file is shorter than a BMP's headers"},
        {"not_a_bmp", "XM" + v5.substr(2), "no BMP header"},
        {"zero_red_mask", masks(0, 0xff00, 0xff, 0xff000000), "a zero colour mask"},
        {"zero_blue_mask", masks(0xff0000, 0xff00, 0, 0), "a zero colour mask"},
        {"mask_of_separate_bits", masks(0xff0000, 0xf00f, 0xff, 0xff000000), "a mask of separate bits"},
        {"alpha_over_red", masks(0xff0000, 0xff00, 0xff, 0xfff00000), "masks that overlap"},
        {"green_over_blue", masks(0xff0000, 0xff80, 0xff, 0), "masks that overlap"},
        {"16_bit_mask_of_17_bits", bitfieldBmp(sixteen(0x1f800, 0x07e0, 0x001f, 0, {1, 2, 3})),
         "a mask wider than a pixel of 16 bits"},
        {"24_bits_a_pixel", bits(24), "bit fields of 24 bits a pixel"},
        {"8_bits_a_pixel", bits(8), "bit fields of 8 bits a pixel"},
        {"uncompressed", with(30, 0), "compression 0 is not bit fields"},
        {"os2_header", with(14, 64), "an info header of 64 bytes"},
        {"zero_width", sized(0, 2), "the picture is 0 x 2 pixels"},
        {"negative_width", sized(-3, 2), "the picture is -3 x 2 pixels"},
        {"zero_height", sized(3, 0), "the picture is 3 x 0 pixels"},
        {"lowest_height", sized(3, INT32_MIN), "the picture is 3 x -2147483648 pixels"},
        {"huge", with(22, 0x7fffffff), "3 x 2147483647 pixels are more than 268435456"},
        {"pixels_inside_the_headers", with(10, 14 + 100), "the pixels start inside the headers"},
        {"pixels_past_the_end", with(10, 0xfffffff0), "the file holds 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bmpbits::Layout layout;
        std::vector<unsigned char> pixels;
        const std::string why = readAll(c.file, layout, pixels);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// Every kind the copy takes, in every header length, is copied as the same
// picture in a 40-byte header, byte for byte; the copy is its own copy.
TEST(BmpPlainHeader, EveryKindIsCopiedAsTheSamePictureInA40ByteHeader) {
    PlainBmp all16 = plain(124, 4), over16 = plain(124, 4), unusedPalette = plain(124, 24);
    all16.colours = 0;
    all16.palette.resize(16, 0x00ff00);
    PlainBmp all16Copied = forty(all16);
    all16Copied.colours = 16;
    over16.colours = 20;
    over16.palette.resize(20, 0x00ff00);
    PlainBmp over16Copied = forty(over16);
    over16Copied.colours = 16;
    over16Copied.palette.resize(16);
    unusedPalette.colours = 2;
    unusedPalette.palette = {0x102030, 0x405060};
    PlainBmp unusedPaletteCopied = forty(unusedPalette);
    unusedPaletteCopied.colours = 0;
    unusedPaletteCopied.palette.clear();
    PlainBmp gap = plain(124, 8), profile = plain(124, 24), unpadded = plain(124, 24);
    gap.gap = std::string(12, '\x55');
    profile.tail = "a colour profile";
    unpadded.pixels.resize(unpadded.pixels.size() - 3);
    // ImageMagick's way: an end of line after the last row, then the end
    // of the picture. Absolute runs hold zeros that are no codes.
    PlainBmp magick = rle(124, 8, 2, {0, 3, 0, 0, 0, 0, 0, 0, 3, 2, 0, 0, 0, 1});
    magick.tail = "a colour profile";
    const PlainBmp magickCopied = rle(40, 8, 2, {0, 3, 0, 0, 0, 0, 0, 0, 3, 2, 0, 1});
    const PlainBmp ended = rle(124, 8, 2, {3, 1, 0, 0, 3, 2, 0, 1});
    // Rows 0 and 2, row 1 jumped over (0 right, 1 up).
    const PlainBmp jump = rle(108, 4, 3, {0, 3, 0, 0, 0, 0, 0, 2, 0, 1, 3, 0x11, 0, 0});
    const PlainBmp jumpCopied = rle(40, 4, 3, {0, 3, 0, 0, 0, 0, 0, 2, 0, 1, 3, 0x11, 0, 1});
    const struct {
        const char* name;
        PlainBmp file, copied;
    } cases[] = {
        {"v5_24_bit", plain(124, 24), forty(plain(124, 24))},
        {"v4_24_bit_top_down", plain(108, 24, -2), forty(plain(108, 24, -2))},
        {"56_byte_32_bit", plain(56, 32), forty(plain(56, 32))},
        {"52_byte_16_bit", plain(52, 16), forty(plain(52, 16))},
        {"os2_64_byte_8_bit", plain(64, 8), forty(plain(64, 8))},
        {"v5_4_bit", plain(124, 4), forty(plain(124, 4))},
        {"v4_1_bit", plain(108, 1), forty(plain(108, 1))},
        {"v5_4_bit_all_colours", all16, all16Copied},
        {"v5_4_bit_more_colours_than_it_can_have", over16, over16Copied},
        {"v5_24_bit_with_a_palette_it_does_not_use", unusedPalette, unusedPaletteCopied},
        {"v5_8_bit_pixels_after_a_gap", gap, forty(gap)},
        {"v5_24_bit_profile_after_the_pixels", profile, forty(profile)},
        {"v5_24_bit_last_row_without_its_padding", unpadded, forty(unpadded)},
        {"v5_rle8_end_of_line_after_the_last_row", magick, magickCopied},
        {"v5_rle8_ended_after_the_last_row", ended, forty(ended)},
        {"40_byte_rle8_end_of_line_after_the_last_row", forty(magick), magickCopied},
        {"v4_rle4_jump", jump, jumpCopied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string copy, again;
        ASSERT_EQ(copyOf(plainBmp(c.file), copy), "");
        EXPECT_EQ(copy, plainBmp(c.copied));
        ASSERT_EQ(copyOf(copy, again), "");
        EXPECT_EQ(again, copy);
    }
}

TEST(BmpPlainHeader, DamagedFilesAreRefusedWithTheReason) {
    const std::string v5 = plainBmp(plain(124, 24)), v5Palette = plainBmp(plain(124, 8));
    auto with = [](std::string s, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((value >> (8 * i)) & 255);
        return s;
    };
    auto compressed = [](std::uint32_t infoSize, int bits, std::uint32_t compression) {
        PlainBmp b = plain(infoSize, bits);
        b.compression = compression;
        return plainBmp(b);
    };
    PlainBmp allColours = plain(124, 8);
    allColours.colours = 0;  // 256 entries, four there
    PlainBmp noRows = plain(124, 24), shortAfterAGap = plain(124, 24);
    noRows.pixels.clear();
    shortAfterAGap.gap = std::string(12, '\0');
    shortAfterAGap.pixels.resize(shortAfterAGap.pixels.size() - 4);
    const struct {
        const char* name;
        std::string file;
        const char* why;
    } cases[] = {
        {"header_longer_than_the_file", v5.substr(0, 14 + 100), "the file is shorter than a BMP's headers"},
        {"cut_in_the_first_40_bytes", v5.substr(0, 40), "the file is shorter than a BMP's headers"},
        {"not_a_bmp", "XM" + v5.substr(2), "no BMP header"},
        {"unknown_header_of_44_bytes", with(v5, 14, 44), "an info header of 44 bytes"},
        {"palette_past_the_end", plainBmp(allColours), "the palette runs past the end of the file"},
        {"pixels_inside_the_headers", with(v5, 10, 14 + 100), "the pixels start inside the headers"},
        {"pixels_inside_the_palette", with(v5Palette, 10, 14 + 124 + 8), "the pixels start inside the palette"},
        {"pixels_past_the_end", with(v5, 10, 0xfffffff0), "the pixels start past the end of the file"},
        {"rows_past_the_end", v5.substr(0, v5.size() - 4), "3 x 2 pixels need 21 bytes, the file holds 20"},
        {"no_rows", plainBmp(noRows), "3 x 2 pixels need 21 bytes, the file holds 0"},
        // Counted from where the pixels start, not from the palette's end.
        {"rows_past_the_end_after_a_gap", plainBmp(shortAfterAGap), "3 x 2 pixels need 21 bytes, the file holds 20"},
        {"huge", with(v5, 22, 0x7fffffff), "3 x 2147483647 pixels are more than 268435456"},
        {"zero_width", with(v5, 18, 0), "the picture is 0 x 2 pixels"},
        {"zero_height", with(v5, 22, 0), "the picture is 3 x 0 pixels"},
        {"lowest_height", with(v5, 22, 0x80000000), "the picture is 3 x -2147483648 pixels"},
        {"os2_huffman", compressed(64, 1, 3), "compression 3 at 1 bits a pixel"},
        {"jpeg_inside", compressed(124, 24, 4), "compression 4 at 24 bits a pixel"},
        {"rle8_of_4_bits", compressed(124, 4, 1), "compression 1 at 4 bits a pixel"},
        {"2_bits_a_pixel", with(v5, 28, 2), "compression 0 at 2 bits a pixel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string copy = "untouched";
        EXPECT_EQ(copyOf(c.file, copy), c.why);
        EXPECT_EQ(copy, "untouched");
    }
}

// Damaged headers and cut files in their thousands: each is read or refused
// (by the reader and by the copy), no byte outside the file is asked for
// (Memory fails the test) or written outside the pixels (the sanitizer
// builds see that), and a copy made is its own copy.
TEST(BmpBitfields, ScrambledFilesNeverReadOutsideTheFile) {
    const std::string sound[] = {bitfieldBmp(argb32(124, 2)),
                                 bitfieldBmp(argb32(40, -2)),
                                 bitfieldBmp(sixteen(0xf800, 0x07e0, 0x001f, 0, {1, 2, 3, 4, 5, 6})),
                                 plainBmp(plain(124, 24)),
                                 plainBmp(plain(64, 4, -3)),
                                 plainBmp(rle(124, 8, 2, {0, 3, 0, 0, 0, 0, 0, 0, 3, 2, 0, 0, 0, 1})),
                                 plainBmp(rle(108, 4, 3, {0, 3, 0, 0, 0, 0, 0, 2, 0, 1, 3, 0x11, 0, 0}))};
    const int kinds = sizeof sound / sizeof sound[0];
    std::mt19937 random(39);
    int read = 0, refused = 0, copied = 0, notCopied = 0;
    for (int i = 0; i < 14000; ++i) {
        std::string file = sound[i % kinds];
        // The headers mostly; the whole file every other time.
        const std::size_t reach = i % 2 ? std::min<std::size_t>(file.size(), 74) : file.size();
        for (int flips = 1 + random() % 3; flips > 0; --flips)
            file[random() % reach] = static_cast<char>(random());
        if (i % 5 == 0) file.resize(random() % file.size());
        bmpbits::Layout layout;
        std::vector<unsigned char> pixels;
        const std::string why = readAll(file, layout, pixels);
        (why.empty() ? read : refused) += 1;
        std::string copy, again;
        if (copyOf(file, copy).empty()) {
            ++copied;
            EXPECT_EQ(copyOf(copy, again), "");
            EXPECT_EQ(again, copy);
        } else {
            ++notCopied;
        }
        if (HasFailure()) FAIL() << "file " << i;
    }
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 100);
    EXPECT_GT(copied, 100);
    EXPECT_GT(notCopied, 100);
}
