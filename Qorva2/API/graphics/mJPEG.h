// mJPEG.h - decoding a JPEG picture held in memory.
#pragma once

#include <cstddef>
#include <cstdint>

// Called once per output scan line, top to bottom: the line's samples
// (1 byte per pixel for grey, 3 bytes R, G, B for colour), the context, the
// output width, height and number of components.
typedef void (*jpegScanlineProc)(void* row, void* context, int width, int height, int components);

// Decodes the picture and calls the callback for every scan line; returns 1
// when the whole picture was decoded. A decoding error throws the library's
// message as a char const* (an empty block throws "Empty input file"); a
// picture cut short is finished with what was decoded.
// Pictures wider or taller than 32767 pixels, or of more than 64M pixels,
// are refused before anything is decoded.
int decompressMemoryJPEG(void* data, long length, jpegScanlineProc callback, void* context);

// Reads only the picture's header: its output width and height. False when
// the data is no JPEG picture.
bool jpegPictureSize(void const* data, long length, int& width, int& height);

namespace Qor {

// The picture that the JPEG conversion fills. The caller owns both buffers
// (new[]).
struct tag_imgData {
    std::uint16_t reserved = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0; // 8 or 32
    unsigned char* pixels = nullptr;
    std::uint32_t* palette = nullptr; // 256 colours 0xAARRGGBB, or null
};

// Decodes a JPEG held in memory into image: 8 bits per pixel with a grey
// palette for a grey picture or when grey is asked for, else 32-bit pixels
// 0xFFRRGGBB. A non-zero width or height in image on entry is the size the
// picture must have (checked before decoding). False when the picture cannot
// be decoded.
bool convertJPEG(unsigned char const* data, std::size_t length, tag_imgData* image, bool grey);
// The scan-line callback of convertJPEG.
void handleScanline(void* row, void* context, int width, int height, int components);

} // namespace Qor
