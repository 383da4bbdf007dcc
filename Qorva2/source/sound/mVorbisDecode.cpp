// mVorbisDecode.cpp - Ogg Vorbis blobs decoded into 16-bit WAV images.
//
// Only the first logical stream of a chained blob is decoded; a blob that
// ends before its three headers, or that holds no Ogg page, gives no image.
// Streams must have 1 or 2 channels and a positive rate.

#include <memory>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "mSoundObj.h"
#include "mSoundXFile.h"

namespace {

// Decodes an Ogg Vorbis blob into a WAV image held in a growable memory file. Input bytes pass
// through libogg into pages and packets, then through libvorbis into float samples, which drain
// converts and appends. The headers must be read first, since they supply the rate and channels
// for the WAV header and the decoder setup. Its two length fields are patched once the amount
// written is known.
constexpr int kReadBytes = 4096;
// Counts samples over all channels together, so a stereo pass handles 2048 frames.
constexpr int kPcmSamples = 4096;

struct vorbisRun {
    XFILE* in;
    XFILE* out;
    ogg_sync_state sync;
    ogg_stream_state stream;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    // These two flags tell the destructor which library states were set up, so an early failure
    // does not clear uninitialised ones.
    bool streamReady = false;
    bool dspReady = false;
    std::int32_t written = 0;

    vorbisRun(XFILE* i, XFILE* o) : in(i), out(o)
    {
        ogg_sync_init(&sync);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~vorbisRun()
    {
        // The block and decoder state go before the info they were built from, the reverse of
        // their setup.
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        if (streamReady)
            ogg_stream_clear(&stream);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        ogg_sync_clear(&sync);
    }
    vorbisRun(vorbisRun const&) = delete;
    vorbisRun& operator=(vorbisRun const&) = delete;

    // Feeds up to 4096 more input bytes to the page reader; returns the count.
    std::size_t feed()
    {
        char* buf = ogg_sync_buffer(&sync, kReadBytes);
        if (!buf)
            return 0;
        std::size_t n = _xfread(buf, 1, kReadBytes, in);
        ogg_sync_wrote(&sync, static_cast<long>(n));
        return n;
    }

    // The next page, reading more input as needed; false at the end.
    bool nextPage(ogg_page& page)
    {
        for (;;) {
            int r = ogg_sync_pageout(&sync, &page);
            if (r > 0)
                return true;
            // A negative result means libogg skipped bytes while looking for a page, so the loop
            // just asks again; only 0 calls for more input.
            if (r == 0 && feed() == 0)
                return false;
        }
    }

    bool readHeaders();
    void decodeAudio();
    void drain(std::vector<std::int16_t>& pcm);
};

bool vorbisRun::readHeaders()
{
    ogg_page page;
    ogg_packet packet;
    if (!nextPage(page))
        return false;
    // The first page's serial number chooses the stream that is decoded.
    ogg_stream_init(&stream, ogg_page_serialno(&page));
    streamReady = true;
    if (ogg_stream_pagein(&stream, &page) < 0 || ogg_stream_packetout(&stream, &packet) != 1 ||
        vorbis_synthesis_headerin(&info, &comment, &packet) < 0)
        return false;
    // The identification header is already in; the comment and setup headers may share a page or
    // spread over several, so packets are taken before another page is fetched.
    int got = 1;
    while (got < 3) {
        int r = ogg_stream_packetout(&stream, &packet);
        if (r < 0)
            return false;
        if (r == 1) {
            if (vorbis_synthesis_headerin(&info, &comment, &packet) < 0)
                return false;
            got++;
            continue;
        }
        if (!nextPage(page))
            return false;
        // Pages of other streams are passed over.
        if (ogg_page_serialno(&page) == stream.serialno)
            ogg_stream_pagein(&stream, &page);
    }
    return info.channels >= 1 && info.channels <= 2 && info.rate > 0;
}

void vorbisRun::drain(std::vector<std::int16_t>& pcm)
{
    int channels = info.channels;
    int chunk = kPcmSamples / channels;
    float** frames = nullptr;
    int n;
    while ((n = vorbis_synthesis_pcmout(&dsp, &frames)) > 0) {
        // Limiting a pass to chunk frames keeps the index inside pcm: in stereo the last one is
        // 2047 * 2 + 1 = 4095. The outer loop fetches the rest.
        int take = n < chunk ? n : chunk;
        for (int c = 0; c < channels; c++)
            for (int i = 0; i < take; i++)
                pcm[static_cast<std::size_t>(i * channels + c)] = vorbisToPcm16(frames[c][i]);
        std::int32_t bytes = take * channels * 2;
        // Subtracting on the limit side avoids overflowing the sum. A pass that would cross the
        // limit is dropped whole, and its samples are marked as read.
        if (written > kMaxDecodedSoundBytes - bytes) {
            vorbis_synthesis_read(&dsp, n);
            return;
        }
        _xfwrite(pcm.data(), 1, static_cast<std::size_t>(bytes), out);
        written += bytes;
        // Tells libvorbis how many frames were used; without it the same samples would come back.
        vorbis_synthesis_read(&dsp, take);
    }
}

void vorbisRun::decodeAudio()
{
    std::vector<std::int16_t> pcm(kPcmSamples);
    // Needs the info filled by readHeaders, so that must have succeeded.
    vorbis_synthesis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    dspReady = true;
    ogg_page page;
    ogg_packet packet;
    bool eos = false;
    while (!eos && written < kMaxDecodedSoundBytes) {
        if (!nextPage(page))
            break;
        if (ogg_page_serialno(&page) != stream.serialno)
            continue;
        ogg_stream_pagein(&stream, &page);
        int r;
        while ((r = ogg_stream_packetout(&stream, &packet)) != 0) {
            if (r < 0)
                continue; // a hole in the data
            if (vorbis_synthesis(&block, &packet) == 0)
                vorbis_synthesis_blockin(&dsp, &block);
            // Samples are taken out after each packet, before the next block goes in.
            drain(pcm);
        }
        eos = ogg_page_eos(&page) != 0;
    }
}

// Fills in the lengths left open by write_wav_header. The RIFF length at offset 4 leaves out its
// own 8 bytes, so it is 36 more than the samples: 16000 bytes of samples give 16036. The data
// length is at offset 40.
void patch(XFILE* out, std::int32_t written)
{
    auto put = [out](std::uint32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        _xfwrite(b, 4, 1, out);
    };
    if (_xfseek(out, 4, 0) == 0)
        put(static_cast<std::uint32_t>(written) + 36);
    if (_xfseek(out, 40, 0) == 0)
        put(static_cast<std::uint32_t>(written));
}

} // namespace

// Returns a length prefix followed by the WAV image, or null when the headers cannot be used. The
// blob stays with the caller, and the image must go back through freeVorbisMem.
char* deCompressVorbis(char* blob)
{
    std::unique_ptr<XFILE, int (*)(XFILE*)> in(_xfcreat(blob, true), _xfclose);
    std::unique_ptr<XFILE, int (*)(XFILE*)> out(_xfcreat(), _xfclose);
    if (!in || !out)
        return nullptr;
    std::int32_t written = 0;
    {
        vorbisRun run(in.get(), out.get());
        if (!run.readHeaders())
            return nullptr;
        if (write_wav_header(out.get(), static_cast<int>(run.info.rate), run.info.channels) != 1)
            return nullptr;
        run.decodeAudio();
        // Copied out because run is destroyed at the end of this block.
        written = run.written;
    }
    // Must come before the data is retrieved, which leaves out empty.
    patch(out.get(), written);
    return _xfretrievedata(out.get());
}

void freeVorbisMem(char* image)
{
    // Matches the new[] in _xAssureSize, where the image was allocated.
    delete[] image;
}
