// jpegMemSource.h - the library side of the JPEG glue: the error manager
// and the source manager that feeds a decompressor from a memory block in
// reads of at most 4096 bytes. Internal to the graphics sources.
#pragma once

#include <cstddef>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace jpegDecoder {

// Fills the record with the framework's operations (a fatal error leaves
// through the decoder's jump; warnings are counted, nothing is printed) and
// returns it.
jpeg_error_mgr* set_error_handler(jpeg_error_mgr* err);

// Points the decompressor at the picture (not copied), making its source
// manager on first use. An empty block fails as "Empty input file"; one cut
// short ends with a warning and a fake end-of-image marker.
void useMemorySource(jpeg_decompress_struct* cinfo, void const* data, std::size_t length);

} // namespace jpegDecoder
