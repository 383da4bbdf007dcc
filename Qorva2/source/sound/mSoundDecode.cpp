// mSoundDecode.cpp - decoders of compressed sound payloads. Speech and Ogg
// Vorbis decoding is not built in yet: both decoders report failure, so such
// entries load as no sound.
#include "mSoundObj.h"

char* deCompressSpeex(char* /*payload*/)
{
    return nullptr;
}

char* deCompressVorbis(char* /*payload*/)
{
    return nullptr;
}

void freeSpeexMem(char* buffer)
{
    delete[] buffer;
}

void freeVorbisMem(char* buffer)
{
    delete[] buffer;
}
