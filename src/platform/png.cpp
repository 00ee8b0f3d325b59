#include "platform/png.h"

#include <png.h>

#include <cstdio>
#include <csetjmp>
#include <vector>
#include <zlib.h>

namespace {

void OnPngError(png_structp png, png_const_charp)
{
    std::longjmp(png_jmpbuf(png), 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Indexed rows and their palette, for a picture of at most 256 colours.
struct Indexed {
    std::vector<uint8_t> index;
    std::vector<png_color> palette;
};

bool ToPalette(int w, int h, const uint8_t* rgb, Indexed& out)
{
    size_t n = (size_t)w * (size_t)h;
    out.index.resize(n);
    // Open addressing over twice the palette's room; a slot holds colour + 1 (0: empty). Every
    // pixel is looked up: on a busy drawing that is cheaper than guessing when the colour
    // changes.
    constexpr int kSlots = 512;
    uint32_t keys[kSlots] = {};
    uint8_t values[kSlots];
    uint8_t* index = out.index.data();
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = rgb + i * 3;
        uint32_t key = (p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16) + 1;
        uint32_t slot = (key * 2654435761u) >> 23;
        while (keys[slot] != key) {
            if (!keys[slot]) {
                if (out.palette.size() == 256) return false;
                keys[slot] = key;
                values[slot] = (uint8_t)out.palette.size();
                out.palette.push_back(png_color{p[0], p[1], p[2]});
                break;
            }
            slot = (slot + 1) & (kSlots - 1);
        }
        index[i] = values[slot];
    }
    return true;
}

// The libpng part lives alone, so that nothing with a destructor lies between setjmp
// and a longjmp out of libpng. A fast picture has its palette in pIndexed, or comes as RGB.
bool Encode(std::FILE* out, int w, int h, const uint8_t* rgb, bool fast, const Indexed* pIndexed)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnPngError, &OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    if (fast) {
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    // A small palette packs several pixels into a byte, which leaves less to compress.
    size_t colors = pIndexed ? pIndexed->palette.size() : 0;
    int depth = !pIndexed ? 8 : colors <= 2 ? 1 : colors <= 4 ? 2 : colors <= 16 ? 4 : 8;
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, depth, pIndexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (pIndexed) png_set_PLTE(png, info, pIndexed->palette.data(), (int)colors);
    png_write_info(png, info);
    if (depth < 8) png_set_packing(png);
    const uint8_t* rows = pIndexed ? pIndexed->index.data() : rgb;
    size_t stride = (size_t)w * (pIndexed ? 1 : 3);
    for (int y = 0; y < h; ++y) png_write_row(png, rows + (size_t)y * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Write(const char* path, int w, int h, const uint8_t* rgb, bool fast)
{
    if (!path || !rgb || w <= 0 || h <= 0 || w > 0x7FFF || h > 0x7FFF) return false;
    Indexed indexed;
    bool useIndex = fast && ToPalette(w, h, rgb, indexed);
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    bool ok = Encode(out, w, h, rgb, fast, useIndex ? &indexed : nullptr);
    if (std::fclose(out) != 0) ok = false;
    if (!ok) std::remove(path);
    return ok;
}

} // namespace

bool WritePngRgb(const char* path, int w, int h, const uint8_t* rgb)
{
    return Write(path, w, h, rgb, false);
}

bool WritePngRgbFast(const char* path, int w, int h, const uint8_t* rgb)
{
    return Write(path, w, h, rgb, true);
}
