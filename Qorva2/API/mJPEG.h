// mJPEG.h - decoding a JPEG picture held in memory.
#pragma once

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
