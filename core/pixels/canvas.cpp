/*
 * Helpers over canvas buffers and view numbers: filling and compositing interleaved RGB or RGBA
 * spans, clamping and centring the view offset on one axis, picking canvas sizes and zoom, and
 * sizing the undo ring from free memory. Each buffer arrives as a PixelSpan whose own bpp sets the
 * stride. Fill and compose return without writing when a span is invalid or sizes differ. The undo
 * sizing reuses frameBytes, so the pixel cap bounds both.
 */
#include "core/pixels/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace canvas {
namespace {

inline uint8_t clampByte(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

bool sameSize(const PixelSpan& a, const PixelSpan& b) {
    return a.w == b.w && a.h == b.h;
}

}  // namespace

int canvasAlpha(int r, int g, int b, palette::Rgb bg) {
    // Example: white on a black background gives 0.33 x 765 = 252.
    const int a = static_cast<int>(0.33 * (std::abs(r - bg.r) + std::abs(g - bg.g) + std::abs(b - bg.b)));
    return a > 255 ? 255 : a;
}

void fillLayer(PixelSpan layer, palette::Rgb bg) {
    if (!layer.valid()) return;
    // The zero alpha byte is written only when bpp is 4, since each copy takes bpp bytes.
    const uint8_t pixel[4] = {clampByte(bg.r), clampByte(bg.g), clampByte(bg.b), 0};
    const size_t n = layer.pixels();
    const size_t bpp = static_cast<size_t>(layer.bpp);
    // One row by pixels, then whole rows by copying the first.
    const size_t rowBytes = static_cast<size_t>(layer.w) * bpp;
    for (size_t i = 0; i < static_cast<size_t>(layer.w); ++i) std::memcpy(layer.px + i * bpp, pixel, bpp);
    // Each later row is a copy of the first; a one-row layer skips this loop.
    for (size_t off = rowBytes; off < n * bpp; off += rowBytes) std::memcpy(layer.px + off, layer.px, rowBytes);
}

void recompose(PixelSpan front, PixelSpan back, PixelSpan display, palette::Rgb bg, bool showBack) {
    if (!front.valid() || !display.valid() || !sameSize(front, display)) return;
    const size_t n = front.pixels();
    const size_t fb = static_cast<size_t>(front.bpp);
    const size_t db = static_cast<size_t>(display.bpp);
    if (showBack) {
        if (!back.valid() || !sameSize(front, back)) return;
        const size_t bb = static_cast<size_t>(back.bpp);
        const int bgc[3] = {bg.r, bg.g, bg.b};
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* f = front.px + i * fb;
            const uint8_t* b = back.px + i * bb;
            uint8_t* d = display.px + i * db;
            // Summed in int before clamping: back 10, front 30, background 50 gives -10, stored as
            // 0.
            for (int c = 0; c < 3; ++c) d[c] = clampByte(b[c] + f[c] - bgc[c]);
        }
        return;
    }
    if (fb == db) {
        // Equal stride and size allow one copy of the whole buffer, alpha included.
        std::memcpy(display.px, front.px, front.bytes());
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(display.px + i * db, front.px + i * fb, 3);
        // RGB into RGBA gets opaque 255; RGBA into RGB drops alpha.
        if (db == 4) display.px[i * db + 3] = fb == 4 ? front.px[i * fb + 3] : 255;
    }
}

float viewClamp(float o, float s, int V, int W) {
    const double far = static_cast<double>(W) * s + static_cast<double>(o) * s;
    double r = o;
    // Example: V 800, s 1, o 700 exceeds 600, so r becomes 600.
    if (r * s > 0.75 * V) r = 0.75 * V / s;
    // Tested with the unclamped o and applied last, so it wins: W 1000, s 1, o -900 gives far 100
    // < 200, r = -800.
    if (far < 0.25 * V) r = (0.25 * V - static_cast<double>(W) * s) / s;
    return static_cast<float>(r);
}

float centredOffset(float s, int V, int W) {
    // V / 2 is integer division; V 800, W 400, s 1 gives 200.
    return static_cast<float>((static_cast<double>(V / 2) - static_cast<double>(W) * s * 0.5) / s);
}

int maxCanvasSize(int screen, int margin, int textureLimit) {
    // Always steps up past the margin: 1920 - 200 = 1720 becomes 1728, and an exact multiple still
    // gains 16.
    int size = ((screen - margin) / 16 + 1) * 16;
    if (textureLimit > 0 && size > textureLimit) size = textureLimit;
    return std::max(size, 16);
}

int zoomFitIndex(int viewW, int viewH, int W, int H) {
    int index = 0;
    // The last index is returned without testing its factor.
    while (index < kZoomSteps - 1) {
        const float s = kZoomFactors[index];
        if (static_cast<float>(viewW) > static_cast<float>(W) * s && static_cast<float>(viewH) > static_cast<float>(H) * s)
            break;
        ++index;
    }
    return index;
}

std::string zoomLabel(float factor) {
    char text[32];
    std::snprintf(text, sizeof text, "%i %%", static_cast<int>(std::lround(static_cast<double>(factor) * 100.0)));
    return text;
}

size_t frameBytes(int W, int H, int bpp) {
    if (W <= 0 || H <= 0 || bpp <= 0) return 0;
    const int64_t pixels = static_cast<int64_t>(W) * H;
    // Zero tells callers there is no frame to hold.
    if (pixels > kMaxCanvasPixels) return 0;
    return static_cast<size_t>(pixels) * static_cast<size_t>(bpp);
}

UndoSizing undoSizingFor(int64_t avail, int percent, int W, int H, int bpp) {
    UndoSizing out;
    out.percent = std::min(90, std::max(10, percent));
    // An unreadable figure: a modest budget still gives a usable ring.
    out.avail = avail > 0 ? avail : 104857600;
    out.use = static_cast<int64_t>(static_cast<double>(out.avail) * (out.percent * 0.01));
    out.undoMax = 3;
    out.fits = false;

    const int64_t frame = static_cast<int64_t>(frameBytes(W, H, bpp));
    if (frame == 0) return out;
    const int64_t pixels = static_cast<int64_t>(W) * H;

    int64_t q = (out.use - frame - 20 * pixels - kAccumulatorBytes) / frame;
    // Forces odd by stepping even values down; negatives end at the floor of 3.
    if (q % 2 != 1) q -= 1;
    q = std::min<int64_t>(201, std::max<int64_t>(3, q));
    out.undoMax = static_cast<int>(q);
    // The forced minimum ring and the pixel map must fit in what is free at all.
    out.fits = (out.undoMax + 1) * frame + 4 * pixels <= out.avail;
    return out;
}

}  // namespace canvas
