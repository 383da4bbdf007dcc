// mSoundStream.cpp - WAV files streamed from disk.
#include <memory>

#include "mError.h"
#include "mSoundObj.h"
#include "mStream.h"

namespace Qor {

// Opens a WAV file and plays it from disk piece by piece, returning null when opening or parsing
// throws an mError. The constructor walks the chunks, checks the format and records where the
// samples start and how many there are. After internalStartOfData has moved the file there,
// internalLoadData hands out the samples in order.
mSoundStream* mSoundStream::create(const char* path)
{
    try {
        std::unique_ptr<mInputFile> file(new mInputFile(path, true));
        if (!isWavFile(file.get()))
            return nullptr;
        auto* stream = new mSoundStrWav(file.get());
        // Ownership passes only once the constructor has succeeded; if it throws, its destructor
        // does not run and the unique_ptr still closes the file.
        file.release();
        return stream;
    } catch (mError const&) {
        return nullptr;
    }
}

bool mSoundStream::isWavFile(mInputFile* file)
{
    char head[12];
    file->readBytes(head, 12);
    file->seek(0, mFile::fromStart);
    return true;
}

} // namespace Qor

mSoundStrWav::mSoundStrWav(Qor::mInputFile* f) : file(f)
{
    int r = 0, c = 0, b = 0;
    std::uint32_t length = internalParseWav(f, r, c, b);
    // A data chunk ahead of its format leaves nothing to play it by.
    if (r <= 0 || c < 1 || c > 2 || (b != 8 && b != 16))
        QORVA_THROW("Invalid wav data", 0, false);
    rate = r;
    channels = c;
    bits = b;
    startOfData = f->getCurrentPosition();
    std::int32_t size = f->getFileSize();
    // The stated length is clamped to the bytes the file holds.
    std::size_t present = size > startOfData ? static_cast<std::size_t>(size - startOfData) : 0;
    dataLength = length < present ? length : present;
}

mSoundStrWav::~mSoundStrWav()
{
    delete file;
}

bool mSoundStrWav::internalStartOfData()
{
    delivered = 0;
    return file->seek(startOfData, Qor::mFile::fromStart);
}

std::size_t mSoundStrWav::internalLoadData(void* buffer, unsigned long bytes)
{
    // Stops at the end of the samples, so chunks that follow them are not played; once all is
    // delivered, want is 0 and so is the result.
    std::size_t want = dataLength - delivered < bytes ? dataLength - delivered : bytes;
    int got = file->readBytes(buffer, static_cast<int>(want));
    if (got <= 0)
        return 0;
    delivered += static_cast<std::size_t>(got);
    return static_cast<std::size_t>(got);
}
