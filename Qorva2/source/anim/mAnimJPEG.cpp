// JPEG pictures of animation frames: grey (one component, or on request)
// as 8-bit with a grey palette, colour as 16-bit x-R5-G5-B5. Pictures of
// other component counts are refused.
#include <cstring>
#include <new>

#include "mAnimStream.h"

namespace Qor {

namespace {

// Carried from one scanline callback to the next. row counts the rows stored so far, and 0 also
// means that the picture has not been allocated yet.
struct jpegTarget {
    tag_imgData* image;
    bool grey;
    int row = 0;
};

unsigned char darkToBlack(int v)
{
    // Values 0 to 7 become 0 and 8 stays 8. The colour path gets the same effect from its shift by
    // 3.
    return static_cast<unsigned char>(v < 8 ? 0 : v);
}

void firstRow(jpegTarget& t, int width, int height, int components)
{
    // Rows are packed without padding, at one or two bytes a pixel, and the row offsets in
    // handleScanline2 rely on that.
    tag_imgData& img = *t.image;
    img.width = width;
    img.height = height;
    bool eight = components == 1 || t.grey;
    img.bitsPerPixel = eight ? 8 : 16;
    std::size_t stride = static_cast<std::size_t>(width) * (eight ? 1 : 2);
    img.pixels = new (std::nothrow) unsigned char[stride * static_cast<std::size_t>(height) + 1];
    if (!img.pixels)
        throw "Couldn't allocate memory for the destination DIB.";
    if (eight) {
        img.palette = new std::uint32_t[256];
        // Each entry is an opaque grey: index 0x12 gives 0xFF121212.
        for (std::uint32_t i = 0; i < 256; i++)
            img.palette[i] = 0xFF000000u | i * 0x010101u;
    }
}

void handleScanline2(void* rowData, void* context, int width, int height, int components)
{
    auto& t = *static_cast<jpegTarget*>(context);
    // This throw, like those in firstRow, passes through the decoder and is caught in
    // convertJPEG2, which frees what was allocated.
    if (components != 1 && components != 3)
        throw "Unsupported JPEG components";
    if (t.row == 0)
        firstRow(t, width, height, components);
    tag_imgData& img = *t.image;
    // The buffer was sized from the first row, so extra rows or rows of another width are dropped
    // to keep the writes inside it.
    if (t.row >= img.height || width != img.width)
        return;
    auto const* in = static_cast<unsigned char const*>(rowData);
    if (img.bitsPerPixel == 8) {
        unsigned char* out = img.pixels + static_cast<std::size_t>(t.row) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; x++) {
            unsigned char const* p = in + x * components;
            // The weights add up to 256, so white stays 255 and grey inputs keep their value. Pure
            // red gives 77 * 255 >> 8 = 76.
            int v = components == 1 ? p[0] : (77 * p[0] + 151 * p[1] + 28 * p[2]) >> 8;
            out[x] = darkToBlack(v);
        }
    } else {
        auto* out = reinterpret_cast<std::uint16_t*>(img.pixels) + static_cast<std::size_t>(t.row) * width;
        for (int x = 0; x < width; x++) {
            unsigned char const* p = in + x * 3;
            // Five bits of each colour are kept and the top bit stays 0: 255, 128, 8 gives 31, 16,
            // 1, which packs to 0x7E01.
            out[x] = static_cast<std::uint16_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    }
    ++t.row;
}

} // namespace

bool convertJPEG2(const unsigned char* data, unsigned long length, tag_imgData* out, bool grey)
{
    if (!data || !out)
        return false;
    *out = tag_imgData();
    jpegTarget target{out, grey};
    try {
        decompressMemoryJPEG(const_cast<unsigned char*>(data), static_cast<long>(length), handleScanline2, &target);
    } catch (...) {
        // The reset before decoding lets these deletes run even when the failure came before any
        // allocation.
        delete[] out->pixels;
        delete[] out->palette;
        *out = tag_imgData();
        return false;
    }
    // A decode that delivers no row never reaches firstRow and so counts as a failure. On success
    // the buffers belong to the caller.
    return out->pixels != nullptr;
}

} // namespace Qor
