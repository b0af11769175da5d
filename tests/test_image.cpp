// Loading, saving and converting pictures, without a GL context: every image
// here has its texture switched off, as the brush library's saves do.

#include <sys/stat.h>
#include <unistd.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

#include "framework/MyOfImage.h"
#include "framework/ofImage.h"
#include "tests/bmp_fixtures.h"
#include "tests/image_fixtures.h"

using namespace imgtest;

namespace {

constexpr int W = 5;  // odd, so 24-bit rows are not 4-byte multiples
constexpr int H = 3;

// What a picture should load as; `expect` null checks type and size only.
struct LoadCase {
    // Test-name suffix handed to gtest by caseName, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // File name inside the test's own TempDir; its extension need not match the contents, as
    // jpeg_named_png shows.
    const char* file;
    // Writes the fixture at the given path and returns false when it could not, which fails the
    // test before any loading.
    std::function<bool(const std::string&)> make;
    // Expected imageType: 0, 1 or 2, which channelsOf reads as 1, 3 or 4 channels and the test
    // reads as a bit depth of 8, 24 or 32.
    int type;
    int w, h;
    std::function<Rgba(int, int)> expect;
    // Largest allowed difference per channel: 0 for the lossless cases, 10 for the JPEG ones.
    int tolerance;
    // Returns true for the pixels to compare; the JPEG cases use it to skip the pixels next to
    // quadrant borders.
    std::function<bool(int, int)> checked;  // null: every pixel
};

// Any type other than 0 or 1 counts as four channels, so an unexpected type is read as RGBA rather
// than refused.
int channelsOf(int type) { return type == 0 ? 1 : type == 1 ? 3 : 4; }

// Loads `path` into `img`, without a texture, as a w x h picture of `type`.
void loadAs(ofImage& img, const std::string& path, int type, int w, int h) {
    // Set before loading so the load never allocates a GL texture, since these tests run with no
    // GL context.
    img.setUseTexture(false);
    // An ASSERT in a void helper only returns from the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the whole test as well.
    ASSERT_TRUE(img.loadImage(path)) << path;
    ASSERT_EQ(img.imageType, type);
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
}

// The largest difference in the first `channels` bytes of `n` pixels, which
// lie `aStep` bytes apart in `a` and `bStep` apart in `b` (0: one pixel).
int worstDifference(const unsigned char* a, int aStep, const unsigned char* b, int bStep, size_t n, int channels) {
    // With bStep 0, every pixel of `a` is compared against the same bytes of `b`, as the alpha
    // checks do with one constant byte. Example: a grey load checked against ImageMagick's RGBA
    // reference uses aStep 1, bStep 4 and channels 1, so each grey byte is compared with the
    // reference's red byte.
    int worst = 0;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < channels; ++k) worst = std::max(worst, std::abs(a[i * aStep + k] - b[i * bStep + k]));
    return worst;
}

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // Uses the case's own name, so reports show png_1bit_palette rather than a parameter index.
    return info.param.name;
}

// Alpha is 255 unless the case asks for the transparency table.
Rgba paletted(int i, bool alpha) { return {paletteEntry(i).r, paletteEntry(i).g, paletteEntry(i).b, alpha ? transparencyOf(i) : 255}; }
// For example, (2, 1) gives 6 + 7 + 1 = 14. Across the 5 x 3 grid only (0, 0) maps to index 1,
// which the GIF transparency case relies on.
int index8(int x, int y) { return (x * 3 + y * 7 + 1) & 255; }
// Over 5 x 3 the indices run from 0 to 14, so palette entry 15 is never used.
int index4(int x, int y) { return (x + y * W) % 16; }
Rgba rgbaAt(int x, int y) { return {rgbAt(x, y).r, rgbAt(x, y).g, rgbAt(x, y).b, alphaAt(x, y)}; }
Rgba grey(int v, int a = 255) { return {v, v, v, a}; }

// 32 x 32 in four flat quadrants: JPEG keeps them apart from their borders.
Rgba quadrant(int x, int y) {
    // The channel values lie far apart, so a JPEG error of up to 10 cannot make one quadrant pass
    // for another.
    static const Rgba q[4] = {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}, {220, 220, 40, 255}};
    // Quadrant index: (20, 5) gives 1 + 0 = 1, green, and (5, 20) gives 0 + 2 = 2, blue. The
    // lookup holds only for 0..31 on both axes.
    return q[(x / 16) + 2 * (y / 16)];
}
// Both coordinates must be more than 4 away from 16. This skips a cross-shaped band where x or y
// lies in 12..20, while the image edges are still checked.
bool awayFromQuadrantBorders(int x, int y) { return std::abs(x - 16) > 4 && std::abs(y - 16) > 4; }

FIBITMAP* greyQuadrants() {
    // The quadrants' red values serve as the grey levels, which matches what jpg_grey expects.
    return makePaletted(32, 32, 8, true, [](int x, int y) { return quadrant(x, y).r; });
}

// A checkerboard of 0 and 1, the only indices a 1-bit palette has.
int index1(int x, int y) { return (x + y) % 2; }

// A paletted file of index(x, y), with the transparency table when asked.
std::function<bool(const std::string&)> palettedFile(int bpp, int (*index)(int, int), FREE_IMAGE_FORMAT fif,
                                                     bool transparent) {
    // Captures by value because the lambda is stored in kLoadCases and outlives this call.
    return [=](const std::string& p) {
        FIBITMAP* b = makePaletted(W, H, bpp, false, index);
        // 1 << bpp gives one table entry per palette index: 2, 16 or 256.
        if (transparent) setTransparencyTable(b, 1 << bpp);
        return saveAndFree(b, fif, p);
    };
}

std::function<Rgba(int, int)> palettedPixels(int (*index)(int, int), bool alpha) {
    return [=](int x, int y) { return paletted(index(x, y), alpha); };
}

std::function<bool(const std::string&)> direct(FREE_IMAGE_FORMAT fif, int bpp) {
    return [=](const std::string& p) {
        // 32-bit fixtures take their alpha from rgbaAt; 24-bit ones need only rgbAt.
        return saveAndFree(makeDirect(W, H, bpp, bpp == 32 ? rgbaAt : rgbAt), fif, p);
    };
}

// 32-bit BMPs of plain colours (BI_RGB) whose fourth bytes are all 0, as
// most programs write them, or all but one; in the 40-byte info header, as
// FreeImage writes it, or in a longer one.
Rgba rgbWithNoAlpha(int x, int y) { return {rgbAt(x, y).r, rgbAt(x, y).g, rgbAt(x, y).b, 0}; }
// Only pixel (3, 1) has a nonzero fourth byte. That is enough for the whole file to load as type
// 2, with alpha 1 at that pixel and 0 everywhere else.
Rgba rgbWithOneAlpha(int x, int y) { return {rgbAt(x, y).r, rgbAt(x, y).g, rgbAt(x, y).b, x == 3 && y == 1 ? 1 : 0}; }
template <Rgba (*colour)(int, int)>
bool bmp32(const std::string& p) { return saveAndFree(makeDirect(W, H, 32, colour), FIF_BMP, p); }
template <Rgba (*colour)(int, int)>
bool bmp32InLongHeader(const std::string& p) {
    bmptest::PlainBmp b;
    b.bits = 32;
    b.width = W;
    b.height = H;
    // Rows are appended bottom row first, the order of a bottom-up BMP.
    for (int y = H - 1; y >= 0; --y)
        for (int x = 0; x < W; ++x) {
            const Rgba c = colour(x, y);
            // Packs the pixel as alpha, red, green and blue, from the top byte down.
            bmptest::put(b.pixels, std::uint32_t(c.a) << 24 | std::uint32_t(c.r) << 16 | c.g << 8 | c.b, 4);
        }
    return writeBytes(p, bmptest::plainBmp(b));
}

std::function<bool(const std::string&)> wide(FREE_IMAGE_FORMAT fif, FREE_IMAGE_TYPE type) {
    return [=](const std::string& p) { return saveAndFree(makeWide(W, H, type), fif, p); };
}

// Float samples and the bytes they show as: in range, then out of it
// (clamped), NaN as 0.
const double kFloats[] = {0, 0.25, 0.5, 1, 0.2, 0.8, -0.5, 1.7, NAN, INFINITY, -INFINITY};
// 0.25 * 255 = 63.75 and 0.5 * 255 = 127.5 round to 64 and 128; 0.2 and 0.8 give exactly 51 and
// 204; -0.5, 1.7 and both infinities clamp to 0 or 255.
const int kFloatBytes[] = {0, 64, 128, 255, 51, 204, 0, 255, 0, 255, 0};
constexpr int kFloatCount = sizeof kFloats / sizeof kFloats[0];
// Walks the 11 samples in steps of 4 per pixel and 3 per channel. Pixel (1, 0) channel 0 is sample
// 4 (0.2, expected 51) and channel 1 is sample 7 (1.7, expected 255). Row 1 starts at 20 % 11 =
// sample 9.
int floatIndex(int x, int y, int k) { return (x * 4 + y * W * 4 + k * 3) % kFloatCount; }

std::function<bool(const std::string&)> floatFile(FREE_IMAGE_TYPE type) {
    return [=](const std::string& p) {
        // FIT_FLOAT and FIT_DOUBLE both take one channel.
        const int channels = type == FIT_RGBAF ? 4 : type == FIT_RGBF ? 3 : 1;
        FIBITMAP* b = FreeImage_AllocateT(type, W, H);
        for (int y = 0; y < H; ++y) {
            // FreeImage's scanline 0 is the bottom row, so H - 1 - y places picture row y where
            // the loader returns it, counted from the top.
            BYTE* row = FreeImage_GetScanLine(b, H - 1 - y);
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < channels; ++k) {
                    const double v = kFloats[floatIndex(x, y, k)];
                    // Double pictures have one channel, so only k = 0 runs and x alone indexes the
                    // row.
                    if (type == FIT_DOUBLE)
                        reinterpret_cast<double*>(row)[x] = v;
                    else
                        reinterpret_cast<float*>(row)[x * channels + k] = static_cast<float>(v);
                }
        }
        return saveAndFree(b, FIF_TIFF, p);
    };
}

std::function<Rgba(int, int)> floatPixels(int channels) {
    return [=](int x, int y) {
        // Alpha defaults to 255 for grey and RGB; a one-channel case expands to a grey pixel with
        // full alpha.
        int c[4] = {0, 0, 0, 255};
        for (int k = 0; k < channels; ++k) c[k] = kFloatBytes[floatIndex(x, y, k)];
        return channels == 1 ? grey(c[0]) : Rgba{c[0], c[1], c[2], c[3]};
    };
}

// Each fixture is written at test time by its own `make`, so the expected pixels come from the
// same functions that wrote them.
const LoadCase kLoadCases[] = {
    {"png_1bit_palette", "p1.png", palettedFile(1, index1, FIF_PNG, false), 1, W, H, palettedPixels(index1, false), 0,
     nullptr},
    {"bmp_4bit_palette", "p4.bmp", palettedFile(4, index4, FIF_BMP, false), 1, W, H, palettedPixels(index4, false), 0,
     nullptr},
    {"png_4bit_palette_transparent", "p4t.png", palettedFile(4, index4, FIF_PNG, true), 2, W, H,
     palettedPixels(index4, true), 0, nullptr},
    {"png_8bit_palette", "p8.png", palettedFile(8, index8, FIF_PNG, false), 1, W, H, palettedPixels(index8, false), 0,
     nullptr},
    {"png_8bit_palette_transparent", "p8t.png", palettedFile(8, index8, FIF_PNG, true), 2, W, H,
     palettedPixels(index8, true), 0, nullptr},
    {"gif_8bit_palette", "p8.gif", palettedFile(8, index8, FIF_GIF, false), 1, W, H, palettedPixels(index8, false), 0,
     nullptr},
    {"gif_transparent_index", "p8t.gif",
     [](const std::string& p) {
         FIBITMAP* b = makePaletted(W, H, 8, false, index8);
         // index8(0, 0) is 1 and no other pixel of the 5 x 3 grid maps to 1, so exactly one pixel
         // should load transparent.
         FreeImage_SetTransparentIndex(b, index8(0, 0));
         return saveAndFree(b, FIF_GIF, p);
     },
     2, W, H,
     [](int x, int y) {
         Rgba c = paletted(index8(x, y), false);
         // Only the transparent index gets alpha 0; no transparency table is set, so every other
         // pixel stays opaque.
         c.a = index8(x, y) == index8(0, 0) ? 0 : 255;
         return c;
     },
     0, nullptr},
    {"png_8bit_grey", "g8.png",
     [](const std::string& p) { return saveAndFree(makePaletted(W, H, 8, true, greyAt), FIF_PNG, p); }, 0, W, H,
     [](int x, int y) { return grey(greyAt(x, y)); }, 0, nullptr},
    {"png_8bit_grey_transparent", "g8t.png",
     [](const std::string& p) {
         FIBITMAP* b = makePaletted(W, H, 8, true, greyAt);
         // A 256-entry table gives every grey level its own alpha from transparencyOf.
         setTransparencyTable(b, 256);
         return saveAndFree(b, FIF_PNG, p);
     },
     2, W, H, [](int x, int y) { return grey(greyAt(x, y), transparencyOf(greyAt(x, y))); }, 0, nullptr},
    {"tif_8bit_min_is_white", "w8.tif",
     [](const std::string& p) {
         FIBITMAP* b = makePaletted(W, H, 8, true, greyAt);
         RGBQUAD* pal = FreeImage_GetPalette(b);
         // The palette is reversed so that index i shows as 255 - i. The case expects this file to
         // load as colour (type 1), with the grey levels inverted.
         for (int i = 0; i < 256; ++i) pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = static_cast<BYTE>(255 - i);
         return saveAndFree(b, FIF_TIFF, p);
     },
     1, W, H, [](int x, int y) { return grey(255 - greyAt(x, y)); }, 0, nullptr},
    {"png_16bit_grey", "g16.png", wide(FIF_PNG, FIT_UINT16), 0, W, H,
     [](int x, int y) { return grey(greyAt(x, y)); }, 0, nullptr},
    {"tif_16bit_grey", "g16.tif", wide(FIF_TIFF, FIT_UINT16), 0, W, H,
     [](int x, int y) { return grey(greyAt(x, y)); }, 0, nullptr},
    {"png_24bit", "c24.png", direct(FIF_PNG, 24), 1, W, H, rgbAt, 0, nullptr},
    {"tif_24bit", "c24.tif", direct(FIF_TIFF, 24), 1, W, H, rgbAt, 0, nullptr},
    {"bmp_24bit", "c24.bmp", direct(FIF_BMP, 24), 1, W, H, rgbAt, 0, nullptr},
    {"tga_24bit", "c24.tga", direct(FIF_TARGA, 24), 1, W, H, rgbAt, 0, nullptr},
    {"png_32bit", "c32.png", direct(FIF_PNG, 32), 2, W, H, rgbaAt, 0, nullptr},
    {"tif_32bit", "c32.tif", direct(FIF_TIFF, 32), 2, W, H, rgbaAt, 0, nullptr},
    {"bmp_32bit", "c32.bmp", direct(FIF_BMP, 32), 2, W, H, rgbaAt, 0, nullptr},
    // A fourth byte that is 0 everywhere is no alpha; one that is not is.
    {"bmp_32bit_fourth_bytes_zero", "z32.bmp", bmp32<rgbWithNoAlpha>, 1, W, H, rgbAt, 0, nullptr},
    {"bmp_32bit_fourth_bytes_zero_124_byte_header", "z32l.bmp", bmp32InLongHeader<rgbWithNoAlpha>, 1, W, H, rgbAt, 0,
     nullptr},
    {"bmp_32bit_one_fourth_byte_not_zero", "o32.bmp", bmp32<rgbWithOneAlpha>, 2, W, H, rgbWithOneAlpha, 0, nullptr},
    {"bmp_32bit_one_fourth_byte_not_zero_124_byte_header", "o32l.bmp", bmp32InLongHeader<rgbWithOneAlpha>, 2, W, H,
     rgbWithOneAlpha, 0, nullptr},
    {"tga_32bit", "c32.tga", direct(FIF_TARGA, 32), 2, W, H, rgbaAt, 0, nullptr},
    {"png_48bit", "c48.png", wide(FIF_PNG, FIT_RGB16), 1, W, H, rgbAt, 0, nullptr},
    {"tif_48bit", "c48.tif", wide(FIF_TIFF, FIT_RGB16), 1, W, H, rgbAt, 0, nullptr},
    {"png_64bit", "c64.png", wide(FIF_PNG, FIT_RGBA16), 2, W, H, rgbaAt, 0, nullptr},
    {"tif_64bit", "c64.tif", wide(FIF_TIFF, FIT_RGBA16), 2, W, H, rgbaAt, 0, nullptr},
    {"jpg_colour", "q.jpg",
     [](const std::string& p) { return saveAndFree(makeDirect(32, 32, 24, quadrant), FIF_JPEG, p, 95); }, 1, 32, 32,
     quadrant, 10, awayFromQuadrantBorders},
    {"jpg_grey", "qg.jpg", [](const std::string& p) { return saveAndFree(greyQuadrants(), FIF_JPEG, p, 95); }, 0,
     32, 32, [](int x, int y) { return grey(quadrant(x, y).r); }, 10, awayFromQuadrantBorders},
    // The contents decide, not the name.
    {"jpeg_named_png", "jpeg.png",
     [](const std::string& p) { return saveAndFree(makeDirect(32, 32, 24, quadrant), FIF_JPEG, p, 95); }, 1, 32, 32,
     quadrant, 10, awayFromQuadrantBorders},
    // Floating-point samples: 0..1 as 0..255, not stretched to the picture's
    // own range nor tone-mapped.
    {"tif_float_grey", "f32.tif", floatFile(FIT_FLOAT), 0, W, H, floatPixels(1), 0, nullptr},
    {"tif_double_grey", "f64.tif", floatFile(FIT_DOUBLE), 0, W, H, floatPixels(1), 0, nullptr},
    {"tif_float_rgb", "f96.tif", floatFile(FIT_RGBF), 1, W, H, floatPixels(3), 0, nullptr},
    {"tif_float_rgba", "f128.tif", floatFile(FIT_RGBAF), 2, W, H, floatPixels(4), 0, nullptr},
};

// Lives in the same namespace as LoadCase, so gtest finds it by argument-dependent lookup and
// prints the case name instead of raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadFormats : public ::testing::TestWithParam<LoadCase> {};

void expectPixels(ofImage& img, const LoadCase& c) {
    const int channels = channelsOf(c.type);
    const unsigned char* px = img.getPixels();
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (c.checked && !c.checked(x, y)) continue;
            const Rgba e = c.expect(x, y);
            const int want[4] = {e.r, e.g, e.b, e.a};
            // Assumes packed rows with no padding. At 5 pixels wide a 24-bit fixture has 15-byte
            // rows, so the loader must drop the file's row padding for these offsets to line up.
            const unsigned char* p = px + (static_cast<size_t>(y) * c.w + x) * channels;
            for (int k = 0; k < channels; ++k)
                ASSERT_NEAR(p[k], want[k], c.tolerance) << "pixel (" << x << ", " << y << ") channel " << k;
        }
}

}  // namespace

TEST_P(LoadFormats, LoadsWithTypeSizeAndPixels) {
    const LoadCase& c = GetParam();
    // Each case gets its own temporary folder, so the fixture files of different cases never meet.
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    const std::string path = tmp.path(c.file);
    ASSERT_TRUE(c.make(path)) << "fixture not written";

    ofImage img;
    img.setUseTexture(false);
    ASSERT_TRUE(img.loadImage(path));
    EXPECT_EQ(img.imageType, c.type);
    // The bit depth follows the type: 8 for grey, 24 for colour, 32 with alpha.
    EXPECT_EQ(img.bitDepth, c.type == 0 ? 8 : c.type == 1 ? 24 : 32);
    ASSERT_EQ(img.width, c.w);
    ASSERT_EQ(img.height, c.h);
    // Loading with the texture switched off must not allocate one.
    EXPECT_FALSE(img.texture.bAllocated());
    // Pixels are compared only after the type and size asserts pass, so expectPixels never reads
    // past a buffer of the wrong size.
    if (c.expect) expectPixels(img, c);
}

// caseName gives each instance its LoadCase name.
INSTANTIATE_TEST_SUITE_P(Pictures, LoadFormats, ::testing::ValuesIn(kLoadCases), caseName<LoadCase>);

// --- Pictures as ImageMagick writes and reads them --------------------------

namespace {

// A picture ImageMagick's convert writes from `source` (its arguments before
// the output name) and what it should load as. ImageMagick's own reading of
// the file is the reference: every channel within 2 levels.
struct MagickCase {
    const char* name;
    const char* file;
    const char* source;
    int type;
    // -1 means the alpha is not checked; bmp_32bit_alpha_half gives 128 for its 50% alpha.
    int alpha = -1;  // every pixel's alpha, when given
};

// Must match the -size 64x48 in both gradient macros, since the reference is read back and checked
// at this size.
constexpr int MW = 64, MH = 48;
#define IM_RED_BLUE "-size 64x48 gradient:red-blue"
#define IM_COLOURS "-size 64x48 gradient:#d02030-#20a0f0"
// Alpha from 0 at the left to opaque at the right.
#define IM_ALPHA_RAMP " -alpha set -channel A -fx 'i/(w-1)' +channel"
// 32-bit floating-point samples; the double case sets depth 64 instead.
#define IM_FLOATS " -depth 32 -define quantum:format=floating-point"

// The macros are adjacent string literals, so each source is a single string; the leading spaces
// inside the macros keep the arguments apart.
const MagickCase kMagickCases[] = {
    {"tif_float_rgb", "f.tif", IM_RED_BLUE IM_FLOATS, 1},
    {"tif_float_rgba", "fa.tif", IM_COLOURS IM_ALPHA_RAMP IM_FLOATS, 2},
    {"tif_float_grey", "fg.tif", IM_COLOURS " -colorspace Gray" IM_FLOATS, 0},
    {"tif_double_grey", "fd.tif", IM_COLOURS " -colorspace Gray -depth 64 -define quantum:format=floating-point",
     0},
    {"tif_half_float_rgb", "fh.tif", IM_COLOURS " -depth 16 -define quantum:format=floating-point", 1},
    {"tif_48bit", "c48.tif", IM_COLOURS " -depth 16", 1},
    {"tif_64bit", "c64.tif", IM_COLOURS IM_ALPHA_RAMP " -depth 16", 2},
    {"png_16bit_grey", "g16.png", IM_COLOURS " -colorspace Gray -depth 16", 0},
    // Bit fields in a 124-byte header, which FreeImage refuses. (ImageMagick
    // reads fields of 4 bits and less by shifting them, 15 as 240 and an
    // alpha bit as 128: tests/test_bmp_bitfields.cpp holds those.)
    {"bmp_32bit_alpha_half", "a.bmp", IM_RED_BLUE " -alpha set -channel A -evaluate set 50%", 2, 128},
    {"bmp_32bit_alpha_ramp", "ar.bmp", IM_COLOURS IM_ALPHA_RAMP, 2},
    {"bmp_16bit_565", "c565.bmp", IM_COLOURS " -define bmp:subtype=RGB565", 1},
    {"bmp_16bit_555", "c555.bmp", IM_COLOURS " -define bmp:subtype=RGB555", 1},
    // The other kinds, which FreeImage refuses in a 108- or 124-byte header
    // (ImageMagick writes grey and 1-bit pictures in the first) and, 8-bit
    // RLE as ImageMagick writes it, in any.
    {"bmp_24bit", "c24.bmp", IM_COLOURS, 1},
    {"bmp_24bit_grey", "g24.bmp", IM_COLOURS " -type grayscale", 1},
    {"bmp_8bit_rle", "p8.bmp", IM_COLOURS " -type palette", 1},
    {"bmp_8bit_rle_40_byte_header", "p8_3.bmp", IM_COLOURS " -type palette -define bmp:format=bmp3", 1},
    {"bmp_8bit", "p8u.bmp", IM_COLOURS " -type palette -compress none", 1},
    {"bmp_4bit", "p4.bmp", IM_COLOURS " -colors 16 -type palette", 1},
    {"bmp_1bit", "p1.bmp", IM_COLOURS " -type bilevel", 1},
};

void PrintTo(const MagickCase& c, std::ostream* os) { *os << c.name; }

// Single quotes keep the shell from splitting or expanding the temporary paths and the rgba:
// prefix.
std::string quoted(const std::string& s) { return "'" + s + "'"; }
// std::system returns the shell's status, and 0 means the command succeeded.
int run(const std::string& command) { return std::system(command.c_str()); }

class MatchImageMagick : public ::testing::TestWithParam<MagickCase> {};

}  // namespace

TEST_P(MatchImageMagick, LoadsAsImageMagickReadsIt) {
    const MagickCase& c = GetParam();
    // The test fails rather than skips when convert cannot run.
    ASSERT_EQ(run("convert -version >/dev/null 2>&1"), 0) << "ImageMagick's convert is not installed";
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    const std::string path = tmp.path(c.file), reference = tmp.path("reference.rgba");
    // Its TIFF writer reports an unknown tag for floating-point samples and
    // fails, but the file it leaves is whole: its own reading is checked.
    run("convert " + std::string(c.source) + " " + quoted(path) + " 2>/dev/null");
    // This convert must succeed. It reads ImageMagick's own file back and writes raw 8-bit RGBA, 4
    // bytes per pixel with no header.
    ASSERT_EQ(run("convert " + quoted(path) + " -depth 8 " + quoted("rgba:" + reference)), 0)
        << "ImageMagick did not write or cannot read " << c.file;
    const std::string magick = readBytes(reference);
    // 64 x 48 x 4 = 12288 bytes; any other size means ImageMagick read a different size or layout.
    ASSERT_EQ(magick.size(), size_t(MW) * MH * 4);

    ofImage img;
    // Stops the test here when loadAs fails any of its asserts.
    ASSERT_NO_FATAL_FAILURE(loadAs(img, path, c.type, MW, MH));
    const unsigned char* theirs = reinterpret_cast<const unsigned char*>(magick.data());
    const size_t n = size_t(MW) * MH;
    const int channels = channelsOf(c.type);
    // Compares only the loaded channels: a grey load against the reference's red bytes, an RGB
    // load against its first three bytes.
    const int worst = worstDifference(img.getPixels(), channels, theirs, 4, n, channels);
    // Written to the test report, so how close each format comes can be seen even when the test
    // passes.
    RecordProperty("worst_difference", worst);
    EXPECT_LE(worst, 2);
    // Without alpha here, ImageMagick sees none either.
    const unsigned char opaque = 255, alpha = static_cast<unsigned char>(c.alpha);
    // For non-alpha types, every reference alpha byte is compared with the single byte `opaque` at
    // step 0 and must be 255. Alpha types skip this check and leave 0.
    const int alphaOff = c.type == OF_IMAGE_COLOR_ALPHA ? 0 : worstDifference(theirs + 3, 4, &opaque, 0, n, 1);
    EXPECT_EQ(alphaOff, 0) << "ImageMagick sees alpha";
    if (c.alpha >= 0) {
        // Steps 4 bytes at a time from offset 3 of the loaded pixels. This only fits type 2, which
        // is the type of the one case that sets alpha.
        EXPECT_LE(worstDifference(img.getPixels() + 3, 4, &alpha, 0, n, 1), 2) << "alpha is not " << c.alpha;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, MatchImageMagick, ::testing::ValuesIn(kMagickCases), caseName<MagickCase>);

// --- Files that are not pictures --------------------------------------------

namespace {

struct BadCase {
    const char* name;
    const char* file;
    std::function<void(const std::string&)> make;
    bool mayLoadAtFullSize;  // a cut-off JPEG decodes, padded, at its full size
};

std::string randomBytes(size_t n, unsigned seed) {
    // A fixed seed per case, so the same bytes, and any failure they cause, repeat on every run.
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    // Keeps the low 8 bits of each draw.
    for (char& ch : s) ch = static_cast<char>(gen() & 0xFF);
    return s;
}

std::string validFile(FREE_IMAGE_FORMAT fif, const char* ext) {
    TempDir tmp;
    // The file lives in a TempDir that is removed on return, so its bytes are read into the
    // returned string first.
    const std::string p = tmp.path(std::string("whole.") + ext);
    // Noisy contents, so the compressed data is long enough to cut.
    std::mt19937 gen(7);
    saveAndFree(makeDirect(64, 64, 24, [&](int, int) {
                    // Braced initialisers are evaluated left to right, so the two draws go to red
                    // and green in a fixed order and the file is the same on every run.
                    return Rgba{static_cast<int>(gen() & 255), static_cast<int>(gen() & 255), 9, 255};
                }),
                fif, p);
    return readBytes(p);
}

void writeHalf(const std::string& path, FREE_IMAGE_FORMAT fif, const char* ext) {
    const std::string whole = validFile(fif, ext);
    // Keeps the first half, rounded down, so the decoder meets a file that ends partway through
    // its compressed data.
    writeBytes(path, whole.substr(0, whole.size() / 2));
}

// A BMP header that claims 17000 x 17000 pixels (above the limit) with no
// pixel data after it.
std::string hugeBmpHeader() {
    // 54 bytes: the 14-byte file header followed by the 40-byte info header.
    std::string h(54, '\0');
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    h[0] = 'B';
    h[1] = 'M';
    // The file-size field: 54 + 3 * 17000 * 17000 = 867000054, which still fits the 32-bit field.
    put32(2, 54 + 3u * 17000u * 17000u);
    // Pixel data would start at byte 54, right after the headers, which is where the file ends.
    put32(10, 54);
    put32(14, 40);
    put32(18, 17000);
    put32(22, 17000);
    // One plane and 24 bits per pixel are the only other fields set. The rest stay 0, which means
    // BI_RGB and no palette.
    h[26] = 1;
    h[28] = 24;
    return h;
}

const BadCase kBadCases[] = {
    {"truncated_png", "cut.png", [](const std::string& p) { writeHalf(p, FIF_PNG, "png"); }, false},
    {"truncated_tiff", "cut.tif", [](const std::string& p) { writeHalf(p, FIF_TIFF, "tif"); }, false},
    {"truncated_jpeg", "cut.jpg", [](const std::string& p) { writeHalf(p, FIF_JPEG, "jpg"); }, true},
    {"random_named_png", "noise.png", [](const std::string& p) { writeBytes(p, randomBytes(4096, 1)); }, false},
    {"random_named_jpg", "noise.jpg", [](const std::string& p) { writeBytes(p, randomBytes(4096, 2)); }, false},
    {"random_named_bmp", "noise.bmp", [](const std::string& p) { writeBytes(p, randomBytes(4096, 3)); }, false},
    {"random_no_extension", "noise", [](const std::string& p) { writeBytes(p, randomBytes(4096, 4)); }, false},
    {"png_signature_then_noise", "sig.png",
     [](const std::string& p) { writeBytes(p, std::string("\x89PNG\r\n\x1a\n", 8) + randomBytes(500, 5)); }, false},
    {"empty_file", "empty.png", [](const std::string& p) { writeBytes(p, ""); }, false},
    {"text_file", "notes.txt", [](const std::string& p) { writeBytes(p, "just some words\n"); }, false},
    {"folder", "folder.png", [](const std::string& p) { mkdir(p.c_str(), 0755); }, false},
    {"missing", "missing.png", [](const std::string&) {}, false},
    {"huge_bmp_header", "huge.bmp", [](const std::string& p) { writeBytes(p, hugeBmpHeader()); }, false},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class LoadFailures : public ::testing::TestWithParam<BadCase> {};

}  // namespace

TEST_P(LoadFailures, FailCleanlyAndLeaveTheImageAlone) {
    const BadCase& c = GetParam();
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    const std::string path = tmp.path(c.file);
    c.make(path);

    ofImage img;
    img.setUseTexture(false);
    // 4 x 3 RGBA = 48 bytes filled with i * 7 kept to a byte; byte 40 holds 280 - 256 = 24. A
    // failed load that touched the buffer would show here.
    std::vector<unsigned char> before(4 * 3 * 4);
    for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<unsigned char>(i * 7);
    img.setFromPixels(before.data(), 4, 3, OF_IMAGE_COLOR_ALPHA);

    const bool loaded = img.loadImage(path);
    // Only the truncated JPEG may load, and then it must come back at the 64 x 64 RGB size that
    // validFile wrote.
    if (loaded) {
        ASSERT_TRUE(c.mayLoadAtFullSize) << "a broken file reported as loaded";
        EXPECT_EQ(img.width, 64);
        EXPECT_EQ(img.height, 64);
        EXPECT_EQ(img.imageType, OF_IMAGE_COLOR);
        return;
    }
    // On failure, the size, type, depth and every byte must still match what setFromPixels set.
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 3);
    EXPECT_EQ(img.imageType, OF_IMAGE_COLOR_ALPHA);
    EXPECT_EQ(img.bitDepth, 32);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), img.getPixels()));
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailures, ::testing::ValuesIn(kBadCases), caseName<BadCase>);

// --- Saving ------------------------------------------------------------------

namespace {

struct RoundTrip {
    const char* name;
    const char* ext;
    int type;       // what is saved
    int loadsAs;    // what comes back
    int tolerance;  // 0 for lossless
};

// gif_rgb_quantised allows 8 because GIF keeps at most 256 colours. The JPEG cases allow 12, and
// jpg_rgba comes back as RGB.
const RoundTrip kRoundTrips[] = {
    {"png_grey", "png", 0, 0, 0},      {"png_rgb", "png", 1, 1, 0},      {"png_rgba", "png", 2, 2, 0},
    {"bmp_grey", "bmp", 0, 0, 0},      {"bmp_rgb", "bmp", 1, 1, 0},      {"bmp_rgba", "bmp", 2, 2, 0},
    {"tga_grey", "tga", 0, 0, 0},      {"tga_rgb", "tga", 1, 1, 0},      {"tga_rgba", "tga", 2, 2, 0},
    {"tif_grey", "tif", 0, 0, 0},      {"tif_rgb", "tif", 1, 1, 0},      {"tif_rgba", "tif", 2, 2, 0},
    {"gif_grey", "gif", 0, 0, 0},      {"gif_rgb_quantised", "gif", 1, 1, 8},
    // JPEG has no alpha: RGBA is written as RGB rather than not at all.
    {"jpg_rgba", "jpg", 2, 1, 12},     {"jpg_grey", "jpg", 0, 0, 12},
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class SaveRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Smooth enough for JPEG, varied enough to catch swapped channels.
std::vector<unsigned char> smoothPixels(int w, int h, int channels) {
    // w * h * channels bytes with no row padding, the layout that setFromPixels takes.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * channels];
            // For the 33 x 17 round trip the largest values are 168, 200, 138 and 110, so no
            // channel wraps past 255. Each channel follows a different ramp, so swapped channels
            // would show.
            const int v[4] = {40 + x * 4, 200 - y * 3, 90 + (x + y), 30 + y * 5};
            // Grey images take only the first value, a ramp along x.
            for (int k = 0; k < channels; ++k) p[k] = static_cast<unsigned char>(channels == 1 ? v[0] : v[k]);
        }
    return px;
}

}  // namespace

TEST_P(SaveRoundTrip, KeepsPixelsAndLeavesTheBufferAlone) {
    const RoundTrip& c = GetParam();
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    // At an odd width of 33, 24-bit rows are 99 bytes, so formats that pad rows to 4 bytes must
    // add padding and strip it again.
    const int w = 33, h = 17;
    const int channels = channelsOf(c.type);
    const std::vector<unsigned char> px = smoothPixels(w, h, channels);

    ofImage img;
    img.setUseTexture(false);
    img.setFromPixels(px.data(), w, h, c.type);
    const std::string path = tmp.path(std::string("out.") + c.ext);
    ASSERT_TRUE(img.saveImage(path));
    // Saving must not convert the image's own buffer in place, for example to BGR, or to RGB for
    // JPEG.
    EXPECT_TRUE(std::equal(px.begin(), px.end(), img.getPixels())) << "saving changed the image's bytes";
    // Only the output file may remain; no temporary file may be left next to it.
    EXPECT_EQ(listDir(tmp.root()).size(), 1u) << "temporary file left behind";

    ofImage back;
    ASSERT_NO_FATAL_FAILURE(loadAs(back, path, c.loadsAs, w, h));
    const int backChannels = channelsOf(c.loadsAs);
    // Compares only the channels that came back. For jpg_rgba, the 3 loaded bytes are checked
    // against the first 3 bytes of each 4-byte source pixel.
    EXPECT_LE(worstDifference(back.getPixels(), backChannels, px.data(), channels, size_t(w) * h, backChannels),
              c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveRoundTrip, ::testing::ValuesIn(kRoundTrips), caseName<RoundTrip>);

namespace {

// Returns its argument, so a test can write rgbaImage(img)->saveImage(path).
ofImage* rgbaImage(ofImage& img) {
    const std::vector<unsigned char> px = smoothPixels(8, 8, 4);
    img.setUseTexture(false);
    img.setFromPixels(px.data(), 8, 8, OF_IMAGE_COLOR_ALPHA);
    return &img;
}

}  // namespace

// wxWidgets puts its own libtiff handlers in, which show every TIFF message
// as an error box. A TIFF as ImageMagick writes it, or as the program saves
// one, makes libtiff talk (FreeImage asks it for tags it does not know) but
// loads: no error may reach the toolkit, and the log gets one line. A TIFF
// cut short fails, told by the caller alone.
TEST(ImageLoad, TiffReaderMessagesGoToTheLogNotToTheToolkit) {
    // Counts only records at warning level or above; wx gives the more severe levels the lower
    // numbers.
    struct Errors : wxLog {
        int count = 0;
        void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override {
            count += level <= wxLOG_Warning;
        }
    };
    wxInitializer wx;
    // Installs wxWidgets' image handlers, including the libtiff handlers this test is about.
    wxInitAllImageHandlers();
    Errors* errors = new Errors;
    // SetActiveTarget returns the previous target, which is deleted here; `errors` stays active
    // until the last line.
    delete wxLog::SetActiveTarget(errors);
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    const std::string fixture = WYRLE_TEST_DATA "/pictures/written-by-imagemagick.tif";
    const std::string cut = tmp.path("cut.tif"), ours = tmp.path("ours.tif");
    // Keeps only the first 120 bytes of the fixture, which the load further down must reject.
    ASSERT_TRUE(writeBytes(cut, readBytes(fixture).substr(0, 120)));

    MyOfImage image;
    image.setUseTexture(false);
    // stdoutOf captures what the load prints, which is where the one log line should appear.
    const std::string read = stdoutOf([&] { EXPECT_TRUE(image.loadImage(fixture)); });
    // Flushed first so that any buffered wx records reach the counter before it is read.
    wxLog::FlushActive();
    EXPECT_EQ(errors->count, 0);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 4);
    // Exactly one line for the whole load, and it must name the unknown tag and the file.
    EXPECT_EQ(std::count(read.begin(), read.end(), '\n'), 1) << read;
    EXPECT_NE(read.find("unknown tag"), std::string::npos) << read;
    EXPECT_NE(read.find("written-by-imagemagick.tif"), std::string::npos) << read;

    // 6 x 4 pixels at 3 bytes each, the RGB layout this fixture loads as.
    const std::vector<unsigned char> pixels(image.getPixels(), image.getPixels() + 6 * 4 * 3);
    ASSERT_TRUE(image.saveImage(ours));
    MyOfImage again;
    again.setUseTexture(false);
    stdoutOf([&] { EXPECT_TRUE(again.loadImage(ours)); });
    // The program's own TIFF must load back byte for byte.
    EXPECT_EQ(std::vector<unsigned char>(again.getPixels(), again.getPixels() + 6 * 4 * 3), pixels);

    // The cut file must fail while its messages are captured and discarded; the count check after
    // it shows none of them reached wx as an error.
    stdoutOf([&] { EXPECT_FALSE(again.loadImage(cut)); });
    wxLog::FlushActive();
    EXPECT_EQ(errors->count, 0);
    // Clearing the target returns `errors`, which is deleted, so no logger from this test outlives
    // it.
    delete wxLog::SetActiveTarget(nullptr);
}

TEST(ImageSave, ExtensionDecidesTheFormatEvenOverAnExistingFile) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    const std::string path = tmp.path("art.png");
    // The file starts as a JPEG under a .png name, which the next line confirms by its contents.
    ASSERT_TRUE(saveAndFree(makeDirect(8, 8, 24, rgbAt), FIF_JPEG, path));
    ASSERT_EQ(FreeImage_GetFileType(path.c_str(), 0), FIF_JPEG);

    ofImage img;
    // An RGBA image saved to art.png must come out as a PNG: the extension decides the format, not
    // the old contents.
    ASSERT_TRUE(rgbaImage(img)->saveImage(path));
    EXPECT_EQ(FreeImage_GetFileType(path.c_str(), 0), FIF_PNG);
    ofImage back;
    back.setUseTexture(false);
    ASSERT_TRUE(back.loadImage(path));
    // Alpha survives the round trip, which a JPEG could not carry.
    EXPECT_EQ(back.imageType, OF_IMAGE_COLOR_ALPHA);
}

TEST(ImageSave, FailuresReportFalseAndLeaveExistingFilesAlone) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    ofImage img;
    rgbaImage(img);

    // EXR takes only floating-point pictures: FreeImage can write the
    // format but not these pixels.
    const std::string exr = tmp.path("keep.exr");
    ASSERT_TRUE(writeBytes(exr, "old contents"));
    // A folder with a PNG name, which cannot be written as a file.
    mkdir(tmp.path("dir.png").c_str(), 0755);
    // Targets: an unknown extension, no extension, a format that refuses these pixels, a folder,
    // and a parent folder that does not exist.
    const std::string targets[] = {tmp.path("a.xyz"), tmp.path("noext"), exr, tmp.path("dir.png"),
                                   tmp.path("missing/a.png")};
    for (const std::string& t : targets) {
        // Starts as true, so a save that never ran shows up as a failure.
        bool saved = true;
        EXPECT_NE(stdoutOf([&] { saved = img.saveImage(t); }).find("cannot save"), std::string::npos)
            << "no reason given for " << t;
        EXPECT_FALSE(saved) << t;
    }
    EXPECT_EQ(readBytes(exr), "old contents");
    std::vector<std::string> names = listDir(tmp.root());
    std::sort(names.begin(), names.end());
    // Nothing new is left behind: only the folder and the untouched EXR file remain.
    EXPECT_EQ(names, (std::vector<std::string>{"dir.png", "keep.exr"}));

    ofImage empty;
    empty.setUseTexture(false);
    // An image with no pixels gets its own message.
    EXPECT_NE(stdoutOf([&] { EXPECT_FALSE(empty.saveImage(tmp.path("none.png"))); })
                  .find("error saving image - pixels aren't allocated"),
              std::string::npos);
}

TEST(ImageSave, UnwritableFolderFailsAndKeepsTheOldFile) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    const std::string folder = tmp.path("locked");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string old = folder + "/old.png";
    ASSERT_TRUE(writeBytes(old, "old picture"));
    svctest::asUnprivileged(tmp.root(), [&] {
        // Inside the callback the folder loses every write bit, so nothing can be created or
        // replaced in it.
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        ofImage img;
        rgbaImage(img);
        EXPECT_NE(stdoutOf([&] { EXPECT_FALSE(img.saveImage(old)); }).find("cannot save"), std::string::npos);
        EXPECT_EQ(readBytes(old), "old picture");
        // Only old.png remains, so no temporary file was left in the folder.
        EXPECT_EQ(listDir(folder).size(), 1u);
    });
}

TEST(ImageSave, ReplacingKeepsTheFileModeAndWritesThroughLinks) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    ofImage img;
    rgbaImage(img);

    const std::string target = tmp.path("mode.png");
    ASSERT_TRUE(writeBytes(target, "x"));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    // Replacing an existing file must keep its 0640 mode rather than take the default mode for new
    // files.
    ASSERT_TRUE(img.saveImage(target));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const std::string link = tmp.path("link.png");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // The target is reset to non-PNG bytes, so the check below can only pass if the save went
    // through the link.
    ASSERT_TRUE(writeBytes(target, "y"));
    ASSERT_TRUE(img.saveImage(link));
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    // lstat looks at the link itself, so this checks that saving did not replace the link with a
    // plain file.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(FreeImage_GetFileType(target.c_str(), 0), FIF_PNG);
}

TEST(ImageSave, PlainBufferSaveGivesAReason) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    const std::vector<unsigned char> px = smoothPixels(4, 4, 3);
    std::string why;
    EXPECT_FALSE(ofSavePixels(tmp.path("a.png"), px.data(), 4, 4, 2, 0, &why));
    EXPECT_FALSE(why.empty());
    // With an unknown extension, the reason given must mention the extension.
    EXPECT_FALSE(ofSavePixels(tmp.path("a.unknownext"), px.data(), 4, 4, 3, 0, &why));
    EXPECT_NE(why.find("extension"), std::string::npos);
    // The same 4 x 4 x 3 buffer saves once the type matches its 3 channels and the extension is
    // known.
    EXPECT_TRUE(ofSavePixels(tmp.path("a.png"), px.data(), 4, 4, 3, 0, &why));
}

TEST(MyImage, SaveJpgClampsQualityAndRefusesOtherNames) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    MyOfImage img;
    img.setUseTexture(false);
    const std::vector<unsigned char> px = smoothPixels(40, 40, 4);
    img.setFromPixels(px.data(), 40, 40, OF_IMAGE_COLOR_ALPHA);

    // 0 and 150 lie outside 1..100, while 50 lies inside.
    const int qualities[] = {0, 1, 100, 150, 50};
    for (int q : qualities) ASSERT_TRUE(img.saveJpg(tmp.path("q" + std::to_string(q) + ".jpg"), q)) << q;
    // Quality 0 writes the same bytes as quality 1, and 150 the same as 100, so out-of-range
    // values are clamped to 1..100.
    EXPECT_EQ(readBytes(tmp.path("q0.jpg")), readBytes(tmp.path("q1.jpg")));
    EXPECT_EQ(readBytes(tmp.path("q150.jpg")), readBytes(tmp.path("q100.jpg")));
    EXPECT_NE(readBytes(tmp.path("q50.jpg")), readBytes(tmp.path("q100.jpg")));
    // Lower quality gives a smaller file for the same pixels.
    EXPECT_LT(readBytes(tmp.path("q1.jpg")).size(), readBytes(tmp.path("q100.jpg")).size());

    // saveJpg takes only a .jpg name and writes nothing for any other.
    EXPECT_FALSE(img.saveJpg(tmp.path("brush.png"), 90));
    EXPECT_FALSE(svctest::exists(tmp.path("brush.png")));

    MyOfImage empty;
    EXPECT_FALSE(empty.saveJpg(tmp.path("empty.jpg"), 90));
    EXPECT_FALSE(svctest::exists(tmp.path("empty.jpg")));
    // Checked in the working directory: these failures must not write a log file.
    EXPECT_FALSE(svctest::exists("myOfImage.log"));
}

// --- Pixel store and conversions ---------------------------------------------

TEST(ImagePixels, BadTypesAndSizesChangeNothing) {
    ofImage img;
    img.setUseTexture(false);
    img.allocate(3, 2, OF_IMAGE_COLOR);
    // Kept to check that a failed allocation leaves the same buffer in place.
    unsigned char* before = img.getPixels();

    const struct {
        int w, h, type;
        const char* message;
    } cases[] = {
        {3, 2, 5, "error = bad imageType in ofImage::allocate"},
        {3, 2, -1, "error = bad imageType in ofImage::allocate"},
        {70000, 70000, OF_IMAGE_COLOR, "cannot allocate"},
        {-4, 2, OF_IMAGE_COLOR, "cannot allocate"},
    };
    // A type outside 0..2, a 70000 x 70000 size (4.9 billion pixels, beyond the int range) and a
    // negative width must each print their message and leave the size, type and buffer pointer as
    // they were.
    for (const auto& c : cases) {
        EXPECT_NE(stdoutOf([&] { img.allocate(c.w, c.h, c.type); }).find(c.message), std::string::npos) << c.message;
        EXPECT_EQ(img.width, 3);
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(img.imageType, OF_IMAGE_COLOR);
        EXPECT_EQ(img.getPixels(), before);
    }

    // 3 x 2 RGB bytes, all 0; type 7 must be refused without changing the image.
    unsigned char src[3 * 2 * 3] = {};
    EXPECT_NE(stdoutOf([&] { img.setFromPixels(src, 3, 2, 7); }).find("error = bad imageType in ofImage::setFromPixels"),
              std::string::npos);
    EXPECT_EQ(img.imageType, OF_IMAGE_COLOR);
}

TEST(ImagePixels, AllocatingAgainAtTheSameSizeKeepsTheBuffer) {
    ofImage img;
    img.setUseTexture(false);
    img.allocate(4, 4, OF_IMAGE_COLOR_ALPHA);
    unsigned char* data = img.getPixels();
    // 4 x 4 x 4 = 64 bytes are marked, so a reallocation or a clear would show.
    std::fill(data, data + 64, 0x5A);
    img.allocate(4, 4, OF_IMAGE_COLOR_ALPHA);
    EXPECT_EQ(img.getPixels(), data);
    EXPECT_TRUE(std::all_of(data, data + 64, [](unsigned char v) { return v == 0x5A; }));
    // The same size with a new type still updates the bit depth.
    img.allocate(4, 4, OF_IMAGE_COLOR);
    EXPECT_EQ(img.bitDepth, 24);
}

TEST(ImagePixels, SetFromPixelsOrderAndTextureSwitch) {
    ofImage img;
    img.setUseTexture(false);
    const unsigned char bgr[] = {1, 2, 3, 4, 5, 6};
    // false marks the bytes as BGR, so each triple is reversed: {1, 2, 3} becomes {3, 2, 1}.
    img.setFromPixels(bgr, 2, 1, OF_IMAGE_COLOR, false);
    const unsigned char rgb[] = {3, 2, 1, 6, 5, 4};
    EXPECT_TRUE(std::equal(rgb, rgb + 6, img.getPixels()));

    // A new size must not switch the texture back on: this image is never
    // to touch GL.
    const unsigned char grey[] = {9, 8, 7};
    img.setFromPixels(grey, 3, 1, OF_IMAGE_GRAYSCALE, false);
    EXPECT_FALSE(img.useTexture);
    EXPECT_FALSE(img.texture.bAllocated());
    EXPECT_EQ(img.imageType, OF_IMAGE_GRAYSCALE);
    EXPECT_TRUE(std::equal(grey, grey + 3, img.getPixels()));
}

TEST(ImagePixels, TypeChanges) {
    ofImage img;
    img.setUseTexture(false);
    // Pure red, pure blue, white.
    const unsigned char rgb[] = {255, 0, 0, 0, 0, 255, 255, 255, 255};
    img.setFromPixels(rgb, 3, 1, OF_IMAGE_COLOR);

    img.setImageType(OF_IMAGE_COLOR_ALPHA);
    // Adding alpha keeps each colour and sets its alpha to 255.
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_EQ(img.bitDepth, 32);
    EXPECT_TRUE(std::equal(rgba, rgba + 12, img.getPixels()));

    // Dropping alpha again gives back the original bytes.
    img.setImageType(OF_IMAGE_COLOR);
    ASSERT_EQ(img.bitDepth, 24);
    EXPECT_TRUE(std::equal(rgb, rgb + 9, img.getPixels()));

    img.setImageType(OF_IMAGE_GRAYSCALE);
    ASSERT_EQ(img.imageType, OF_IMAGE_GRAYSCALE);
    const unsigned char* g = img.getPixels();
    // Red weighs more than blue in any luminance; swapped channels would
    // show as the opposite.
    EXPECT_GT(g[0], g[1]);
    // Close to 0.2126 * 255 = 54 and 0.0722 * 255 = 18, the Rec. 709 weights for red and blue;
    // white stays 255.
    EXPECT_NEAR(g[0], 54, 2);
    EXPECT_NEAR(g[1], 18, 2);
    EXPECT_EQ(g[2], 255);

    img.setImageType(OF_IMAGE_COLOR);
    // Grey expanded back to colour: the second pixel's bytes 3..5 must be equal, checked here on R
    // and B.
    EXPECT_EQ(img.getPixels()[3], img.getPixels()[5]);
    EXPECT_FALSE(img.texture.bAllocated());
}

TEST(ImagePixels, ResizeKeepsTypeAndColour) {
    for (int type : {OF_IMAGE_GRAYSCALE, OF_IMAGE_COLOR, OF_IMAGE_COLOR_ALPHA}) {
        ofImage img;
        img.setUseTexture(false);
        const int channels = channelsOf(type);
        std::vector<unsigned char> px(6 * 4 * channels);
        // One flat colour per image, so resampling may round by 1 but never blends in another
        // value.
        const unsigned char colour[4] = {200, 60, 10, 128};
        for (size_t i = 0; i < px.size(); ++i) px[i] = colour[i % channels];
        img.setFromPixels(px.data(), 6, 4, type);
        // Width grows and height shrinks, from 6 x 4 to 13 x 3.
        img.resize(13, 3);
        ASSERT_EQ(img.imageType, type);
        ASSERT_EQ(img.width, 13);
        ASSERT_EQ(img.height, 3);
        for (int i = 0; i < 13 * 3 * channels; ++i)
            ASSERT_NEAR(img.getPixels()[i], colour[i % channels], 1) << "type " << type << " byte " << i;
        // A zero width is ignored, so the image stays 13 wide.
        img.resize(0, 3);
        EXPECT_EQ(img.width, 13);
    }
}

TEST(ImagePixels, CloneCopiesPixelsAndTheTextureSwitch) {
    ofImage src;
    src.setUseTexture(false);
    const unsigned char px[] = {1, 2, 3, 4, 5, 6, 7, 8};
    src.setFromPixels(px, 2, 1, OF_IMAGE_COLOR_ALPHA);
    // setUseTexture(false) is never called on `copy`, so the switch checked below must come from
    // src.
    ofImage copy;
    copy.clone(src);
    EXPECT_FALSE(copy.useTexture);
    EXPECT_FALSE(copy.texture.bAllocated());
    EXPECT_EQ(copy.imageType, OF_IMAGE_COLOR_ALPHA);
    // The copy must own a separate buffer rather than share the source's pointer.
    ASSERT_NE(copy.getPixels(), src.getPixels());
    EXPECT_TRUE(std::equal(px, px + 8, copy.getPixels()));
}

TEST(ImagePixels, UsableAfterFreeImageIsClosed) {
    TempDir tmp;
    ASSERT_TRUE(tmp.ok());
    ofImage img;
    rgbaImage(img);
    // Saving and loading must still work after FreeImage has been closed.
    ofCloseFreeImage();
    EXPECT_TRUE(img.saveImage(tmp.path("after.png")));
    ofImage back;
    back.setUseTexture(false);
    EXPECT_TRUE(back.loadImage(tmp.path("after.png")));
    ofCloseFreeImage();
}
