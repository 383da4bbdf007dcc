// Ogg Vorbis blobs of any content: decoding never overreads, and an image, when one
// comes back, is a WAV header followed by exactly the data it states.
#include "codecBlobFuzz.h"
#include "mSoundObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzCodecBlob(data, size, deCompressVorbis, freeVorbisMem);
}
