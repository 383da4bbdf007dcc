// pngio.cpp - PNG input and output through libpng.
#include "pngio.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace pngio {

namespace {

// Closes the file on each way out of readIndexed, the early error returns included.
struct fileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};

// The largest side accepted: pictures must fit the archive's 16-bit fields
// and the bitmap's signed 16-bit size.
constexpr png_uint_32 kMaxSide = 0x7FFF;

} // namespace

// Uses libpng's simplified interface, which converts the file's own format to 8-bit RGBA. After a
// failure out may already be partly changed.
bool readRGBA(std::string const& path, rgba& out, std::string& error)
{
    png_image image;
    // libpng requires the structure zeroed, with only the version set, before a read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return false;
    }
    // The header alone gives the size, so an oversized picture is refused before its pixels are
    // allocated. Leaving between begin and finish needs png_image_free, or the read state leaks.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        error = path + ": picture size out of range";
        return false;
    }
    // Must come before the next line, which replaces the file's format with the one wanted.
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // PNG_IMAGE_SIZE depends on the format just set: a 2 by 3 picture takes 2 * 3 * 4 = 24 bytes.
    out.px.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.px.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// Uses the low-level interface to keep the file's own palette indices, which a conversion to RGBA
// would lose.
bool readIndexed(std::string const& path, indexed& out, std::string& error)
{
    std::unique_ptr<FILE, fileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = path + ": cannot open";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Either creation may have failed; libpng accepts a null png here.
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    // Declared ahead of setjmp, so that a jump back from an error does not skip its destructor.
    std::vector<png_bytep> rows;
    // With no error handler given, libpng reports errors in the calls below by jumping back here,
    // so this one branch cleans up for them all.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": not a readable PNG file";
        return false;
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": not an indexed (colour-mapped) PNG";
        return false;
    }
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": picture size out of range";
        return false;
    }
    png_colorp plte = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &plte, &count);
    png_bytep trans = nullptr;
    int transCount = 0;
    png_get_tRNS(png, info, &trans, &transCount, nullptr);
    out.palette.assign(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; i++) {
        // tRNS may list fewer entries than the palette; the rest are opaque. Red 10, green 20,
        // blue 30 without an entry becomes 0xFF0A141E.
        uint32_t a = (trans && i < transCount) ? trans[i] : 255;
        out.palette[static_cast<size_t>(i)] =
            (a << 24) | (uint32_t(plte[i].red) << 16) | (uint32_t(plte[i].green) << 8) | plte[i].blue;
    }
    // Spreads 1, 2 and 4-bit indices to one byte each, so a row takes exactly w bytes. It must be
    // set before png_read_update_info, or the row pointers below would not match the data.
    png_set_packing(png);
    png_read_update_info(png, info);
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.index.assign(static_cast<size_t>(w) * h, 0);
    // The row pointers lead straight into out.index, so libpng writes the picture there without a
    // copy.
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; y++)
        rows[y] = out.index.data() + static_cast<size_t>(y) * w;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Guarantees callers that an index can be used on the palette unchecked: with 16 colours, 15
    // passes and 16 fails.
    for (unsigned char v : out.index) {
        if (v >= count) {
            error = path + ": index outside the palette";
            return false;
        }
    }
    return true;
}

namespace {
// The format decides how many bytes px must hold: four a pixel for RGBA, one for grey. Rows follow
// one another without padding, as the stride of 0 tells libpng.
bool writeSimple(std::string const& path, int width, int height, unsigned char const* px, png_uint_32 format,
                 std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    if (!png_image_write_to_file(&image, path.c_str(), 0, px, 0, nullptr)) {
        error = path + ": " + image.message;
        return false;
    }
    return true;
}
} // namespace

bool writeRGBA(std::string const& path, int width, int height, unsigned char const* px, std::string& error)
{
    return writeSimple(path, width, height, px, PNG_FORMAT_RGBA, error);
}

bool writeGrey(std::string const& path, int width, int height, unsigned char const* px, std::string& error)
{
    return writeSimple(path, width, height, px, PNG_FORMAT_GRAY, error);
}

// The counterpart of readIndexed. The palette must hold at least as many entries as colours says,
// and the indices must stay below that number.
bool writeIndexed(std::string const& path, int width, int height, unsigned char const* index, uint32_t const* palette,
                  int colours, std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(colours);
    // libpng wants the colour map as R, G, B, A bytes, while the palette packs alpha on top:
    // 0x80FF4000 becomes FF, 40, 00, 80.
    std::vector<unsigned char> map(4 * static_cast<size_t>(colours));
    for (int i = 0; i < colours; i++) {
        uint32_t c = palette[i];
        map[4 * i] = static_cast<unsigned char>(c >> 16);
        map[4 * i + 1] = static_cast<unsigned char>(c >> 8);
        map[4 * i + 2] = static_cast<unsigned char>(c);
        map[4 * i + 3] = static_cast<unsigned char>(c >> 24);
    }
    if (!png_image_write_to_file(&image, path.c_str(), 0, index, 0, map.data())) {
        error = path + ": " + image.message;
        return false;
    }
    return true;
}

} // namespace pngio
