// Encoded sound fixtures made at test time with the codec libraries'
// encoders: speech blobs and Ogg Vorbis streams of a sine, each returned as
// a length-prefixed blob (u32 little-endian count, then the bytes).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <speex/speex.h>
#include <speex/speex_header.h>
#include <vorbis/vorbisenc.h>

namespace soundfx {

// Builds small encoded sounds in memory by running the Speex and Vorbis encoders over generated
// sines. For speech, speechPackets encodes the frames, speechHeader makes the stream header, and
// speechBlob joins both behind a length prefix. vorbisStream does its whole job in one call and
// returns the bare Ogg pages, so a caller that needs the count in front passes the result through
// prefixed. Numbers go out low byte first: 0x0102 as a 32-bit value becomes 02 01 00 00.
inline std::string le32(std::uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; i++)
        s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

inline std::string le16(unsigned v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
}

inline std::string prefixed(std::string const& body)
{
    return le32(static_cast<std::uint32_t>(body.size())) + body;
}

inline std::vector<float> sine(double hz, int rate, int samples, double amplitude)
{
    std::vector<float> v(static_cast<std::size_t>(samples));
    // Evaluated from the left in double, so i / rate is never an integer division, which would
    // give 0 throughout the first second.
    for (int i = 0; i < samples; i++)
        v[static_cast<std::size_t>(i)] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / rate));
    return v;
}

struct speechPacket {
    std::string bits;
    // Counts the bits of the whole bytes in `bits`, padding included, so it is a multiple of 8.
    int bitCount;
};

// Narrowband speech packets of a sine, one frame each.
inline std::vector<speechPacket> speechPackets(double hz, int frames)
{
    void* st = speex_encoder_init(&speex_nb_mode);
    int frameSize = 0;
    speex_encoder_ctl(st, SPEEX_GET_FRAME_SIZE, &frameSize);
    // Speex takes float samples on the 16-bit scale, hence an amplitude of 12000 and not one below
    // 1.
    std::vector<float> pcm = sine(hz, 8000, frameSize * frames, 12000.0);
    SpeexBits bits;
    speex_bits_init(&bits);
    std::vector<speechPacket> out;
    for (int f = 0; f < frames; f++) {
        // Without the reset each packet would also contain the frames before it. The encoder
        // state, by contrast, carries over from frame to frame.
        speex_bits_reset(&bits);
        speex_encode(st, pcm.data() + f * frameSize, &bits);
        char buf[256];
        int n = speex_bits_write(&bits, buf, sizeof buf);
        out.push_back({std::string(buf, static_cast<std::size_t>(n)), n * 8});
    }
    speex_bits_destroy(&bits);
    speex_encoder_destroy(st);
    return out;
}

// The 80-byte stream header of narrowband mono speech with the total PCM
// byte count at offset 76; `mode` overrides the mode word at 40.
inline std::string speechHeader(std::int32_t total, int mode = 0)
{
    SpeexHeader h;
    speex_init_header(&h, 8000, 1, &speex_nb_mode);
    // Matches speechPackets, which puts one frame in each packet.
    h.frames_per_packet = 1;
    int size = 0;
    char* packet = speex_header_to_packet(&h, &size);
    std::string s(packet, static_cast<std::size_t>(size));
    speex_header_free(packet);
    // Fixes the length at 80, so that the four bytes written at 76 are the last ones and stay
    // inside the string.
    s.resize(80);
    std::memcpy(&s[40], le32(static_cast<std::uint32_t>(mode)).data(), 4);
    std::memcpy(&s[76], le32(static_cast<std::uint32_t>(total)).data(), 4);
    return s;
}

// A whole speech blob; the final packet carries the last flag.
inline std::string speechBlob(std::int32_t total, std::vector<speechPacket> const& packets, int mode = 0,
                              std::string const& skipped = "")
{
    std::string body = speechHeader(total, mode) + le32(static_cast<std::uint32_t>(skipped.size())) + skipped;
    for (std::size_t i = 0; i < packets.size(); i++) {
        // Each packet is a flag word, a bit count and the bytes. A 20-byte packet states 160, and
        // with no packets no last flag is written.
        body += le32(i + 1 == packets.size() ? 1u : 0u) + le32(static_cast<std::uint32_t>(packets[i].bitCount));
        body += packets[i].bits;
    }
    return prefixed(body);
}

// An Ogg Vorbis stream of a sine per channel (channel c at hz × (c + 1)).
inline std::string vorbisStream(double hz, int rate, int channels, int samples)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0)
        std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    std::string out;
    // Moves finished pages to `out`: with `all` also a partly filled one, otherwise those libogg
    // considers due. The page points into the stream's own buffers, so it is copied before the
    // next call.
    auto flush = [&](bool all) {
        ogg_page og;
        while (all ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.append(reinterpret_cast<char*>(og.header), static_cast<std::size_t>(og.header_len));
            out.append(reinterpret_cast<char*>(og.body), static_cast<std::size_t>(og.body_len));
        }
    };
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    // Vorbis in Ogg wants the audio to begin on a fresh page after the three header packets, so
    // they are forced out here.
    flush(true);
    int done = 0;
    for (;;) {
        // For 2500 samples the rounds take 1024, 1024 and 452, and a fourth finds 0 and ends the
        // stream.
        int n = samples - done < 1024 ? samples - done : 1024;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int c = 0; c < channels; c++)
                for (int i = 0; i < n; i++)
                    buf[c][i] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * (c + 1) * (done + i) / rate));
            vorbis_analysis_wrote(&vd, n);
            done += n;
        } else {
            // Writing zero samples tells the encoder that the input is over, which lets it release
            // the remaining blocks and mark the last packet.
            vorbis_analysis_wrote(&vd, 0);
        }
        bool eos = false;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                flush(false);
                eos = eos || op.e_o_s;
            }
        }
        if (n <= 0 || eos)
            break;
    }
    flush(true);
    ogg_stream_clear(&os);
    // Teardown runs against the order of setup, as the block refers to the dsp state and that to
    // the info.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace soundfx
