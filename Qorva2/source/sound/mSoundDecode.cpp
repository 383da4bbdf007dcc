// mSoundDecode.cpp - compressed speech blobs decoded into WAV images.
//
// A speech blob is an 80-byte stream header, a skipped block and packets of
// (last flag, bit count, bits). Hostile blobs are bounded: 1-2 channels, a
// positive rate, packets of at most 200 bytes, and no more output than the
// header's total, itself cut to 64 MB.

#include <cstring>
#include <memory>
#include <vector>

#include <speex/speex.h>
#include <speex/speex_callbacks.h>
#include <speex/speex_stereo.h>

#include "mSoundObj.h"
#include "mSoundXFile.h"

namespace {

constexpr int kHeaderBytes = 80;
constexpr int kMaxPacketBytes = 200;

std::int32_t headerInt(unsigned char const* h, int offset)
{
    return static_cast<std::int32_t>(std::uint32_t(h[offset]) | (std::uint32_t(h[offset + 1]) << 8) |
                                     (std::uint32_t(h[offset + 2]) << 16) | (std::uint32_t(h[offset + 3]) << 24));
}

bool readInt(XFILE* in, std::int32_t& v)
{
    unsigned char b[4];
    if (_xfread(b, 4, 1, in) != 1)
        return false;
    v = headerInt(b, 0);
    return true;
}

struct speechHeader {
    std::int32_t version, rate, mode, modeVersion, channels, framesPerPacket, total;
};

// The decoder state for mode m, after the header checks; null with the
// messages printed when the stream cannot be decoded.
void* openDecoder(speechHeader const& h, int m)
{
    if (h.mode > 2 || h.mode < 0) {
        show_error("Mode number %d does not (yet/any longer) exist in this version\n", h.mode);
        return nullptr;
    }
    if (m < 0 || m > 2)
        return nullptr;
    if (h.version > 1 || h.version < 0) {
        show_error("This file was encoded with Speex bit-stream version %d, which I don't know how to decode\n",
                   h.version);
        return nullptr;
    }
    SpeexMode const* mode = speex_mode_list[m];
    if (h.modeVersion > mode->bitstream_version) {
        show_error("The file was encoded with a newer version of Speex. You need to upgrade in order to play it.\n");
        return nullptr;
    }
    if (h.modeVersion < mode->bitstream_version) {
        show_error(
            "The file was encoded with an older version of Speex. You would need to downgrade the version "
            "in order to play it.\n");
        return nullptr;
    }
    void* st = speex_decoder_init(mode);
    if (!st)
        show_error("Decoder initialization failed.\n");
    return st;
}

struct decodeRun {
    void* st;
    SpeexStereoState* stereo;
    int frameSize;
    int channels;
    int framesPerPacket;
    std::int32_t total;
    std::int32_t written;
};

// Decodes one packet's frames into the output; false once the output holds
// every byte the header promised, so nothing further need be decoded.
bool decodePacket(decodeRun& r, SpeexBits* bits, XFILE* out)
{
    std::vector<float> frame(static_cast<std::size_t>(r.frameSize) * 2);
    std::vector<std::int16_t> pcm(frame.size());
    for (int j = 0; j < r.framesPerPacket; j++) {
        int ret = speex_decode(r.st, bits, frame.data());
        if (ret == -1)
            break;
        if (ret == -2) {
            show_error("Decoding error: corrupted stream?\n");
            break;
        }
        if (speex_bits_remaining(bits) < 0) {
            show_error("Decoding overflow: corrupted stream?\n");
            break;
        }
        if (r.channels == 2)
            speex_decode_stereo(frame.data(), r.frameSize, r.stereo);
        int values = r.frameSize * r.channels;
        for (int i = 0; i < values; i++)
            pcm[static_cast<std::size_t>(i)] = speexToPcm16(frame[static_cast<std::size_t>(i)]);
        std::int32_t bytes = values * 2;
        std::int32_t remaining = r.total - r.written;
        if (remaining <= 0)
            return false;
        std::int32_t n = bytes < remaining ? bytes : remaining;
        if (_xfwrite(pcm.data(), 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n))
            return false;
        r.written += n;
    }
    return r.written < r.total;
}

// Reads and decodes packets until the last one; returns the data bytes written.
std::int32_t decodePackets(decodeRun& r, XFILE* in, XFILE* out)
{
    SpeexBits bits;
    speex_bits_init(&bits);
    char packet[kMaxPacketBytes];
    std::int32_t last = 0;
    while (last == 0) {
        std::int32_t nbits = 0;
        if (!readInt(in, last) || !readInt(in, nbits))
            break;
        // A packet that would not fit the packet buffer ends decoding as a
        // corrupted stream; what was decoded so far stays.
        if (nbits < 0 || nbits > kMaxPacketBytes * 8) {
            show_error("Decoding error: corrupted stream?\n");
            break;
        }
        int nbytes = (nbits + 7) / 8;
        if (nbytes > 0 && _xfread(packet, 1, static_cast<std::size_t>(nbytes), in) != static_cast<std::size_t>(nbytes))
            break;
        speex_bits_read_from(&bits, packet, nbytes);
        if (!decodePacket(r, &bits, out))
            break;
    }
    speex_bits_destroy(&bits);
    return r.written;
}

int patchSizes(XFILE* out, std::int32_t written)
{
    auto putInt = [out](std::uint32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        _xfwrite(b, 4, 1, out);
    };
    if (_xfseek(out, 4, 0) != 0) {
        show_error("Cannot seek on wave file, size will be incorrect\n");
        return 1;
    }
    putInt(static_cast<std::uint32_t>(written) + 36);
    if (_xfseek(out, 32, 1) != 0) {
        show_error("First seek worked, second didn't\n");
        return 1;
    }
    putInt(static_cast<std::uint32_t>(written));
    return 0;
}

} // namespace

int decompress(XFILE* in, XFILE* out, int enhance, int forceMode, int channels, int rate)
{
    unsigned char raw[kHeaderBytes];
    // Input shorter than the header has nothing to decode and no WAV header
    // to patch: refused.
    if (_xfread(raw, kHeaderBytes, 1, in) != 1)
        return 1;
    speechHeader h{headerInt(raw, 28), headerInt(raw, 36), headerInt(raw, 40), headerInt(raw, 44),
                   headerInt(raw, 48), headerInt(raw, 64), headerInt(raw, 76)};
    int m = forceMode != -1 ? forceMode : h.mode;
    void* st = openDecoder(h, m);
    int outChannels = channels != -1 ? channels : h.channels;
    int outRate = rate != 0 ? rate : h.rate;
    if (st && forceMode != -1 && h.mode >= 0 && h.mode <= 2) {
        outRate = forceMode > h.mode ? outRate << (forceMode - h.mode) : outRate >> (h.mode - forceMode);
    }
    if (st && (outChannels < 1 || outChannels > 2 || outRate <= 0 || h.framesPerPacket < 0)) {
        speex_decoder_destroy(st);
        st = nullptr;
    }
    if (!st) {
        show_error("This doesn't look like a Speex file\n");
        return 1;
    }
    speex_decoder_ctl(st, SPEEX_SET_ENH, &enhance);
    int frameSize = 0;
    speex_decoder_ctl(st, SPEEX_GET_FRAME_SIZE, &frameSize);
    SpeexStereoState* stereo = speex_stereo_state_init();
    SpeexCallback callback{};
    if (channels != 1) {
        callback.callback_id = SPEEX_INBAND_STEREO;
        callback.func = speex_std_stereo_request_handler;
        callback.data = stereo;
        speex_decoder_ctl(st, SPEEX_SET_HANDLER, &callback);
    }
    speex_decoder_ctl(st, SPEEX_SET_SAMPLING_RATE, &outRate);
    // The header's total is the blob's own word: the output stops at the
    // decoders' bound whatever it promises.
    decodeRun run{st,
                  stereo,
                  frameSize,
                  outChannels,
                  h.framesPerPacket == 0 ? 1 : h.framesPerPacket,
                  h.total < 0                       ? 0
                  : h.total > kMaxDecodedSoundBytes ? kMaxDecodedSoundBytes
                                                    : h.total,
                  0};
    out_file_open(out, run.total > kMaxDecodedSoundBytes ? kMaxDecodedSoundBytes + 44 : run.total + 44, outRate,
                  outChannels);
    std::int32_t skip = 0;
    std::int32_t written = 0;
    if (readInt(in, skip) && skip >= 0 && _xfseek(in, skip, 1) == 0)
        written = decodePackets(run, in, out);
    speex_decoder_destroy(st);
    speex_stereo_state_destroy(stereo);
    return patchSizes(out, written);
}

int simply_decompress(XFILE* in, XFILE* out)
{
    return decompress(in, out, 1, -1, -1, 0);
}

char* deCompressSpeex(char* blob)
{
    XFILE* in = _xfcreat(blob, true);
    XFILE* out = _xfcreat();
    char* image = nullptr;
    if (in && out && simply_decompress(in, out) == 0)
        image = _xfretrievedata(out);
    _xfclose(in);
    _xfclose(out);
    return image;
}

void freeSpeexMem(char* image)
{
    delete[] image;
}
