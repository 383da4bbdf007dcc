// mJPEG.cpp - JPEG pictures held in memory, decoded one scan line at a time
// with libjpeg: a source manager over the memory block and an error manager
// that turns a fatal library error into a thrown message.
#include "mJPEG.h"
#include "jpegMemSource.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace {

// Size of the chunks that fill_input_buffer copies. It must be at least 2, because the same buffer
// also holds the two-byte end marker supplied for a picture that was cut short.
constexpr std::size_t kReadBuffer = 4096;
// This limit and the next are checked in decode() right after the header, before output is set up.
// A side of 32767 passes and 32768 fails. The pixel limit is 67108864, so 8192 x 8192 just passes
// and 8192 x 8193 does not.
constexpr JDIMENSION kMaxSide = 0x7FFF;
constexpr unsigned long long kMaxPixels = 64ull << 20;

// The library knows only pub, through cinfo->src, and the functions below cast that pointer back
// to memSource, so pub must stay the first member. The picture bytes are borrowed and must outlive
// the decoding.
struct memSource {
    jpeg_source_mgr pub;
    JOCTET const* picture;
    std::size_t length;
    // Offset in picture of the first byte not yet copied to buffer. It never passes length, so
    // length - position cannot wrap.
    std::size_t position;
    JOCTET* buffer;
    // Stays true until the first chunk is copied, which tells an empty input (fatal) from one that
    // runs out midway (a warning).
    bool startOfFile;
};

// my_error_exit casts cinfo->err back to this type, so pub must come first. jump is filled by
// setjmp in decode() and may be used only while that call is still running.
struct errorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// The text of the last fatal error (decoding is main-thread only).
char errorText[JMSG_LENGTH_MAX];

void init_source(j_decompress_ptr cinfo)
{
    reinterpret_cast<memSource*>(cinfo->src)->startOfFile = true;
}

// Hands over the next chunk and returns TRUE whether or not data is left, so the library never
// suspends. A 10000-byte picture arrives as 4096, 4096 and 1808 bytes; a further call gets the
// made-up end marker.
boolean fill_input_buffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<memSource*>(cinfo->src);
    std::size_t left = src->length - src->position;
    if (left == 0) {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // Cut short: finish with what was decoded.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // An end-of-image marker stops the decoder from waiting for more data. position is not
        // moved, so another call supplies the same two bytes again.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        src->pub.next_input_byte = src->buffer;
        src->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    std::size_t n = left < kReadBuffer ? left : kReadBuffer;
    std::memcpy(src->buffer, src->picture + src->position, n);
    src->position += n;
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = false;
    return TRUE;
}

// Skips across chunk borders by using up the buffer and refilling it. With 1000 bytes buffered and
// n = 5000, a refill of 4096 leaves n = 4000, and 96 bytes stay unread. Each refill gives at least
// two bytes, so the loop ends even past the end of the picture.
void skip_input_data(j_decompress_ptr cinfo, long n)
{
    if (n <= 0)
        return;
    auto* src = reinterpret_cast<memSource*>(cinfo->src);
    while (n > static_cast<long>(src->pub.bytes_in_buffer)) {
        n -= static_cast<long>(src->pub.bytes_in_buffer);
        fill_input_buffer(cinfo);
    }
    src->pub.next_input_byte += n;
    src->pub.bytes_in_buffer -= static_cast<std::size_t>(n);
}

void term_source(j_decompress_ptr) {}

// Looks the code up in the library's table, then in the add-on table. An unknown code falls back
// to entry 0, with the code itself as the parameter to print.
void my_format_message(j_common_ptr cinfo, char* buffer)
{
    jpeg_error_mgr* err = cinfo->err;
    int code = err->msg_code;
    char const* format = nullptr;
    if (code > 0 && code <= err->last_jpeg_message)
        format = err->jpeg_message_table[code];
    else if (err->addon_message_table && code >= err->first_addon_message && code <= err->last_addon_message)
        format = err->addon_message_table[code - err->first_addon_message];
    if (!format) {
        err->msg_parm.i[0] = code;
        format = err->jpeg_message_table[0];
    }
    // msg_parm is a union of one string and eight ints, so the format text has to decide which
    // member is read.
    bool isString = false;
    for (char const* p = format; *p; p++) {
        if (p[0] == '%' && p[1] == 's') {
            isString = true;
            break;
        }
    }
    if (isString) {
        std::snprintf(buffer, JMSG_LENGTH_MAX, format, err->msg_parm.s);
    } else {
        int const* i = err->msg_parm.i;
        // All eight ints are passed whatever the format uses; surplus arguments are ignored.
        std::snprintf(buffer, JMSG_LENGTH_MAX, format, i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7]);
    }
}

// The library relies on this function not returning. The text is written to static storage before
// the jump, so it outlives both the decompressor and the frames that are left.
void my_error_exit(j_common_ptr cinfo)
{
    my_format_message(cinfo, errorText);
    std::longjmp(reinterpret_cast<errorMgr*>(cinfo->err)->jump, 1);
}

void my_output_message(j_common_ptr cinfo)
{
    char buffer[JMSG_LENGTH_MAX];
    my_format_message(cinfo, buffer); // nothing is shown or logged
}

// A negative level is a warning: the data is damaged but decoding goes on. The first one is
// formatted and later ones are only counted, unless trace_level is 3 or more. At trace_level 0,
// messages of level 0 pass and those of level 1 and up are dropped.
void my_emit_message(j_common_ptr cinfo, int level)
{
    jpeg_error_mgr* err = cinfo->err;
    if (level < 0) {
        if (err->num_warnings == 0 || err->trace_level >= 3)
            err->output_message(cinfo);
        err->num_warnings++;
    } else if (err->trace_level >= level) {
        err->output_message(cinfo);
    }
}

void my_reset_error_mgr(j_common_ptr cinfo)
{
    cinfo->err->num_warnings = 0;
    cinfo->err->msg_code = 0;
}

} // namespace

// err must be the pub member of an errorMgr, because my_error_exit casts it back to reach jump.
jpeg_error_mgr* jpegDecoder::set_error_handler(jpeg_error_mgr* err)
{
    // Must come first: it fills in the message tables and the default handlers, which the lines
    // below then replace. The default error_exit would end the process.
    jpeg_std_error(err);
    err->error_exit = my_error_exit;
    err->emit_message = my_emit_message;
    err->output_message = my_output_message;
    err->format_message = my_format_message;
    err->reset_error_mgr = my_reset_error_mgr;
    err->trace_level = 0;
    err->num_warnings = 0;
    err->msg_code = 0;
    return err;
}

// Attaches the block without copying it. A source already present in cinfo is taken to be a
// memSource and is reused with its buffer, so do not call this on a decompressor that has another
// kind of source.
void jpegDecoder::useMemorySource(jpeg_decompress_struct* cinfo, void const* data, std::size_t length)
{
    auto* src = reinterpret_cast<memSource*>(cinfo->src);
    if (!src) {
        // Made once per decompressor, from the pool that lives as long as it.
        src = static_cast<memSource*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(memSource)));
        src->buffer = static_cast<JOCTET*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kReadBuffer));
        cinfo->src = &src->pub;
    }
    src->pub.init_source = init_source;
    src->pub.fill_input_buffer = fill_input_buffer;
    src->pub.skip_input_data = skip_input_data;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = term_source;
    src->pub.next_input_byte = nullptr;
    // An empty buffer makes the library's first read call fill_input_buffer.
    src->pub.bytes_in_buffer = 0;
    src->picture = static_cast<JOCTET const*>(data);
    src->length = length;
    src->position = 0;
    src->startOfFile = true;
}

namespace {

// Calls the caller's callback; an exception it throws is kept for the
// caller of decompressMemoryJPEG, after the decompressor is gone.
bool callBack(jpegScanlineProc callback, void* row, void* context, int width, int height, int components,
              std::exception_ptr* failure)
{
    try {
        callback(row, context, width, height, components);
        return true;
    } catch (...) {
        *failure = std::current_exception();
        return false;
    }
}

// Everything that may longjmp out of the library runs here, in a frame that
// holds no object with a destructor. Returns false after a fatal error.
bool decode(jpeg_decompress_struct* cinfo, errorMgr* err, void* data, long length, jpegScanlineProc callback,
            void* context, std::exception_ptr* failure)
{
    // Set before jpeg_create_decompress, which can itself fail. The callers zero cinfo beforehand,
    // so destroying it is valid even if creation stopped early.
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    // A zero or negative length becomes an empty input, which ends as a fatal error at the first
    // read.
    jpegDecoder::useMemorySource(cinfo, data, length > 0 ? static_cast<std::size_t>(length) : 0);

    jpeg_read_header(cinfo, TRUE);
    if (cinfo->image_width > kMaxSide || cinfo->image_height > kMaxSide ||
        static_cast<unsigned long long>(cinfo->image_width) * cinfo->image_height > kMaxPixels)
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, kMaxSide);
    // Size query: the output dimensions are worked out without decoding any lines. The
    // decompressor is left alive here, so the caller must destroy it after reading them.
    if (!callback) {
        jpeg_calc_output_dimensions(cinfo);
        return true;
    }
    jpeg_start_decompress(cinfo);
    JDIMENSION rowBytes = cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components);
    // One line buffer from the image pool serves every scan line, so the callback has to copy what
    // it wants to keep.
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, rowBytes, 1);
    while (cinfo->output_scanline < cinfo->output_height) {
        // The count returned need not be checked, since the source never suspends.
        jpeg_read_scanlines(cinfo, row, 1);
        if (!callBack(callback, row[0], context, static_cast<int>(cinfo->output_width),
                      static_cast<int>(cinfo->output_height), cinfo->output_components, failure)) {
            // jpeg_finish_decompress would raise an error while lines are still unread, so an
            // aborted picture is destroyed directly.
            jpeg_destroy_decompress(cinfo);
            return false;
        }
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

} // namespace

// Returns 1 or throws; there is no other failure result. The throw for a missing callback comes
// before the decompressor is created, so there is nothing to release.
int decompressMemoryJPEG(void* data, long length, jpegScanlineProc callback, void* context)
{
    jpeg_decompress_struct cinfo;
    errorMgr err;
    std::memset(&cinfo, 0, sizeof cinfo);
    jpegDecoder::set_error_handler(&err.pub);
    cinfo.err = &err.pub;
    if (!callback)
        throw "No scan-line callback";
    std::exception_ptr failure;
    if (!decode(&cinfo, &err, data, length, callback, context, &failure)) {
        // A stored exception means that the callback failed; otherwise the library did, and its
        // message is thrown as a char const*.
        if (failure)
            std::rethrow_exception(failure);
        throw static_cast<char const*>(errorText);
    }
    return 1;
}

// Leaves width and height untouched on failure, and reports a library error as false rather than
// throwing.
bool jpegPictureSize(void const* data, long length, int& width, int& height)
{
    jpeg_decompress_struct cinfo;
    errorMgr err;
    std::memset(&cinfo, 0, sizeof cinfo);
    jpegDecoder::set_error_handler(&err.pub);
    cinfo.err = &err.pub;
    std::exception_ptr failure;
    // Without a callback decode() stops after the header.
    if (!decode(&cinfo, &err, const_cast<void*>(data), length, nullptr, nullptr, &failure))
        return false;
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

namespace Qor {

namespace {

int greyOf(int r, int g, int b)
{
    // The weights add up to 256, so white stays 255 and the result fits a byte. Pure red gives 77
    // * 255 >> 8 = 76.
    return (77 * r + 151 * g + 28 * b) >> 8;
}

// The JPEG conversion's context.
struct jpegContext {
    int rowsDone = 0;
    std::size_t writePos = 0;
    std::size_t bytesPerRow = 0;
    bool grey = false;
    tag_imgData* image = nullptr;
};

} // namespace

// ---- conversion into a picture ---------------------------------------------------

void handleScanline(void* row, void* ctx, int width, int height, int components)
{
    auto* c = static_cast<jpegContext*>(ctx);
    tag_imgData* img = c->image;
    // The first line fixes the format and allocates the whole picture; later lines only fill it
    // in.
    if (c->rowsDone == 0) {
        if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
            throw "Couldn't allocate memory for the destination DIB.";
        img->width = width;
        img->height = height;
        if (components == 1 || c->grey) {
            img->bitsPerPixel = 8;
            img->palette = new (std::nothrow) std::uint32_t[256];
            if (!img->palette)
                throw "Couldn't allocate memory for the destination DIB.";
            // Builds an opaque grey ramp, so that a pixel value is also its brightness: entry 128
            // is 0xFF808080.
            for (std::uint32_t k = 0; k < 256; k++)
                img->palette[k] = 0xFF000000u + k * 0x010101u;
            c->bytesPerRow = static_cast<std::size_t>(width);
        } else {
            img->bitsPerPixel = 32;
            c->bytesPerRow = static_cast<std::size_t>(width) * 4;
        }
        std::size_t total = c->bytesPerRow * static_cast<std::size_t>(height);
        img->pixels = new (std::nothrow) unsigned char[total]();
        if (!img->pixels)
            throw "Couldn't allocate memory for the destination DIB.";
        c->writePos = 0;
    }
    // Keeps the copy inside the block that was allocated from the first line's size.
    if (c->rowsDone < img->height && width == img->width) {
        auto const* in = static_cast<unsigned char const*>(row);
        unsigned char* out = img->pixels + c->writePos;
        if (components == 1) {
            // Near-black becomes pure black: 7 turns into 0, while 8 stays 8. The grey conversion
            // below does the same.
            for (int x = 0; x < width; x++)
                out[x] = in[x] <= 7 ? 0 : in[x];
        } else if (components == 3 && c->grey) {
            for (int x = 0; x < width; x++) {
                int g = greyOf(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
                out[x] = static_cast<unsigned char>(g <= 7 ? 0 : g);
            }
        } else if (components == 3) {
            for (int x = 0; x < width; x++) {
                // Packs opaque ARGB: 0x10, 0x20, 0x30 becomes 0xFF102030. It is copied bytewise,
                // in the machine's own byte order, because out is only a byte pointer.
                std::uint32_t v = 0xFF000000u | (std::uint32_t(in[3 * x]) << 16) | (std::uint32_t(in[3 * x + 1]) << 8) |
                                  in[3 * x + 2];
                std::memcpy(out + 4 * x, &v, 4);
            }
        }
        // Lines of another component count stay as allocated (zero).
    }
    c->writePos += c->bytesPerRow;
    c->rowsDone++;
    if (c->rowsDone >= height) {
        c->rowsDone = 0;
        c->writePos = 0;
    }
}

// Returns true with pixels, and for 8-bit pictures a palette, allocated by new[] and left in image
// for the caller. A size mismatch returns before image is changed.
bool convertJPEG(unsigned char const* data, std::size_t length, tag_imgData* image, bool grey)
{
    // A size given on entry is the size the picture must have: checked from
    // its header before anything is decoded.
    if (image->width != 0 || image->height != 0) {
        int w = 0, h = 0;
        if (length > 0x7FFFFFFF || !jpegPictureSize(data, static_cast<long>(length), w, h) || w != image->width ||
            h != image->height)
            return false;
    }
    jpegContext context;
    context.grey = grey;
    context.image = image;
    bool ok = false;
    try {
        // Where long has 32 bits, a greater length would not survive the cast below.
        if (length > 0x7FFFFFFF)
            return false;
        ok = decompressMemoryJPEG(const_cast<unsigned char*>(data), static_cast<long>(length), handleScanline,
                                  &context) == 1;
    } catch (...) {
        ok = false;
    }
    if (ok && !image->pixels)
        ok = false;
    // A failure can come after some lines were stored, so the partial picture is freed and the
    // pointers are cleared. width, height and bitsPerPixel are not reset.
    if (!ok) {
        delete[] image->pixels;
        delete[] image->palette;
        image->pixels = nullptr;
        image->palette = nullptr;
    }
    return ok;
}

} // namespace Qor
