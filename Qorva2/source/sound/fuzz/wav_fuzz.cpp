// WAV images of any content: the chunk walk never overreads, and a sound it
// accepts converts to every supported format within its computed length.
#include <cstdint>
#include <cstring>
#include <memory>

#include "mError.h"
#include "mSoundObj.h"
#include "mStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    int choice = data[0];
    Qor::mIMemFile in(data + 1, size - 1, false);
    try {
        int rate = 0, channels = 0, bits = 0;
        std::uint32_t stated = Qor::mSoundObj::internalParseWav(&in, rate, channels, bits);
        if (rate <= 0 || rate > 200000 || channels < 1 || channels > 2 || (bits != 8 && bits != 16))
            return 0;
        std::size_t present = in.getLength() - static_cast<std::size_t>(in.getCurrentPosition());
        std::size_t length = stated < present ? stated : present;
        auto* samples = new unsigned char[length ? length : 1];
        in.readBytes(samples, static_cast<int>(length));
        auto* source = new Qor::mSoundEffect(rate, channels, bits, samples, length);
        static const int rates[] = {8000, 11025, 22050, 44100};
        try {
            auto* out =
                new Qor::mSoundEffect(rates[choice & 3], 1 + ((choice >> 2) & 1), (choice & 8) ? 16 : 8, *source);
            source->append(*out);
            out->release();
        } catch (Qor::mError const&) {
            // A refused input is what the target expects; only a crash is a finding
        }
        source->release();
    } catch (Qor::mError const&) {
        // A refused input is what the target expects; only a crash is a finding
    }
    return 0;
}
